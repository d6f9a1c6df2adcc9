// Where the secondary windows open and how the main window fits a small
// screen: the Options, simulator, guide and laser output windows against the screen's
// available area, their remembered places, and the scrolling client area.
#include "core/app_settings.h"
#include "core/store.h"
#include "support/app_fixture.h"
#include "ui/toolkit/window_place.h"
#include "ui/windows/form_tools.h"
#include "ui/windows/guide_form.h"
#include "ui/windows/laser_output_form.h"
#include "ui/windows/window_gl_form.h"
#include "support/window_parts.h"

#include <QCoreApplication>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include <functional>

namespace {

QRect Global(const QWidget* w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// The rule for the simulator's first place, on the main window as it lies
// maximised on the screens people use: menus and tool bars 0 .. 83, the
// client area below, its controls at their design places.
TEST(WindowPlaces, TheSimulatorGoesBesideThePreviewClearOfTheStrip)
{
    constexpr int Top = 84; // menu bar and both tool bars
    const QRect preview(904, Top + 6, 100, 100);
    const QRect column = preview | QRect(904, Top + 136, 220, 375);
    const QSize frame(240, 262);
    struct Case {
        QRect screen;
        QPoint expected;
    } cases[] = {
        {{0, 0, 1920, 1080}, {1132, Top + 6}}, // right of the beam settings
        {{0, 0, 1600, 1000}, {1132, Top + 6}},
        {{0, 0, 1280, 800}, {1012, Top + 6}},  // only right of the preview fits
        {{0, 0, 1024, 768}, {784, Top + 6}},   // kept inside, still right of the strip
        {{0, 0, 800, 600}, {560, Top + 6 + 107 + 8}}, // kept inside, it would cover the strip: below it
        {{0, 0, 800, 300}, {560, 300 - 262}},  // the screen wins where nothing else fits
    };
    for (const Case& c : cases) {
        const QList<QRect> keepClear = {QRect(0, 0, c.screen.right() + 1, 25), QRect(0, 25, c.screen.right() + 1, 59),
                                        QRect(8, Top + 6, 768, 107)};
        const QRect placed = PlacedBeside(frame, preview, column, keepClear, c.screen);
        EXPECT_EQ(placed, QRect(c.expected, frame)) << c.screen.width() << "x" << c.screen.height();
        EXPECT_TRUE(c.screen.contains(placed));
    }
}

TEST(WindowPlaces, KeptInsideMovesAndCutsToTheArea)
{
    const QRect area(0, 0, 800, 600);
    struct Case {
        QRect in, out;
    } cases[] = {
        {{10, 10, 100, 100}, {10, 10, 100, 100}},
        {{750, 550, 100, 100}, {700, 500, 100, 100}},
        {{-40, -5000, 100, 100}, {0, 0, 100, 100}},
        {{100, 100, 900, 700}, {0, 0, 800, 600}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeptInside(c.in, area), c.out) << c.in.x() << "," << c.in.y();
}

struct PlacedWindow {
    const char* button;
    const char* key;
    std::function<QWidget*()> window;
};

class PlacedWindowsTest : public AppFixture {
protected:
    QRect screenArea() const { return form->screen()->availableGeometry(); }
    void open(const PlacedWindow& w)
    {
        find<TSpeedButton>(QString::fromLatin1(w.button))->click();
        QCoreApplication::processEvents();
    }
    void restart()
    {
        DestroyAppWindows();
        CreateAppWindows();
        form = BaseForm;
        form->setGeometry(40, 30, 700, 500);
        form->show();
    }
    const std::vector<PlacedWindow> windows = {
        {"SpeedButtonTools", "FormTools", [] { return static_cast<QWidget*>(FormTools); }},
        {"SpeedButtonGLaser", "WindowGLForm", [] { return static_cast<QWidget*>(WindowGLForm); }},
        {"SpeedButtonColor", "GuideForm", [] { return static_cast<QWidget*>(GuideForm); }},
    };
};

TEST_F(PlacedWindowsTest, EachOpensAboveTheMainWindowInsideTheScreenAndComesBackWhereLeft)
{
    for (const PlacedWindow& w : windows) {
        SCOPED_TRACE(w.key);
        form->setGeometry(40, 30, 700, 500);
        form->show();
        open(w);
        QWidget* window = w.window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());
        ASSERT_NE(window->windowHandle(), nullptr);
        EXPECT_EQ(window->windowHandle()->transientParent(), form->windowHandle());
        EXPECT_TRUE(screenArea().contains(window->frameGeometry()));

        window->resize(window->size().boundedTo(QSize(400, 400))); // small enough for any test screen
        window->move(30, 40); // where the user leaves it
        window->close();
        ASSERT_FALSE(window->isVisible());
        open(w);
        EXPECT_EQ(window->pos(), QPoint(30, 40));

        restart();
        open(w);
        ASSERT_NE(w.window(), nullptr);
        EXPECT_EQ(w.window()->pos(), QPoint(30, 40));
        EXPECT_LE(w.window()->width(), 400); // a resizable window keeps its size too

        // A place kept from a larger screen comes back inside this one.
        w.window()->close();
        AppSettings().setValue(QStringLiteral("Windows/%1/pos").arg(QLatin1String(w.key)), QPoint(5000, -700));
        open(w);
        EXPECT_TRUE(screenArea().contains(w.window()->frameGeometry()));
        w.window()->close();
    }
}

TEST_F(PlacedWindowsTest, OptionsOpenCentredOverTheMainWindowAndInsideTheScreen)
{
    form->setGeometry(60, 40, 600, 500);
    form->show();
    open(windows[0]);
    EXPECT_LE((FormTools->frameGeometry().center() - form->frameGeometry().center()).manhattanLength(), 2);

    // Over a main window near the screen's corner the centred place is pulled inside.
    FormTools->close();
    AppSettings().remove(QStringLiteral("Windows/FormTools"));
    const QRect area = screenArea();
    form->move(area.right() - 200, area.bottom() - 150);
    open(windows[0]);
    const QRect options = FormTools->frameGeometry();
    EXPECT_TRUE(area.contains(options));
    EXPECT_EQ(options.right(), area.right());
    EXPECT_EQ(options.bottom(), area.bottom());
}

TEST_F(PlacedWindowsTest, TheSimulatorLeavesMenusToolBarsAndStripFree)
{
    form->setGeometry(0, 0, 1140, 640);
    form->show();
    QCoreApplication::processEvents();
    open(windows[1]);
    const QRect sim = WindowGLForm->frameGeometry();
    EXPECT_TRUE(screenArea().contains(sim));
    for (const QWidget* w : std::initializer_list<const QWidget*>{form->menuBar(), Part<QToolBar>(form, "ToolBarFile"), Part<QToolBar>(form, "ToolBarEdit"),
                                                                  find<QFrame>(QStringLiteral("ShapeCinema")), find<TScrollBar>(QStringLiteral("ScrollBarTape"))})
        EXPECT_FALSE(sim.intersects(Global(w))) << w->objectName().toStdString();
}

// The laser output window's first place follows the simulator's rule; it
// comes back where the user left it.
TEST_F(PlacedWindowsTest, TheLaserOutputOpensBesideThePreviewAndComesBackWhereLeft)
{
    form->setGeometry(0, 0, 1140, 640);
    form->show();
    QCoreApplication::processEvents();
    const auto open = [this] {
        find<TSpeedButton>(QStringLiteral("SpeedButtonNeoUSB"))->click();
        QCoreApplication::processEvents();
    };
    open();
    ASSERT_TRUE(LaserOutputForm->isVisible());
    ASSERT_NE(LaserOutputForm->windowHandle(), nullptr);
    EXPECT_EQ(LaserOutputForm->windowHandle()->transientParent(), form->windowHandle());
    const QRect frame = LaserOutputForm->frameGeometry();
    EXPECT_EQ(frame.topLeft(), KeptInside(form->simulatorPlace(frame.size()), screenArea()).topLeft());
    EXPECT_NE(frame.topLeft(), form->frameGeometry().topLeft()) << "not over the main window's corner";

    // Where the user leaves it (kept inside a test screen narrower than the window).
    const QPoint left = KeptInside(QRect(QPoint(30, 40), frame.size()), screenArea()).topLeft();
    LaserOutputForm->move(left);
    LaserOutputForm->close();
    restart();
    open();
    EXPECT_EQ(LaserOutputForm->pos(), left);
    LaserOutputForm->close();
}

// The rule's place for the laser output window's size (900 x 500 and a frame)
// on the screens people use leaves the menus, tool bars and strip free.
TEST(WindowPlaces, TheLaserOutputsSizeFitsClearOfTheStripOnCommonScreens)
{
    constexpr int Top = 84;
    const QRect preview(904, Top + 6, 100, 100);
    const QRect column = preview | QRect(904, Top + 136, 220, 375);
    const QSize frame(904, 530);
    for (const QRect screen : {QRect(0, 0, 1920, 1080), QRect(0, 0, 1600, 900), QRect(0, 0, 1366, 768),
                               QRect(0, 0, 1280, 800)}) {
        const QList<QRect> keepClear = {QRect(0, 0, screen.right() + 1, 25), QRect(0, 25, screen.right() + 1, 59),
                                        QRect(8, Top + 6, 768, 107)};
        const QRect placed = PlacedBeside(frame, preview, column, keepClear, screen);
        EXPECT_TRUE(screen.contains(placed)) << screen.width();
        for (const QRect& clear : keepClear)
            EXPECT_FALSE(placed.intersects(clear)) << screen.width();
    }
}

TEST_F(PlacedWindowsTest, ASmallMainWindowScrollsItsControlsInsteadOfCuttingThemOff)
{
    auto* scroll = find<QScrollArea>(QStringLiteral("ScrollBoxClient"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->widget(), find(QStringLiteral("ClientArea")));
    form->resize(640, 420);
    form->show();
    QCoreApplication::processEvents();
    EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    for (QWidget* w : std::initializer_list<QWidget*>{Part<QGroupBox>(form, "GroupBoxLaser"), find(QStringLiteral("ScrollBarBeamSpeed")),
                                                       Part<TSpeedButton>(form, "SpeedButtonSaveIniFile"), Part<TSpeedButton>(form, "SpeedButtonLoadInitFile")}) {
        scroll->ensureWidgetVisible(w, 0, 0);
        const QRect inViewport(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(inViewport)) << w->objectName().toStdString();
    }

    // At its design size nothing scrolls and the controls keep their design places.
    form->resize(1140, 640);
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(Part<QGroupBox>(form, "GroupBoxLaser")->pos(), QPoint(904, 6));
    EXPECT_EQ(Part<TSpeedButton>(form, "SpeedButtonSaveIniFile")->mapTo(Part<QWidget>(form, "ClientArea"), QPoint(0, 0)), QPoint(912, 481));
    EXPECT_EQ(find(QStringLiteral("PaintBoxCinema"))->geometry(), QRect(8, 6, 767, 89));
}

// Made larger, the room goes to the strip's cells and the preview, by one
// factor; the pages keep their controls together under the strip and the
// right-hand column stays beside it; nothing overlaps or leaves the area.
TEST_F(PlacedWindowsTest, ALargerMainWindowGivesItsRoomToTheStripAndThePreview)
{
    form->show();
    for (const QSize size : {QSize(1140, 640), QSize(1280, 800), QSize(1600, 1000), QSize(1900, 700), QSize(3000, 2000)}) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        form->resize(size);
        QCoreApplication::processEvents();
        const QWidget* area = find(QStringLiteral("ClientArea"));
        const QRect strip = find(QStringLiteral("PaintBoxCinema"))->geometry();
        const double scale = strip.width() / 767.0;
        EXPECT_GE(scale, 1.0);
        EXPECT_LE(strip.width(), 1918) << "at most 2.5 times the design width";
        EXPECT_NEAR(strip.height(), 89 * scale, 1.0) << "the cells keep their shape";
        EXPECT_EQ(strip.topLeft(), QPoint(8, 6));
        const QRect preview(find(QStringLiteral("PaintBoxLaser"))->mapTo(area, QPoint(0, 0)), find(QStringLiteral("PaintBoxLaser"))->size());
        EXPECT_EQ(preview.width(), preview.height());
        EXPECT_EQ(preview.height() - 64, strip.height() - 89) << "the preview grows with the strip";
        const QRect tapeBar = find(QStringLiteral("ScrollBarTape"))->geometry();
        EXPECT_EQ(tapeBar.top(), strip.bottom() + 3);
        EXPECT_EQ(tapeBar.width(), strip.width());
        // The frame numbers stay over their cells.
        for (int i = 0; i < 11; ++i) {
            const int cellLeft = strip.x() + int((10 + 69 * i) * scale);
            EXPECT_NEAR(find(QStringLiteral("Labeltape%1").arg(i + 1, 2, 10, QLatin1Char('0')))->x(), cellLeft + 12 * scale, 2.0 + scale) << i;
        }
        QList<QWidget*> blocks;
        for (const char* name : {"PageControlMade", "PageControlEffekt", "GroupBoxLaser", "GroupBoxBeam",
                                 "SpeedButtonLaserOn", "ScrollBarTape", "PaintBoxCinema"})
            blocks << find(QString::fromLatin1(name));
        for (QWidget* a : blocks) {
            EXPECT_TRUE(area->rect().contains(a->geometry())) << a->objectName().toStdString();
            for (QWidget* b : blocks)
                if (a != b)
                    EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                        << a->objectName().toStdString() << " over " << b->objectName().toStdString();
        }
        EXPECT_EQ(find(QStringLiteral("PageControlMade"))->size(), QSize(600, 330)) << "the pages keep their controls together";
        EXPECT_EQ(find(QStringLiteral("PageControlMade"))->y(), 118 + strip.height() - 89);
        EXPECT_EQ(find(QStringLiteral("GroupBoxLaser"))->x(), 904 + strip.width() - 767);
    }
}

// A press on the grown strip acts on the cell under it, as at the design size.
TEST_F(PlacedWindowsTest, APressOnAGrownStripSelectsTheFrameUnderIt)
{
    form->show();
    form->resize(1600, 1000);
    QCoreApplication::processEvents();
    const double scale = find(QStringLiteral("PaintBoxCinema"))->width() / 767.0;
    ASSERT_GT(scale, 1.5);
    LastKadr = 20;
    CurrentKadr = 10;
    // The middle of the seventh cell (two right of the current one), in the frame band.
    const QPoint at(int((10 + 69 * 6 + 32) * scale), int(40 * scale));
    QTest::mouseClick(find(QStringLiteral("PaintBoxCinema")), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(CurrentKadr, 12);
}

} // namespace
