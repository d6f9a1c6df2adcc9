// The film strip: its drawing, labels, presses, pointer moves, scroll bar and
// popup menu, through the real window.
#include "core/store.h"
#include "support/app_fixture.h"
#include "ui/main_window/strip_area.h"
#include "support/scripted_dialogs.h"
#include "ui/views/film_strip.h"
#include "support/window_parts.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTest>

#include <algorithm>
#include <climits>

namespace {
const QRgb Black = qRgb(0, 0, 0);
const QRgb Lime = qRgb(0, 255, 0);
const QRgb Red = qRgb(255, 0, 0);
// The same value as Qt::gray, which has slightly more blue than red and green.
const QRgb Grey = qRgb(160, 160, 164);

// Cells repeat every 69 pixels from x = 10 and a square is 64 wide, so its middle is 32 further
// on. Cell 6 gives 10 + 414 + 32 = 456.
int CellMiddle(int cell) { return 10 + 69 * cell + 32; }
// A cell is divided into three parts of 23 pixels, and this is a point 5 pixels into one of them.
// The first third of cell 6 is at 10 + 414 + 0 + 5 = 429.
int CellThirdX(int cell, int third) { return 10 + 69 * cell + 23 * third + 5; }
// The pixel where coordinate 0 of a cell's frame falls, the middle of its square: 318 for cell 4.
// The row below, 44, is the middle of a square that starts at row 12.
int OriginX(int cell) { return 42 + 69 * cell; }
constexpr int OriginY = 44;

// Writes the points in order and sets Leng to the index of the last one, so three points give Leng
// 2. Older points beyond that and the frame's colours are not cleared.
void SetLine(int k, std::initializer_list<std::pair<int32_t, int32_t>> points)
{
    int32_t* f = Kadr(k);
    int j = 0;
    for (auto [x, y] : points) {
        f[2 * j] = x;
        f[2 * j + 1] = y;
        ++j;
    }
    f[LengSlot] = j - 1;
}

class StripTest : public AppFixture {
protected:
    QImage render()
    {
        QImage image(find<TFilmStrip>(QStringLiteral("PaintBoxCinema"))->size(), QImage::Format_RGB32);
        // White is no colour of the strip, so a pixel the strip failed to paint would fail the
        // checks for black.
        image.fill(Qt::white);
        find<TFilmStrip>(QStringLiteral("PaintBoxCinema"))->render(&image);
        return image;
    }
    void mouse(QEvent::Type type, int x, int y, Qt::MouseButton button)
    {
        TFilmStrip* strip = find<TFilmStrip>(QStringLiteral("PaintBoxCinema"));
        const QPointF at(x, y);
        // A press names its button both as the cause and as held, while a move here carries no
        // button at all. sendEvent returns after the strip has handled the event, so a test can
        // check the result straight away.
        QMouseEvent event(type, at, strip->mapToGlobal(at), button,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
        QApplication::sendEvent(strip, &event);
    }
    void press(int x, int y, Qt::MouseButton button = Qt::LeftButton) { mouse(QEvent::MouseButtonPress, x, y, button); }
    void move(int x, int y) { mouse(QEvent::MouseMove, x, y, Qt::NoButton); }
    // Frame k's tag in its first point and Leng k % 5 + 1, for frames 0 .. count - 1.
    void tagFrames(int count)
    {
        for (int k = 0; k < count; ++k) {
            // The tag tells where a frame's contents came from after a copy, a load or a deletion.
            // Frame 12 gets 5012 and Leng 12 % 5 + 1 = 3, which the status panel shows as 4
            // points.
            Kadr(k)[0] = 5000 + k;
            Kadr(k)[LengSlot] = k % 5 + 1;
        }
    }
    // Current frame c with the scroll bar at c (and the working frame loaded).
    void goTo(int c)
    {
        // The bar goes first because a change of position selects a frame by itself, and it stops
        // at 240. The lines after it then set the frame that was asked for, load it and redraw.
        find<TScrollBar>(QStringLiteral("ScrollBarTape"))->setPosition(c);
        CurrentKadr = c;
        TapeToMade(c);
        form->FullCinema();
    }
    QString panel(int i) const { return StatusPanel(form, i); }
};
} // namespace

TEST_F(StripTest, SquaresMarksAndBorderLieWhereTheGeometrySaysInTheirColours)
{
    const QImage image = render();
    const int h = image.height();
    const int w = image.width();
    // The positions below are fixed numbers that hold at this size, so the test stops here if the
    // strip has another.
    ASSERT_EQ(w, 767);
    ASSERT_EQ(h, 89);
    // The current frame's square is red, the others grey; a square covers 64 x 64 pixels.
    for (int cell : {0, 3, 4, 5, 9}) { // cell 10 touches the border
        SCOPED_TRACE(cell);
        // The current frame is drawn in cell 4, with four earlier cells on its left.
        const QRgb colour = cell == 4 ? Red : Grey;
        // For cell 4 the square covers columns 286 .. 349 and rows 12 .. 75. The checks take the
        // four edges, then the first pixels beyond the right and bottom ones, then one just
        // inside.
        const int left = 10 + 69 * cell;
        EXPECT_EQ(image.pixel(left, 40), colour);
        EXPECT_EQ(image.pixel(left + 63, 40), colour);
        EXPECT_EQ(image.pixel(left + 20, 12), colour);
        EXPECT_EQ(image.pixel(left + 20, 75), colour);
        EXPECT_EQ(image.pixel(left + 64, 40), Black);
        EXPECT_EQ(image.pixel(left + 20, 76), Black);
        EXPECT_EQ(image.pixel(left + 1, 40), Black); // inside: the background
    }
    // Sprocket marks, three colours per row, 7 x 5 pixels each.
    const QRgb top[3] = {qRgb(50, 250, 50), qRgb(50, 190, 50), qRgb(50, 150, 50)};
    const QRgb bottom[3] = {qRgb(255, 50, 50), qRgb(190, 50, 50), qRgb(50, 50, 190)};
    for (int k : {0, 1, 2, 16, 32}) {
        SCOPED_TRACE(k);
        // Marks come every 23 pixels, three to a cell, and the colour repeats with k % 3. Mark 16
        // starts at 380 and has the second colour. The checks take two opposite corners, the
        // hollow middle and, in the top row, the pixel just past the right edge.
        const int x = 12 + 23 * k;
        EXPECT_EQ(image.pixel(x, 4), top[k % 3]);
        EXPECT_EQ(image.pixel(x + 6, 8), top[k % 3]);
        EXPECT_EQ(image.pixel(x + 3, 6), Black);
        EXPECT_EQ(image.pixel(x + 7, 6), Black);
        EXPECT_EQ(image.pixel(x, h - 10), bottom[k % 3]);
        EXPECT_EQ(image.pixel(x + 6, h - 6), bottom[k % 3]);
        EXPECT_EQ(image.pixel(x + 3, h - 8), Black);
    }
    // The double border.
    EXPECT_EQ(image.pixel(0, 0), Grey);
    // On the right the two lines lie at w - 3 and w - 2, which leaves the last column black. On
    // the left they are columns 0 and 1, so column 2 is black again.
    EXPECT_EQ(image.pixel(w - 3, 40), Grey);
    EXPECT_EQ(image.pixel(w - 2, 40), Grey);
    EXPECT_EQ(image.pixel(1, h - 2), Grey);
    EXPECT_EQ(image.pixel(w - 1, 40), Black);
    EXPECT_EQ(image.pixel(2, 40), Black);
}

TEST_F(StripTest, AFrameIsDrawnInLimeAroundItsCellOriginWithoutClipping)
{
    // 30000000 units make one pixel, so this runs from 20 pixels left of the origin to 20 right of
    // it, then 20 down.
    SetLine(0, {{-600000000, 0}, {600000000, 0}, {600000000, 600000000}}); // right, then down
    SetLine(1, {{0, 0}, {INT_MAX, 0}});                                     // to the far right
    form->FullCinema();
    const QImage image = render();
    EXPECT_EQ(image.pixel(OriginX(4) - 20, OriginY), Lime);
    EXPECT_EQ(image.pixel(OriginX(4), OriginY), Lime);
    EXPECT_EQ(image.pixel(OriginX(4) + 20, OriginY + 10), Lime); // positive Y is drawn downwards
    EXPECT_EQ(image.pixel(OriginX(4) + 20, OriginY - 10), Black);
    // A closing line from (20, 20) back to (-20, 0) would pass through (0, 10), this pixel.
    EXPECT_EQ(image.pixel(OriginX(4), OriginY + 10), Black);     // the polyline is open
    // Frame 1 in cell 5 reaches 71 pixels right of its origin, far past its square.
    EXPECT_EQ(image.pixel(OriginX(5) + 40, OriginY), Lime);
    // INT_MAX / 30000000 is 71.58, which is cut to 71 pixels.
    EXPECT_EQ(image.pixel(OriginX(5) + 71, OriginY), Lime);
    EXPECT_EQ(image.pixel(OriginX(5) + 73, OriginY), Black);
    // Cells before frame 0 show nothing.
    for (int cell = 0; cell < 4; ++cell)
        EXPECT_EQ(image.pixel(OriginX(cell), OriginY), Black);
}

TEST_F(StripTest, AFrameOfOnePointDrawsNothing)
{
    SetLine(0, {{300000000, 300000000}});
    Kadr(0)[2] = -300000000; // a second point that Leng 0 leaves out
    const QImage image = render();
    // The whole inside of cell 4, columns 287 .. 348 and rows 13 .. 74. The assertion stops at the
    // first wrong pixel instead of reporting each of thousands.
    for (int x = 10 + 69 * 4 + 1; x < 10 + 69 * 4 + 63; ++x)
        for (int y = 13; y < 75; ++y)
            ASSERT_EQ(image.pixel(x, y), Black) << x << "," << y;
}

TEST_F(StripTest, AFrameWalkStopsAtTheLastPointOfTheFrameWhateverItsLeng)
{
    // Frame 2's points all lie at its origin; a walk past them would read frame 3
    // as points and draw a diagonal in cell 6.
    CurrentKadr = 4;
    // Leng points far beyond the end of the frame, so the walk has to be cut to the points a frame
    // can hold.
    Kadr(2)[LengSlot] = 3000;
    Kadr(3)[0] = 900000000;
    Kadr(3)[1] = 900000000;
    const QImage image = render();
    // Frame 3's first point is 900000000 / 30000000 = 30 pixels right of and below the origin. A
    // line to it would pass through (15, 15), this pixel.
    EXPECT_EQ(image.pixel(OriginX(2) + 15, OriginY + 15), Black);
    EXPECT_EQ(image.pixel(OriginX(2), OriginY), Black); // no segment longer than a point
}

TEST_F(StripTest, LabelsShowTheFrameNumbersBlankOnlyBeforeTheFirstFrame)
{
    struct Case {
        int current;
        std::vector<QString> labels; // Labeltape01 .. Labeltape11
    };
    const QString blank = QStringLiteral(" ");
    // Labels 5 .. 11 count on past frame 1000, over cells that draw nothing.
    const Case cases[] = {
        {0, {blank, blank, blank, blank, "1", "2", "3", "4", "5", "6", "7"}},
        {2, {blank, blank, "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        {994, {"991", "992", "993", "994", "995", "996", "997", "998", "999", "1000", "1001"}},
        {998, {"995", "996", "997", "998", "999", "1000", "1001", "1002", "1003", "1004", "1005"}},
        {999, {"996", "997", "998", "999", "1000", "1001", "1002", "1003", "1004", "1005", "1006"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        CurrentKadr = c.current;
        form->FullCinema();
        for (int i = 0; i < 11; ++i) {
            // Pads the number to two digits, so i = 0 gives Labeltape01 and i = 10 gives
            // Labeltape11.
            QLabel* label = find<QLabel>(QStringLiteral("Labeltape%1").arg(i + 1, 2, 10, QLatin1Char('0')));
            ASSERT_NE(label, nullptr);
            // Label i shows the current frame - 4 + i, counted from 1. For frame 994 the first
            // label is 994 - 4 + 0 + 1 = 991, and for frame 2 the first two would fall below 1 and
            // stay blank.
            EXPECT_EQ(label->text(), c.labels[i]) << "label " << i + 1;
            EXPECT_EQ(label->x() - find<TFilmStrip>(QStringLiteral("PaintBoxCinema"))->x(), 22 + 69 * i);
            EXPECT_EQ(label->y(), find<TFilmStrip>(QStringLiteral("PaintBoxCinema"))->y());
        }
    }
}

TEST_F(StripTest, CellsForFramesPastTheStoreDrawNothing)
{
    Tape[TapeSlotCount - 1] = 0;
    for (int k = 996; k <= MaxKadrIndex; ++k)
        SetLine(k, {{-300000000, 0}, {300000000, 0}});
    // Puts frame 999, the last one, into cell 5, so cell 6 asks for frame 1000. The lines set
    // above in frames 996 .. 999 show that a cell with a frame does draw.
    CurrentKadr = 998;
    const QImage image = render();
    EXPECT_EQ(image.pixel(OriginX(5), OriginY), Lime); // frame 999
    EXPECT_EQ(image.pixel(OriginX(6), OriginY), Black);
    EXPECT_EQ(image.pixel(OriginX(10), OriginY), Black);
}

TEST_F(StripTest, APressInTheFrameBandMakesThatFrameCurrent)
{
    tagFrames(20);
    goTo(10);
    LastKadr = 10;
    // A press turns its cell into current - 4 + cell, here 10 - 4 + 6 = 12. The new frame lies
    // past the last frame of 10, so the last frame moves along with it.
    press(CellMiddle(6), 40);
    EXPECT_EQ(CurrentKadr, 12);
    EXPECT_EQ(LastKadr, 12);
    EXPECT_EQ(MadeBuffer[0], 5012);
    EXPECT_EQ(find<TScrollBar>(QStringLiteral("ScrollBarTape"))->position(), 12);
    EXPECT_EQ(panel(1), QStringLiteral("Kaдр: 13"));
    EXPECT_EQ(panel(2), QStringLiteral("Финиш: 13"));
    // The panel shows the number of points, one more than Leng: frame 12 has Leng 3 and shows 4.
    // The frame numbers in the panels above count from 1 in the same way.
    EXPECT_EQ(panel(3), QStringLiteral("Leng: %1").arg(12 % 5 + 2));

    // x = 0 lies left of the first square but still counts as cell 0: 12 - 4 + 0 = 8. Rows 11 ..
    // 69 form the frame band, and this press and the next use its first and last row.
    press(0, 11); // left edge, first frame-band row: cell 0
    EXPECT_EQ(CurrentKadr, 8);
    press(CellMiddle(4), 69);
    EXPECT_EQ(CurrentKadr, 8);
}

TEST_F(StripTest, APressOnABoundaryRowSelectsNothingButReloadsAndRedraws)
{
    tagFrames(20);
    for (int y : {10, 70}) {
        SCOPED_TRACE(y);
        goTo(10);
        LastKadr = 15;
        // A value no tagged frame has, so finding 5010 afterwards proves the working frame was
        // loaded again. The panel is emptied for the same reason.
        MadeBuffer[0] = -1;
        StatusLine(form)->setPanel(1, QString());
        {
            // With signals blocked the bar moves to 3 without selecting frame 3. It is now out of
            // step with the current frame, and the press has to bring it back to 10.
            const QSignalBlocker quiet(find<TScrollBar>(QStringLiteral("ScrollBarTape")));
            find<TScrollBar>(QStringLiteral("ScrollBarTape"))->setPosition(3);
        }
        press(CellMiddle(6), y);
        EXPECT_EQ(CurrentKadr, 10);
        EXPECT_EQ(LastKadr, 15);
        EXPECT_EQ(MadeBuffer[0], 5010);
        EXPECT_EQ(find<TScrollBar>(QStringLiteral("ScrollBarTape"))->position(), 10);
        EXPECT_EQ(panel(1), QStringLiteral("Kaдр: 11"));
    }
}

TEST_F(StripTest, TopBandThirdsCopyPasteAndSetTheLastFrame)
{
    tagFrames(30);
    goTo(10);
    LastKadr = 20;

    // In the top band the first third of a cell copies its frame, the second pastes into it and
    // the last makes it the final frame. None of the three changes the current frame.
    press(CellThirdX(6, 0), 5); // copy frame 12
    EXPECT_EQ(KadrClipboard[0], 5012);
    EXPECT_EQ(CurrentKadr, 10);
    EXPECT_TRUE(find<TSpeedButton>(QStringLiteral("SpeedButtonPasteKadr"))->isEnabled());

    press(CellThirdX(7, 1), 5); // paste into frame 13
    EXPECT_EQ(Kadr(13)[0], 5012);
    EXPECT_EQ(CurrentKadr, 10);
    EXPECT_TRUE(find<TSpeedButton>(QStringLiteral("SpeedButtonUndo"))->isEnabled());

    press(CellThirdX(8, 2), 5); // last frame := 14
    EXPECT_EQ(LastKadr, 14);
    // Cell 2 is frame 8, before the current frame 10. The last frame may not lie before the
    // current one, so it ends at 10.
    press(CellThirdX(2, 2), 0); // last frame := 8, raised back to the current frame
    EXPECT_EQ(LastKadr, 10);
    EXPECT_EQ(panel(2), QStringLiteral("Финиш: 11"));
}

TEST_F(StripTest, BottomBandThirdsSetTheRangeFields)
{
    goTo(10);
    LastKadr = 20;
    press(CellThirdX(6, 0), 80); // must not fail even without the range fields
    EXPECT_EQ(CurrentKadr, 10);
    // Checked after the first press on purpose, so that press is tried whether or not the fields
    // exist.
    if (!form->findChild<TSpinEdit*>(QStringLiteral("SpinEditCrossBegin")) || !form->findChild<TSpinEdit*>(QStringLiteral("SpinEditCrossFinish")) || !form->findChild<TSpinEdit*>(QStringLiteral("SpinEditBegKardCopy")))
        GTEST_SKIP() << "the range fields are not built";
    // Cell 5 is frame 11, and the field counts from 1, so it shows 12. The rows here and in the
    // next press, 88 and 71, are the last and the first of the bottom band.
    press(CellThirdX(5, 2), 88);
    EXPECT_EQ(form->findChild<TSpinEdit*>(QStringLiteral("SpinEditBegKardCopy"))->value(), 12);
    press(CellThirdX(5, 1), 71);
    EXPECT_EQ(form->findChild<TSpinEdit*>(QStringLiteral("SpinEditCrossFinish"))->value(), 12);
    press(CellThirdX(3, 0), 80);
    EXPECT_EQ(form->findChild<TSpinEdit*>(QStringLiteral("SpinEditCrossBegin"))->value(), 10);
}

TEST_F(StripTest, APressBeforeFrameZeroDoesNothingInAnyBand)
{
    tagFrames(10);
    // Cells 0 and 1 now stand for frames -2 and -1.
    goTo(2);
    LastKadr = 5;
    MadeBuffer[0] = -1;
    StatusLine(form)->setPanel(3, QStringLiteral("x"));
    for (int y : {5, 40, 80}) {
        // One row in each band, with all three thirds among the presses. In the top band they
        // would copy, paste and set the last frame, which the unchanged values below rule out.
        press(CellThirdX(0, 0), y);
        press(CellThirdX(1, 1), y);
        press(CellThirdX(1, 2), y);
    }
    EXPECT_EQ(CurrentKadr, 2);
    EXPECT_EQ(LastKadr, 5);
    EXPECT_EQ(MadeBuffer[0], -1);
    EXPECT_EQ(KadrClipboard[0], 0);
    EXPECT_EQ(panel(3), QStringLiteral("x"));
}

TEST_F(StripTest, AtTheScrollBarsMaximumThePositionClampsTheCurrentFrame)
{
    goTo(239);
    LastKadr = 239;
    // The press sets the last frame to 239 - 4 + 10 = 245. The bar can move just to 240, and since
    // that is a change it selects frame 240, while the last frame stays at 245.
    press(CellMiddle(10), 40); // frame 245; the scroll bar stops at 240 and takes the current frame there
    EXPECT_EQ(CurrentKadr, 240);
    EXPECT_EQ(LastKadr, 245);
    EXPECT_EQ(find<TScrollBar>(QStringLiteral("ScrollBarTape"))->position(), 240);

    // Cell 9 is now 240 - 4 + 9 = 245, the same frame as before. The bar already stands at 240, so
    // it reports no change and the frame is kept.
    press(CellMiddle(9), 40); // the scroll bar stays at 240, so nothing pulls the frame back
    EXPECT_EQ(CurrentKadr, 245);
    EXPECT_EQ(find<TScrollBar>(QStringLiteral("ScrollBarTape"))->position(), 240);
}

TEST_F(StripTest, APressOnAFramePastTheStoreDoesNothing)
{
    tagFrames(KadrCount);
    // Cell 7 is then 997 - 4 + 7 = 1000, one past the last frame, and cell 6 is frame 999.
    CurrentKadr = 997;
    LastKadr = 997;
    form->FullCinema();
    MadeBuffer[0] = -1;
    for (int y : {5, 40, 80})
        press(CellMiddle(7), y); // frame 1000
    EXPECT_EQ(CurrentKadr, 997);
    EXPECT_EQ(LastKadr, 997);
    EXPECT_EQ(MadeBuffer[0], -1);
    EXPECT_EQ(KadrClipboard[0], 0);

    {
        // Puts the bar at its maximum without selecting a frame. The press below then leaves it
        // where it is, so it does not pull the current frame back to 240.
        const QSignalBlocker quiet(find<TScrollBar>(QStringLiteral("ScrollBarTape")));
        find<TScrollBar>(QStringLiteral("ScrollBarTape"))->setPosition(240);
    }
    press(CellMiddle(6), 40); // frame 999 is still reachable
    EXPECT_EQ(CurrentKadr, MaxKadrIndex);
    EXPECT_EQ(LastKadr, MaxKadrIndex);
}

TEST_F(StripTest, OnlyTheLeftButtonSelects)
{
    goTo(5);
    press(CellMiddle(6), 40, Qt::MiddleButton);
    EXPECT_EQ(CurrentKadr, 5);
}

TEST_F(StripTest, PointerMovesTrackTheFrameUnderThePointerInTheFrameBandOnly)
{
    goTo(10);
    move(CellMiddle(6), 40);
    EXPECT_EQ(form->stripArea().pointedKadr(), 12);
    EXPECT_EQ(panel(0), QStringLiteral("PosKaдр: 13"));

    // Row 5 is the top band and row 70 the boundary below the frame band. In the band itself cell
    // 8 would have given frame 14.
    move(CellMiddle(8), 5); // top band: nothing
    move(CellMiddle(8), 70);
    EXPECT_EQ(form->stripArea().pointedKadr(), 12);

    goTo(2);
    // Emptied first, so the text found afterwards was written by the move. Cell 0 is frame -2
    // here, so the pointed frame stays 12 and the same number is written again.
    StatusLine(form)->setPanel(0, QString());
    move(CellMiddle(0), 40); // before frame 0: kept, but the panel is written
    EXPECT_EQ(form->stripArea().pointedKadr(), 12);
    EXPECT_EQ(panel(0), QStringLiteral("PosKaдр: 13"));

    CurrentKadr = 998;
    // 998 - 4 + 8 = 1002, past the last frame, so the pointed frame is kept once more.
    move(CellMiddle(8), 40); // frame 1002 is no frame
    EXPECT_EQ(form->stripArea().pointedKadr(), 12);
}

TEST_F(StripTest, ARightPressOpensThePopupNamingTheFrameUnderThePointer)
{
    goTo(10);
    move(CellMiddle(7), 40);
    // The press falls on cell 2, which is frame 8, yet the menu names frame 13, counted from 1 as
    // 14. The name comes from the last pointer move and not from the place of the press.
    press(CellMiddle(2), 40, Qt::RightButton);
    EXPECT_EQ(CurrentKadr, 10);
    EXPECT_TRUE(find<QMenu>(QStringLiteral("PopupMenuTape"))->isVisible());
    EXPECT_EQ(find<QMenu>(QStringLiteral("PopupMenuTape"))->actions().value(0)->text(), QStringLiteral("Kadr = 14"));
    // Closed by hand so that an open popup does not outlast the checks.
    find<QMenu>(QStringLiteral("PopupMenuTape"))->hide();
}

TEST_F(StripTest, PopupMenuHoldsEveryItemInOrder)
{
    struct Item {
        const char* name;
        QString caption;
        QKeySequence shortcut;
    };
    const Item items[] = {
        {"PopurNomerKadra", QStringLiteral("Кадр --"), {}},
        {"N9", QString(), {}},
        {"PopurOpenFigura", QStringLiteral("Фигура из файла"), {}},
        {"N11", QString(), {}},
        {"N1", QStringLiteral("Копировать в буфер"), QKeySequence(Qt::Key_F5)},
        {"N2", QStringLiteral("Вставить фигуру из буфера"), QKeySequence(Qt::Key_Insert)},
        {"N5", QStringLiteral("Заменить фигурой из буфера"), QKeySequence(Qt::SHIFT | Qt::Key_Insert)},
        {"N3", QStringLiteral("Удалить кадр"), QKeySequence(Qt::Key_Delete)},
        {"N6", QStringLiteral("Очистить кадр"), QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
        {"PopurRepaintKadr", QStringLiteral("Перекрасить"), {}},
        {"N4", QString(), {}},
        {"ItemTostart", QStringLiteral("К первому кадру "), QKeySequence(Qt::Key_F11)},
        {"itemFinishKadr", QStringLiteral("К последнему кадру "), QKeySequence(Qt::Key_F12)},
        {"N8", QString(), {}},
        {"N7", QStringLiteral("Закрыть меню"), {}},
    };
    const QList<QAction*> actions = find<QMenu>(QStringLiteral("PopupMenuTape"))->actions();
    ASSERT_EQ(actions.size(), int(std::size(items)));
    for (int i = 0; i < actions.size(); ++i) {
        SCOPED_TRACE(items[i].name);
        EXPECT_EQ(actions[i]->objectName(), QString::fromLatin1(items[i].name));
        // An empty caption in the table stands for a separator, whose text is not compared.
        EXPECT_EQ(actions[i]->isSeparator(), items[i].caption.isEmpty());
        if (!actions[i]->isSeparator()) {
            EXPECT_EQ(actions[i]->text(), items[i].caption);
        }
        EXPECT_EQ(actions[i]->shortcut(), items[i].shortcut);
        EXPECT_TRUE(actions[i]->isEnabled());
    }
    QMenu* sub = actions[0]->menu();
    ASSERT_NE(sub, nullptr);
    QStringList subItems;
    // Name and text are joined into one string, so a single comparison covers both along with the
    // order and the number of items.
    for (QAction* a : sub->actions())
        subItems << a->objectName() + QLatin1Char('|') + a->text();
    EXPECT_EQ(subItems, (QStringList{QStringLiteral("PopurMarkStart|Отметка начала"),
                                     QStringLiteral("PopurMarkFinish|Отметка конца"),
                                     QStringLiteral("itemBegCopy|Начало копирования "),
                                     QStringLiteral("popurLastKadr|Установить последний кадр ")}));
}

// The working frame, and so the output, follows; the frame bar stays where it was.
TEST_F(StripTest, FirstAndLastFrameItemsMoveTheStripAndTheWorkingFrame)
{
    tagFrames(12);
    goTo(5);
    LastKadr = 9;
    form->action(QStringLiteral("itemFinishKadr"))->trigger();
    EXPECT_EQ(CurrentKadr, 9);
    EXPECT_EQ(MadeBuffer[0], 5009);
    // The bar keeps 5 while the current frame is 9. These items set the frame directly and do not
    // go through the bar.
    EXPECT_EQ(find<TScrollBar>(QStringLiteral("ScrollBarTape"))->position(), 5);
    EXPECT_EQ(panel(1), QStringLiteral("Kaдр: 10"));
    // Labeltape05 belongs to cell 4, so it shows the current frame's number, counted from 1.
    EXPECT_EQ(find<QLabel>(QStringLiteral("Labeltape05"))->text(), QStringLiteral("10"));

    form->action(QStringLiteral("ItemTostart"))->trigger();
    EXPECT_EQ(CurrentKadr, 0);
    EXPECT_EQ(MadeBuffer[0], 5000);
    EXPECT_EQ(panel(1), QStringLiteral("Kaдр: 1"));
}

TEST_F(StripTest, TheScrollBarSelectsTheFrameAndRestartsTheEffectsTimer)
{
    tagFrames(12);
    // Stopped first, so that finding it active later proves that the scroll bar started it again.
    Part<QTimer>(form, "TimerEffects")->stop();
    find<TScrollBar>(QStringLiteral("ScrollBarTape"))->setPosition(7);
    EXPECT_EQ(CurrentKadr, 7);
    EXPECT_EQ(MadeBuffer[0], 5007);
    EXPECT_EQ(panel(1), QStringLiteral("Kaдр: 8"));
    EXPECT_EQ(panel(3), QStringLiteral("Leng: %1").arg(7 % 5 + 2));
    EXPECT_TRUE(Part<QTimer>(form, "TimerEffects")->isActive());
    EXPECT_EQ(find<TScrollBar>(QStringLiteral("ScrollBarTape"))->maximum(), 240);
    EXPECT_EQ(find<TScrollBar>(QStringLiteral("ScrollBarTape"))->pageStep(), 10);
    EXPECT_EQ(find<TScrollBar>(QStringLiteral("ScrollBarTape"))->toolTip(), QStringLiteral("Установить сцену"));
}

TEST_F(StripTest, ADoubleClickWarnsAndThenActsAsAPress)
{
    goTo(10);
    // The warning lands in the scripted list of messages, where its text and buttons can be read.
    // The press is carried out after it: 10 - 4 + 6 = 12.
    mouse(QEvent::MouseButtonDblClick, CellMiddle(6), 40, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Пока эта фунция не работает\n\rИспользуйте редактор ZAZevovo."));
    EXPECT_EQ(dialogs.messages[0].buttons, QList<MessageButton>{MessageButton::Ok});
    EXPECT_EQ(CurrentKadr, 12);
}

TEST_F(StripTest, ManyRedrawsCostOnePaint)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    // Lets the paints of opening the window finish, so they do not count as the one expected
    // below.
    QApplication::processEvents();
    const int before = find<TFilmStrip>(QStringLiteral("PaintBoxCinema"))->paintCount();
    for (int i = 0; i < 20; ++i)
        form->FullCinema();
    // Each call just asks for a repaint, and Qt merges the pending requests into one when events
    // are processed.
    EXPECT_EQ(find<TFilmStrip>(QStringLiteral("PaintBoxCinema"))->paintCount(), before); // nothing painted inside the calls
    QApplication::processEvents();
    EXPECT_EQ(find<TFilmStrip>(QStringLiteral("PaintBoxCinema"))->paintCount(), before + 1);
}

TEST_F(StripTest, NothingIsRefreshedWhilePlaying)
{
    if (!form->findChild<TSpeedButton*>(QStringLiteral("SpeedButtonPlay")))
        GTEST_SKIP() << "no play button";
    // A play button held down is what marks playing. The redraw then leaves the panel and the
    // labels as they were for frame 0, though the current frame is 6.
    form->findChild<TSpeedButton*>(QStringLiteral("SpeedButtonPlay"))->setDown(true);
    CurrentKadr = 6;
    form->FullCinema();
    EXPECT_EQ(panel(1), QStringLiteral("Kaдр: 1"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("Labeltape05"))->text(), QStringLiteral("1"));
    // Raised again so that the fixture is not taken down in the playing state.
    form->findChild<TSpeedButton*>(QStringLiteral("SpeedButtonPlay"))->setDown(false);
}

TEST_F(StripTest, MarksSquaresAndBorderLieOnTopOfTheFrameDrawings)
{
    // Horizontal lines through cells 4 and 5 on the border row, the top mark row,
    // the square's top edge and the bottom mark row.
    const int32_t Px = 30000000;
    for (int k : {0, 1}) {
        int32_t* f = Kadr(k);
        int j = 0;
        for (int row : {0, 4, 12, 79}) {
            // Turns a row of the strip into a frame coordinate. Row 0 gives -44 * 30000000 =
            // -1320000000, which still fits in 32 bits.
            const int32_t y = (row - OriginY) * Px;
            // Each row runs right and back again, so the step to the next row goes down at 30
            // pixels left of the origin, away from the columns checked below. Four rows of three
            // points give Leng 11.
            for (int32_t x : {-30 * Px, 30 * Px, -30 * Px}) {
                f[2 * j] = x;
                f[2 * j + 1] = y;
                ++j;
            }
        }
        f[LengSlot] = j - 1;
    }
    const QImage image = render();
    const int h = image.height();
    // Ties the fixed row 79 used above to the first row of the bottom marks, which is measured
    // from the lower edge.
    ASSERT_EQ(h - 10, 79);
    EXPECT_EQ(image.pixel(OriginX(5), 0), Grey);                // the border
    EXPECT_EQ(image.pixel(OriginX(5), 12), Grey);               // the square of cell 5
    EXPECT_EQ(image.pixel(OriginX(4), 12), Red);                // the current square
    // Mark 16 starts at column 380. The line in cell 5 covers columns 357 .. 417 and so runs under
    // it.
    EXPECT_EQ(image.pixel(12 + 23 * 16, 4), qRgb(50, 190, 50)); // a top mark
    EXPECT_EQ(image.pixel(12 + 23 * 16, 79), qRgb(190, 50, 50)); // a bottom mark
    // Between the marks and inside the square the lines show.
    EXPECT_EQ(image.pixel(12 + 23 * 16 + 10, 4), Lime);
    // Column 390 lies between mark 16, which ends at 386, and mark 17, which starts at 403.
    EXPECT_EQ(image.pixel(12 + 23 * 16 + 10, 79), Lime);
}

TEST_F(StripTest, PopupShortcutsActFromTheMainWindowButATextFieldKeepsItsDelete)
{
    tagFrames(10);
    goTo(3);
    LastKadr = 8;
    form->show();
    form->activateWindow();
    // Shortcuts of a window need it to be active, so the keys are sent after it has become so.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QTest::keyClick(form, Qt::Key_F5);
    EXPECT_EQ(KadrClipboard[0], 5003);
    // Removes the current frame 3. The later frames move up one place, so frame 3 now holds what
    // was frame 4, and the last frame drops from 8 to 7.
    QTest::keyClick(form, Qt::Key_Delete);
    EXPECT_EQ(LastKadr, 7);
    EXPECT_EQ(Kadr(3)[0], 5004);
    // Puts the copied frame in front of the current one, which restores the order from before the
    // deletion. The loop at the end relies on that.
    QTest::keyClick(form, Qt::Key_Insert);
    EXPECT_EQ(LastKadr, 8);
    EXPECT_EQ(Kadr(3)[0], 5003);
    QTest::keyClick(form, Qt::Key_F12);
    EXPECT_EQ(CurrentKadr, 8);
    QTest::keyClick(form, Qt::Key_F11);
    EXPECT_EQ(CurrentKadr, 0);
    if (!form->findChild<TSpinEdit*>(QStringLiteral("SpinEditCrossBegin")))
        GTEST_SKIP() << "the range fields are not built";
    QLineEdit* field = form->findChild<TSpinEdit*>(QStringLiteral("SpinEditCrossBegin"))->lineEdit();
    field->setFocus();
    field->setText(QStringLiteral("12"));
    // With the cursor in front of "12", Delete takes the 1 and leaves "2". Had the menu's shortcut
    // taken the key, the text would have stayed and a frame would be gone.
    field->setCursorPosition(0);
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(field->text(), QStringLiteral("2"));
    const int32_t last = LastKadr; // as the typed begin left it
    QTest::keyClick(field, Qt::Key_Insert); // a bare Insert stays in the field too
    EXPECT_EQ(field->text(), QStringLiteral("2"));
    EXPECT_EQ(LastKadr, last);
    for (int k = 0; k < 10; ++k) // no frame was deleted or inserted
        EXPECT_EQ(Kadr(k)[0], 5000 + k);
}

TEST_F(StripTest, LabelsAreYellowOnTheStripAndBlankOnesShowNothing)
{
    goTo(0);
    // The strip on its own, without the labels, which the form draws over it. It serves as the
    // background to compare with.
    const QImage strip = render();
    QImage image(form->size(), QImage::Format_RGB32);
    form->render(&image);
    const QPoint stripAt = find<TFilmStrip>(QStringLiteral("PaintBoxCinema"))->mapTo(form, QPoint());
    // Pure yellow pixels, and pixels that differ from the bare strip by anything
    // but yellow laid over it (no background of the label's own).
    const auto look = [&](const char* name) {
        QLabel* label = find<QLabel>(QString::fromLatin1(name));
        // The label's rectangle in the strip's own coordinates, so the same (x, y) can be looked
        // up in both pictures.
        const QRect r = label->geometry().translated(label->parentWidget()->mapTo(form, QPoint()) - stripAt);
        int yellow = 0, foreign = 0;
        for (int y = std::max(r.top(), 0); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = image.pixelColor(stripAt + QPoint(x, y));
                const QColor bg = strip.pixelColor(x, y);
                if (c.rgb() == qRgb(255, 255, 0))
                    ++yellow;
                // Yellow laid over a pixel, fully or in part, can raise red and green and lower
                // blue, but not the reverse. Half yellow over black is (128, 128, 0), which
                // passes, while a black label background over a grey line would lower the red and
                // be counted.
                if (c.red() < bg.red() || c.green() < bg.green() || c.blue() > bg.blue())
                    ++foreign;
            }
        return std::pair(yellow, foreign);
    };
    const auto [yellow5, foreign5] = look("Labeltape05");
    EXPECT_GT(yellow5, 3); // "1"
    EXPECT_EQ(foreign5, 0);
    const auto [yellow1, foreign1] = look("Labeltape01");
    EXPECT_EQ(yellow1, 0); // " "
    EXPECT_EQ(foreign1, 0);
}

TEST_F(StripTest, FrameCoordinatesAreDividedTowardZero)
{
    // Just short of two pixels left of and above the origin: one pixel, not two.
    SetLine(0, {{-59999999, -300000000}, {-59999999, 300000000}});
    // 59999999 / 30000000 is 1.99. Cut toward zero, -59999999 becomes -1, while rounding down
    // would give -2. Frame 0 tests this for X with an upright line and frame 1 for Y with a level
    // one.
    SetLine(1, {{-300000000, -59999999}, {300000000, -59999999}});
    const QImage image = render();
    EXPECT_EQ(image.pixel(OriginX(4) - 1, OriginY), Lime);
    EXPECT_EQ(image.pixel(OriginX(4) - 2, OriginY), Black);
    EXPECT_EQ(image.pixel(OriginX(5), OriginY - 1), Lime);
    EXPECT_EQ(image.pixel(OriginX(5), OriginY - 2), Black);
}

TEST_F(StripTest, PastingIntoAFramePastTheShowDoesNotExtendIt)
{
    tagFrames(20);
    goTo(10);
    LastKadr = 10;
    press(CellThirdX(4, 0), 5); // copy frame 10
    // Cell 7 is frame 13, past the last frame of 10. The frame is filled all the same, but the
    // show still ends at frame 10.
    press(CellThirdX(7, 1), 5); // replace frame 13
    EXPECT_EQ(Kadr(13)[0], 5010);
    EXPECT_EQ(CurrentKadr, 10);
    EXPECT_EQ(LastKadr, 10);
    EXPECT_EQ(panel(2), QStringLiteral("Финиш: 11"));
}

TEST_F(StripTest, EachSegmentTakesItsEndPointsColourAndAJumpToABlankedPointIsAFaintDottedLine)
{
    constexpr int32_t Px = 30000000; // frame units per pixel
    // A square's three sides from the origin: right, down, back left.
    SetLine(5, {{0, 0}, {20 * Px, 0}, {20 * Px, 20 * Px}, {0, 20 * Px}});
    // The attribute at index 1 belongs to point 1 and colours the line from point 0 to it. Point 0
    // starts an open line, so its own colour is not needed here.
    KadrAttr(5)[1] = EncodeAttr({255, 0, 0, false});
    KadrAttr(5)[2] = EncodeAttr({255, 0, 0, true});
    KadrAttr(5)[3] = EncodeAttr({0, 0, 255, false});
    goTo(5);
    const QImage image = render();
    const int ox = OriginX(Cinema::CurrentCell);
    // Leaves out both ends, since the corner pixels are shared with the neighbouring line and may
    // have either colour.
    for (int x = ox + 1; x < ox + 20; ++x) {
        EXPECT_EQ(image.pixel(x, OriginY), Red) << x;
        EXPECT_EQ(image.pixel(x, OriginY + 20), qRgb(0, 0, 255)) << x;
    }
    int faint = 0, dark = 0;
    for (int y = OriginY + 1; y < OriginY + 20; ++y) {
        const QRgb p = image.pixel(ox + 20, y);
        // A comparison adds 1 when it holds and 0 when it does not. The 19 rows between the
        // corners must give at least five of each, which neither a solid line nor a missing one
        // would.
        faint += p == qRgb(96, 96, 96);
        dark += p == Black;
        EXPECT_TRUE(p == qRgb(96, 96, 96) || p == Black) << "the jump to the blanked point, row " << y;
    }
    EXPECT_GT(faint, 4);
    EXPECT_GT(dark, 4) << "dotted, not solid";

    // The neighbouring frames keep drawing lime.
    SetLine(6, {{0, 0}, {20 * Px, 0}});
    const QImage next = render();
    EXPECT_EQ(next.pixel(OriginX(Cinema::CurrentCell + 1) + 10, OriginY), Lime);
    EXPECT_EQ(next.pixel(ox + 10, OriginY), Red);
}
