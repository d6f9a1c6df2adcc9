// The player's clock below the window: the choice by id (system, the song
// through JACK, a timecode), the silent system clock with its reason when
// the song or the server cannot be had, the position, the loop and a section
// played once; and the frame changes a stretch of the timeline makes.
#include "audio/jack_client.h"
#include "audio/generated_songs.h"
#include "audio/jack_clock_rig.h"
#include "core/store.h"
#include "document/command_table.h"
#include "state/lasting_state.h"
#include "timeline/show_player.h"
#include "timeline/show_player_schedule.h"
#include "timeline/timeline_commands.h"
#include "timeline/timeline_model.h"

#include <QTemporaryDir>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <ltc.h>
#include <sndfile.h>

#include <chrono>
#include <optional>
#include <thread>

namespace {

bool Command(const char* id, const QVariantMap& args = {})
{
    return Commands().run(QString::fromLatin1(id), args.isEmpty() ? CommandArgs{} : CommandArgs{args});
}


// Frames 0 .. 3 at `perSecond` from `start` for `length` seconds, looping.
TimelineClip FramesClip(double start, double length, double perSecond, int from = 0, int to = 3)
{
    TimelineClip c;
    c.start = start;
    c.length = length;
    c.fromKadr = from;
    c.toKadr = to;
    c.speed = perSecond;
    c.rate = TimelineClip::Rate::PerSecond;
    return c;
}

class ShowPlayerClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLastingState();
        RegisterTimelineCommands(Commands());
        for (int k = 0; k <= 9; ++k)
            Kadr(k)[0] = 1000 + k;
        LastKadr = 9;
        // No clock here finds a server it did not start.
        Player().setJackServer(QStringLiteral("orv-test-no-such-server"));
    }
    void TearDown() override { ResetLastingState(); }
    static void timeline(std::vector<TimelineClip> clips, const QString& song = {})
    {
        Timeline t;
        t.songPath = song;
        t.tracks.push_back(TimelineTrack{{}, std::move(clips)});
        ShowTimeline().replace(t);
    }
};

TEST_F(ShowPlayerClockTest, TheCommandsRefuseWhatNoTimelineHoldsAndChangeNothing)
{
    timeline({FramesClip(0, 10, 2)});
    ASSERT_TRUE(Command("timeline.clock", {{"source", "system"}}));
    ASSERT_TRUE(Command("timeline.seek", {{"seconds", 2.0}}));
    const struct {
        const char* id;
        QVariantMap args;
    } refused[] = {
        {"timeline.seek", {}},
        {"timeline.seek", {{"seconds", -1}}},
        {"timeline.seek", {{"seconds", "x"}}},
        {"timeline.seek", {{"seconds", 1e9}}},
        {"timeline.loop", {{"from", 3}, {"to", 2}}},
        {"timeline.loop", {{"from", -1}, {"to", 2}}},
        {"timeline.loop", {{"from", 0}, {"to", std::numeric_limits<double>::quiet_NaN()}}},
        {"timeline.clock", {{"source", "radio"}}},
        {"timeline.clock", {{"offset", 1e12}}},
        {"timeline.clock", {{"offsetFrames", 2.5}}},
        {"timeline.clock", {{"offset", 1}, {"offsetFrames", 25}}},
        {"timeline.playSection", {{"from", 4}, {"to", 4}}},
        {"timeline.playSection", {{"from", 4}}},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(Command(r.id, r.args)) << r.id << " " << QVariant(r.args).toString().toStdString();
        EXPECT_DOUBLE_EQ(Player().clock().positionSeconds(), 2.0) << r.id;
        EXPECT_FALSE(Player().loopOn()) << r.id;
        EXPECT_FALSE(Player().playing()) << r.id;
        EXPECT_EQ(Player().clockChoice(), (ClockChoice{ClockSource::System, {}, 0.0})) << r.id;
    }
    // In order, as the cue grid passes them, too.
    EXPECT_TRUE(Commands().run(QStringLiteral("timeline.seek"), {3.5}));
    EXPECT_DOUBLE_EQ(Player().clock().positionSeconds(), 3.5);
    EXPECT_EQ(CurrentKadr, 3); // the frame of the new place is shown at once
    EXPECT_FALSE(Commands().run(QStringLiteral("timeline.seek"), {1.0, 2.0}));
    ASSERT_TRUE(Command("timeline.clock", {{"source", "ltc"}, {"offsetFrames", -50}}));
    EXPECT_DOUBLE_EQ(Player().clockChoice().offsetSeconds, -2.0);
}

TEST_F(ShowPlayerClockTest, ALoopWrapsThePlayAndASectionStopsAtItsEnd)
{
    timeline({FramesClip(0, 20, 100, 0, 9)});
    ASSERT_TRUE(Command("timeline.clock", {{"source", "system"}}));
    ASSERT_TRUE(Command("timeline.loop", {{"from", 1.0}, {"to", 1.1}}));
    EXPECT_TRUE(Player().loopOn());
    ASSERT_TRUE(Command("timeline.seek", {{"seconds", 1.0}}));
    ASSERT_TRUE(Command("playback.start"));
    double highest = 0;
    for (int i = 0; i < 60; ++i) { // 0.3 s: round the loop three times
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Player().timelineTick();
        highest = std::max(highest, Player().clock().positionSeconds());
    }
    EXPECT_TRUE(Player().playing());
    EXPECT_LT(highest, 1.1);
    EXPECT_GE(Player().clock().positionSeconds(), 1.0);
    ASSERT_TRUE(Command("timeline.loop", {{"on", false}}));
    EXPECT_FALSE(Player().loopOn());
    EXPECT_DOUBLE_EQ(Player().loop().to, 1.1); // kept for the next time it is on
    ASSERT_TRUE(Command("playback.stop"));

    // The cue grid's section: from 5 s, stopping by itself at 5.05 s.
    ASSERT_TRUE(Commands().run(QStringLiteral("timeline.playSection"), {5.0, 5.05}));
    EXPECT_TRUE(Player().playing());
    for (int i = 0; i < 100 && Player().playing(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Player().timelineTick();
    }
    EXPECT_FALSE(Player().playing());
    EXPECT_NEAR(Player().clock().positionSeconds(), 5.05, 0.03);
}

// Without a server, or without a song that can be read, the song clock is the
// system clock, silent, and the state says why; with one, the song plays
// through JACK and the position is the song's.
TEST_F(ShowPlayerClockTest, TheSongPlaysThroughJackOrSilentlyBySystemTimeAndSaysSo)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("clicks.wav"));
    ASSERT_TRUE(WriteSong(wav, *ClickTrack(48000, 3.0, 4800), SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    timeline({FramesClip(0, 3, 10)}, wav);

    ASSERT_TRUE(Command("timeline.clock", {{"source", "song"}}));
    EXPECT_EQ(Player().clock().sourceName(), QStringLiteral("системные часы"));
    EXPECT_NE(Player().clockState().indexOf(QStringLiteral("показ идёт без звука по системным часам")), -1)
        << Player().clockState().toStdString();
    EXPECT_NE(Player().clockState().indexOf(QStringLiteral("Сервер JACK не запущен")), -1);

    timeline({FramesClip(0, 3, 10)}, dir.filePath(QStringLiteral("missing.wav")));
    ASSERT_TRUE(Command("playback.start")); // the song's path changed: read again at the start
    EXPECT_NE(Player().clockState().indexOf(QStringLiteral("missing.wav")), -1) << Player().clockState().toStdString();
    ASSERT_TRUE(Command("playback.stop"));
}

TEST_F(ShowPlayerClockTest, TheSongPlaysThroughAPrivateJackServer)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("clicks.wav"));
    ASSERT_TRUE(WriteSong(wav, *ClickTrack(48000, 3.0, 4800), SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    timeline({FramesClip(0, 3, 10)}, wav);
    JackTestServer server(48000, 256);
    ASSERT_TRUE(server.running()) << server.log();
    std::optional<JackTap> recorder(std::in_place, server.name(), 1, 48000);
    JackTap& tap = *recorder;
    ASSERT_TRUE(tap.ok());
    Player().setJackServer(QString::fromStdString(server.name()));
    ASSERT_TRUE(Command("timeline.clock", {{"source", "song"}}));
    EXPECT_EQ(Player().clock().sourceName(), QStringLiteral("JACK"));
    EXPECT_EQ(Player().clockState(), QStringLiteral("JACK: стоит"));
    ASSERT_TRUE(tap.connect("orv-animator-song:out_1", 0));
    tap.record();
    ASSERT_TRUE(Command("playback.start"));
    EXPECT_EQ(Player().clockState(), QStringLiteral("JACK: играет"));
    ASSERT_TRUE(tap.waitFull(5000));
    Player().timelineTick();
    const double at = Player().clock().positionSeconds();
    EXPECT_GT(at, 0.9);
    EXPECT_LT(at, 3.0);
    EXPECT_EQ(CurrentKadr, int(std::floor(at * 10)) % 4); // the frame is the song position's
    // The clicks came through: ten a second.
    const auto clicks = Rises(tap.channel(0), tap.recorded());
    ASSERT_GE(clicks.size(), 8u);
    for (std::size_t k = 1; k < clicks.size(); ++k)
        EXPECT_EQ(clicks[k] - clicks[k - 1], 4800);
    // The server goes away: the system clock goes on from where the song was.
    recorder.reset();
    server.stop();
    for (int i = 0; i < 200 && Player().clock().sourceName() == QStringLiteral("JACK"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Player().timelineTick();
    }
    EXPECT_EQ(Player().clock().sourceName(), QStringLiteral("системные часы"));
    EXPECT_TRUE(Player().playing());
    EXPECT_GE(Player().clock().positionSeconds(), at - 256.0 / 48000); // from the last period the song played
    ASSERT_TRUE(Command("playback.stop"));
}

TEST_F(ShowPlayerClockTest, AStretchOfTheTimelineGivesEachFrameChangeAtItsMoment)
{
    // Frames 0 .. 3 at 4 a second from 1 s for 2 s, then frames 5 .. 6 at 1 a
    // beat (120 BPM) on a second track under a gap.
    Timeline t;
    t.tracks.push_back(TimelineTrack{{}, {FramesClip(1.0, 2.0, 4.0)}});
    TimelineClip beats = FramesClip(0.0, 4.0, 1.0, 5, 6);
    beats.rate = TimelineClip::Rate::PerBeat;
    t.tracks.push_back(TimelineTrack{{}, {beats}});
    const struct {
        double from, to;
        std::vector<std::pair<double, int>> want; // (seconds, frame)
    } cases[] = {
        {0.0, 1.0, {{0.0, 5}, {0.5, 6}}},
        {0.9, 1.6, {{0.9, 6}, {1.0, 0}, {1.25, 1}, {1.5, 2}}},
        {2.9, 3.6, {{2.9, 3}, {3.0, 5}, {3.5, 6}}},
        {1.3, 1.3, {}},
    };
    std::vector<ScheduledFrame> out;
    for (const auto& c : cases) {
        FrameChangesIn(t, c.from, c.to, 9, out);
        ASSERT_EQ(out.size(), c.want.size()) << c.from;
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_NEAR(out[i].seconds, c.want[i].first, SchedulePlaceSeconds) << c.from << " #" << i;
            EXPECT_GE(out[i].seconds, c.want[i].first) << c.from << " #" << i; // never before the change
            EXPECT_EQ(out[i].frame.kadr, c.want[i].second) << c.from << " #" << i;
        }
    }
}

// LTC from 00:00:10:00, 25 frames a second, as a mono song at 48 kHz.
std::shared_ptr<DecodedAudio> LtcSong(double seconds)
{
    auto song = std::make_shared<DecodedAudio>();
    song->sampleRate = 48000;
    song->channels = 1;
    LTCEncoder* e = ltc_encoder_create(48000, 25, LTC_TV_625_50, 0);
    SMPTETimecode start{"+0000", 0, 0, 0, 0, 0, 10, 0};
    ltc_encoder_set_timecode(e, &start);
    for (int k = 0; k < int(seconds * 25); ++k) {
        ltc_encoder_encode_frame(e);
        ltcsnd_sample_t* buf = nullptr;
        const int n = ltc_encoder_get_bufferptr(e, &buf, 1);
        for (int i = 0; i < n; ++i)
            song->samples.push_back((float(buf[i]) - 128.0f) / 160.0f);
        ltc_encoder_inc_timecode(e);
    }
    ltc_encoder_free(e);
    return song;
}

// LTC chosen by id from a port the server lists: the play head follows the
// timecode plus the offset within a frame, goes on through the drop-out when
// the timecode stops, and then says it is lost.
TEST_F(ShowPlayerClockTest, ChasesLtcFromAJackPortChosenByNameWithItsOffset)
{
    timeline({FramesClip(0, 30, 2)});
    JackTestServer server(48000, 256);
    ASSERT_TRUE(server.running()) << server.log();
    Player().setJackServer(QString::fromStdString(server.name()));
    JackShowClock source(JackClockOptions{server.name(), "orv-ltc-source", false, {}});
    QString error;
    ASSERT_TRUE(source.open(LtcSong(3.0), error)) << error.toStdString();
    const auto ports = JackSourcePorts(server.name(), false);
    ASSERT_NE(std::find(ports.begin(), ports.end(), source.portName(0)), ports.end());
    EXPECT_TRUE(JackSourcePorts(server.name(), true).empty()); // no MIDI output on this server
    ASSERT_TRUE(Command("timeline.clock", {{"source", "ltc"}, {"port", QString::fromStdString(source.portName(0))},
                                           {"offset", -5.0}}));
    EXPECT_EQ(Player().clockState(), QStringLiteral("LTC: ждёт пуска")) << Player().clockState().toStdString();
    ASSERT_TRUE(Command("playback.start"));
    source.start();
    double worst = 0;
    int reads = 0;
    for (int i = 0; i < 400 && source.songFrameAt(source.frameTimeNow()) < 48000 * 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Player().timelineTick();
        const double want = 10.0 - 5.0 + double(source.songFrameAt(source.frameTimeNow())) / 48000;
        if (want > 5.5) { // once the chase has its readings
            EXPECT_EQ(Player().chaseState(), ChaseState::Following);
            worst = std::max(worst, std::fabs(Player().clock().positionSeconds() - want));
            ++reads;
        }
    }
    EXPECT_GT(reads, 50);
    EXPECT_LT(worst, 0.04) << "worst " << worst * 1000 << " ms";
    EXPECT_EQ(Player().clockState(), QStringLiteral("LTC: следует за тайм-кодом"));
    EXPECT_EQ(CurrentKadr, int(std::floor(Player().clock().positionSeconds() * 2)) % 4);
    source.stop(); // the timecode stops: freewheel, then lost
    ChaseState seen = ChaseState::Following;
    bool freewheeled = false;
    for (int i = 0; i < 600 && seen != ChaseState::Lost; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Player().timelineTick();
        seen = Player().chaseState();
        freewheeled = freewheeled || seen == ChaseState::Freewheel;
    }
    EXPECT_TRUE(freewheeled);
    EXPECT_EQ(seen, ChaseState::Lost);
    EXPECT_EQ(Player().clockState(), QStringLiteral("LTC: тайм-код потерян"));
    EXPECT_TRUE(Player().playing()); // an outside time decides: no end of the timeline here
    ASSERT_TRUE(Command("playback.stop"));
    ResetLastingState(); // the chase leaves before its server
}

} // namespace
