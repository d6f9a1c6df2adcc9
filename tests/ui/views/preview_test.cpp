// The 64 x 64 preview: the points it draws, its colours, its bounds and when it
// asks for a repaint; rendered into images.
#include "core/store.h"
#include "output/effects_engine.h"
#include "support/app_fixture.h"
#include "ui/views/laser_preview.h"
#include "support/window_parts.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace {

constexpr QRgb Black = 0xff000000;
constexpr QRgb Lime = 0xff00ff00;
constexpr QRgb Grey = 0xff808080;

QImage Render(const TLaserPreview& preview)
{
    QImage image(TLaserPreview::Side, TLaserPreview::Side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    preview.paintTo(p);
    return image;
}

int CountPixels(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

// A pixel of the preview in frame units: the centre of pixel (px, py).
int32_t Unit(int pixel)
{
    return (pixel - 32) * TLaserPreview::UnitsPerPixel + (pixel >= 32 ? 1 : -1) * 15000000;
}

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override { std::fill(std::begin(frame), std::end(frame), 0); }
    void point(int j, int px, int py)
    {
        frame[2 * j] = Unit(px);
        frame[2 * j + 1] = Unit(py);
    }
    int32_t frame[BufferSlotCount] = {};
    TLaserPreview preview;
};

TEST_F(PreviewTest, MapsWithTruncatingDivision)
{
    EXPECT_EQ(TLaserPreview::MapPoint(0, 0), QPoint(32, 32));
    EXPECT_EQ(TLaserPreview::MapPoint(29999999, -29999999), QPoint(32, 32));
    EXPECT_EQ(TLaserPreview::MapPoint(30000000, -30000000), QPoint(33, 31));
    EXPECT_EQ(TLaserPreview::MapPoint(1000000000, 1000000000), QPoint(65, 65));
    EXPECT_EQ(TLaserPreview::MapPoint(-2147483647 - 1, 2147483647), QPoint(32 - 71, 32 + 71));
}

TEST_F(PreviewTest, SkipsPointOneAndTheLastTwoAndClosesBackToPointZero)
{
    // A square 10 .. 50 through points 0, 2, 3, 4; point 1 and the last two far off
    // on lines of their own.
    point(0, 10, 10);
    point(1, 60, 60);
    point(2, 50, 10);
    point(3, 50, 50);
    point(4, 10, 50);
    point(5, 2, 30);
    point(6, 60, 2);
    frame[LengSlot] = 6;
    EXPECT_TRUE(preview.present(frame, true));
    const QImage image = Render(preview);
    EXPECT_EQ(image.pixel(30, 10), Lime); // 0 -> 2
    EXPECT_EQ(image.pixel(50, 30), Lime); // 2 -> 3
    EXPECT_EQ(image.pixel(30, 50), Lime); // 3 -> 4
    EXPECT_EQ(image.pixel(10, 30), Lime); // 4 -> 0, the closing line
    EXPECT_EQ(image.pixel(55, 55), Black); // towards point 1
    EXPECT_EQ(image.pixel(60, 60), Black);
    EXPECT_EQ(image.pixel(2, 30), Black);  // point 5
    EXPECT_EQ(image.pixel(60, 2), Black);  // point 6
    EXPECT_EQ(image.pixel(30, 30), Black);
    EXPECT_EQ(CountPixels(image, Lime) + CountPixels(image, Black), 64 * 64);
    EXPECT_EQ(CountPixels(image, Lime), 4 * 40);
}

TEST_F(PreviewTest, CircleOf360PointsDrawsPointsZeroToLengMinusTwo)
{
    for (int j = 0; j < 360; ++j) {
        const double a = j * std::numbers::pi / 180;
        frame[2 * j] = int32_t(std::lround(std::cos(a) * 750000000));
        frame[2 * j + 1] = int32_t(std::lround(std::sin(a) * 750000000));
    }
    frame[LengSlot] = 359;
    preview.present(frame, true);
    EXPECT_EQ(preview.pointCount(), 1 + (357 - 2 + 1) + 1);
    const QImage image = Render(preview);
    EXPECT_EQ(image.pixel(57, 32), Lime); // point 0 at (57, 32)
    EXPECT_EQ(image.pixel(32, 57), Lime); // point 90
    EXPECT_EQ(image.pixel(32, 32), Black);
    EXPECT_EQ(CountPixels(image, Lime) + CountPixels(image, Black), 64 * 64);
}

TEST_F(PreviewTest, ShortFramesShowNothing)
{
    for (int32_t leng : {3, 2, 0, -1, -100000}) {
        point(0, 10, 10);
        point(1, 50, 50);
        point(2, 10, 50);
        point(3, 50, 10);
        frame[LengSlot] = leng;
        preview.present(frame, true);
        EXPECT_EQ(CountPixels(Render(preview), Black), 64 * 64) << leng;
    }
}

TEST_F(PreviewTest, BeamOffDrawsGrey)
{
    point(0, 10, 10);
    point(2, 50, 10);
    point(3, 50, 50);
    frame[LengSlot] = 5;
    preview.present(frame, false);
    const QImage image = Render(preview);
    EXPECT_EQ(image.pixel(30, 10), Grey);
    EXPECT_EQ(CountPixels(image, Lime), 0);
    EXPECT_GT(CountPixels(image, Grey), 40);
}

TEST_F(PreviewTest, LengBeyondTheFrameReadsNoFurther)
{
    int32_t big[BufferSlotCount];
    std::fill(std::begin(big), std::end(big), Unit(40));
    for (int i = 4096; i < BufferSlotCount; ++i)
        big[i] = Unit(5); // slots after the frame would draw towards (5, 5)
    big[LengSlot] = 1000000;
    preview.present(big, true);
    EXPECT_EQ(preview.pointCount(), 1 + (2042 - 2 + 1) + 1);
    const QImage image = Render(preview);
    EXPECT_EQ(CountPixels(image, Lime), 0); // every point drawn lies at (40, 40): a zero-length path
    for (int y = 0; y < 35; ++y)
        for (int x = 0; x < 35; ++x)
            ASSERT_EQ(image.pixel(x, y), Black);
}

TEST_F(PreviewTest, AsksForARepaintOnlyWhenThePictureChanges)
{
    point(0, 10, 10);
    point(2, 50, 10);
    point(3, 50, 50);
    frame[LengSlot] = 5;
    EXPECT_TRUE(preview.present(frame, true));
    EXPECT_EQ(preview.repaintRequests(), 1);
    EXPECT_FALSE(preview.present(frame, true));
    frame[2] += 1000000000;      // point 1 is not drawn
    frame[8] += 1000000000;      // nor is point 4 = Leng - 1
    frame[4] += 1000;            // point 2 moves within its pixel
    EXPECT_FALSE(preview.present(frame, true));
    EXPECT_EQ(preview.repaintRequests(), 1);
    EXPECT_TRUE(preview.present(frame, false)); // the beam switch
    frame[6] += 30000000;                        // point 3 moves a pixel
    EXPECT_TRUE(preview.present(frame, false));
    frame[LengSlot] = 6;                         // now point 4 is drawn
    EXPECT_TRUE(preview.present(frame, false));
    EXPECT_EQ(preview.repaintRequests(), 4);
}

// The preview inside the main window, fed by the effects tick.
using PreviewWindowTest = AppFixture;

TEST_F(PreviewWindowTest, EffectsTickDrawsTheOutputFrameAndTheBeamSwitchTurnsItGrey)
{
    TLaserPreview* preview = find<TLaserPreview>(QStringLiteral("PaintBoxLaser"));
    TSpeedButton* beam = find<TSpeedButton>(QStringLiteral("SpeedButtonLaserOn"));
    ASSERT_TRUE(preview && beam);
    EXPECT_EQ(preview->size(), QSize(64, 64));
    EXPECT_EQ(preview->parentWidget(), Part<QGroupBox>(form, "GroupBoxLaser"));
    EXPECT_EQ(preview->pos(), QPoint(16, 16));
    EXPECT_EQ(find<QWidget>(QStringLiteral("ShapeLaser"))->size(), QSize(65, 65));
    EXPECT_EQ(Part<QGroupBox>(form, "GroupBoxLaser")->title(), QStringLiteral(" Просмотр "));
    EXPECT_TRUE(beam->down());
    EXPECT_EQ(beam->toolTip(), QStringLiteral("Вкл/выкл луча лазера"));

    MoveOffsetX = MoveOffsetY = 0;
    // A horizontal line from pixel 12 to 52 at row 20, drawn at beam size 1.0.
    form->findChild<TScrollBar*>(QStringLiteral("ScrollBarBeamSizeX"))->setPosition(240);
    form->findChild<TScrollBar*>(QStringLiteral("ScrollBarBeamSizeY"))->setPosition(240);
    MadeBuffer[0] = Unit(12);
    MadeBuffer[1] = Unit(20);
    MadeBuffer[4] = Unit(52);
    MadeBuffer[5] = Unit(20);
    MadeBuffer[LengSlot] = 4;
    MadeBuffer[2] = MadeBuffer[6] = MadeBuffer[8] = Unit(52);
    MadeBuffer[3] = MadeBuffer[7] = MadeBuffer[9] = Unit(20);
    form->TimerEffectsTimer();
    QImage image(64, 64, QImage::Format_RGB32);
    preview->render(&image);
    EXPECT_EQ(image.pixel(30, 20), Lime);
    EXPECT_EQ(image.pixel(30, 30), Black);

    beam->click();
    EXPECT_FALSE(beam->down());
    const int before = preview->repaintRequests();
    form->TimerEffectsTimer();
    EXPECT_EQ(preview->repaintRequests(), before + 1);
    preview->render(&image);
    EXPECT_EQ(image.pixel(30, 20), Grey);
    // Idle ticks on an unchanged frame ask for nothing.
    form->TimerEffectsTimer();
    form->TimerEffectsTimer();
    EXPECT_EQ(preview->repaintRequests(), before + 1);
}

TEST_F(PreviewWindowTest, SegmentsShowTheirEndPointsColourAndLeaveJumpsToBlankedPointsDark)
{
    TLaserPreview* preview = find<TLaserPreview>(QStringLiteral("PaintBoxLaser"));
    MoveOffsetX = MoveOffsetY = 0;
    form->findChild<TScrollBar*>(QStringLiteral("ScrollBarBeamSizeX"))->setPosition(240);
    form->findChild<TScrollBar*>(QStringLiteral("ScrollBarBeamSizeY"))->setPosition(240);
    // The preview draws point 0, points 2 .. Leng - 2 and back to point 0: here the
    // corners (12, 12), (52, 12), (52, 52), (12, 52) of a square.
    const int corners[4][2] = {{12, 12}, {52, 12}, {52, 52}, {12, 52}};
    const int points[4] = {0, 2, 3, 4};
    for (int i = 0; i < 4; ++i) {
        MadeBuffer[2 * points[i]] = Unit(corners[i][0]);
        MadeBuffer[2 * points[i] + 1] = Unit(corners[i][1]);
    }
    MadeBuffer[LengSlot] = 6;
    MadeAttr[2] = EncodeAttr({255, 0, 0, false}); // top edge, leading to point 2
    MadeAttr[3] = EncodeAttr({255, 0, 0, true});  // right edge, to a blanked point
    MadeAttr[4] = EncodeAttr({0, 0, 255, false}); // bottom edge
    // the left edge closes the loop to point 0, lit in the start colour
    form->TimerEffectsTimer();
    QImage image(64, 64, QImage::Format_RGB32);
    preview->render(&image);
    EXPECT_EQ(image.pixel(32, 12), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(52, 32), Black) << "the beam is dark on its way to a blanked point";
    EXPECT_EQ(image.pixel(32, 52), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(12, 32), Lime);

    // A new colour alone is a new picture; with the beam off every lit segment is grey.
    MadeAttr[4] = EncodeAttr({255, 255, 255, false});
    const int before = preview->repaintRequests();
    form->TimerEffectsTimer();
    EXPECT_EQ(preview->repaintRequests(), before + 1);
    find<TSpeedButton>(QStringLiteral("SpeedButtonLaserOn"))->click();
    form->TimerEffectsTimer();
    preview->render(&image);
    EXPECT_EQ(image.pixel(32, 12), Grey);
    EXPECT_EQ(image.pixel(32, 52), Grey);
    EXPECT_EQ(image.pixel(52, 32), Black);
}

} // namespace
