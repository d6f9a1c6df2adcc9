// The laser output window's outputs and geometry through the real window,
// against IDN units on 127.0.0.1: a blind zone and a corner typed while armed
// reach the stream only whole; the test pattern at its speed; a further
// output armed on its own and the one "СТОП" ending both.
#include "ui/windows/laser_output_geometry_fixture.h"
#include "ui/windows/laser_output_picture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

namespace {

using laser_output_geometry::Chunk;
using laser_output_geometry::Decode;
using laser_output_geometry::LaserOutputGeometryTest;

// Both inputs are checked twice: in the settings right after typing, and in the samples that
// reached the unit. Each mark is taken after the change it belongs to, so the chunks behind it can
// be held to the new state.
TEST_F(LaserOutputGeometryTest, ABlindZoneAndACornerReachTheStreamOnlyWhole)
{
    IdnResponder unit;
    find({&unit});
    control<QListWidget>("ListBoxDevices")->setCurrentRow(0);
    armWithSquare(unit);

    // A polygon with a point missing is refused and changes nothing.
    Type(control<QLineEdit>("EditBlindZone"), QStringLiteral("-12000 -40000; 12000"));
    // The second point, "12000", has an X but no Y, so the whole polygon is turned down rather
    // than added with one point.
    control<TSpeedButton>("SpeedButtonAddBlindZone")->click();
    EXPECT_FALSE(control<QLabel>("LabelGeometryHint")->text().isEmpty());
    EXPECT_TRUE(win()->optimiserSettings().blindZones.empty());
    EXPECT_EQ(control<QListWidget>("ListBoxBlindZones")->count(), 0);

    // A band through the middle, from bottom to top.
    Type(control<QLineEdit>("EditBlindZone"), QStringLiteral("-12000 -32768; 12000 -32768; 12000 32767; -12000 32767"));
    EXPECT_TRUE(win()->optimiserSettings().blindZones.empty()) << "typed is not yet added";
    control<TSpeedButton>("SpeedButtonAddBlindZone")->click();
    ASSERT_EQ(control<QListWidget>("ListBoxBlindZones")->count(), 1);
    ASSERT_EQ(win()->optimiserSettings().blindZones.size(), 1u);
    // A copy of the polygon as the window parsed it, so the samples below are tested against the
    // zone really in effect.
    const std::vector<DevicePos> band = win()->optimiserSettings().blindZones[0].polygon;
    const std::size_t mark = unit.streamCount();
    WaitChunks(unit, mark, 4);

    // The top right corner typed over while armed: a folding value is refused,
    // the half-typed "2" of "20000" never reaches the output.
    QLineEdit* cornerX = control<TSpinEdit>("SpinEditCorner2X")->lineEdit();
    // Corner 2 is the top right one and starts at X 32767. At -32767 it would land on the left
    // edge of the range, and the picture would have no proper top side.
    Type(cornerX, QStringLiteral("-32767"));
    QTest::keyClick(cornerX, Qt::Key_Return);
    EXPECT_EQ(win()->optimiserSettings().correction.corners[2].x, 32767) << "a folding corner was taken";
    Type(cornerX, QStringLiteral("20000"));
    EXPECT_EQ(win()->optimiserSettings().correction.corners[2].x, 32767) << "the typing alone took effect";
    QTest::keyClick(cornerX, Qt::Key_Return);
    EXPECT_EQ(win()->optimiserSettings().correction.corners[2].x, 20000);
    const std::size_t afterCorner = unit.streamCount();
    WaitChunks(unit, afterCorner, 4);

    control<TSpeedButton>("SpeedButtonStop")->click();
    const auto chunks = Decode(unit.stream(), mark);
    // Counts lit samples so that the checks inside the loop cannot pass merely because nothing was
    // lit.
    int lit = 0, nearCorner = 0;
    for (std::size_t c = 2; c < chunks.size(); ++c) // two may have been on their way
        for (const DevicePoint& p : chunks[c].samples) {
            if (!p.lit())
                continue;
            ++lit;
            EXPECT_FALSE(InsidePolygon(band, DevicePos{double(p.x), double(p.y)})) << p.x << "," << p.y;
            // The square's sides lie at 0.9 × 32767, about 29490, so 30000 leaves a small margin
            // above them.
            EXPECT_LE(p.x, 30000) << "lit beyond the square's corners";
            nearCorner += p.x > 2000 && p.x < 30000 && p.y > 28000 ? 1 : 0;
        }
    EXPECT_GT(lit, 20);
    const auto late = Decode(unit.stream(), afterCorner);
    int movedCorner = 0;
    // Before the change the square's top right corner stood near 29490, 29490, inside the region
    // counted here. One chunk still drawn with the old corner would therefore make the count
    // positive. The first two chunks are skipped for the same reason as above.
    for (std::size_t c = 2; c < late.size(); ++c)
        for (const DevicePoint& p : late[c].samples)
            movedCorner += p.lit() && p.x > 20000 && p.y > 27000 ? 1 : 0;
    EXPECT_EQ(movedCorner, 0) << "the top right corner was pulled in to X 20000";
}

// The left half of the show on this output: the square's left side lands at
// (−0.9 + 0.5) × 2 of the range, its top and bottom run to the output's right edge.
TEST_F(LaserOutputGeometryTest, TheLeftHalfOfTheShowFillsTheOutput)
{
    IdnResponder unit;
    find({&unit});
    control<QListWidget>("ListBoxDevices")->setCurrentRow(0);
    armWithSquare(unit);
    QLineEdit* right = control<TSpinEdit>("SpinEditAreaRight")->lineEdit();
    // The part's left edge is at -100 too, so this value would leave a width of zero.
    Type(right, QStringLiteral("-100"));
    QTest::keyClick(right, Qt::Key_Return);
    EXPECT_FALSE(control<QLabel>("LabelFieldHint")->text().isEmpty()) << "a part with no width is refused";
    Type(right, QStringLiteral("0"));
    QTest::keyClick(right, Qt::Key_Return);
    // The new edge is accepted but not used yet: the box decides whether the part or the whole
    // frame is drawn, and clearing it below puts the edge to work.
    EXPECT_TRUE(win()->optimiserSettings().area.whole) << "the whole frame until the box is cleared";
    control<TCheckBox>("CheckBoxWholeArea")->click();
    const ShowArea area = win()->optimiserSettings().area;
    EXPECT_FALSE(area.whole);
    // The edges are typed in percent and kept in the frame's own scale, where -100 % is
    // -1000000000.
    EXPECT_EQ(area.left, -1000000000);
    EXPECT_EQ(area.right, 0);
    const std::size_t mark = unit.streamCount();
    WaitChunks(unit, mark, 5);
    control<TSpeedButton>("SpeedButtonStop")->click();
    const auto chunks = Decode(unit.stream(), mark);
    // Both seeds lie outside the 16-bit range, so the first lit sample replaces them; with no lit
    // sample at all they stay and the checks below fail.
    int low = 40000, high = -40000;
    for (std::size_t c = 2; c < chunks.size(); ++c)
        for (const DevicePoint& p : chunks[c].samples)
            if (p.lit()) {
                low = std::min<int>(low, p.x);
                high = std::max<int>(high, p.x);
            }
    // (-0.9 + 0.5) × 2 is -0.8, and -0.8 × 32767 is -26213.6. The right limit comes from cutting
    // the top and bottom sides at show X 0, where (0 + 0.5) × 2 is 1, the full 32767.
    EXPECT_NEAR(low, -26214, 2);
    EXPECT_EQ(high, 32767);
}

// The second pass changes the speed while the pattern is already playing, so the test covers both
// starting it and switching it.
TEST_F(LaserOutputGeometryTest, TheTestPatternPlaysAtItsSpeed)
{
    IdnResponder unit;
    find({&unit});
    control<QListWidget>("ListBoxDevices")->setCurrentRow(0);
    armWithSquare(unit);
    auto* rate = control<QComboBox>("ComboBoxTestPatternRate");
    for (const int speed : {TestPatternSlow, TestPatternFast}) {
        rate->setCurrentIndex(rate->findData(speed));
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is
        // sent by hand to let the window react as it would to a click.
        Q_EMIT rate->activated(rate->currentIndex());
        // Clicked in the first pass only; a second click would switch the pattern off again.
        if (!control<TCheckBox>("CheckBoxTestPattern")->isChecked())
            control<TCheckBox>("CheckBoxTestPattern")->click();
        const std::size_t mark = unit.streamCount();
        WaitChunks(unit, mark, 5);
        const auto chunks = Decode(unit.stream(), mark);
        // The last of at least five chunks, since the first ones after the mark may have been sent
        // at the earlier speed.
        const Chunk& c = chunks.back();
        // One chunk carries exactly one run through the pattern, so its duration alone gives the
        // speed: 1000 samples in 100000 µs would be 10000 points a second.
        EXPECT_EQ(c.samples.size(), TestPatternPoints().size()) << speed;
        EXPECT_NEAR(c.samples.size() * 1e6 / c.durationMicros, speed, speed * 0.01) << speed;
    }
    control<TSpeedButton>("SpeedButtonStop")->click();
}

// Uses two units to show that arming is kept per output while the stop is common to them.
TEST_F(LaserOutputGeometryTest, AFurtherOutputArmsOnItsOwnAndTheStopEndsBoth)
{
    IdnResponder left("Left", 3, 0x01), right("Right", 3, 0x02);
    find({&left, &right});
    auto* devices = control<QListWidget>("ListBoxDevices");
    devices->setCurrentRow(0);
    // The order in which the units answer the scan is not fixed, so the name of the first device
    // decides which unit stands behind row 0.
    const bool mainIsLeft = outputs().idnDevices()[0].unitName == "Left";
    const IdnResponder& mainUnit = mainIsLeft ? left : right;
    const IdnResponder& otherUnit = mainIsLeft ? right : left;
    armWithSquare(mainUnit);
    auto* device = control<QComboBox>("ComboBoxOutputDevice");
    ASSERT_EQ(device->count(), 2);
    device->setCurrentIndex(0);
    control<TSpeedButton>("SpeedButtonAddOutput")->click();
    EXPECT_EQ(control<QListWidget>("ListBoxOutputs")->count(), 0) << "the main output drives that one";
    // The other device is free, so this one is added, as output 1 in the calls below.
    device->setCurrentIndex(1);
    control<TSpeedButton>("SpeedButtonAddOutput")->click();
    ASSERT_TRUE(outputs().armed()) << "adding an output leaves the main one as it was";
    ASSERT_EQ(control<QListWidget>("ListBoxOutputs")->count(), 1);
    EXPECT_EQ(otherUnit.streamCount(), 0u) << "an added output starts disarmed";
    control<TCheckBox>("CheckBoxOutputArm")->click();
    ASSERT_TRUE(outputs().outputArmed(1));
    ASSERT_TRUE(otherUnit.waitFor([&] { return Decode(otherUnit.stream()).size() > 3; }));
    control<TSpeedButton>("SpeedButtonStop")->click();
    EXPECT_FALSE(outputs().armed());
    EXPECT_FALSE(outputs().outputArmed(1));
    // The outputs' flags change at once, but the close message has to travel through the socket,
    // so it is waited for.
    EXPECT_TRUE(mainUnit.waitFor([&] { return mainUnit.closeReceived(); }));
    EXPECT_TRUE(otherUnit.waitFor([&] { return otherUnit.closeReceived(); }));
    EXPECT_FALSE(control<TCheckBox>("CheckBoxOutputArm")->isChecked());
}

// Press, move and release are separate steps here because only the release may change the
// settings; the move shows in the picture alone.
TEST_F(LaserOutputGeometryTest, ACornerDraggedOnThePictureIsTakenWholeWhenDropped)
{
    auto* picture = FindControl<TOutputPicture>(LaserOutputForm, QStringLiteral("OutputPicture"));
    ASSERT_NE(picture, nullptr);
    const Corners before = win()->optimiserSettings().correction.corners;
    const QPoint topRight = picture->toPixel(before[2]).toPoint();
    const DevicePos target{16000, 20000};
    const QPoint to = picture->toPixel(target).toPoint();
    QTest::mousePress(picture, Qt::LeftButton, Qt::NoModifier, topRight);
    ASSERT_EQ(picture->dragged(), 2);
    // Built by hand so that it reports the left button as held, with no button of its own, as a
    // move during a drag does.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), picture->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(picture, &move);
    EXPECT_EQ(win()->optimiserSettings().correction.corners, before) << "a corner half-dragged reached the output";
    QTest::mouseRelease(picture, Qt::LeftButton, Qt::NoModifier, to);
    const Corners after = win()->optimiserSettings().correction.corners;
    // The pointer sits on whole pixels, so the exact target is lost in rounding. The corner must
    // equal the device position of the pixel used, and may miss the target itself by up to 400
    // units.
    const DevicePos dropped = picture->toDevice(QPointF(to));
    EXPECT_EQ(after[2], dropped);
    EXPECT_NEAR(after[2].x, target.x, 400);
    EXPECT_NEAR(after[2].y, target.y, 400);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(outputs().settings().correction.corners, after) << "the outputs have the dropped corners";

    // Dropped across the opposite corner: the picture would fold, nothing is taken.
    const QPoint from = picture->toPixel(after[2]).toPoint();
    const QPoint fold = picture->toPixel(DevicePos{-32000, -32000}).toPoint() + QPoint(20, 20);
    QTest::mousePress(picture, Qt::LeftButton, Qt::NoModifier, from);
    // No move is sent this time, so the refusal rests on the release position alone.
    QTest::mouseRelease(picture, Qt::LeftButton, Qt::NoModifier, fold);
    EXPECT_EQ(win()->optimiserSettings().correction.corners, after);
    EXPECT_FALSE(control<QLabel>("LabelGeometryHint")->text().isEmpty());
    EXPECT_EQ(picture->corners(), after) << "the picture shows the corners in effect again";

    // The scanners' view of the frame of the moment.
    control<TCheckBox>("CheckBoxScannerView")->click();
    // The picture's timer has to follow the box both ways, running while it is ticked and stopped
    // once it is cleared.
    EXPECT_TRUE(control<QTimer>("TimerPicture")->isActive());
    control<TCheckBox>("CheckBoxScannerView")->click();
    EXPECT_FALSE(control<QTimer>("TimerPicture")->isActive());
}

TEST_F(LaserOutputGeometryTest, CornersBlindZonesAndTheScannersTuningComeBackAtTheNextStart)
{
    const struct {
        const char* field;
        int value;
    } fields[] = {{"SpinEditCorner2X", 20000}, {"SpinEditCorner2Y", 25000}, {"SpinEditCorner0X", -30000},
                  {"SpinEditScannerSettling", 250}, {"SpinEditScannerDamping", 65}};
    for (const auto& f : fields)
        control<TSpinEdit>(f.field)->setValue(f.value);
    Type(control<QLineEdit>("EditBlindZone"), QStringLiteral("0 0; 9000 0; 9000 9000"));
    // Set before the button is pressed, because the dimming is read at that moment and goes with
    // the zone being added.
    control<TSpinEdit>("SpinEditBlindDim")->setValue(40);
    control<TSpeedButton>("SpeedButtonAddBlindZone")->click();
    // Copied out, since the window that holds these settings is destroyed below.
    const OptimiserSettings before = win()->optimiserSettings();
    ASSERT_EQ(before.blindZones.size(), 1u);
    // The damping is typed in percent and kept as a fraction: 65 becomes 0.65.
    EXPECT_EQ(before.scanner, (ScannerTuning{250, 0.65}));
    DestroyAppWindows();
    CreateAppWindows();
    // The fixture's pointer still refers to the destroyed main window and must be set to the new
    // one. control() needs no such step, as it reads LaserOutputForm at each call.
    form = BaseForm;
    for (const auto& f : fields)
        EXPECT_EQ(control<TSpinEdit>(f.field)->value(), f.value) << f.field;
    const OptimiserSettings after = win()->optimiserSettings();
    EXPECT_EQ(after.correction, before.correction);
    EXPECT_EQ(after.blindZones, before.blindZones);
    EXPECT_EQ(after.scanner, before.scanner);
    EXPECT_FALSE(after.testPattern) << "the test pattern is never on at a start";
    EXPECT_EQ(control<QListWidget>("ListBoxBlindZones")->count(), 1);
    // Checked on the outputs as well as the window, because restored fields that never reached the
    // outputs would leave the zones lit.
    EXPECT_EQ(outputs().settings().blindZones, before.blindZones) << "the outputs start with them";
}

} // namespace
