// The timeline window through the real main window: opened from its menu
// item, it draws the clips, the lanes and the waveform; a clip dragged with
// the mouse lands on the beat (or where it was let go with Shift held) as one
// step that undo takes back; the wheel scrolls, and zooms with Ctrl about the
// time under the pointer.
#include "core/store.h"
#include "document/command_table.h"
#include "edit/undo_history.h"
#include "support/app_fixture.h"
#include "timeline/timeline_commands.h"
#include "timeline/show_player.h"
#include "timeline/timeline_model.h"
#include "audio/show_clock.h"
#include "ui/windows/timeline_form.h"
#include "ui/windows/timeline_view.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>

namespace {

class TimelineWindowTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        LastKadr = 9;
        Timeline t; // 120 BPM: a beat each half second
        TimelineClip c;
        c.start = 1.0;
        c.length = 2.0;
        c.fromKadr = 0;
        c.toKadr = 3;
        t.tracks = {TimelineTrack{{}, {c}}, TimelineTrack{}};
        t.lanes.push_back(EffectLane{QStringLiteral("beam.posY"), {{0.5, 1, Keyframe::Change::Linear}, {3, 255, Keyframe::Change::Step}}});
        ShowTimeline().replace(t);
        QAction* item = find<QAction>(QStringLiteral("itemTimeline"));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->text(), QStringLiteral("Таймлайн"));
        item->trigger();
        window = TimelineWindow();
        ASSERT_TRUE(window->isVisible());
        view = window->view();
        window->resize(1200, 400);
        QApplication::processEvents();
        ASSERT_GE(view->width(), 900);
        view->layout().left = 0;
        view->layout().secondsPerPixel = 0.01; // 100 pixels a second
    }
    QPoint clipPoint(double t, int track = 0) const
    {
        return QPoint(int(view->layout().xAt(t)), view->layout().trackTop(track) + TimelineLayout::TrackHeight / 2);
    }
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = {})
    {
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), view->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, keys);
        QApplication::sendEvent(view, &move);
        QTest::mouseRelease(view, Qt::LeftButton, keys, to);
    }
    const TimelineClip& clip(int track, int index) const
    {
        return ShowTimeline().timeline().tracks.at(size_t(track)).clips.at(size_t(index));
    }
    TTimelineForm* window = nullptr;
    TTimelineView* view = nullptr;
};

TEST_F(TimelineWindowTest, ADraggedClipSnapsToTheBeatUnlessShiftIsHeldAndIsOneStep)
{
    ShowHistory().clear();
    drag(clipPoint(1.5), clipPoint(1.5) + QPoint(73, 0)); // 0.73 s later: 1.73, snapped to 1.5
    EXPECT_DOUBLE_EQ(clip(0, 0).start, 1.5);
    EXPECT_EQ(ShowHistory().undoCount(), 1);
    drag(clipPoint(2.0), clipPoint(2.0) + QPoint(37, 0), Qt::ShiftModifier);
    EXPECT_NEAR(clip(0, 0).start, 1.87, 1e-9);
    drag(clipPoint(2.5), clipPoint(2.5, 1)); // to the track below, snapped back to 2.0
    EXPECT_TRUE(ShowTimeline().timeline().tracks[0].clips.empty());
    EXPECT_DOUBLE_EQ(clip(1, 0).start, 2.0);
    ASSERT_TRUE(ShowHistory().undo());
    ASSERT_TRUE(ShowHistory().undo());
    EXPECT_DOUBLE_EQ(clip(0, 0).start, 1.5);

    // The clip goes away while it is dragged (an undo from elsewhere): the drop does nothing.
    QTest::mousePress(view, Qt::LeftButton, {}, clipPoint(2.0));
    ShowTimeline().replace(Timeline{});
    QTest::mouseRelease(view, Qt::LeftButton, {}, clipPoint(3.0));
    EXPECT_TRUE(ShowTimeline().timeline().tracks.empty());
}

TEST_F(TimelineWindowTest, AClipsEdgeDraggedTrimsItToTheBeat)
{
    // The clip spans 1 .. 3 s: its right edge to 3.8 (snapped: 4.0), its left to 1.7 (1.5).
    drag(clipPoint(3.0) - QPoint(1, 0), clipPoint(3.8));
    EXPECT_DOUBLE_EQ(clip(0, 0).end(), 4.0);
    EXPECT_DOUBLE_EQ(clip(0, 0).start, 1.0);
    drag(clipPoint(1.0) + QPoint(1, 0), clipPoint(1.7));
    EXPECT_DOUBLE_EQ(clip(0, 0).start, 1.5);
    EXPECT_DOUBLE_EQ(clip(0, 0).end(), 4.0);
}

TEST_F(TimelineWindowTest, ALanesKeyIsDraggedInTimeAndValueAndAClipIsCutAndPastedByItsKeys)
{
    ShowHistory().clear();
    const int laneTop = view->layout().laneTop(ShowTimeline().timeline(), 0);
    // The key at 3 s (255, the top of the lane) to 4.1 s (snapped: 4.0) at the bottom (1).
    drag(QPoint(int(view->layout().xAt(3.0)), laneTop + 3),
         QPoint(int(view->layout().xAt(4.1)), laneTop + TimelineLayout::LaneHeight - 3));
    const auto& keys = ShowTimeline().timeline().lanes.at(0).keys;
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_DOUBLE_EQ(keys[1].time, 4.0);
    EXPECT_EQ(keys[1].value, 1);
    EXPECT_EQ(ShowHistory().undoCount(), 1);

    QTest::mouseClick(view, Qt::LeftButton, {}, clipPoint(2.0));
    QTest::keyClick(view, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(ShowTimeline().timeline().tracks[0].clips.empty());
    Player().clock().seek(6.2);
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier); // at the play head, snapped: 6.0
    ASSERT_EQ(ShowTimeline().timeline().tracks[0].clips.size(), 1u);
    EXPECT_DOUBLE_EQ(clip(0, 0).start, 6.0);
    EXPECT_EQ(ShowHistory().undoCount(), 3);
}

// The window's buttons save the project, open it again and export the
// timeline at the rate beside them, through the scripted file dialogs.
TEST_F(TimelineWindowTest, TheProjectButtonsSaveOpenAndExport)
{
    dialogs.answerFile(path("show.orvproj"));
    window->ButtonSaveProject->click();
    ASSERT_TRUE(QFile::exists(path("show.orvproj")));
    const Timeline saved = ShowTimeline().timeline();
    ShowTimeline().replace(Timeline{});
    dialogs.answerFile(path("show.orvproj"));
    window->ButtonOpenProject->click();
    EXPECT_EQ(ShowTimeline().timeline(), saved);

    window->SpinExportRate->setValue(10);
    dialogs.answerFile(path("timeline.ild"));
    window->ButtonExportIlda->click();
    QFile ilda(path("timeline.ild"));
    ASSERT_TRUE(ilda.open(QIODevice::ReadOnly));
    // 3 s (the clip's end) at 10 a second: 30 frame headers of 32 bytes and the end header.
    const QByteArray bytes = ilda.readAll();
    EXPECT_EQ(bytes.count("ILDA"), 31);
}

TEST_F(TimelineWindowTest, TheWheelScrollsAndZoomsWithControlAboutThePointer)
{
    const auto wheel = [&](int x, int notches, Qt::KeyboardModifiers keys) {
        QWheelEvent e(QPointF(x, 50), view->mapToGlobal(QPointF(x, 50)), {}, QPoint(0, 120 * notches), Qt::NoButton,
                      keys, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &e);
    };
    view->layout().left = 5;
    wheel(400, -1, {}); // towards the user: later
    EXPECT_NEAR(view->layout().left, 5 + 0.1 * view->width() * 0.01, 1e-9); // a tenth of the view
    const double under = view->layout().timeAt(400);
    wheel(400, 2, Qt::ControlModifier); // away: closer in
    EXPECT_NEAR(view->layout().secondsPerPixel, 0.01 / 1.5625, 1e-12);
    EXPECT_NEAR(view->layout().timeAt(400), under, 1e-9);
    for (int i = 0; i < 100; ++i)
        wheel(400, -1, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view->layout().secondsPerPixel, TimelineLayout::MaxSecondsPerPixel);
}

TEST_F(TimelineWindowTest, DrawsTheClipTheLaneAndTheWaveform)
{
    auto wave = std::make_shared<WaveformSummary>();
    wave->sampleRate = 1000;
    wave->frameCount = 5000; // 5 s
    WaveformLevel level{10, std::vector<float>(500, -0.8f), std::vector<float>(500, 0.8f)};
    wave->levels.push_back(level);
    view->setWaveform(wave);
    const QImage picture = view->grab().toImage();
    const auto colourAt = [&](double t, int y) { return picture.pixelColor(int(view->layout().xAt(t)) + 3, y); };
    EXPECT_EQ(colourAt(2.0, view->layout().trackTop(0) + 10), QColor(150, 220, 150)); // the clip
    EXPECT_EQ(colourAt(5.0, view->layout().trackTop(0) + 10), QColor(250, 250, 250)); // no clip there
    EXPECT_EQ(colourAt(2.0, TimelineLayout::RulerHeight + 10), QColor(60, 140, 220));  // the song
    EXPECT_EQ(colourAt(6.2, TimelineLayout::RulerHeight + 10), QColor(250, 250, 250)); // after it
    // The lane's line: a step at its last key, at the top of the lane from there on.
    const int laneTop = view->layout().laneTop(ShowTimeline().timeline(), 0);
    EXPECT_EQ(colourAt(5.0, laneTop + 3).red(), 200);
    EXPECT_TRUE(window->status()->text().contains(QStringLiteral("120.0")));
}

} // namespace
