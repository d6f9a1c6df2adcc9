#include "audio/jack_timecode_clock.h"
#include "audio/jack_clock_rig.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <jack/midiport.h>
#include <ltc.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int Rate = 48000;

// LTC from libltc's encoder at 25 fps from `start`, written as a WAV of
// `encodeRate` samples a second (played at 48 kHz: 48000 / encodeRate times
// the speed), read back as the song a clock plays.
std::shared_ptr<DecodedAudio> LtcSong(const QString& wav, int encodeRate, double seconds, SMPTETimecode start)
{
    LTCEncoder* e = ltc_encoder_create(encodeRate, 25, LTC_TV_625_50, 0);
    ltc_encoder_set_timecode(e, &start);
    SF_INFO info{};
    info.samplerate = encodeRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* out = sf_open(wav.toLocal8Bit().constData(), SFM_WRITE, &info);
    std::vector<float> frame;
    for (int k = 0; k < int(seconds * 25); ++k) {
        ltc_encoder_encode_frame(e);
        ltcsnd_sample_t* buf = nullptr;
        const int n = ltc_encoder_get_bufferptr(e, &buf, 1);
        frame.resize(std::size_t(n));
        for (int i = 0; i < n; ++i)
            frame[std::size_t(i)] = (float(buf[i]) - 128.0f) / 160.0f;
        sf_writef_float(out, frame.data(), n);
        ltc_encoder_inc_timecode(e);
    }
    sf_close(out);
    ltc_encoder_free(e);
    SF_INFO back{};
    SNDFILE* in = sf_open(wav.toLocal8Bit().constData(), SFM_READ, &back);
    auto song = std::make_shared<DecodedAudio>();
    song->sampleRate = Rate; // played at the server's rate as it is: the drift
    song->channels = 1;
    song->samples.resize(std::size_t(back.frames));
    sf_readf_float(in, song->samples.data(), back.frames);
    sf_close(in);
    return song;
}

// A program of the test's own, started as a child and stopped by its process id.
class Child {
public:
    Child(std::vector<std::string> args, const std::string& jackServer)
    {
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent)
                ::_exit(1);
            ::setenv("JACK_DEFAULT_SERVER", jackServer.c_str(), 1);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~Child()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 200; ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }

private:
    pid_t pid_ = -1;
};

// How long the chase tests compare: a few seconds, or ORV_CLOCK_SECONDS for a long run.
double ChaseSeconds(double usual)
{
    const char* asked = std::getenv("ORV_CLOCK_SECONDS");
    return asked ? std::max(1.0, std::atof(asked)) : usual;
}

struct ChaseFigures {
    double worst = 1e9; // seconds, after the first second
    int samples = 0;
    std::vector<ShowClock::State> states;
};

// Compares the chase with the time the player's song position says, every few milliseconds.
template <class Expected>
ChaseFigures Compare(const JackTimecodeClock& chase, double seconds, Expected expected, double settle = 1.0)
{
    ChaseFigures f;
    f.worst = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (;;) {
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (elapsed > seconds)
            break;
        const uint32_t t = chase.frameTimeNow();
        double want = 0;
        const bool known = expected(t, want);
        const ShowClock::State s = chase.stateAt(t);
        f.states.push_back(s);
        if (known && elapsed > settle && s != ShowClock::State::Stopped) {
            f.worst = std::max(f.worst, std::fabs(chase.positionAt(t) - want));
            ++f.samples;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    return f;
}

} // namespace

// libltc's timecode at its own speed, at half and at twice it: the chase is
// within one frame (40 ms) of the encoded time, offset included.
TEST(JackTimecodeClock, ChasesLtcWithinOneFrameAtItsSpeedAndAtHalfAndTwice)
{
    QTemporaryDir dir;
    for (int encodeRate : {48000, 96000, 24000}) {
        SCOPED_TRACE(encodeRate);
        const double speed = double(Rate) / encodeRate;
        JackTestServer server(Rate, 256);
        ASSERT_TRUE(server.running()) << server.log();
        const SMPTETimecode start{"+0000", 0, 0, 0, 1, 2, 3, 4};
        const double startSeconds = 3600 + 2 * 60 + 3 + 4 / 25.0;
        const double seconds = ChaseSeconds(4.0);
        auto song = LtcSong(dir.filePath("ltc.wav"), encodeRate, (seconds + 4.0) * speed, start);
        TimecodeChaseOptions o;
        o.server = server.name();
        o.offsetSeconds = -3600.0;
        JackTimecodeClock chase(o);
        QString error;
        ASSERT_TRUE(chase.open(error)) << error.toStdString();
        EXPECT_EQ(chase.sourceName(), QStringLiteral("LTC"));
        JackShowClock player(JackClockOptions{server.name(), "orv-ltc-player", false, {chase.inputPort()}});
        ASSERT_TRUE(player.open(song, error)) << error.toStdString();
        chase.start();
        player.start();
        const auto expected = [&](uint32_t t, double& want) {
            want = startSeconds - 3600.0 + double(player.songFrameAt(t)) / encodeRate;
            return true;
        };
        const ChaseFigures f = Compare(chase, seconds, expected);
        EXPECT_GT(f.samples, 100);
        EXPECT_LT(f.worst, 0.04) << "worst " << f.worst * 1000 << " ms";
        EXPECT_EQ(chase.state(), ShowClock::State::Running);
        EXPECT_NEAR(chase.rate(), speed, 0.02 * speed);
        std::printf("LTC at %.1fx: worst %.2f ms over %d reads\n", speed, f.worst * 1000, f.samples);
    }
}

// A gap in the LTC: the chase freewheels through it on course, and stops when the LTC ends.
TEST(JackTimecodeClock, FreewheelsThroughAnLtcDropOutAndThenStops)
{
    QTemporaryDir dir;
    JackTestServer server(Rate, 256);
    ASSERT_TRUE(server.running()) << server.log();
    auto song = LtcSong(dir.filePath("ltc.wav"), Rate, 3.0, SMPTETimecode{"+0000", 0, 0, 0, 0, 0, 10, 0});
    // 0.4 s of silence from 1.5 s on; after 3 s the song ends.
    std::fill(song->samples.begin() + Rate * 3 / 2, song->samples.begin() + Rate * 19 / 10, 0.0f);
    TimecodeChaseOptions o;
    o.server = server.name();
    o.freewheelSeconds = 0.8;
    JackTimecodeClock chase(o);
    QString error;
    ASSERT_TRUE(chase.open(error)) << error.toStdString();
    JackShowClock player(JackClockOptions{server.name(), "orv-ltc-player", false, {chase.inputPort()}});
    ASSERT_TRUE(player.open(song, error));
    chase.start();
    player.start();
    const auto expected = [&](uint32_t t, double& want) {
        want = 10.0 + double(player.songFrameAt(t)) / Rate;
        return player.songFrameAt(t) < 3 * Rate;
    };
    const ChaseFigures f = Compare(chase, 5.0, expected, 0.5);
    EXPECT_LT(f.worst, 0.04) << "worst " << f.worst * 1000 << " ms";
    using S = ShowClock::State;
    // Running, freewheel in the gap, running again, freewheel after the end, then stopped.
    std::vector<S> runs;
    for (S s : f.states)
        if (runs.empty() || runs.back() != s)
            runs.push_back(s);
    EXPECT_EQ(runs, (std::vector<S>{S::Stopped, S::Running, S::Freewheel, S::Running, S::Freewheel, S::Stopped}));
    EXPECT_NEAR(chase.positionSeconds(), 13.0 + 0.8, 0.1);
}

namespace {

// A JACK MIDI sender of MIDI timecode at 25 fps from `start` seconds: a full
// frame first, then quarter frames, each at its sample.
class MtcSender {
public:
    MtcSender(const std::string& server, int startFrame) : startFrame_(startFrame)
    {
        jack_status_t status{};
        client_ = jack_client_open("orv-mtc-sender", jack_options_t(JackNoStartServer | JackServerName), &status,
                                   server.c_str());
        port_ = jack_port_register(client_, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        jack_set_process_callback(client_, Process, this);
        jack_activate(client_);
    }
    ~MtcSender() { jack_client_close(client_); }
    std::string port() const { return jack_port_name(port_); }
    void go() { going_ = true; }
    // The time sent at a server frame.
    double timeAt(uint32_t t) const { return startFrame_ / 25.0 + double(int32_t(t - first_.load())) / Rate; }
    bool started() const { return started_.load(); }

private:
    static int Process(jack_nframes_t frames, void* self)
    {
        auto* s = static_cast<MtcSender*>(self);
        void* buf = jack_port_get_buffer(s->port_, frames);
        jack_midi_clear_buffer(buf);
        if (!s->going_)
            return 0;
        const uint32_t now = jack_last_frame_time(s->client_);
        if (!s->started_) {
            s->first_ = now + 480; // quarter frames from here
            const int f = s->startFrame_;
            const uint8_t full[10] = {0xF0, 0x7F, 0x7F, 0x01, 0x01, uint8_t(1 << 5 | (f / 90000)), uint8_t(f / 1500 % 60),
                                      uint8_t(f / 25 % 60), uint8_t(f % 25), 0xF7};
            jack_midi_event_write(buf, 0, full, 10);
            s->started_ = true;
        }
        // Quarter frame q is sent at first + 480 q and carries piece q % 8 of frame startFrame + 2 (q / 8).
        for (;;) {
            const uint32_t at = s->first_ + uint32_t(480 * s->next_);
            if (int32_t(at - now) >= int32_t(frames))
                break;
            const int f = s->startFrame_ + 2 * int(s->next_ / 8), piece = int(s->next_ % 8);
            const int hours = 1 << 5 | (f / 90000), minutes = f / 1500 % 60, secs = f / 25 % 60, fr = f % 25;
            const int values[8] = {fr & 15, fr >> 4, secs & 15, secs >> 4, minutes & 15, minutes >> 4, hours & 15, hours >> 4};
            const uint8_t qf[2] = {0xF1, uint8_t(piece << 4 | values[piece])};
            jack_midi_event_write(buf, uint32_t(std::max<int32_t>(0, int32_t(at - now))), qf, 2);
            ++s->next_;
        }
        return 0;
    }

    int startFrame_;
    jack_client_t* client_ = nullptr;
    jack_port_t* port_ = nullptr;
    std::atomic<bool> going_{false}, started_{false};
    std::atomic<uint32_t> first_{0};
    int64_t next_ = 0;
};

} // namespace

TEST(JackTimecodeClock, ChasesMidiTimecodeWithinOneFrame)
{
    JackTestServer server(Rate, 256);
    ASSERT_TRUE(server.running()) << server.log();
    MtcSender sender(server.name(), 25 * 600); // 00:10:00:00
    TimecodeChaseOptions o;
    o.server = server.name();
    o.source = TimecodeSource::MidiTimecode;
    o.connectFrom = sender.port();
    o.offsetSeconds = 0.5;
    JackTimecodeClock chase(o);
    QString error;
    ASSERT_TRUE(chase.open(error)) << error.toStdString();
    EXPECT_EQ(chase.sourceName(), QStringLiteral("MTC"));
    chase.start();
    sender.go();
    const auto expected = [&](uint32_t t, double& want) {
        want = sender.timeAt(t) + 0.5;
        return sender.started();
    };
    const ChaseFigures f = Compare(chase, 3.0, expected, 0.5);
    EXPECT_GT(f.samples, 100);
    EXPECT_LT(f.worst, 0.04) << "worst " << f.worst * 1000 << " ms";
    EXPECT_EQ(chase.state(), ShowClock::State::Running);
    std::printf("MTC: worst %.2f ms over %d reads\n", f.worst * 1000, f.samples);
}

// MIDI clock from jack_midi_clock at 120 BPM on the server's transport: the
// chase's beats (as seconds at the show's 120 BPM) follow the transport's
// position within a tick, and stop when the transport stops.
TEST(JackTimecodeClock, ChasesJackMidiClockAndStopsWithIt)
{
    JackTestServer server(Rate, 256);
    ASSERT_TRUE(server.running()) << server.log();
    TimecodeChaseOptions o;
    o.server = server.name();
    o.source = TimecodeSource::MidiClock;
    o.showTempo = 120.0;
    JackTimecodeClock chase(o);
    QString error;
    ASSERT_TRUE(chase.open(error)) << error.toStdString();
    EXPECT_EQ(chase.sourceName(), QStringLiteral("MIDI clock"));
    chase.start();
    jack_status_t status{};
    jack_client_t* transport = jack_client_open("orv-transport", jack_options_t(JackNoStartServer | JackServerName),
                                                &status, server.name().c_str());
    ASSERT_NE(transport, nullptr);
    jack_activate(transport);
    jack_transport_stop(transport);
    jack_transport_locate(transport, 0);
    Child clock({"jack_midi_clock", "-b", "120", "-B", chase.inputPort()}, server.name());
    // Until jack_midi_clock is connected.
    for (int i = 0; i < 300 && jack_port_connected(jack_port_by_name(transport, chase.inputPort().c_str())) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GT(jack_port_connected(jack_port_by_name(transport, chase.inputPort().c_str())), 0);
    jack_transport_start(transport);
    const auto expected = [&](uint32_t, double& want) {
        want = double(jack_get_current_transport_frame(transport)) / Rate;
        return jack_transport_query(transport, nullptr) == JackTransportRolling;
    };
    const ChaseFigures f = Compare(chase, 3.0, expected, 0.5);
    EXPECT_GT(f.samples, 100);
    const double tick = 60.0 / 120.0 / 24.0;
    EXPECT_LT(f.worst, tick + 0.006) << "worst " << f.worst * 1000 << " ms";
    EXPECT_EQ(chase.state(), ShowClock::State::Running);
    jack_transport_stop(transport);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(chase.state(), ShowClock::State::Stopped);
    const double held = chase.positionSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_DOUBLE_EQ(chase.positionSeconds(), held);
    jack_client_close(transport);
    std::printf("MIDI clock: worst %.2f ms over %d reads\n", f.worst * 1000, f.samples);
}

// The server goes away under a chase: it says so, holds where it was, counts
// as lost, and closes without waiting for a server that cannot answer.
TEST(JackTimecodeClock, AServerThatGoesAwayLeavesTheChaseLostAndItClosesAtOnce)
{
    QTemporaryDir dir;
    JackTestServer server(Rate, 256);
    ASSERT_TRUE(server.running()) << server.log();
    TimecodeChaseOptions o;
    o.server = server.name();
    auto chase = std::make_unique<JackTimecodeClock>(o);
    QString error;
    ASSERT_TRUE(chase->open(error)) << error.toStdString();
    chase->start();
    server.stop();
    for (int i = 0; i < 400 && !chase->gone(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(chase->gone());
    EXPECT_EQ(chase->state(), ShowClock::State::Stopped);
    const double held = chase->positionSeconds();
    EXPECT_DOUBLE_EQ(chase->positionSeconds(), held);
    const auto before = std::chrono::steady_clock::now();
    chase.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
}
