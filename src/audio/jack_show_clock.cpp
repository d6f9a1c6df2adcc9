/*
 * Plays a song through a JACK process callback and tells other threads which song frame sounds at
 * which server frame. The controls start, stop, seek and setLoop only store atomic requests;
 * process takes them up at its next period, fades, and moves the position. At the head of each
 * period it publishes a moment, from which songFrameAt, frameTimeOf and positionSeconds work out
 * the times between periods. open comes first, since it learns the sample rate that seconds are
 * converted with, and close ends the callback before the ports are forgotten.
 */
#include "audio/jack_show_clock.h"

#include "audio/jack_client.h"

#include <QCoreApplication>
#include <jack/jack.h>

#include <algorithm>
#include <cmath>
#include <thread>

namespace {

// Both ends share one 64-bit word so that a single atomic load gives a matching pair, never a new
// start with an old end. Each end is held to 32 bits; a word of 0 reads back as no loop.
uint64_t PackLoop(int64_t from, int64_t to)
{
    const auto clamp32 = [](int64_t v) { return uint64_t(std::clamp<int64_t>(v, 0, 0xffffffffLL)); };
    return clamp32(from) << 32 | clamp32(to);
}

} // namespace

std::shared_ptr<const DecodedAudio> ResampledSong(const DecodedAudio& song, int rate)
{
    auto out = std::make_shared<DecodedAudio>();
    out->sampleRate = rate;
    out->channels = song.channels;
    const int64_t n = song.frameCount();
    if (n == 0 || song.sampleRate <= 0 || rate <= 0)
        return out;
    // One second at 44100 Hz, resampled to 48000, gives 48000 frames, each 0.91875 source frames
    // apart; output frame 2 then reads at x = 1.8375, which is i = 1 and t = 0.8375.
    const int64_t m = int64_t(std::llround(double(n) * rate / song.sampleRate));
    out->samples.resize(std::size_t(m * song.channels));
    const double step = double(song.sampleRate) / rate;
    const int ch = song.channels;
    // The curve needs one frame before x and two after it, so at the song's ends the index is
    // clamped and the edge frame repeats.
    const auto at = [&](int64_t i, int c) { return song.samples[std::size_t(std::clamp<int64_t>(i, 0, n - 1) * ch + c)]; };
    for (int64_t k = 0; k < m; ++k) {
        const double x = double(k) * step;
        const int64_t i = int64_t(std::floor(x));
        const float t = float(x - double(i));
        for (int c = 0; c < ch; ++c) {
            // Catmull-Rom through the four samples around x.
            const float p0 = at(i - 1, c), p1 = at(i, c), p2 = at(i + 1, c), p3 = at(i + 2, c);
            const float v = p1 + 0.5f * t * (p2 - p0 + t * (2 * p0 - 5 * p1 + 4 * p2 - p3 + t * (3 * (p1 - p2) + p3 - p0)));
            // The cubic can overshoot its samples near a peak, hence the clamp.
            out->samples[std::size_t(k * ch + c)] = std::clamp(v, -1.0f, 1.0f);
        }
    }
    return out;
}

// Static functions with the signatures JACK expects; `self` is the clock passed at registration,
// and friendship opens its private members to them.
struct JackClockCallbacks {
    static int Process(jack_nframes_t frames, void* self)
    {
        static_cast<JackShowClock*>(self)->process(frames);
        return 0;
    }
    static int Xrun(void* self)
    {
        static_cast<JackShowClock*>(self)->xruns_.fetch_add(1, std::memory_order_relaxed);
        return 0;
    }
    static int BufferSize(jack_nframes_t frames, void* self)
    {
        static_cast<JackShowClock*>(self)->period_ = frames;
        return 0;
    }
    static void Shutdown(jack_status_t, const char*, void* self)
    {
        auto* clock = static_cast<JackShowClock*>(self);
        clock->playing_ = false;
        clock->gone_ = true;
    }
};

JackShowClock::JackShowClock(JackClockOptions options) : options_(std::move(options)) {}

JackShowClock::~JackShowClock()
{
    close();
}

bool JackShowClock::open(std::shared_ptr<const DecodedAudio> song, QString& error)
{
    close();
    client_ = OpenJackClient(options_.clientName, options_.server);
    if (!client_) {
        error = QCoreApplication::translate("ShowClock", "Сервер JACK не запущен");
        return false;
    }
    sampleRate_ = int(jack_get_sample_rate(client_));
    period_ = jack_get_buffer_size(client_);
    rateNote_.clear();
    if (song && song->sampleRate != sampleRate_ && song->frameCount() > 0) {
        rateNote_ = QCoreApplication::translate("ShowClock", "Песня записана с частотой %1 Гц, сервер JACK работает на %2 Гц: "
                                                             "песня пересчитана на частоту сервера")
                        .arg(song->sampleRate)
                        .arg(sampleRate_);
        // With the song at the server's rate, one server frame is one song frame, which the
        // callback and the moment arithmetic both rely on.
        song = ResampledSong(*song, sampleRate_);
    }
    // A null song becomes an empty one, so process can dereference song_ unchecked; it still gets
    // one port, which plays silence.
    song_ = song ? std::move(song) : std::make_shared<DecodedAudio>();
    // Eight is also the size of the buffer array in process; the two must change together.
    const int channels = std::clamp(song_->channels, 1, 8);
    for (int c = 0; c < channels; ++c) {
        jack_port_t* p = jack_port_register(client_, ("out_" + std::to_string(c + 1)).c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                            JackPortIsOutput, 0);
        if (!p) {
            close();
            error = QCoreApplication::translate("ShowClock", "JACK не даёт порт для звука");
            return false;
        }
        ports_.push_back(p);
    }
    // The callback is not active yet, so its own fields can be set here without synchronisation.
    position_ = 0;
    gain_ = 0.0f;
    fadeIn_ = 0;
    pendingSeek_ = -1;
    playing_ = false;
    seekTo_ = -1;
    // Readers get a valid stopped moment at frame 0 even before the first period has run.
    publish(jack_frame_time(client_), 0, false);
    // JACK wants callbacks registered before the client is activated.
    jack_set_process_callback(client_, JackClockCallbacks::Process, this);
    jack_set_xrun_callback(client_, JackClockCallbacks::Xrun, this);
    jack_set_buffer_size_callback(client_, JackClockCallbacks::BufferSize, this);
    jack_on_info_shutdown(client_, JackClockCallbacks::Shutdown, this);
    gone_ = false;
    if (jack_activate(client_) != 0) {
        close();
        error = QCoreApplication::translate("ShowClock", "JACK не запускает клиента");
        return false;
    }
    std::vector<std::string> targets = options_.connectTo;
    if (options_.connectToSpeakers && targets.empty())
        targets = PhysicalPlaybackPorts(client_);
    // Ports can be connected only once their client is active, so this follows jack_activate.
    for (std::size_t c = 0; c < ports_.size() && c < targets.size(); ++c)
        if (!targets[c].empty())
            jack_connect(client_, jack_port_name(ports_[c]), targets[c].c_str());
    return true;
}

void JackShowClock::close()
{
    if (!client_)
        return;
    if (playing_ && !gone_) {
        // Fade out before leaving.
        playing_ = false;
        // Time for the callback to see the flag and run its gain down: two periods and a
        // millisecond, so about 43.7 ms for 1024 frames at 48000 Hz.
        std::this_thread::sleep_for(std::chrono::microseconds(
            int64_t(2.0 * period_.load() * 1e6 / std::max(sampleRate_, 1)) + 1000));
    }
    if (!gone_)
        jack_deactivate(client_);
    jack_client_close(client_);
    client_ = nullptr;
    ports_.clear();
}

// Sequence-count write: odd while the fields change, even when they agree. It allows only one
// writer at a time: open before activation, the callback after it.
void JackShowClock::publish(uint32_t frameTime, int64_t songFrame, bool rolling)
{
    const uint32_t s = sequence_.load(std::memory_order_relaxed);
    sequence_.store(s + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    momentFrameTime_.store(frameTime, std::memory_order_relaxed);
    momentSongFrame_.store(songFrame, std::memory_order_relaxed);
    momentRolling_.store(rolling, std::memory_order_relaxed);
    sequence_.store(s + 2, std::memory_order_release);
}

bool JackShowClock::moment(JackClockMoment& m) const
{
    // A copy counts only if the sequence was even before it and unchanged after it. The tries are
    // bounded, so a reader gets false in the end instead of spinning for good.
    for (int tries = 0; tries < 1000; ++tries) {
        const uint32_t s1 = sequence_.load(std::memory_order_acquire);
        if (s1 & 1u)
            continue;
        m.frameTime = momentFrameTime_.load(std::memory_order_relaxed);
        m.songFrame = momentSongFrame_.load(std::memory_order_relaxed);
        m.rolling = momentRolling_.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (sequence_.load(std::memory_order_relaxed) == s1) {
            m.sampleRate = sampleRate_;
            m.period = period_.load(std::memory_order_relaxed);
            return true;
        }
    }
    return false;
}

uint32_t JackShowClock::frameTimeNow() const
{
    // With the server gone, the last published frame time stands in for the clock, so songFrameAt
    // adds nothing and the position holds.
    if (!client_ || gone_.load(std::memory_order_acquire))
        return momentFrameTime_.load(std::memory_order_relaxed);
    return jack_frame_time(client_);
}

int64_t JackShowClock::songFrameAt(uint32_t frameTime) const
{
    JackClockMoment m;
    if (!moment(m))
        return 0;
    if (!m.rolling)
        return m.songFrame;
    // Within the period the moment began, and not back before it.
    const int64_t since = std::clamp<int64_t>(int32_t(frameTime - m.frameTime), 0, int64_t(m.period));
    // The same wrap as the callback's, done on the extrapolated position, so a reader does not run
    // past the loop's end before the next moment is published.
    const uint64_t l = loop_.load(std::memory_order_relaxed);
    const ClockLoop loop{double(l >> 32), double(l & 0xffffffffu)};
    return int64_t(loop.apply(double(m.songFrame), double(m.songFrame + since)));
}

bool JackShowClock::frameTimeOf(double seconds, uint32_t& frameTime) const
{
    JackClockMoment m;
    if (!moment(m) || !m.rolling || gone())
        return false;
    const int64_t songFrame = std::llround(seconds * sampleRate_);
    const uint64_t l = loop_.load(std::memory_order_relaxed);
    const int64_t loopFrom = int64_t(l >> 32), loopTo = int64_t(l & 0xffffffffu);
    // A moment already at or past the loop's end will not wrap, so it is treated as plain playing.
    const bool looping = loopTo > loopFrom && m.songFrame < loopTo;
    if (looping && songFrame >= loopTo)
        return false;
    if (songFrame >= m.songFrame) {
        frameTime = m.frameTime + uint32_t(songFrame - m.songFrame);
        return true;
    }
    // Behind us inside the loop: on its next lap.
    if (!looping || songFrame < loopFrom)
        return false;
    // The rest of this lap plus the way into the next. With a loop of 48000 to 96000 and the
    // moment at 90000, song frame 50000 comes 6000 + 2000 = 8000 server frames after the moment.
    frameTime = m.frameTime + uint32_t(loopTo - m.songFrame) + uint32_t(songFrame - loopFrom);
    return true;
}

double JackShowClock::positionSeconds() const
{
    // A seek the callback has not taken yet is already reported as the position, so a caller reads
    // back what it just asked for.
    const int64_t seek = seekTo_.load(std::memory_order_acquire);
    if (seek >= 0)
        return SongSeconds(seek, sampleRate_);
    return SongSeconds(songFrameAt(frameTimeNow()), sampleRate_);
}

ShowClock::State JackShowClock::state() const
{
    // This follows what was asked, not what sounds: after stop it is Stopped while the fade-out
    // still plays.
    return playing_.load(std::memory_order_relaxed) ? State::Running : State::Stopped;
}

QString JackShowClock::sourceName() const
{
    return QStringLiteral("JACK");
}

void JackShowClock::start()
{
    playing_.store(true, std::memory_order_release);
}

void JackShowClock::stop()
{
    playing_.store(false, std::memory_order_release);
}

void JackShowClock::seek(double seconds)
{
    // Held at 0 or above because negative values mean that no seek waits. A second seek before the
    // next period replaces the first.
    seekTo_.store(std::max<int64_t>(0, int64_t(std::llround(seconds * sampleRate_))), std::memory_order_release);
}

void JackShowClock::setLoop(double fromSeconds, double toSeconds)
{
    const int64_t from = std::llround(std::max(0.0, fromSeconds) * sampleRate_);
    // An end not after the start stores 0, which clears the loop; so do two ends that round to the
    // same frame.
    const int64_t to = toSeconds > fromSeconds ? std::llround(toSeconds * sampleRate_) : 0;
    loop_.store(to > from ? PackLoop(from, to) : 0, std::memory_order_release);
}

std::string JackShowClock::portName(int channel) const
{
    return channel >= 0 && std::size_t(channel) < ports_.size() ? jack_port_name(ports_[std::size_t(channel)]) : "";
}

// The real-time callback: no lock, no allocation, no wait.
void JackShowClock::process(uint32_t frames)
{
    float* out[8];
    const std::size_t channels = ports_.size();
    for (std::size_t c = 0; c < channels; ++c)
        out[c] = static_cast<float*>(jack_port_get_buffer(ports_[c], frames));

    // Taking and clearing in one step means a seek stored just afterwards stays for the next
    // period instead of being wiped. From here on pendingSeek_ belongs to the callback, and may
    // wait over several periods for the fade-out.
    const int64_t seek = seekTo_.exchange(-1, std::memory_order_acq_rel);
    if (seek >= 0)
        pendingSeek_ = seek;
    const bool playing = playing_.load(std::memory_order_acquire);
    const uint64_t l = loop_.load(std::memory_order_acquire);
    const int64_t loopFrom = int64_t(l >> 32), loopTo = int64_t(l & 0xffffffffu);
    const bool looping = loopTo > loopFrom;
    // A seek while nothing sounds takes effect at once.
    if (pendingSeek_ >= 0 && gain_ == 0.0f) {
        position_ = pendingSeek_;
        pendingSeek_ = -1;
        fadeIn_ = 0;
    }
    // Published before the position moves, so it pairs the period's first server frame with the
    // song frame of that same sample. A fade-out still counts as rolling.
    publish(jack_last_frame_time(client_), position_, playing || gain_ > 0.0f);

    const DecodedAudio& song = *song_;
    const int64_t n = song.frameCount();
    const int songChannels = std::max(song.channels, 1);
    const float step = 1.0f / float(FadeFrames);
    for (uint32_t j = 0; j < frames; ++j) {
        // A waiting seek pulls the target to 0 even while playing: 64 samples down, the jump, then
        // 64 up again.
        const float target = playing && pendingSeek_ < 0 ? 1.0f : 0.0f;
        if (gain_ < target)
            gain_ = std::min(target, gain_ + step);
        else if (gain_ > target)
            gain_ = std::max(target, gain_ - step);
        // min and max above stop the gain exactly on its target, so comparing with 0 is exact and
        // the jump happens in silence.
        if (gain_ == 0.0f && pendingSeek_ >= 0) {
            position_ = pendingSeek_;
            pendingSeek_ = -1;
            fadeIn_ = 0;
        }
        // The position moves on through a fade-out, and also at zero gain when playing; once
        // stopped and silent it stands still.
        const bool rolling = gain_ > 0.0f || (playing && pendingSeek_ < 0);
        float edge = 1.0f;
        // The last 64 frames of the loop ramp down: 32 frames before the end the factor is 32/64 =
        // 0.5.
        if (looping && position_ < loopTo && loopTo - position_ < FadeFrames)
            edge = float(loopTo - position_) / float(FadeFrames);
        if (fadeIn_ > 0) {
            // The lap's first sample gets 0/64, the next 1/64, and so on. Multiplying lets both
            // ramps act where a short loop makes them overlap.
            edge *= float(FadeFrames - fadeIn_) / float(FadeFrames);
            --fadeIn_;
        }
        const float g = gain_ * edge;
        // Past the song's end only the samples go silent; the position keeps counting.
        const bool inside = rolling && position_ >= 0 && position_ < n;
        for (std::size_t c = 0; c < channels; ++c)
            out[c][j] = inside ? g * song.samples[std::size_t(position_ * songChannels + int64_t(c) % songChannels)] : 0.0f;
        if (rolling) {
            ++position_;
            // Tested for equality after a step of one, so a position that started beyond the
            // loop's end runs on without wrapping, as in ClockLoop.
            if (looping && position_ == loopTo) {
                position_ = loopFrom;
                fadeIn_ = FadeFrames;
            }
        }
    }
}
