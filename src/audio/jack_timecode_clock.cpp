/*
 * Chases a timecode that arrives through a JACK port and answers where the show is at a given
 * server frame. On JACK's thread, process() turns the period's audio or MIDI events into readings
 * for the follower, then publishes the follower's state as a snapshot. Other threads never touch
 * the follower: they copy the snapshot and work out position, state or rate from it. start() and
 * stop() only set atomic flags that the callback picks up. open() must succeed before periods
 * arrive, and close() ends them before the JACK client is given up.
 */
#include "audio/jack_timecode_clock.h"

#include "audio/jack_client.h"

#include <QCoreApplication>
#include <jack/jack.h>
#include <jack/midiport.h>

#include <cstring>
#include <type_traits>

// publish() and snapshot() move the struct through an array of 64-bit words with memcpy, which is
// only defined for trivially copyable types.
static_assert(std::is_trivially_copyable_v<ChaseSnapshot>);

struct JackTimecodeCallbacks {
    static int Process(jack_nframes_t frames, void* self)
    {
        static_cast<JackTimecodeClock*>(self)->process(frames);
        // A non-zero return would tell JACK to drop the client from the graph.
        return 0;
    }
    static void Shutdown(jack_status_t, const char*, void* self)
    {
        // Only the flag is raised here; the handle stays as it is until close() gives it up on the
        // caller's thread.
        static_cast<JackTimecodeClock*>(self)->gone_.store(true, std::memory_order_release);
    }
};

JackTimecodeClock::JackTimecodeClock(TimecodeChaseOptions options) : options_(std::move(options))
{
    offset_ = options_.offsetSeconds;
    for (auto& w : words_)
        w.store(0, std::memory_order_relaxed);
    // Readers may ask before open(), so a default snapshot is put in place first; the sequence
    // count goes from 0 to 2.
    publish(ChaseSnapshot{});
}

JackTimecodeClock::~JackTimecodeClock()
{
    close();
}

bool JackTimecodeClock::open(QString& error)
{
    // Any earlier client goes first, so no callback is running when the follower and the reader
    // below are replaced.
    close();
    client_ = OpenJackClient(options_.clientName, options_.server);
    if (!client_) {
        error = QCoreApplication::translate("ShowClock", "Сервер JACK не запущен");
        return false;
    }
    const int rate = int(jack_get_sample_rate(client_));
    const bool ltc = options_.source == TimecodeSource::Ltc;
    // Seconds between two readings: at 120 beats per minute a MIDI clock tick is 60 / (24 * 120),
    // about 0.0208 s; at 25 frames per second a frame is 0.04 s.
    const double tick = options_.source == TimecodeSource::MidiClock ? 60.0 / (24.0 * options_.showTempo)
                                                                       : 1.0 / options_.ltcFps;
    follower_ = std::make_unique<ChaseClockFollower>(rate, tick, options_.freewheelSeconds);
    if (ltc)
        ltc_ = std::make_unique<LtcReader>(rate, options_.ltcFps);
    port_ = jack_port_register(client_, ltc ? LtcPort : MidiPort, ltc ? JACK_DEFAULT_AUDIO_TYPE : JACK_DEFAULT_MIDI_TYPE,
                               JackPortIsInput, 0);
    if (!port_) {
        close();
        error = QCoreApplication::translate("ShowClock", "JACK не даёт порт для тайм-кода");
        return false;
    }
    // Both handlers are set before activation, since JACK takes a process callback only for an
    // inactive client. By then the follower, the reader and the port that process() uses exist.
    jack_set_process_callback(client_, JackTimecodeCallbacks::Process, this);
    jack_on_info_shutdown(client_, JackTimecodeCallbacks::Shutdown, this);
    gone_ = false;
    if (jack_activate(client_) != 0) {
        close();
        error = QCoreApplication::translate("ShowClock", "JACK не запускает клиента");
        return false;
    }
    // Connecting has to wait for the activation above: JACK connects only ports of active clients.
    if (!options_.connectFrom.empty() && jack_connect(client_, options_.connectFrom.c_str(), jack_port_name(port_)) != 0) {
        close();
        error = QCoreApplication::translate("ShowClock", "Не удалось подключить %1 к входу тайм-кода")
                    .arg(QString::fromStdString(options_.connectFrom));
        return false;
    }
    return true;
}

void JackTimecodeClock::close()
{
    // Makes a second close harmless: open() begins with one, its failure paths use it, and the
    // destructor calls it again.
    if (!client_)
        return;
    // A server that went away (or dropped us) answers no deactivation: only the close remains.
    if (!gone_.load(std::memory_order_acquire))
        jack_deactivate(client_);
    jack_client_close(client_);
    client_ = nullptr;
    port_ = nullptr;
}

std::string JackTimecodeClock::inputPort() const
{
    return port_ ? jack_port_name(port_) : "";
}

// Writes one snapshot under a sequence count that is odd while the words change: 4 becomes 5, the
// words are stored, then 6. It never waits for a reader, but it relies on a single writer at a
// time: the constructor first, then the JACK callback.
void JackTimecodeClock::publish(const ChaseSnapshot& s)
{
    // Zeroed because the struct is rounded up to whole words: 44 bytes would take 6 words and
    // leave the last 4 bytes unset.
    uint64_t w[Words] = {};
    std::memcpy(w, &s, sizeof s);
    const uint32_t seq = sequence_.load(std::memory_order_relaxed);
    sequence_.store(seq + 1, std::memory_order_relaxed);
    // Keeps the odd count ahead of the words: a reader that sees a new word also sees that the
    // count has moved.
    std::atomic_thread_fence(std::memory_order_release);
    for (std::size_t i = 0; i < Words; ++i)
        words_[i].store(w[i], std::memory_order_relaxed);
    sequence_.store(seq + 2, std::memory_order_release);
}

// Copies the latest snapshot without blocking the callback. A copy counts only if the sequence is
// even and the same before and after: 4 then 4 is taken, 4 then 6 is tried again. After 1000
// failed tries it returns false and leaves `s` as the caller had it.
bool JackTimecodeClock::snapshot(ChaseSnapshot& s) const
{
    for (int tries = 0; tries < 1000; ++tries) {
        const uint32_t s1 = sequence_.load(std::memory_order_acquire);
        if (s1 & 1u)
            continue;
        uint64_t w[Words];
        for (std::size_t i = 0; i < Words; ++i)
            w[i] = words_[i].load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (sequence_.load(std::memory_order_relaxed) == s1) {
            std::memcpy(&s, w, sizeof s);
            return true;
        }
    }
    return false;
}

// The real-time callback: no lock, no allocation, no wait.
void JackTimecodeClock::process(uint32_t frames)
{
    const uint32_t first = jack_last_frame_time(client_);
    lastFrameTime_.store(first, std::memory_order_relaxed);
    // exchange() takes the request exactly once. The reset happens here, not in start(), because
    // the follower belongs to this thread while the client is active.
    if (restart_.exchange(false, std::memory_order_acq_rel))
        follower_->reset();
    const bool following = following_.load(std::memory_order_acquire);
    void* buffer = jack_port_get_buffer(port_, frames);
    bool changed = false;
    if (ltc_) {
        ltc_->write(static_cast<const float*>(buffer), frames, first);
        TimecodeReading r;
        // Decoded frames are taken out even when not following, so that old ones do not wait in
        // the decoder and come out as fresh readings after the next start().
        while (ltc_->next(r))
            if (following) {
                follower_->reading(r.frameTime, r.seconds);
                changed = true;
            }
    } else {
        const uint32_t events = jack_midi_get_event_count(buffer);
        for (uint32_t i = 0; i < events; ++i) {
            jack_midi_event_t e;
            if (jack_midi_event_get(&e, buffer, i) != 0 || !following)
                continue;
            // An event's time is its offset in the period: 256 in a period that began at 48000
            // gives 48256. The unsigned sum wraps just as the server's frame counter does.
            const uint32_t at = first + e.time;
            double value = 0.0;
            if (options_.source == TimecodeSource::MidiTimecode) {
                switch (mtc_.message(e.buffer, e.size, value)) {
                case MidiTimecodeParser::Got::Running:
                    // The message may have changed the frame rate, so the follower gets the new
                    // frame length before the reading that depends on it.
                    follower_->setFrameSeconds(mtc_.frameSeconds());
                    follower_->reading(at, value);
                    changed = true;
                    break;
                case MidiTimecodeParser::Got::Located:
                    follower_->halt(at, value);
                    changed = true;
                    break;
                case MidiTimecodeParser::Got::Nothing: break;
                }
            } else {
                const double secondsPerBeat = 60.0 / options_.showTempo;
                switch (midiClock_.message(e.buffer, e.size, value)) {
                case MidiClockParser::Got::Tick:
                    // The parser counts in beats: at 120 beats per minute a value of 1.0 becomes
                    // 0.5 s.
                    follower_->reading(at, value * secondsPerBeat);
                    changed = true;
                    break;
                case MidiClockParser::Got::Stopped:
                    follower_->halt(at, value * secondsPerBeat);
                    changed = true;
                    break;
                case MidiClockParser::Got::Nothing: break;
                }
            }
        }
    }
    // Published once per period, after all its readings; in a period without any, readers keep
    // working from the last snapshot and their own frame time.
    if (changed)
        publish(follower_->snapshot());
}

uint32_t JackTimecodeClock::frameTimeNow() const
{
    // With no server to ask, the start of the last processed period stands in; it is 0 if there
    // has been none.
    return client_ && !gone_.load(std::memory_order_acquire) ? jack_frame_time(client_) : lastFrameTime_.load(std::memory_order_relaxed);
}

double JackTimecodeClock::positionAt(uint32_t frameTime) const
{
    ChaseSnapshot s;
    snapshot(s);
    // The offset is added on reading and is not part of the snapshot, so setOffset() takes effect
    // at once, even when no timecode arrives.
    return s.positionAt(frameTime) + offset_.load(std::memory_order_relaxed);
}

ShowClock::State JackTimecodeClock::stateAt(uint32_t frameTime) const
{
    if (!following_.load(std::memory_order_relaxed))
        return State::Stopped;
    ChaseSnapshot s;
    snapshot(s);
    return s.stateAt(frameTime);
}

double JackTimecodeClock::rate() const
{
    ChaseSnapshot s;
    snapshot(s);
    return s.rate;
}

double JackTimecodeClock::positionSeconds() const
{
    return positionAt(frameTimeNow());
}

ShowClock::State JackTimecodeClock::state() const
{
    if (gone())
        return State::Stopped;
    return stateAt(frameTimeNow());
}

QString JackTimecodeClock::sourceName() const
{
    switch (options_.source) {
    case TimecodeSource::Ltc: return QStringLiteral("LTC");
    case TimecodeSource::MidiTimecode: return QStringLiteral("MTC");
    case TimecodeSource::MidiClock: return QStringLiteral("MIDI clock");
    }
    return {};
}

void JackTimecodeClock::start()
{
    // Only the change from stopped to following asks for a reset; a repeated start() leaves a
    // running chase alone.
    if (!following_.exchange(true))
        restart_ = true;
}

void JackTimecodeClock::stop()
{
    following_ = false;
}
