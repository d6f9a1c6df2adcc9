// The laser simulator window through the running program: start-up state,
// showing and hiding, the square shape, dragging, the refresh timer and, where
// the platform has OpenGL, the rendered picture.
#include "core/store.h"
#include "output/simulator_cache.h"
#include "support/app_fixture.h"
#include "ui/toolkit/controls.h"
#include "ui/windows/window_gl_form.h"
#include "support/window_parts.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <sys/resource.h>

namespace {

// Whether this process has loaded an OpenGL driver (Mesa's or a vendor's), as
// opposed to the dispatch libraries the program is linked with.
bool OpenGLDriverLoaded()
{
    // The memory map of the process lists the shared objects mapped into it, so a driver can be
    // looked for without calling OpenGL, which might itself load one. If the map cannot be opened
    // the answer is false, the same as for no driver.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = maps.readAll();
    // A plain substring search. The trailing underscore matters: "libGLX_" matches a vendor
    // library such as libGLX_mesa.so but not the dispatch library libGLX.so.
    for (const char* driver : {"libGLX_", "libEGL_", "_dri.so", "libLLVM"})
        if (text.contains(driver))
            return true;
    return false;
}

// Takes the number from the "Threads:" line of the process status. For "Threads:\t7", mid(8)
// leaves "\t7" and trimming gives 7. Where the status cannot be read it returns -1 both before and
// after, so a difference of two readings is 0.
int ThreadCount()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toInt();
    return -1;
}

class SimulatorWindowTest : public AppFixture {
protected:
    void beforeStart() override
    {
        driverBeforeStart = OpenGLDriverLoaded();
        // An unset variable reads as an empty array, which also differs from "0", so its presence
        // has to be tested separately. With a value other than 0 the renderer threads are the
        // user's own choice and the thread limit below is not checked.
        userRendererThreads = qEnvironmentVariableIsSet("LP_NUM_THREADS") && qgetenv("LP_NUM_THREADS") != "0";
    }

    TWindowGLForm* sim() const { return WindowGLForm; }

    // X and Y are interleaved: point 3 fills slots 6 and 7. Leng is left alone, so the caller has
    // to set LengSlot as well.
    static void SetPoint(int j, int32_t x, int32_t y)
    {
        UsbBuffer[2 * j] = x;
        UsbBuffer[2 * j + 1] = y;
    }

    // Press, move and release the left button, sent where the window system
    // would deliver them: to the OpenGL window when there is one.
    template <class Target> void drag(Target* target, QPoint from, QPoint to)
    {
        // The local position moves by the same offset as the global one. A drag from (300, 300) to
        // (340, 275) goes from local (10, 10) to (50, -15), as seen by a window that has not moved
        // yet. sendEvent delivers at once, so the handlers have run when drag returns.
        const QPointF local(10, 10);
        const QPointF moved = local + QPointF(to - from);
        QMouseEvent press(QEvent::MouseButtonPress, local, QPointF(from), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        // No button causes a move, so the button is NoButton while the held buttons still include
        // the left one. The release below is the reverse: the left button causes it and is no
        // longer held.
        QMouseEvent move(QEvent::MouseMove, moved, QPointF(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, moved, QPointF(to), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
    }

    // Looks through the application's windows rather than the widget tree, because a QWindow is
    // not a QWidget and a search for child widgets would not find it. Returns null when no window
    // has this type.
    static TSimulatorGLWindow* GLWindow()
    {
        for (QWindow* w : QGuiApplication::allWindows())
            if (auto* gl = qobject_cast<TSimulatorGLWindow*>(w))
                return gl;
        return nullptr;
    }

    // A driver stays mapped once an earlier test has loaded it, so the checks on loading and
    // threads hold just when this is false.
    bool driverBeforeStart = false;
    bool userRendererThreads = false;
};

TEST_F(SimulatorWindowTest, MakesItsOpenGLViewOnlyWhenFirstShown)
{
    EXPECT_EQ(sim()->findChild<QWidget*>(QStringLiteral("SimulatorPicture")), nullptr);
    EXPECT_EQ(GLWindow(), nullptr);
    EXPECT_EQ(sim()->viewKind(), SimulatorViewKind::None);
    if (!driverBeforeStart) { // a test before this one in the same process may have loaded it
        EXPECT_FALSE(OpenGLDriverLoaded()) << "the start loads no OpenGL driver";
    }

    // Read after the program has started, so the difference below counts the threads that showing
    // the simulator adds and not those of the start itself.
    const int threadsBefore = ThreadCount();
    find<TSpeedButton>(QStringLiteral("SpeedButtonGLaser"))->click();
    // Without OpenGL the rest does not apply. The test then passes on its start-up checks instead
    // of being reported as skipped.
    if (!PlatformHasOpenGL())
        return;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sim()));
    // One tick by hand, then a short run of the event loop, so that the picture is painted and any
    // renderer threads exist before they are counted.
    sim()->TimerRefreshTimer();
    QTest::qWait(100);
    if (!driverBeforeStart && !userRendererThreads) {
        // Mesa's software renderer would start one thread per core (and Qt's
        // OpenGL integration may start one).
        EXPECT_LE(ThreadCount() - threadsBefore, 2);
    }
    EXPECT_EQ(sim()->viewKind(), SimulatorViewKind::Window);
    EXPECT_NE(sim()->findChild<QWidget*>(QStringLiteral("SimulatorPicture")), nullptr);
    EXPECT_NE(GLWindow(), nullptr);
    // A second show must find the view already made. Building it again would leave two children of
    // the same name.
    sim()->hide();
    sim()->show();
    EXPECT_EQ(sim()->findChildren<QWidget*>(QStringLiteral("SimulatorPicture")).size(), 1) << "made once";
}

TEST_F(SimulatorWindowTest, StartsHiddenBlackSquareOnTopWithItsTimerRunning)
{
    auto* w = find<TWindowGLForm>(QStringLiteral("WindowGLForm"));
    // The window found by its object name and the one behind the global pointer must be the same
    // object, since the other tests reach it through the pointer.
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
    // 50 ms between ticks, so about 20 ticks a second.
    EXPECT_EQ(timer->interval(), 50);
}

TEST_F(SimulatorWindowTest, ButtonShowsItAndClosingOnlyHidesIt)
{
    find<TSpeedButton>(QStringLiteral("SpeedButtonGLaser"))->click();
    EXPECT_TRUE(sim()->isVisible());

    // A QPointer turns null when its object is destroyed, so it can be tested after the close
    // without touching a dangling pointer.
    QPointer<TWindowGLForm> guard = sim();
    EXPECT_TRUE(sim()->close());
    QCoreApplication::processEvents();
    ASSERT_FALSE(guard.isNull()) << "closing must not destroy the window";
    EXPECT_FALSE(sim()->isVisible());
    // The refresh timer goes on while the window is hidden, so showing it again needs no restart.
    EXPECT_TRUE(sim()->TimerRefresh->isActive());

    find<TSpeedButton>(QStringLiteral("SpeedButtonGLaser"))->click();
    EXPECT_TRUE(sim()->isVisible());
}

TEST_F(SimulatorWindowTest, WithoutOpenGLTheShownWindowIsPlainBlack)
{
    if (PlatformHasOpenGL())
        GTEST_SKIP() << "this platform has OpenGL";
    EXPECT_EQ(sim()->viewKind(), SimulatorViewKind::None);
    // A frame with real points is loaded first, so a black window cannot be explained by an empty
    // frame. The largest value, 359 * 1000000, still fits in 32 bits.
    for (int j = 0; j < 360; ++j)
        SetPoint(j, 1000000 * j, -1000000 * j);
    UsbBuffer[LengSlot] = 359;
    find<TSpeedButton>(QStringLiteral("SpeedButtonGLaser"))->click();
    sim()->TimerRefreshTimer();
    EXPECT_TRUE(sim()->grabPicture().isNull());
    const QImage shot = sim()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // Two opposite corners, the middle (118 of 236) and one point off the diagonal.
    for (QPoint p : {QPoint(0, 0), QPoint(118, 118), QPoint(200, 30), QPoint(235, 235)})
        EXPECT_EQ(shot.pixelColor(p), QColor(Qt::black)) << p.x() << "," << p.y();
}

TEST_F(SimulatorWindowTest, ResizingKeepsItSquareByTheWidthAndForcesARedraw)
{
    sim()->show();
    // The order of the cases matters, since each starts from the size the one before left. 300 x
    // 420 is asked of a window already 300 wide, so just its height changes, while 180 x 300
    // changes both.
    struct Case {
        QSize asked;
        QSize result;
    } cases[] = {{{300, 200}, {300, 300}}, // wider: taller by as much
                 {{300, 420}, {300, 300}}, // the bottom edge alone snaps back
                 {{250, 250}, {250, 250}},
                 {{180, 300}, {180, 180}}};
    for (const Case& c : cases) {
        // Cleared for each case, so a force value found afterwards was written by this resize and
        // not left over from the previous one.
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
    // Read back instead of taken as (100, 100), because a window system may place the window
    // elsewhere. The check below is relative to it.
    const QPoint start = sim()->pos();
    // The picture covers the window when there is one, so the events go to whatever lies on top:
    // the OpenGL window, else the picture widget, else the bare form.
    if (TSimulatorGLWindow* gl = GLWindow())
        drag(gl, QPoint(300, 300), QPoint(340, 275));
    else if (auto* picture = sim()->findChild<QWidget*>(QStringLiteral("SimulatorPicture")))
        drag(picture, QPoint(300, 300), QPoint(340, 275));
    else
        drag(sim(), QPoint(300, 300), QPoint(340, 275));
    QCoreApplication::processEvents();
    // 340 - 300 = 40 to the right and 275 - 300 = -25, so 25 upwards.
    EXPECT_EQ(sim()->pos(), start + QPoint(40, -25));
}

TEST_F(SimulatorWindowTest, RefreshTicksRedrawChangedFramesAndEveryEleventhTick)
{
    for (int j = 0; j < 360; ++j)
        SetPoint(j, 2000000 * j, 3000000 * j);
    UsbBuffer[LengSlot] = 359;
    // The ticks are called directly and the test runs no event loop between them, so the window's
    // own timer does not add to the count.
    sim()->TimerRefreshTimer();
    EXPECT_EQ(SimulatorTicks, 0) << "a new frame redraws at once";
    // With Leng 359 the compared slots are 0 .. 358, so this is the last of them. It holds the X
    // of point 179, 358000000.
    EXPECT_EQ(SimulatorCache[358], UsbBuffer[358]);
    EXPECT_EQ(SimulatorPicture.PointCount, 359);
    // Unchanged ticks just count, 1 to 10. The next one redraws and sets the count back to 0, so
    // an unchanged frame is redrawn after 11 ticks, or 550 ms at the normal interval.
    for (int i = 1; i <= 10; ++i) {
        sim()->TimerRefreshTimer();
        EXPECT_EQ(SimulatorTicks, i);
    }
    sim()->TimerRefreshTimer();
    EXPECT_EQ(SimulatorTicks, 0) << "the eleventh unchanged tick redraws";

    // Slot 100 is the X of point 50, well inside the compared range, and a difference of one unit
    // is enough. The count was already 0, and an unchanged tick would have made it 1.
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
    // The first tick takes the frame into the cache and the second finds nothing new. The count of
    // 1 shows that the simulator is idle before the button is pressed.
    sim()->TimerRefreshTimer();
    sim()->TimerRefreshTimer();
    ASSERT_EQ(SimulatorTicks, 1);
    // The button does not draw. It puts a force value into cache slot 1, so the next tick sees a
    // difference, redraws at once and overwrites the slot with the frame's own value.
    find<TSpeedButton>(QStringLiteral("SpeedButtonRefresh"))->click();
    EXPECT_EQ(SimulatorCache[1], SimulatorForceValue);
    sim()->TimerRefreshTimer();
    EXPECT_EQ(SimulatorTicks, 0);
    EXPECT_EQ(SimulatorCache[1], UsbBuffer[1]);
}

// Where the platform has OpenGL (e.g. under Xvfb with QT_QPA_PLATFORM=xcb), the
// drawn picture: green lines through points 0 .. Leng - 1, closed, Y up, the
// last point left out.
class SimulatorRenderTest : public SimulatorWindowTest, public ::testing::WithParamInterface<SimulatorViewKind> {
protected:
    // The kind has to be chosen before the first show, when the view is made. This replaces the
    // base hook, so the driver and thread fields keep their defaults, and the tests of this class
    // do not read them.
    void beforeStart() override { SetSimulatorViewKind(GetParam()); }
    void TearDown() override
    {
        // The fixture is taken down while the chosen kind still stands. The reset afterwards keeps
        // the choice from reaching the next test in the process.
        SimulatorWindowTest::TearDown();
        ResetSimulatorViewKind();
    }
};

TEST_P(SimulatorRenderTest, RendersTheOutputFrameWithOpenGL)
{
    if (!PlatformHasOpenGL())
        GTEST_SKIP() << "no OpenGL on the " << QGuiApplication::platformName().toStdString() << " platform";
    sim()->show();
    ASSERT_EQ(sim()->viewKind(), GetParam());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sim()));
    // 500000000 units are a quarter of the picture's width from its middle. In a picture 236
    // pixels wide that is 59 pixels, so the corners lie at 59 and 177.
    SetPoint(0, -500000000, -500000000); // top left
    SetPoint(1, 500000000, -500000000);  // top right
    SetPoint(2, 500000000, 500000000);   // bottom right
    SetPoint(3, -500000000, 500000000);  // bottom left: the last point, not drawn
    UsbBuffer[LengSlot] = 3;
    // Read before the tick, so a paint that comes quickly is still counted as new.
    const long paints = SimulatorPaintCount();
    sim()->TimerRefreshTimer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return SimulatorPaintCount() > paints; }, 5000)) << "the tick asks for a paint";
    const QImage shot = sim()->grabPicture().convertToFormat(QImage::Format_RGB32);
    // The picture is in device pixels: a window 236 wide at a pixel ratio of 2 gives 472. The
    // probe positions below are therefore taken from the picture and not from the window.
    ASSERT_EQ(shot.width(), sim()->width() * sim()->devicePixelRatio());
    const int s = shot.width();
    // The strongest pure green in the 5 x 5 pixels around (x, y), or 0 if there is none. The two
    // pixels of slack allow for differences in how a line is rasterised, and positions outside the
    // picture are passed over.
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
    // q3 is measured from the right so that it mirrors q1 when the size does not divide by 4: a
    // width of 238 gives 59 and 179.
    const int q1 = s / 4, mid = s / 2, q3 = s - s / 4;
    EXPECT_GT(greenNear(mid, q1), 100) << "top edge, points 0 to 1";
    EXPECT_GT(greenNear(q3, mid), 100) << "right edge, points 1 to 2";
    // The closing line from bottom right to top left passes through the middle. Had point 3 been
    // drawn, the loop would have gone round the square and left the middle dark.
    EXPECT_GT(greenNear(mid, mid), 100) << "diagonal closing the loop, points 2 to 0";
    EXPECT_EQ(greenNear(mid, q3), 0) << "no bottom edge to point 3";
    EXPECT_EQ(greenNear(q1, q3 - 10), 0) << "no left edge from point 3";
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::black));
}

TEST_P(SimulatorRenderTest, DrawsEachSegmentInItsEndPointsColourAndLeavesJumpsToBlankedPointsDark)
{
    if (!PlatformHasOpenGL())
        GTEST_SKIP() << "no OpenGL on the " << QGuiApplication::platformName().toStdString() << " platform";
    Part<QTimer>(form, "TimerEffects")->stop(); // its ticks would carry the empty working frame over the output frame
    sim()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sim()));
    SetPoint(0, -500000000, -500000000); // top left
    SetPoint(1, 500000000, -500000000);  // top right
    SetPoint(2, 500000000, 500000000);   // bottom right
    SetPoint(3, -500000000, 500000000);  // bottom left
    UsbBuffer[LengSlot] = 4;             // the loop through points 0 .. 3
    // A colour belongs to the point a segment leads to, so slot 1 colours the line from point 0 to
    // point 1. Slot 0 is left unset here and colours the closing line.
    UsbAttr[1] = EncodeAttr({255, 0, 0, false}); // top edge
    UsbAttr[2] = EncodeAttr({255, 0, 0, true});  // right edge, to a blanked point
    UsbAttr[3] = EncodeAttr({0, 0, 255, false}); // bottom edge
    // the left edge closes the loop to point 0, lit in the start green
    const long paints = SimulatorPaintCount();
    sim()->TimerRefreshTimer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return SimulatorPaintCount() > paints; }, 5000));
    QImage shot = sim()->grabPicture().convertToFormat(QImage::Format_RGB32);
    const int s = shot.width();
    // The brightest pixel near (x, y) with only the given channel lit (0 red, 1 green, 2 blue).
    auto litNear = [&](int x, int y, int channel) {
        int best = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QPoint p(x + dx, y + dy);
                if (!shot.rect().contains(p))
                    continue;
                const QColor c = shot.pixelColor(p);
                const int v[3] = {c.red(), c.green(), c.blue()};
                // The other two channels must be zero. For channel 2 the indices (2 + 1) % 3 and
                // (2 + 2) % 3 are 0 and 1, red and green.
                if (v[(channel + 1) % 3] == 0 && v[(channel + 2) % 3] == 0)
                    best = std::max(best, v[channel]);
            }
        return best;
    };
    // Darkness needs its own test. litNear returns 0 for a pixel of mixed colour too, so it could
    // not show that nothing was drawn.
    auto anyLightNear = [&](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (shot.rect().contains(QPoint(x + dx, y + dy)) && shot.pixelColor(x + dx, y + dy) != QColor(Qt::black))
                    return true;
        return false;
    };
    const int q1 = s / 4, mid = s / 2, q3 = s - s / 4;
    EXPECT_GT(litNear(mid, q1, 0), 100) << "top edge red";
    EXPECT_FALSE(anyLightNear(q3, mid)) << "right edge dark: it leads to the blanked point";
    EXPECT_GT(litNear(mid, q3, 2), 100) << "bottom edge blue";
    EXPECT_GT(litNear(q1, mid, 1), 100) << "left edge, closing the loop, green";

    // Nothing blanked: one loop, each side still in the colour of the point it leads to.
    UsbAttr[2] = EncodeAttr({0, 255, 0, false});
    // No coordinate changes here, just colours, so the tick has to compare the attributes too for
    // this to count as a new frame. Colouring point 0 shows that the closing line takes its colour
    // from there.
    UsbAttr[0] = EncodeAttr({255, 0, 0, false});
    const long again = SimulatorPaintCount();
    sim()->TimerRefreshTimer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return SimulatorPaintCount() > again; }, 5000)) << "a new colour is a new picture";
    shot = sim()->grabPicture().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(litNear(mid, q1, 0), 100) << "top edge red";
    EXPECT_GT(litNear(q3, mid, 1), 100) << "right edge green";
    EXPECT_GT(litNear(mid, q3, 2), 100) << "bottom edge blue";
    EXPECT_GT(litNear(q1, mid, 0), 100) << "left edge, closing the loop, red as point 0";
}

TEST_P(SimulatorRenderTest, APictureAlreadyOnTheScreenIsNotPaintedAgain)
{
    if (!PlatformHasOpenGL())
        GTEST_SKIP() << "no OpenGL on the " << QGuiApplication::platformName().toStdString() << " platform";
    // The ticks below are all there are, and nothing else writes the output frame.
    sim()->TimerRefresh->stop();
    find<QTimer>(QStringLiteral("TimerEffects"))->stop();
    sim()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sim()));
    // Leng 3: the ticks compare slots 0 .. 2 and draw points 0 .. 2.
    SetPoint(0, -500000000, -500000000);
    SetPoint(1, 500000000, -500000000);
    SetPoint(2, 500000000, 500000000);
    UsbBuffer[LengSlot] = 3;
    const long before = SimulatorPaintCount();
    sim()->TimerRefreshTimer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return SimulatorPaintCount() > before; }, 5000));
    // The window system's own paints of a new window come in the first moments:
    // go on once none has come for a while.
    long painted = SimulatorPaintCount();
    // Goes on after three waits of 100 ms in a row without a paint. A paint sets the quiet count
    // back to 0, and after 30 waits, about 3 s, the loop ends regardless.
    for (int quiet = 0, waits = 0; quiet < 3 && waits < 30; ++waits) {
        QTest::qWait(100);
        quiet = SimulatorPaintCount() == painted ? quiet + 1 : 0;
        painted = SimulatorPaintCount();
    }

    // The frame is unchanged, so these ticks count to 10 and the eleventh takes the redraw path.
    // The count of 0 proves that path ran, which gives the missing paint below its meaning.
    for (int i = 0; i < 11; ++i)
        sim()->TimerRefreshTimer();
    ASSERT_EQ(SimulatorTicks, 0) << "the eleventh tick redraws";
    find<TSpeedButton>(QStringLiteral("SpeedButtonRefresh"))->click();
    sim()->TimerRefreshTimer();
    ASSERT_EQ(SimulatorCache[1], UsbBuffer[1]) << "the forced redraw was made";
    // Time for a paint to arrive if one was asked for after all. Comparing at once would pass even
    // then.
    QTest::qWait(100);
    EXPECT_EQ(SimulatorPaintCount(), painted) << "the same picture is not painted again";

    // Point 2 lies past the compared slots: the eleventh tick finds it, and paints.
    SetPoint(2, -500000000, 500000000);
    // Point 2 lies in slots 4 and 5, while Leng 3 compares slots 0 .. 2, so ten ticks pass without
    // noticing the move. The forced redraw left the count at 0, so the next tick is the eleventh.
    for (int i = 0; i < 10; ++i)
        sim()->TimerRefreshTimer();
    QTest::qWait(50);
    EXPECT_EQ(SimulatorPaintCount(), painted);
    sim()->TimerRefreshTimer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return SimulatorPaintCount() > painted; }, 5000));
    const QImage shot = sim()->grabPicture().convertToFormat(QImage::Format_RGB32);
    const int s = shot.width();
    // The old line from point 1 to point 2 ran through this pixel. The new one runs from top right
    // to bottom left and crosses this row in the middle of the picture.
    EXPECT_EQ(shot.pixelColor(s - s / 4, s / 2), QColor(Qt::black)) << "the old right edge is gone";
}

} // namespace

// Each parameterised test runs once for each kind of view. The lambda makes the last part of the
// test's name, so a failure shows which view it was.
INSTANTIATE_TEST_SUITE_P(Views, SimulatorRenderTest,
                         ::testing::Values(SimulatorViewKind::Window, SimulatorViewKind::Widget),
                         [](const auto& info) {
                             return std::string(info.param == SimulatorViewKind::Window ? "Window" : "Widget");
                         });

// Cost of the simulator under a real display (run by tools/measure-simulator
// under Xvfb; disabled in the ordinary suite because it runs for seconds).
// Environment: ORV_SIM_VIEW = window | widget, ORV_SIM_FRAME = moving | still,
// ORV_SIM_SECONDS (default 10), ORV_SIM_SIZE (client width, default 236),
// ORV_SIM_POINTS (the frame's points, default 360, at most 2045),
// ORV_SIM_MODE = frame | scanner (what the scanners of the main output draw).
namespace {

double ProcessCpuSeconds()
{
    // User and system time of the whole process, with its threads. 1 s and 250000 microseconds
    // give 1.25. Work done by the display server in its own process is not included.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void CircleFrame(double phase, int points = 360)
{
    for (int j = 0; j < points; ++j) {
        // Spreads the points evenly over one turn and shifts them by the phase. The curve keeps
        // its shape, but the points slide along it, so a new phase makes a new frame. The peaks of
        // 700000000 and 500000000 fit in 32 bits.
        const double a = phase + j * 2 * M_PI / points;
        UsbBuffer[2 * j] = int32_t(std::lround(700000000.0 * std::cos(a)));
        UsbBuffer[2 * j + 1] = int32_t(std::lround(500000000.0 * std::sin(3 * a)));
    }
    UsbBuffer[LengSlot] = points - 1;
}

TEST(SimulatorCost, DISABLED_MeasureCpuOfOneView)
{
    if (!PlatformHasOpenGL())
        GTEST_SKIP() << "needs OpenGL (run under Xvfb with QT_QPA_PLATFORM=xcb)";
    // An unset variable reads as empty, so the view falls back to the window, the frame to moving
    // and the mode to frame. Values that are not recognised do the same.
    const QByteArray view = qgetenv("ORV_SIM_VIEW");
    const bool moving = qgetenv("ORV_SIM_FRAME") != "still";
    const int seconds = qEnvironmentVariableIsSet("ORV_SIM_SECONDS") ? qEnvironmentVariableIntValue("ORV_SIM_SECONDS") : 10;
    const int side = qEnvironmentVariableIsSet("ORV_SIM_SIZE") ? qEnvironmentVariableIntValue("ORV_SIM_SIZE") : 236;
    const int points = std::clamp(qEnvironmentVariableIsSet("ORV_SIM_POINTS") ? qEnvironmentVariableIntValue("ORV_SIM_POINTS") : 360, 2, 2045);
    const bool scanner = qgetenv("ORV_SIM_MODE") == "scanner";
    ResetLastingState();
    ResetSimulatorViewKind();
    SetSimulatorViewKind(view == "widget" ? SimulatorViewKind::Widget : SimulatorViewKind::Window);
    {
        // This block ends the window's life before the view kind is reset below.
        TWindowGLForm sim;
        sim.resize(side, side);
        sim.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sim));
        if (scanner)
            ASSERT_TRUE(sim.setScannerOutput(1));
        double phase = 0;
        CircleFrame(phase, points);
        QTimer effects; // stands in for the 30 ms effects tick
        // The frame is rewritten on each tick even when it stands still, so both measurements
        // carry the same cost of producing it and differ in the drawing.
        QObject::connect(&effects, &QTimer::timeout, [&] {
            if (moving)
                phase += 0.02;
            CircleFrame(phase, points);
        });
        effects.start(30);
        // Runs both timers for half a second, so the paints and the processor time of opening the
        // window fall before the baseline is read.
        QTest::qWait(500); // settle
        const long paints0 = SimulatorPaintCount();
        const double cpu0 = ProcessCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        // Measured and not taken from the requested seconds, because the loop can end late. The
        // rates below divide by this time: 0.5 s of processor time over 10 s is 5 %. Several busy
        // threads can take the figure above 100 %.
        const double elapsed = wall.nsecsElapsed() / 1e9;
        const double cpu = ProcessCpuSeconds() - cpu0;
        const long paints = SimulatorPaintCount() - paints0;
        std::printf("RESULT view=%s mode=%s frame=%s points=%d size=%d seconds=%.1f cpu=%.2f%% paints_per_s=%.1f\n",
                    view.constData(), scanner ? "scanner" : "frame", moving ? "moving" : "still", points, side, elapsed,
                    100.0 * cpu / elapsed, paints / elapsed);
        if (moving || scanner)
            EXPECT_GT(paints, 0);
        else
            EXPECT_EQ(paints, 0) << "a still frame is already on the screen";
    }
    ResetSimulatorViewKind();
}

} // namespace
