// The timeline's own timing on a private JACK server: the player plays a
// click track (a click every tenth of a second) through the song's clock,
// the timeline changes frames at those clicks for a second and then holds
// one frame, and the frames are placed on
// the JACK laser output from the timeline; a recording client records the
// song's port and the laser's red port. Each laser change lands on its click
// within one period plus one sample, also while the thread that feeds the
// frames is held for 25 ms at a time, and the frame held stays lit.
#include "audio/generated_songs.h"
#include "audio/jack_clock_rig.h"
#include "core/store.h"
#include "document/command_table.h"
#include "state/lasting_state.h"
#include "timeline/show_player.h"
#include "timeline/show_player_timed_feed.h"
#include "timeline/timeline_commands.h"
#include "timeline/timeline_model.h"

#include <QTemporaryDir>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <sndfile.h>

namespace {

constexpr int Rate = 48000;
constexpr int Period = 128;
constexpr int64_t ClickEvery = Rate / 10;



TEST(ShowPlayerJack, EachLaserFrameChangeLandsOnItsClick)
{
    ResetLastingState();
    RegisterTimelineCommands(Commands());
    LastKadr = 9;
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("clicks.wav"));
    ASSERT_TRUE(WriteSong(wav, *ClickTrack(Rate, 4.0, ClickEvery), SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    Timeline t;
    t.songPath = wav;
    TimelineClip c; // frames 0, 1, 0, 1, ... ten a second for a second: a change at each click
    c.length = 1.0;
    c.toKadr = 1;
    c.speed = 10;
    c.rate = TimelineClip::Rate::PerSecond;
    TimelineClip held = c; // then frame 2 for long: shown on, never blanked
    held.start = 1.0;
    held.length = 3.0;
    held.fromKadr = held.toKadr = 2;
    t.tracks.push_back(TimelineTrack{{}, {c, held}});
    ShowTimeline().replace(t);

    JackTestServer server(Rate, Period);
    ASSERT_TRUE(server.running()) << server.log();
    const std::size_t recorded = std::size_t(Rate * 2);
    JackTap tap(server.name(), 2, recorded, "orv-tap-timeline");
    ASSERT_TRUE(tap.ok());
    Player().setJackServer(QString::fromStdString(server.name()));
    ASSERT_TRUE(Commands().run(QStringLiteral("timeline.clock"), {QVariantMap{{QStringLiteral("source"), QStringLiteral("song")}}}));
    auto* song = dynamic_cast<JackShowClock*>(&Player().clock());
    ASSERT_TRUE(song) << Player().clockState().toStdString();

    JackOutputOptions o;
    o.server = server.name();
    o.clientName = "orv-laser";
    o.timedFramePoints = 1000;
    JackDriver laser(o);
    QString error;
    ASSERT_TRUE(laser.open(error)) << error.toStdString();
    ASSERT_TRUE(tap.connect(song->portName(0), 0));
    ASSERT_TRUE(tap.connect(laser.clientName() + ":r", 1));
    std::vector<DevicePoint> even(500), odd(500);
    for (std::size_t i = 0; i < even.size(); ++i) {
        even[i] = DevicePoint{int16_t(i * 40), 0, 255, 0, 0};
        odd[i] = DevicePoint{int16_t(i * 40), 0, 128, 0, 0};
    }
    TimelineTimedFeed<DevicePoint> feed([&](const TimelineFrame& f, double) -> std::span<const DevicePoint> {
        if (f.source != TimelineFrame::Source::Kadr)
            return {};
        return f.kadr % 2 ? odd : even;
    });

    tap.record();
    ASSERT_TRUE(Commands().run(QStringLiteral("playback.start")));
    const uint64_t xruns = song->xruns();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int i = 0; tap.recorded() < recorded && std::chrono::steady_clock::now() < limit; ++i) {
        Player().timelineTick();
        ASSERT_TRUE(feed.feed(ShowTimeline().timeline(), LastKadr, *song, laser, error)) << error.toStdString();
        HoldBusy(std::chrono::milliseconds(i % 4 == 3 ? 25 : 5)); // the window thread busy now and then
    }
    ASSERT_GE(tap.recorded(), recorded);
    Commands().run(QStringLiteral("playback.stop"));
    laser.close();
    // Late cycles of the server are the machine's (a loaded machine has some);
    // a drop-out of the sound would show as a gap between the clicks below.
    std::printf("server's late cycles while playing: %llu\n", (unsigned long long)(song->xruns() - xruns));

    const auto clicks = Rises(tap.channel(0), recorded);
    ASSERT_GE(clicks.size(), 15u);
    for (std::size_t k = 1; k < clicks.size(); ++k)
        EXPECT_EQ(clicks[k] - clicks[k - 1], ClickEvery) << "a gap in the audio at " << clicks[k];
    const auto& red = tap.channel(1);
    std::vector<int64_t> changes;
    for (std::size_t i = 1; i < recorded; ++i)
        if (red[i - 1] > 0.1f && red[i] > 0.1f && std::fabs(red[i] - red[i - 1]) > 0.25f)
            changes.push_back(int64_t(i));
    ASSERT_GE(changes.size(), 10u);
    const auto firstLit = std::find_if(red.begin(), red.end(), [](float v) { return v > 0.1f; }) - red.begin();
    EXPECT_EQ(std::count_if(red.begin() + firstLit, red.begin() + std::ptrdiff_t(recorded), [](float v) { return v <= 0.1f; }), 0)
        << "blanked samples once the laser had begun";
    // Every click up to the last change has its change; after it, frame 2 is held.
    int checked = 0, heldClicks = 0;
    for (int64_t click : clicks) {
        if (click <= firstLit)
            continue;
        if (click > changes.back() + Period + 1) {
            ++heldClicks;
            continue;
        }
        const auto it = std::lower_bound(changes.begin(), changes.end(), click - ClickEvery / 2);
        ASSERT_NE(it, changes.end()) << "no laser change for the click at " << click;
        EXPECT_LE(std::llabs(*it - click), Period + 1) << "click at " << click << ", laser change at " << *it;
        ++checked;
    }
    EXPECT_GE(checked, 8);
    EXPECT_GE(heldClicks, 5); // the held frame lasted, lit, for half a second and more
    EXPECT_EQ(int(changes.size()), checked) << "a change that is no click's";
    ResetLastingState();
}

} // namespace
