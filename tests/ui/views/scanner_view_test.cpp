// The simulator window's scanner view through the running program: its menu
// and command pick the view and the output, the picture follows that output's
// profile (its point rate, its colour delay, the test pattern's rate) on the
// output frame the laser output hands over, a further output's own profile
// until it is removed, and what both OpenGL views put on the screen.
#include "core/store.h"
#include "devices/laser_outputs.h"
#include "document/command_table.h"
#include "support/app_fixture.h"
#include "support/idn_responder.h"
#include "support/window_parts.h"
#include "ui/program_windows.h"
#include "ui/windows/window_gl_form.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace {

class ScannerViewTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // Its ticks would carry the empty working frame over the output frame.
        Part<QTimer>(form, "TimerEffects")->stop();
    }

    TWindowGLForm* sim() const { return WindowGLForm; }

    // A line across the middle, left to right: its first half red, its second green.
    static void RedThenGreenLine()
    {
        for (int j = 0; j < 80; ++j) {
            UsbBuffer[2 * j] = -600000000 + 15000000 * j;
            UsbBuffer[2 * j + 1] = 0;
            UsbAttr[j] = EncodeAttr({uint8_t(j < 40 ? 255 : 0), uint8_t(j < 40 ? 0 : 255), 0, false});
        }
        UsbBuffer[LengSlot] = 79;
    }

    // The brightest red and green within two pixels of the line at store X.
    std::pair<int, int> colourAt(int32_t storeX) const
    {
        const QImage& image = sim()->scannerImage();
        const int s = image.width();
        const int x = int((storeX / 1e9 * 32767 + 32768) / 65536 * s), y = s / 2;
        int red = 0, green = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QColor c = image.pixelColor(x + dx, y + dy);
                red = std::max(red, c.red());
                green = std::max(green, c.green());
            }
        return {red, green};
    }

    void play(double seconds)
    {
        for (double t = 0; t < seconds; t += 1.0 / 60)
            sim()->scannerStep(1.0 / 60);
    }
};

TEST_F(ScannerViewTest, TheMenuAndTheCommandPickTheViewAndTheOutput)
{
    QMenu* menu = sim()->viewMenu();
    ASSERT_NE(menu->findChild<QAction*>(QStringLiteral("itemSimulatorFrame")), nullptr);
    EXPECT_TRUE(menu->findChild<QAction*>(QStringLiteral("itemSimulatorFrame"))->isChecked());
    QAction* scanners = menu->findChild<QAction*>(QStringLiteral("itemSimulatorScanners1"));
    ASSERT_NE(scanners, nullptr);
    EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("itemSimulatorScanners2")), nullptr) << "one output only";
    scanners->trigger();
    EXPECT_EQ(sim()->scannerOutput(), 1);
    EXPECT_EQ(sim()->TimerRefresh->interval(), 50) << "hidden: no quicker ticks";
    sim()->show();
    EXPECT_EQ(sim()->TimerRefresh->interval(), 16) << "60 pictures a second while shown";
    sim()->hide();
    EXPECT_EQ(sim()->TimerRefresh->interval(), 50);
    sim()->show();
    EXPECT_FALSE(sim()->scannerImage().isNull());
    EXPECT_TRUE(sim()->viewMenu()->findChild<QAction*>(QStringLiteral("itemSimulatorScanners1"))->isChecked());

    // Refused whole: an output that is not there, a text, a fraction, no argument, two.
    const CommandArgs refused[] = {{2}, {-1}, {QStringLiteral("0")}, {1.5}, {true}, {}, {0, 1}};
    for (const CommandArgs& args : refused) {
        EXPECT_FALSE(Commands().run(QStringLiteral("window.simulatorView"), args)) << args.size();
        EXPECT_EQ(sim()->scannerOutput(), 1);
    }
    ASSERT_TRUE(Commands().run(QStringLiteral("window.simulatorView"), {0}));
    EXPECT_EQ(sim()->scannerOutput(), 0);
    EXPECT_EQ(sim()->TimerRefresh->interval(), 50);
    EXPECT_TRUE(sim()->scannerImage().isNull());
}

TEST_F(ScannerViewTest, ItDrawsTheOutputsStreamAtItsRateWithItsColourDelay)
{
    RedThenGreenLine();
    OptimiserSettings s = ProgramOutputs->settings();
    s.pointRate = 12000;
    s.colourDelay = 0;
    ProgramOutputs->setSettings(s);
    sim()->show();
    ASSERT_TRUE(Commands().run(QStringLiteral("window.simulatorView"), {1}));
    play(0.3);
    EXPECT_EQ(sim()->scannerPlayback().pointRate(), 12000);
    // Point 50 lies in the green half, point 30 in the red one.
    const int32_t green = -600000000 + 15000000 * 50, red = -600000000 + 15000000 * 30;
    EXPECT_GT(colourAt(red).first, 100);
    EXPECT_EQ(colourAt(red).second, 0);
    EXPECT_GT(colourAt(green).second, 100);
    EXPECT_EQ(colourAt(green).first, 0);

    // A colour delay of 20 points: the red comes late and lies over the green half's start.
    s.colourDelay = 20;
    ProgramOutputs->setSettings(s);
    play(0.5); // the old light fades in the persistence
    EXPECT_GT(colourAt(green).first, 100) << "the red drawn where the green belongs";

    // The test pattern on that output: its own rate.
    s.testPattern = true;
    s.testPatternRate = 30000;
    ProgramOutputs->setSettings(s);
    play(0.1);
    EXPECT_EQ(sim()->scannerPlayback().pointRate(), 30000);
}

TEST_F(ScannerViewTest, AFurtherOutputIsWatchedWithItsOwnProfileUntilItIsRemoved)
{
    IdnResponder unit("Right projector"); // on 127.0.0.1, at a port of its own
    ProgramOutputs->scanWaitMs = 150;
    ProgramOutputs->scan({unit.address()});
    ASSERT_EQ(ProgramOutputs->idnDevices().size(), 1u);
    const int further = ProgramOutputs->addOutput(LaserDeviceKind::Idn, 0);
    ASSERT_EQ(further, 1);
    OptimiserSettings s;
    s.pointRate = 12000;
    ProgramOutputs->setOutputSettings(further, s);
    ASSERT_NE(sim()->viewMenu()->findChild<QAction*>(QStringLiteral("itemSimulatorScanners2")), nullptr);

    RedThenGreenLine();
    sim()->show();
    ASSERT_TRUE(Commands().run(QStringLiteral("window.simulatorView"), {2}));
    play(0.1);
    EXPECT_EQ(sim()->scannerPlayback().pointRate(), 12000) << "the further output's rate, not the main one's 30 000";
    EXPECT_GT(colourAt(-600000000 + 15000000 * 30).first, 100);
    EXPECT_FALSE(ProgramOutputs->outputArmed(further)) << "watching arms nothing";

    ASSERT_TRUE(ProgramOutputs->removeOutput(further));
    sim()->TimerRefreshTimer();
    EXPECT_EQ(sim()->scannerOutput(), 0) << "back to the frame";
    EXPECT_EQ(sim()->TimerRefresh->interval(), 50);
    EXPECT_EQ(sim()->viewMenu()->findChild<QAction*>(QStringLiteral("itemSimulatorScanners2")), nullptr);
}

// Where the platform has OpenGL (under Xvfb, with the simulator's other
// OpenGL pictures), each of the two views puts the scanner picture on the
// screen as it is, and the frame's own picture again when the view goes back.
class ScannerViewSimulatorRenderTest : public ScannerViewTest, public ::testing::WithParamInterface<SimulatorViewKind> {
protected:
    void SetUp() override
    {
        SetSimulatorViewKind(GetParam());
        ScannerViewTest::SetUp();
    }
    void TearDown() override
    {
        ScannerViewTest::TearDown();
        ResetSimulatorViewKind();
    }
};

TEST_P(ScannerViewSimulatorRenderTest, TheViewShowsTheScannerPicture)
{
    if (!PlatformHasOpenGL())
        GTEST_SKIP() << "no OpenGL on the " << QGuiApplication::platformName().toStdString() << " platform";
    RedThenGreenLine();
    sim()->show();
    ASSERT_EQ(sim()->viewKind(), GetParam());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sim()));
    ASSERT_TRUE(Commands().run(QStringLiteral("window.simulatorView"), {1}));
    play(0.3);
    const long paints = SimulatorPaintCount();
    sim()->TimerRefreshTimer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return SimulatorPaintCount() > paints; }, 5000)) << "the tick asks for a paint";
    const QImage shot = sim()->grabPicture().convertToFormat(QImage::Format_RGB32);
    const QImage expected = sim()->scannerImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), expected.size());
    int lit = 0, off = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor a = shot.pixelColor(x, y), b = expected.pixelColor(x, y);
            lit += b.red() + b.green() > 100;
            off += std::abs(a.red() - b.red()) > 12 || std::abs(a.green() - b.green()) > 12 || std::abs(a.blue() - b.blue()) > 12;
        }
    EXPECT_GT(lit, 100) << "the line is there";
    EXPECT_LE(off, shot.width() * shot.height() / 200) << "the picture on the screen is the scanner picture";

    // Back to the frame, moved down a quarter: its line loop at once, no light left where it was.
    for (int j = 0; j < 80; ++j)
        UsbBuffer[2 * j + 1] = 500000000;
    ASSERT_TRUE(Commands().run(QStringLiteral("window.simulatorView"), {0}));
    const long framePaints = SimulatorPaintCount();
    sim()->TimerRefreshTimer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return SimulatorPaintCount() > framePaints; }, 5000));
    const QImage frame = sim()->grabPicture().convertToFormat(QImage::Format_RGB32);
    const auto redIn = [&](int y0, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = 0; x < frame.width(); ++x)
                n += frame.pixelColor(x, y).red() > 100;
        return n;
    };
    const int h = frame.height();
    EXPECT_GT(redIn(h * 3 / 4 - 3, h * 3 / 4 + 3), 10) << "the frame's line where it now is";
    EXPECT_EQ(redIn(h / 2 - 3, h / 2 + 3), 0) << "nothing of the scanner picture";
}

INSTANTIATE_TEST_SUITE_P(Views, ScannerViewSimulatorRenderTest,
                         ::testing::Values(SimulatorViewKind::Window, SimulatorViewKind::Widget));

} // namespace
