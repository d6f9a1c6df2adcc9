// The laser simulator window through the running program: start-up state,
// showing and hiding, the square shape, dragging, the refresh timer and, where
// the platform has OpenGL, the rendered picture.
#include "core/store.h"
#include "output/simulator_cache.h"
#include "support/app_fixture.h"
#include "ui/controls.h"
#include "ui/window_gl_form.h"

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

namespace {

// Runs the simulator window inside the whole program and compares what it shows with the output
// buffer. The tests write points into UsbBuffer and call the window's refresh handler directly;
// SimulatorCache, SimulatorTicks and SimulatorPicture then tell whether that call redrew. All of
// these are globals shared with the window, so a test has to fill a frame, its LengSlot included,
// before the first tick it judges. The two picture checks, with and without OpenGL, exclude each
// other and skip themselves on the wrong platform.
class SimulatorWindowTest : public AppFixture {
protected:
    TWindowGLForm* sim() const { return WindowGLForm; }

    // Points lie in the buffer as X, Y pairs: point 50 takes slots 100 and 101. LengSlot is left
    // alone, so the caller sets it separately.
    static void SetPoint(int j, int32_t x, int32_t y)
    {
        UsbBuffer[2 * j] = x;
        UsbBuffer[2 * j + 1] = y;
    }

    // Sends the three events synchronously to the widget without moving the real pointer. The
    // local and the global position both travel by to - from. The local one starts at a fixed (10,
    // 10) unrelated to the global one, so only the differences carry meaning.
    void drag(QWidget* target, QPoint from, QPoint to)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(from), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        // Qt gives a move no button of its own and lists the held ones apart; the release below is
        // the reverse, naming the left button with none still held.
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 10) + QPointF(to - from), QPointF(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10) + QPointF(to - from), QPointF(to),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }
};

TEST_F(SimulatorWindowTest, StartsHiddenBlackSquareOnTopWithItsTimerRunning)
{
    auto* w = find<TWindowGLForm>(QStringLiteral("WindowGLForm"));
    ASSERT_EQ(w, sim());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Иммитация лазера"));
    EXPECT_TRUE(w->isWindow());
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(w->width(), 236);
    EXPECT_EQ(w->height(), 236);
    auto* timer = w->findChild<QTimer*>(QStringLiteral("TimerRefresh"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 50);
}

TEST_F(SimulatorWindowTest, ButtonShowsItAndClosingOnlyHidesIt)
{
    find<TSpeedButton>(QStringLiteral("SpeedButtonGLaser"))->click();
    EXPECT_TRUE(sim()->isVisible());

    // A QPointer turns null when its object is destroyed, so the assertion after the close can
    // stop the test before a dead window is used.
    QPointer<TWindowGLForm> guard = sim();
    EXPECT_TRUE(sim()->close());
    QCoreApplication::processEvents();
    ASSERT_FALSE(guard.isNull()) << "closing must not destroy the window";
    EXPECT_FALSE(sim()->isVisible());
    EXPECT_TRUE(sim()->TimerRefresh->isActive());

    find<TSpeedButton>(QStringLiteral("SpeedButtonGLaser"))->click();
    EXPECT_TRUE(sim()->isVisible());
}

TEST_F(SimulatorWindowTest, WithoutOpenGLTheShownWindowIsPlainBlack)
{
    if (PlatformHasOpenGL())
        GTEST_SKIP() << "this platform has OpenGL";
    EXPECT_EQ(sim()->viewKind(), SimulatorViewKind::None);
    // Point 0 is the origin, which at the scale checked by the OpenGL test falls on pixel 118 of
    // 236, one of those probed below. A drawn frame would therefore show there.
    for (int j = 0; j < 360; ++j)
        SetPoint(j, 1000000 * j, -1000000 * j);
    UsbBuffer[LengSlot] = 359;
    find<TSpeedButton>(QStringLiteral("SpeedButtonGLaser"))->click();
    sim()->TimerRefreshTimer();
    EXPECT_TRUE(sim()->grabPicture().isNull());
    const QImage shot = sim()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    for (QPoint p : {QPoint(0, 0), QPoint(118, 118), QPoint(200, 30), QPoint(235, 235)})
        EXPECT_EQ(shot.pixelColor(p), QColor(Qt::black)) << p.x() << "," << p.y();
}

TEST_F(SimulatorWindowTest, ResizingKeepsItSquareByTheWidthAndForcesARedraw)
{
    sim()->show();
    // The cases run in order on one window, each starting from the size the last one left. The
    // second asks for 300 x 420 from 300 x 300, so only the height changes.
    struct Case {
        QSize asked;
        QSize result;
    } cases[] = {{{300, 200}, {300, 300}}, // wider: taller by as much
                 {{300, 420}, {300, 300}}, // the bottom edge alone snaps back
                 {{250, 250}, {250, 250}},
                 {{180, 300}, {180, 180}}};
    for (const Case& c : cases) {
        // Cleared before each resize, since the force value left by the previous case would
        // otherwise satisfy the last check.
        SimulatorCache[1] = 0;
        sim()->resize(c.asked);
        QCoreApplication::processEvents();
        EXPECT_EQ(sim()->size(), c.result) << c.asked.width() << "x" << c.asked.height();
        EXPECT_EQ(sim()->frameGeometry().height(), sim()->frameGeometry().width());
        EXPECT_EQ(SimulatorCache[1], SimulatorForceValue);
    }
}

TEST_F(SimulatorWindowTest, DraggingThePictureMovesTheWindow)
{
    sim()->show();
    sim()->move(100, 100);
    QCoreApplication::processEvents();
    // Read back after the events have run instead of assuming (100, 100), because a window system
    // may place the window elsewhere.
    const QPoint start = sim()->pos();
    QWidget* picture = sim()->findChild<QWidget*>(QStringLiteral("SimulatorPicture"));
    // The picture widget is there only when a view was made; without it the window itself takes
    // the drag. The expected shift is 340 - 300 = 40 and 275 - 300 = -25.
    drag(picture ? picture : sim(), QPoint(300, 300), QPoint(340, 275));
    QCoreApplication::processEvents();
    EXPECT_EQ(sim()->pos(), start + QPoint(40, -25));
}

TEST_F(SimulatorWindowTest, RefreshTicksRedrawChangedFramesAndEveryEleventhTick)
{
    // The largest value is 3000000 * 359 = 1077000000, which still fits in 32 bits.
    for (int j = 0; j < 360; ++j)
        SetPoint(j, 2000000 * j, 3000000 * j);
    UsbBuffer[LengSlot] = 359;
    sim()->TimerRefreshTimer();
    EXPECT_EQ(SimulatorTicks, 0) << "a new frame redraws at once";
    EXPECT_EQ(SimulatorCache[358], UsbBuffer[358]);
    EXPECT_EQ(SimulatorPicture.PointCount, 359);
    // The body never turns the event loop, so the running 50 ms timer adds no ticks of its own and
    // the count follows these calls exactly.
    for (int i = 1; i <= 10; ++i) {
        sim()->TimerRefreshTimer();
        EXPECT_EQ(SimulatorTicks, i);
    }
    sim()->TimerRefreshTimer();
    EXPECT_EQ(SimulatorTicks, 0) << "the eleventh unchanged tick redraws";

    // Slot 100 is the X of point 50; a difference of one unit in one slot is enough to redraw.
    UsbBuffer[100] += 1;
    sim()->TimerRefreshTimer();
    EXPECT_EQ(SimulatorTicks, 0);
    EXPECT_EQ(SimulatorCache[100], UsbBuffer[100]);
}

TEST_F(SimulatorWindowTest, RefreshCommandForcesTheNextRedraw)
{
    UsbBuffer[LengSlot] = 359;
    for (int j = 0; j < 360; ++j)
        SetPoint(j, j, j);
    sim()->TimerRefreshTimer();
    sim()->TimerRefreshTimer();
    ASSERT_EQ(SimulatorTicks, 1);
    find<TSpeedButton>(QStringLiteral("SpeedButtonRefresh"))->click();
    // The command redraws nothing by itself: it spoils one cached value, so the next tick sees a
    // difference from UsbBuffer[1], which is 0 here. Without it that tick would count to 2.
    EXPECT_EQ(SimulatorCache[1], SimulatorForceValue);
    sim()->TimerRefreshTimer();
    EXPECT_EQ(SimulatorTicks, 0);
    EXPECT_EQ(SimulatorCache[1], UsbBuffer[1]);
}

// Where the platform has OpenGL (e.g. under Xvfb with QT_QPA_PLATFORM=xcb), the
// drawn picture: green lines through points 0 .. Leng - 1, closed, Y up, the
// last point left out.
TEST_F(SimulatorWindowTest, RendersTheOutputFrameWithOpenGL)
{
    if (!PlatformHasOpenGL())
        GTEST_SKIP() << "no OpenGL on the " << QGuiApplication::platformName().toStdString() << " platform";
    ASSERT_NE(sim()->viewKind(), SimulatorViewKind::None);
    sim()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sim()));
    SetPoint(0, -500000000, -500000000); // top left
    SetPoint(1, 500000000, -500000000);  // top right
    SetPoint(2, 500000000, 500000000);   // bottom right
    SetPoint(3, -500000000, 500000000);  // bottom left: the last point, not drawn
    UsbBuffer[LengSlot] = 3;
    // Taken before the tick, because the paint comes later through the event loop and is
    // recognised by the count having grown.
    const long paints = SimulatorPaintCount();
    sim()->TimerRefreshTimer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return SimulatorPaintCount() > paints; }, 5000)) << "the tick asks for a paint";
    const QImage shot = sim()->grabPicture().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.width(), sim()->width() * sim()->devicePixelRatio());
    const int s = shot.width();
    // Returns the strongest pure green in the 5 x 5 pixels around a place, or 0 if there is none.
    // The margin absorbs rounding of the line's position, and pixels beyond the image are skipped.
    auto greenNear = [&](int x, int y) {
        int best = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QPoint p(x + dx, y + dy);
                if (shot.rect().contains(p)) {
                    const QColor c = shot.pixelColor(p);
                    if (c.red() == 0 && c.blue() == 0)
                        best = std::max(best, c.green());
                }
            }
        return best;
    };
    // Coordinates of ±500000000 land a quarter in from the edges: at 236 pixels q1 is 59, mid 118
    // and q3 177. The size is in device pixels, so it grows with the screen's ratio.
    const int q1 = s / 4, mid = s / 2, q3 = s - s / 4;
    EXPECT_GT(greenNear(mid, q1), 100) << "top edge, points 0 to 1";
    EXPECT_GT(greenNear(q3, mid), 100) << "right edge, points 1 to 2";
    EXPECT_GT(greenNear(mid, mid), 100) << "diagonal closing the loop, points 2 to 0";
    EXPECT_EQ(greenNear(mid, q3), 0) << "no bottom edge to point 3";
    // Ten pixels above the missing corner, at (59, 167) for 236: on the left edge if it were
    // drawn, and far from the diagonal.
    EXPECT_EQ(greenNear(q1, q3 - 10), 0) << "no left edge from point 3";
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::black));
}

} // namespace
