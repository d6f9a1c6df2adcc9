// The song and its beats in the real timeline window: a song picked through
// the file dialog is read in the background, drawn at every zoom and set as
// one step; a missing song is said and picked again; the beats of a 120 BPM
// click track are found in the background (and a cancel stops the search,
// changing nothing); markers dragged, added and deleted on the ruler, the
// tempo typed or tapped, tracks, clips and keys added from the window, each
// one step of the history.
#include "../../audio/generated_songs.h"
#include "core/store.h"
#include "document/command_table.h"
#include "document/show_document.h"
#include "edit/undo_history.h"
#include "support/app_fixture.h"
#include "timeline/show_player.h"
#include "timeline/timeline_model.h"
#include "audio/show_clock.h"
#include "ui/windows/timeline_form.h"
#include "ui/windows/timeline_song_bar.h"
#include "ui/windows/timeline_view.h"

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Beats of a click track: 120 BPM from half a second.
std::vector<double> Beats120(double seconds) { return BeatTimes(120, 120, seconds, 0.5); }

class TimelineSongTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        LastKadr = 9;
        ASSERT_TRUE(Commands().run(QStringLiteral("window.timeline"))); // the dock under the strip, shown
        window = TimelineWindow();
        window->resize(1400, 420);
        QApplication::processEvents();
        view = window->view();
        bar = window->songBar();
        view->layout().left = 0;
        view->layout().secondsPerPixel = 0.01; // 100 pixels a second
    }
    // A click track written as a WAV in the test's folder.
    QString clickTrack(const QString& name, double seconds, int channels = 2)
    {
        DecodedAudio song = ClickTrack(Beats120(seconds), seconds);
        if (channels == 1) {
            DecodedAudio mono = SilentSong(song.sampleRate, 1, seconds);
            for (int64_t f = 0; f < mono.frameCount(); ++f)
                mono.samples[size_t(f)] = song.samples[size_t(f) * 2];
            song = std::move(mono);
        }
        const QString file = path(name);
        EXPECT_TRUE(WriteSong(file, song));
        return file;
    }
    // Picks the song through the window's button and waits until it is read.
    void pick(QPushButton* button, const QString& file)
    {
        dialogs.answerFile(file);
        button->click();
        QTRY_VERIFY_WITH_TIMEOUT(!bar->busy(), 20000);
    }
    bool waveAt(const QImage& picture, int x, int y) const { return picture.pixelColor(x, y) == QColor(60, 140, 220); }
    QPoint rulerAt(double t) const { return QPoint(int(std::lround(view->layout().xAt(t))), TimelineLayout::RulerHeight - 4); }
    static const Timeline& timeline() { return ShowTimeline().timeline(); }
    // The markers, each within a nanosecond of the one expected (a pixel's time is a product).
    static void expectMarkers(const std::vector<double>& expected, int line)
    {
        const auto& m = timeline().grid.markers;
        ASSERT_EQ(m.size(), expected.size()) << "line " << line;
        for (size_t i = 0; i < m.size(); ++i)
            EXPECT_NEAR(m[i], expected[i], 1e-9) << "line " << line << ", marker " << i;
    }
    // Runs the context menu's action of that name at a point of the view.
    bool menuItem(QPoint at, const QString& name)
    {
        std::unique_ptr<QMenu> menu(view->menuAt(at));
        QAction* action = menu->findChild<QAction*>(name);
        if (!action)
            return false;
        action->trigger();
        return true;
    }

    TTimelineForm* window = nullptr;
    TTimelineView* view = nullptr;
    TTimelineSongBar* bar = nullptr;
};

TEST_F(TimelineSongTest, ASongPickedIsReadInTheBackgroundDrawnAtEveryZoomAndSetAsOneStep)
{
    const QString file = clickTrack(QStringLiteral("clicks.wav"), 10);
    ShowHistory().clear();
    pick(bar->ButtonSong, file);
    EXPECT_EQ(timeline().songPath, file);
    EXPECT_NEAR(timeline().songSeconds, 10.0, 1e-3);
    EXPECT_EQ(ShowHistory().undoCount(), 1);
    EXPECT_TRUE(bar->LabelSong->text().contains(QStringLiteral("clicks.wav")));
    EXPECT_TRUE(bar->ButtonDetectBeats->isEnabled());
    EXPECT_FALSE(bar->Progress->isVisible());

    // The click at 2.0 s stands in the waveform at x = 5 at every zoom, the
    // silence beside it (from 2.1 s) stays low.
    const int high = TimelineLayout::RulerHeight + 16; // a sample above 0.5
    for (double secondsPerPixel : {1.0, 0.1, 0.01, 0.001, TimelineLayout::MinSecondsPerPixel}) {
        view->layout().secondsPerPixel = secondsPerPixel;
        view->layout().left = 2.0 - 5 * secondsPerPixel;
        const QImage picture = view->grab().toImage();
        bool click = false;
        for (int x = 4; x <= 7; ++x)
            click = click || waveAt(picture, x, high);
        EXPECT_TRUE(click) << secondsPerPixel;
        if (secondsPerPixel <= 0.01) {
            const int quiet = int(view->layout().xAt(2.1)) + 2;
            if (quiet < view->width())
                EXPECT_FALSE(waveAt(picture, quiet, high)) << secondsPerPixel;
        }
    }
    // Undone, the song goes and so does its waveform.
    ASSERT_TRUE(ShowHistory().undo());
    EXPECT_TRUE(timeline().songPath.isEmpty());
    view->layout().secondsPerPixel = 0.01;
    view->layout().left = 1.95;
    EXPECT_FALSE(waveAt(view->grab().toImage(), 5, high));
}

TEST_F(TimelineSongTest, AFileThatIsNoSongIsSaidAndTheSongStays)
{
    const QString file = clickTrack(QStringLiteral("clicks.wav"), 3);
    pick(bar->ButtonSong, file);
    QFile junk(path(QStringLiteral("junk.wav")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("RIFF this is not a wave file at all");
    junk.close();
    dialogs.messages.clear();
    pick(bar->ButtonSong, junk.fileName());
    EXPECT_EQ(timeline().songPath, file);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.front().text.contains(QStringLiteral("junk.wav")));
    EXPECT_TRUE(bar->LabelSong->text().contains(QStringLiteral("junk.wav")));
    EXPECT_EQ(bar->loadedPath(), file); // its samples are still there for the beats
}

TEST_F(TimelineSongTest, AMissingSongIsSaidAndPickedAgainFromTheWindow)
{
    Timeline t;
    t.songPath = path(QStringLiteral("gone/song.wav"));
    t.songSeconds = 4;
    ShowTimeline().replace(t);
    EXPECT_TRUE(bar->LabelSong->text().contains(QStringLiteral("не найдена")));
    EXPECT_TRUE(bar->ButtonRelocateSong->isVisible());
    EXPECT_FALSE(bar->ButtonDetectBeats->isEnabled());

    const QString found = clickTrack(QStringLiteral("found.wav"), 4);
    ShowHistory().clear();
    pick(bar->ButtonRelocateSong, found);
    EXPECT_EQ(timeline().songPath, found);
    EXPECT_FALSE(bar->ButtonRelocateSong->isVisible());
    EXPECT_FALSE(bar->LabelSong->text().contains(QStringLiteral("не найдена")));
    EXPECT_EQ(ShowHistory().undoCount(), 1);
    ASSERT_TRUE(ShowHistory().undo()); // the missing one again, and said again
    EXPECT_TRUE(bar->LabelSong->text().contains(QStringLiteral("не найдена")));
    EXPECT_TRUE(bar->ButtonRelocateSong->isVisible());
}

// A project whose song went away opens, says so, and the window offers to
// pick the song again; a project whose song is there reads it.
TEST_F(TimelineSongTest, AProjectOpenedReadsItsSongOrSaysItIsMissing)
{
    const QString song = clickTrack(QStringLiteral("song.wav"), 3);
    pick(bar->ButtonSong, song);
    dialogs.answerFile(path(QStringLiteral("show.orvproj")));
    window->ButtonSaveProject->click();
    ASSERT_TRUE(QFile::exists(path(QStringLiteral("show.orvproj"))));

    ShowTimeline().replace(Timeline{});
    EXPECT_TRUE(bar->loadedPath().isEmpty());
    dialogs.answerFile(path(QStringLiteral("show.orvproj")));
    window->ButtonOpenProject->click();
    QTRY_VERIFY_WITH_TIMEOUT(!bar->busy(), 20000);
    EXPECT_EQ(bar->loadedPath(), song);
    EXPECT_FALSE(bar->ButtonRelocateSong->isVisible());

    ShowTimeline().replace(Timeline{});
    ASSERT_TRUE(QFile::remove(song));
    dialogs.messages.clear();
    dialogs.answerFile(path(QStringLiteral("show.orvproj")));
    dialogs.answerMessage(MessageButton::Ok); // the warning that the song is missing,
    dialogs.answerMessage(MessageButton::No); // then not now to where it is now
    window->ButtonOpenProject->click();
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages.front().text.contains(QStringLiteral("song.wav")));
    EXPECT_TRUE(bar->LabelSong->text().contains(QStringLiteral("не найдена")));
    EXPECT_TRUE(bar->ButtonRelocateSong->isVisible());
    EXPECT_FALSE(bar->ButtonDetectBeats->isEnabled());
}

TEST_F(TimelineSongTest, TheBeatsOfAClickTrackAreFoundInTheBackgroundAsOneStep)
{
    pick(bar->ButtonSong, clickTrack(QStringLiteral("clicks.wav"), 20));
    ShowHistory().clear();
    bar->ButtonDetectBeats->click();
    EXPECT_TRUE(bar->Progress->isVisible());
    EXPECT_TRUE(bar->ButtonCancel->isVisible());
    EXPECT_FALSE(bar->ButtonDetectBeats->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!bar->busy(), 30000);
    const BeatGrid& grid = timeline().grid;
    EXPECT_NEAR(grid.bpm, 120, 0.5);
    const std::vector<double> truth = Beats120(20);
    ASSERT_FALSE(grid.markers.empty());
    for (double beat : truth) {
        const auto nearest = grid.nearestMarker(beat);
        ASSERT_TRUE(nearest);
        EXPECT_NEAR(grid.markers[*nearest], beat, 0.020) << beat;
    }
    EXPECT_LE(grid.markers.size(), truth.size() + 2);
    EXPECT_NEAR(grid.firstBeatSeconds, 0.5, 0.020);
    EXPECT_EQ(ShowHistory().undoCount(), 1);
    EXPECT_NEAR(bar->SpinBpm->value(), grid.bpm, 0.01);
    EXPECT_FALSE(bar->Progress->isVisible());
    // The markers stand on the ruler.
    const QImage picture = view->grab().toImage();
    EXPECT_EQ(picture.pixelColor(int(view->layout().xAt(grid.markers[2])), TimelineLayout::RulerHeight - 3),
              QColor(QRgb(BeatMarkerRgb)));
    ASSERT_TRUE(ShowHistory().undo());
    EXPECT_TRUE(timeline().grid.markers.empty());
}

TEST_F(TimelineSongTest, ACancelledSearchForBeatsEndsAndChangesNothing)
{
    pick(bar->ButtonSong, clickTrack(QStringLiteral("long.wav"), 120, 1));
    ShowHistory().clear();
    const Timeline before = timeline();
    bar->ButtonDetectBeats->click();
    bar->ButtonCancel->click(); // before the window thread looks again
    QTRY_VERIFY_WITH_TIMEOUT(!bar->busy(), 10000);
    EXPECT_TRUE(bar->LabelSong->text().contains(QStringLiteral("отменён")));
    EXPECT_EQ(timeline(), before);
    EXPECT_EQ(ShowHistory().undoCount(), 0);
    EXPECT_FALSE(bar->ButtonCancel->isVisible());
    EXPECT_TRUE(bar->ButtonDetectBeats->isEnabled()); // and it can start again
}

TEST_F(TimelineSongTest, MarkersAreDraggedAddedAndDeletedOnTheRulerEachAsOneStep)
{
    Timeline t;
    t.grid.markers = {1.0, 1.5, 2.0};
    t.tracks.emplace_back();
    ShowTimeline().replace(t);
    ShowHistory().clear();

    // Dragged: never snapped, the list kept in order.
    QTest::mousePress(view, Qt::LeftButton, {}, rulerAt(1.5));
    QMouseEvent move(QEvent::MouseMove, QPointF(rulerAt(2.73)), view->mapToGlobal(QPointF(rulerAt(2.73))), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, rulerAt(2.73));
    expectMarkers({1.0, 2.0, 2.73}, __LINE__);
    EXPECT_EQ(ShowHistory().undoCount(), 1);

    // A double click on the ruler adds one; a marker clicked and Delete removes it.
    QTest::mouseDClick(view, Qt::LeftButton, {}, rulerAt(3.5));
    expectMarkers({1.0, 2.0, 2.73, 3.5}, __LINE__);
    QTest::mouseClick(view, Qt::LeftButton, {}, rulerAt(2.0) + QPoint(2, 0));
    QTest::keyClick(view, Qt::Key_Delete);
    expectMarkers({1.0, 2.73, 3.5}, __LINE__);
    // From the menu on the ruler.
    EXPECT_TRUE(menuItem(rulerAt(1.0), QStringLiteral("ActionTimelineDeleteBeat")));
    EXPECT_TRUE(menuItem(rulerAt(4.25), QStringLiteral("ActionTimelineAddBeat")));
    expectMarkers({2.73, 3.5, 4.25}, __LINE__);
    EXPECT_EQ(ShowHistory().undoCount(), 5);

    // A click on the ruler away from a marker still moves the play head.
    QTest::mouseClick(view, Qt::LeftButton, {}, rulerAt(6.0));
    EXPECT_NEAR(Player().clock().positionSeconds(), 6.0, 0.011);
    EXPECT_EQ(timeline().grid.markers.size(), 3u);

    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(ShowHistory().undo());
    expectMarkers({1.0, 1.5, 2.0}, __LINE__);
}

// The tempo and the first beat reach the grid only whole: at Enter or when
// the field is left, never digit by digit.
TEST_F(TimelineSongTest, TheTempoAndTheFirstBeatAreTakenWhenTheFieldIsDone)
{
    ShowHistory().clear();
    bar->SpinBpm->setFocus();
    bar->SpinBpm->selectAll();
    QTest::keyClicks(bar->SpinBpm, QStringLiteral("135"));
    EXPECT_EQ(timeline().grid.bpm, 120); // typed, not yet taken
    EXPECT_EQ(ShowHistory().undoCount(), 0);
    QTest::keyClick(bar->SpinBpm, Qt::Key_Return);
    EXPECT_EQ(timeline().grid.bpm, 135);
    EXPECT_EQ(ShowHistory().undoCount(), 1);

    bar->SpinFirstBeat->setFocus();
    bar->SpinFirstBeat->selectAll();
    QTest::keyClicks(bar->SpinFirstBeat, QStringLiteral("0") + bar->SpinFirstBeat->locale().decimalPoint() + QStringLiteral("25"));
    EXPECT_EQ(timeline().grid.firstBeatSeconds, 0);
    QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason); // the field is left
    QApplication::sendEvent(bar->SpinFirstBeat, &left);
    EXPECT_DOUBLE_EQ(timeline().grid.firstBeatSeconds, 0.25);
    EXPECT_EQ(ShowHistory().undoCount(), 2);

    // An undo puts the fields back.
    ASSERT_TRUE(ShowHistory().undo());
    ASSERT_TRUE(ShowHistory().undo());
    EXPECT_EQ(bar->SpinBpm->value(), 120);
    EXPECT_EQ(bar->SpinFirstBeat->value(), 0);
}

TEST_F(TimelineSongTest, TappedBeatsSetTheTempoAsOneStep)
{
    const std::vector<double> taps = {10.0, 10.4, 10.8, 11.6, 11.62, 12.0}; // a missed tap, a stray double tap
    size_t next = 0;
    bar->tapClock = [&] { return taps.at(next++); };
    ShowHistory().clear();
    for (size_t i = 0; i < taps.size(); ++i)
        bar->ButtonTap->click();
    EXPECT_NEAR(timeline().grid.bpm, 150, 0.01);
    EXPECT_NEAR(bar->SpinBpm->value(), 150, 0.01);
    EXPECT_EQ(ShowHistory().undoCount(), 1);
    // The key T in the timeline view taps too.
    const std::vector<double> keyTaps = {20.0, 20.6, 21.2}; // a pause of more than 3 s: a new tempo
    next = 0;
    bar->tapClock = [&] { return keyTaps.at(next++); };
    for (size_t i = 0; i < keyTaps.size(); ++i)
        QTest::keyClick(view, Qt::Key_T);
    EXPECT_EQ(next, keyTaps.size());
    EXPECT_NEAR(timeline().grid.bpm, 100, 0.01);
    EXPECT_EQ(ShowHistory().undoCount(), 1); // taps with no other step between continue the step
    ASSERT_TRUE(ShowHistory().undo());
    EXPECT_EQ(timeline().grid.bpm, 120);
    EXPECT_EQ(ShowHistory().undoCount(), 0);
}

// From the window: a track by its button, a clip of the show's range where
// the pointer is on a track, a key where it is on a lane, a key of a control
// that has no lane yet; each one step, snapped to the beat.
TEST_F(TimelineSongTest, TracksClipsAndKeysAreAddedWhereThePointerIs)
{
    Timeline t;
    t.lanes.push_back(EffectLane{QStringLiteral("beam.posY"), {{0.5, 1, Keyframe::Change::Step}}});
    ShowTimeline().replace(t);
    Document().setRange(ShowRange{3, 6, 4});
    ShowHistory().clear();
    bar->ButtonAddTrack->click();
    ASSERT_EQ(timeline().tracks.size(), 1u);
    const TimelineLayout& l = view->layout();
    EXPECT_TRUE(menuItem(QPoint(int(l.xAt(2.2)), l.trackTop(0) + 10), QStringLiteral("ActionTimelineAddClip")));
    ASSERT_EQ(timeline().tracks[0].clips.size(), 1u);
    const TimelineClip& clip = timeline().tracks[0].clips[0];
    EXPECT_DOUBLE_EQ(clip.start, 2.0);
    EXPECT_EQ(clip.fromKadr, 2);
    EXPECT_EQ(clip.toKadr, 5);
    // Over the clip the menu offers no clip.
    std::unique_ptr<QMenu> over(view->menuAt(QPoint(int(l.xAt(2.5)), l.trackTop(0) + 10)));
    EXPECT_FALSE(over->findChild<QAction*>(QStringLiteral("ActionTimelineAddClip")));

    const int top = l.laneTop(timeline(), 0);
    EXPECT_TRUE(menuItem(QPoint(int(l.xAt(3.1)), top + 3), QStringLiteral("ActionTimelineAddKey")));
    ASSERT_EQ(timeline().lanes[0].keys.size(), 2u);
    EXPECT_DOUBLE_EQ(timeline().lanes[0].keys[1].time, 3.0);
    EXPECT_EQ(timeline().lanes[0].keys[1].value, 255); // the top of the lane

    EXPECT_TRUE(menuItem(QPoint(int(l.xAt(1.1)), 5), QStringLiteral("ActionTimelineKey:effects.rotate.swing")));
    const EffectLane* swing = FindLane(timeline(), QStringLiteral("effects.rotate.swing"));
    ASSERT_TRUE(swing);
    ASSERT_EQ(swing->keys.size(), 1u);
    EXPECT_DOUBLE_EQ(swing->keys[0].time, 1.0);
    EXPECT_TRUE(menuItem(QPoint(10, l.trackTop(0) + 10), QStringLiteral("ActionTimelineAddTrack")));
    EXPECT_EQ(timeline().tracks.size(), 2u);
    // A figure clip: its set-up asked for.
    dialogs.answerFile(path(QStringLiteral("star.fls")));
    EXPECT_TRUE(menuItem(QPoint(int(l.xAt(4.1)), l.trackTop(1) + 10), QStringLiteral("ActionTimelineAddFigureClip")));
    ASSERT_EQ(timeline().tracks[1].clips.size(), 1u);
    EXPECT_EQ(timeline().tracks[1].clips[0].kind, TimelineClip::Kind::Figure);
    EXPECT_EQ(timeline().tracks[1].clips[0].figurePath, path(QStringLiteral("star.fls")));
    EXPECT_DOUBLE_EQ(timeline().tracks[1].clips[0].start, 4.0);
    dialogs.answerFile(std::nullopt); // the dialog cancelled: nothing
    EXPECT_TRUE(menuItem(QPoint(int(l.xAt(8.1)), l.trackTop(1) + 10), QStringLiteral("ActionTimelineAddFigureClip")));
    EXPECT_EQ(timeline().tracks[1].clips.size(), 1u);
    EXPECT_EQ(ShowHistory().undoCount(), 6);
}

} // namespace
