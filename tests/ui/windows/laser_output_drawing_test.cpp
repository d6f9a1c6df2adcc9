// Blind zones drawn with the mouse on the output's picture, the grid warp's
// points typed and dragged, and further outputs coming back at the next start,
// through the real window against IDN units on 127.0.0.1: each change reaches
// the output only whole (a zone when it is closed, a point when it is
// dropped or its number entered), and nothing comes back armed.
#include "ui/windows/laser_output_geometry_fixture.h"
#include "ui/windows/laser_output_picture.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>

namespace {

using laser_output_geometry::Decode;
using laser_output_geometry::LaserOutputGeometryTest;

void Drag(TOutputPicture* picture, QPoint from, QPoint to, const std::function<void()>& halfway)
{
    QTest::mousePress(picture, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), picture->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(picture, &move);
    halfway();
    QTest::mouseRelease(picture, Qt::LeftButton, Qt::NoModifier, to);
}

// The lit samples of the unit's chunks from packet `mark` on that lie inside the polygon.
int LitInside(const IdnResponder& unit, std::size_t mark, const std::vector<DevicePos>& polygon)
{
    int n = 0;
    for (const auto& chunk : Decode(unit.stream(), mark))
        for (const DevicePoint& p : chunk.samples)
            n += p.lit() && InsidePolygon(polygon, DevicePos{double(p.x), double(p.y)});
    return n;
}

TEST_F(LaserOutputGeometryTest, ABlindZoneDrawnWithTheMouseReachesTheStreamOnlyWhenClosed)
{
    IdnResponder unit;
    find({&unit});
    control<QListWidget>("ListBoxDevices")->setCurrentRow(0);
    armWithSquare(unit); // a square at 90 %: its left edge near x = -29490
    auto* picture = FindControl<TOutputPicture>(LaserOutputForm, QStringLiteral("OutputPicture"));
    ASSERT_NE(picture, nullptr);

    // A band over the square's left edge, clicked point by point.
    const std::vector<DevicePos> band{{-32000, -20000}, {-25000, -20000}, {-25000, 20000}, {-32000, 20000}};
    control<TCheckBox>("CheckBoxDrawBlindZone")->click();
    ASSERT_TRUE(picture->drawing());
    for (const DevicePos& p : band) {
        QTest::mouseClick(picture, Qt::LeftButton, Qt::NoModifier, picture->toPixel(p).toPoint());
        EXPECT_TRUE(win()->optimiserSettings().blindZones.empty()) << "a zone still open reached the output";
        EXPECT_TRUE(outputs().settings().blindZones.empty());
    }
    ASSERT_EQ(picture->pendingZone().size(), band.size());
    std::size_t mark = unit.streamCount();
    WaitChunks(unit, mark, 3);
    EXPECT_GT(LitInside(unit, mark, band), 0) << "the open zone already blanked the stream";

    // A click on its first point closes it: now it is the output's.
    QTest::mouseClick(picture, Qt::LeftButton, Qt::NoModifier, picture->toPixel(band[0]).toPoint());
    EXPECT_TRUE(picture->pendingZone().empty());
    ASSERT_EQ(outputs().settings().blindZones.size(), 1u);
    const std::vector<DevicePos> drawn = outputs().settings().blindZones[0].polygon;
    ASSERT_EQ(drawn.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(drawn[k].x, band[k].x, 300) << k;
        EXPECT_NEAR(drawn[k].y, band[k].y, 300) << k;
    }
    EXPECT_EQ(control<QListWidget>("ListBoxBlindZones")->count(), 1);
    mark = unit.streamCount();
    WaitChunks(unit, mark, 4);
    const std::size_t settled = unit.streamCount();
    WaitChunks(unit, settled, 3);
    EXPECT_EQ(LitInside(unit, settled, drawn), 0) << "lit inside the closed zone";
    control<TCheckBox>("CheckBoxDrawBlindZone")->click();
    EXPECT_FALSE(picture->drawing());

    // A point dragged: the zone reaches the output when it is dropped.
    const QPoint from = picture->toPixel(drawn[1]).toPoint();
    const QPoint to = picture->toPixel(DevicePos{-15000, -20000}).toPoint();
    Drag(picture, from, to, [&] {
        EXPECT_EQ(outputs().settings().blindZones[0].polygon, drawn) << "a point half-dragged reached the output";
    });
    ASSERT_EQ(outputs().settings().blindZones.size(), 1u);
    EXPECT_EQ(outputs().settings().blindZones[0].polygon[1], picture->toDevice(QPointF(to)));
    EXPECT_EQ(outputs().settings().blindZones[0].polygon[0], drawn[0]);

    // A right click inside removes it.
    QTest::mouseClick(picture, Qt::RightButton, Qt::NoModifier, picture->toPixel(DevicePos{-28000, 0}).toPoint());
    EXPECT_TRUE(outputs().settings().blindZones.empty());
    EXPECT_EQ(control<QListWidget>("ListBoxBlindZones")->count(), 0);
    outputs().stop();
}

TEST_F(LaserOutputGeometryTest, TheGridWarpsPointsTypedAndDraggedReachTheOutputWhole)
{
    control<TCheckBox>("CheckBoxWarp")->click();
    const GridWarp resting = GridWarp::Identity(5, 5);
    ASSERT_EQ(outputs().settings().correction.warp, resting);
    EXPECT_FALSE(outputs().settings().correction.warp.active());

    // The middle point (column 3, row 3) typed key by key: nothing until Enter.
    Type(control<TSpinEdit>("SpinEditWarpColumn")->lineEdit(), QStringLiteral("3"));
    QTest::keyClick(control<TSpinEdit>("SpinEditWarpColumn")->lineEdit(), Qt::Key_Return);
    Type(control<TSpinEdit>("SpinEditWarpRow")->lineEdit(), QStringLiteral("3"));
    QTest::keyClick(control<TSpinEdit>("SpinEditWarpRow")->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(control<TSpinEdit>("SpinEditWarpX")->value(), 0) << "the fields show the chosen point";
    QLineEdit* x = control<TSpinEdit>("SpinEditWarpX")->lineEdit();
    Type(x, QStringLiteral("2500"));
    EXPECT_EQ(outputs().settings().correction.warp, resting) << "the typing alone took effect";
    QTest::keyClick(x, Qt::Key_Return);
    GridWarp expected = resting;
    expected.nodes[12] = DevicePos{2500, 0};
    EXPECT_EQ(outputs().settings().correction.warp, expected);
    EXPECT_TRUE(outputs().settings().correction.warp.active());

    // The top right point dragged on the picture.
    auto* picture = FindControl<TOutputPicture>(LaserOutputForm, QStringLiteral("OutputPicture"));
    const QPoint from = picture->toPixel(resting.nodes[18]).toPoint(); // column 4, row 4
    const QPoint to = picture->toPixel(DevicePos{14000, 18000}).toPoint();
    Drag(picture, from, to, [&] {
        EXPECT_EQ(outputs().settings().correction.warp, expected) << "a point half-dragged reached the output";
    });
    expected.nodes[18] = picture->toDevice(QPointF(to));
    EXPECT_EQ(outputs().settings().correction.warp, expected);

    // Smooth, then seven points a side: a resting grid of that size.
    control<QComboBox>("ComboBoxWarpKind")->setCurrentIndex(1);
    Q_EMIT control<QComboBox>("ComboBoxWarpKind")->activated(1);
    EXPECT_EQ(outputs().settings().correction.warp.kind, GridWarp::Kind::Smooth);
    Type(control<TSpinEdit>("SpinEditWarpSize")->lineEdit(), QStringLiteral("7"));
    QTest::keyClick(control<TSpinEdit>("SpinEditWarpSize")->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(outputs().settings().correction.warp, GridWarp::Identity(7, 7, GridWarp::Kind::Smooth));

    // Off: nothing is warped; the grid comes back with the settings.
    control<TCheckBox>("CheckBoxWarp")->click();
    EXPECT_TRUE(outputs().settings().correction.warp.nodes.empty());
    control<TCheckBox>("CheckBoxWarp")->click();
    win()->SpinEditWarpX->setValue(1000); // column 3, row 3 of the 7 x 7 grid
    QTest::keyClick(control<TSpinEdit>("SpinEditWarpX")->lineEdit(), Qt::Key_Return);
    const GridWarp before = outputs().settings().correction.warp;
    ASSERT_TRUE(before.active());
    DestroyAppWindows();
    CreateAppWindows();
    form = BaseForm;
    EXPECT_EQ(win()->optimiserSettings().correction.warp, before);
    EXPECT_EQ(outputs().settings().correction.warp, before);
}

TEST_F(LaserOutputGeometryTest, FurtherOutputsComeBackDisarmedWhenTheirDeviceAnswers)
{
    uint8_t furtherSerial = 0; // the unit the further output drives
    {
        IdnResponder left("Left", 3, 0x01), right("Right", 3, 0x02);
        find({&left, &right});
        furtherSerial = outputs().idnDevices()[1].unitName == "Right" ? 0x02 : 0x01;
        control<QListWidget>("ListBoxDevices")->setCurrentRow(0);
        control<QComboBox>("ComboBoxOutputDevice")->setCurrentIndex(1);
        control<TSpeedButton>("SpeedButtonAddOutput")->click();
        ASSERT_EQ(outputs().furtherOutputs(), 1);
        // Its own profile: another point rate and a blind zone.
        OptimiserSettings profile = outputs().outputSettings(1);
        profile.pointRate = 20000;
        profile.blindZones = {BlindZone{{{0, 0}, {9000, 0}, {9000, 9000}}, 40}};
        outputs().setOutputSettings(1, profile);
        control<QListWidget>("ListBoxOutputs")->setCurrentRow(0);
        control<TCheckBox>("CheckBoxOutputArm")->click();
        ASSERT_TRUE(outputs().outputArmed(1));
        DestroyAppWindows();
    }
    CreateAppWindows();
    form = BaseForm;
    EXPECT_EQ(outputs().furtherOutputs(), 0) << "its device has not answered yet";

    IdnResponder other("Other", 3, 0x03);
    IdnResponder back("Back", 3, furtherSerial); // the same unit at a new port
    find({&other, &back});
    ASSERT_EQ(outputs().furtherOutputs(), 1);
    EXPECT_FALSE(outputs().outputArmed(1)) << "a remembered output comes back disarmed";
    EXPECT_EQ(outputs().outputSettings(1).pointRate, 20000);
    ASSERT_EQ(outputs().outputSettings(1).blindZones.size(), 1u);
    EXPECT_EQ(outputs().outputSettings(1).blindZones[0].dimPercent, 40);
    EXPECT_EQ(control<QListWidget>("ListBoxOutputs")->count(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(back.streamCount(), 0u);
    EXPECT_EQ(other.streamCount(), 0u);
}

} // namespace
