/*
 * Plays points through a JACK client, either as a stream or as frames placed at server times. For
 * the stream, the output thread asks room() and writes the ring with send(), and the process
 * callback empties it period by period. Once sendFrameAt() has placed a frame, the callback plays
 * the slots instead, until endTimedFrames(). The two sides meet in the ring, the slots and
 * atomics. open() comes first and close() ends it; a server shutdown only raises a flag, which the
 * next room() or send call turns into an error.
 */
#include "devices/jack_driver.h"

#include <QCoreApplication>
#include <jack/jack.h>

#include <algorithm>
#include <mutex>
#include <thread>

namespace {

// The library prints to stderr when no server runs; the window says it instead.
void Quiet(const char*) {}

// The handlers belong to the library, not to one client, so they are set a single time, before the
// first client is opened.
void SilenceJack()
{
    static std::once_flag once;
    std::call_once(once, [] {
        jack_set_error_function(Quiet);
        jack_set_info_function(Quiet);
    });
}

jack_client_t* OpenClient(const std::string& name, const std::string& server)
{
    SilenceJack();
    jack_status_t status{};
    // Never start a server: the sound set-up is the user's.
    if (server.empty())
        return jack_client_open(name.c_str(), JackNoStartServer, &status);
    // The library reads the extra name argument only when JackServerName is set, so flag and name
    // go together.
    return jack_client_open(name.c_str(), jack_options_t(JackNoStartServer | JackServerName), &status, server.c_str());
}

} // namespace

// The sign of a gain carries the inversion. Gains belong to ports, after any axis swap: 50 percent
// with invertX gives gain[0] = -0.5, applied to X or, when swapped, to Y.
JackMapping::JackMapping(const JackOutputOptions& o) : swapAxes(o.swapAxes), colourOnOff(o.colourOnOff)
{
    for (int i = 0; i < JackChannels; ++i)
        gain[std::size_t(i)] = float(std::clamp(o.scalePercent[std::size_t(i)], 0, 100)) / 100.0f;
    if (o.invertX)
        gain[0] = -gain[0];
    if (o.invertY)
        gain[1] = -gain[1];
}

JackServerInfo ProbeJackServer(const std::string& server)
{
    JackServerInfo info;
    jack_client_t* c = OpenClient("orv-animator-probe", server);
    if (!c)
        return info;
    info.running = true;
    info.sampleRate = int(jack_get_sample_rate(c));
    // Playback ports are inputs from the graph's point of view. The result is null when none
    // match, else an array ending in a null pointer that the caller must free.
    if (const char** ports = jack_get_ports(c, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput)) {
        for (const char** p = ports; *p; ++p)
            info.playbackPorts.emplace_back(*p);
        jack_free(ports);
    }
    jack_client_close(c);
    return info;
}

// mapping_ is computed from options_, so options_ must stay declared before it. Without counters
// from the caller the driver makes its own, and the callback needs no null test.
JackDriver::JackDriver(JackOutputOptions options, std::shared_ptr<JackCounters> counters)
    : options_(std::move(options)), counters_(counters ? std::move(counters) : std::make_shared<JackCounters>()),
      mapping_(options_)
{
}

JackDriver::~JackDriver()
{
    close();
}

DeviceInfo JackDriver::info() const
{
    const QString server = options_.server.empty() ? QStringLiteral("default") : QString::fromStdString(options_.server);
    // The server may alter a client name that is already taken, so the actual name is shown once
    // it is known.
    return {QStringLiteral("JACK ") + server, QString::fromStdString(actualName_.empty() ? options_.clientName : actualName_),
            QStringLiteral("JACK")};
}

// JACK calls plain functions, so these pass each call to the driver registered as `self`. Shutdown
// leaves the client for close() to release; BufferSize lets target() follow a period that changes
// while running.
struct JackCallbacks {
    static int Process(jack_nframes_t frames, void* self)
    {
        static_cast<JackDriver*>(self)->process(frames);
        return 0;
    }
    static void Shutdown(jack_status_t, const char*, void* self) { static_cast<JackDriver*>(self)->gone_ = true; }
    static int BufferSize(jack_nframes_t frames, void* self)
    {
        static_cast<JackDriver*>(self)->bufferSize_ = frames;
        return 0;
    }
};

// The real-time callback: no lock, no allocation, no wait.
void JackDriver::process(uint32_t frames)
{
    // Port buffers are valid for this period only, so their addresses are fetched each time.
    float* out[JackChannels];
    for (int i = 0; i < JackChannels; ++i)
        out[i] = static_cast<float*>(jack_port_get_buffer(ports_[std::size_t(i)], frames));
    SpscRing<DevicePoint>& ring = *ring_;
    // Pairs with the release store in sendFrameAt(), made after the head's: when the flag is seen,
    // the first frame is visible too.
    if (!slots_.empty() && timedActive_.load(std::memory_order_acquire)) {
        ring.consume(ring.available()); // the stream waits unheard while frames are placed in time
        processTimed(frames, out);
        return;
    }
    const std::size_t ready = ring.available();
    if (blank_.load(std::memory_order_acquire)) {
        // Points that arrive while blanked are thrown away, and neither counter moves.
        ring.consume(ready);
        for (int i = 0; i < JackChannels; ++i)
            std::fill(out[i], out[i] + frames, 0.0f);
        return;
    }
    // With 256 frames wanted and 100 points ready, 100 are played and 156 zeros follow, which add
    // 156 to drySamples.
    const std::size_t n = std::min<std::size_t>(ready, frames);
    for (std::size_t j = 0; j < n; ++j) {
        const auto s = mapping_.samples(ring.at(j));
        for (int i = 0; i < JackChannels; ++i)
            out[i][j] = s[std::size_t(i)];
    }
    // Consumed only after the copy, else send() could overwrite points still being read.
    ring.consume(n);
    if (n > 0)
        started_.store(true, std::memory_order_relaxed);
    for (std::size_t j = n; j < frames; ++j) // dry: blanked at the centre
        for (int i = 0; i < JackChannels; ++i)
            out[i][j] = 0.0f;
    counters_->samples.fetch_add(frames, std::memory_order_relaxed);
    if (n < frames && started_.load(std::memory_order_relaxed))
        counters_->drySamples.fetch_add(frames - n, std::memory_order_relaxed);
}

// Each sample shows the frame that has begun by its server frame.
void JackDriver::processTimed(uint32_t frames, float* const* out)
{
    const uint32_t first = jack_last_frame_time(client_);
    const std::size_t head = slotHead_.load(std::memory_order_acquire);
    // clearUpTo_ is loaded after head and may already be ahead of it; the min keeps tail from
    // passing head.
    std::size_t tail = slotTail_.load(std::memory_order_relaxed);
    // Frames sent after a clear have indices from clearUpTo_ on.
    tail = std::max(tail, std::min(clearUpTo_.load(std::memory_order_acquire), head));
    const bool blank = blank_.load(std::memory_order_acquire);
    // The frame clock wraps at 32 bits, so the signed difference decides: t = 5 and from =
    // 0xFFFFFFFB are 10 apart, hence begun.
    const auto begun = [](uint32_t t, uint32_t from) { return int32_t(t - from) >= 0; };
    uint64_t dry = 0;
    for (uint32_t j = 0; j < frames; ++j) {
        const uint32_t t = first + j;
        // Moves on to the newest frame that has begun, so a frame overtaken before its turn is
        // skipped.
        while (tail + 1 < head && begun(t, slots_[(tail + 1) % JackTimedSlots].from))
            ++tail;
        const TimedSlot* shown = tail < head ? &slots_[tail % JackTimedSlots] : nullptr;
        if (!blank && shown && shown->count > 0 && begun(t, shown->from) && !begun(t, shown->until)) {
            // The points repeat: with from = 1000 and count = 3, t = 1007 plays index 7 % 3 = 1.
            const auto s = mapping_.samples(shown->points[std::size_t(t - shown->from) % shown->count]);
            for (int i = 0; i < JackChannels; ++i)
                out[i][j] = s[std::size_t(i)];
            started_.store(true, std::memory_order_relaxed);
        } else {
            for (int i = 0; i < JackChannels; ++i)
                out[i][j] = 0.0f;
            // Gaps count as dry once something has played; deliberate blanking does not.
            dry += started_.load(std::memory_order_relaxed) && !blank ? 1 : 0;
        }
    }
    // Gives the slots before tail back to sendFrameAt(); the callback no longer reads them.
    slotTail_.store(tail, std::memory_order_release);
    counters_->samples.fetch_add(frames, std::memory_order_relaxed);
    if (dry)
        counters_->drySamples.fetch_add(dry, std::memory_order_relaxed);
}

// Head and tail are running counts, reduced to an index only on access: head 10 and tail 3 leave 8
// - 7 = 1 slot.
std::size_t JackDriver::timedRoom() const
{
    if (slots_.empty())
        return 0;
    // The slot shown stays the callback's until the next frame begins.
    return JackTimedSlots - (slotHead_.load(std::memory_order_relaxed) - slotTail_.load(std::memory_order_acquire));
}

bool JackDriver::sendFrameAt(std::span<const DevicePoint> points, uint32_t from, uint32_t until, QString& error)
{
    if (!client_ || gone_) {
        error = QCoreApplication::translate("JackDriver", "Сервер JACK остановлен");
        return false;
    }
    // A full queue is no link failure, so the caller gets true and only the counter tells. Without
    // slots every frame ends here.
    if (timedRoom() == 0) {
        droppedFrames_.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    const std::size_t head = slotHead_.load(std::memory_order_relaxed);
    TimedSlot& slot = slots_[head % JackTimedSlots];
    // Points beyond the slot's length are cut off, so the vector never grows here. An empty frame
    // blanks the output from `from` on.
    slot.count = std::min(points.size(), slot.points.size());
    std::copy_n(points.begin(), slot.count, slot.points.begin());
    slot.from = from;
    slot.until = until;
    // The slot must be complete before this store, which shows it to the callback.
    slotHead_.store(head + 1, std::memory_order_release);
    timedActive_.store(true, std::memory_order_release);
    return true;
}

void JackDriver::clearTimedFrames()
{
    // Only a mark is set, because the tail belongs to the callback, which jumps to the mark in its
    // next timed period.
    clearUpTo_.store(slotHead_.load(std::memory_order_relaxed), std::memory_order_release);
}

void JackDriver::endTimedFrames()
{
    clearTimedFrames();
    timedActive_.store(false, std::memory_order_release);
}

uint32_t JackDriver::frameTimeNow() const
{
    return client_ ? jack_frame_time(client_) : 0;
}

bool JackDriver::open(QString& error)
{
    client_ = OpenClient(options_.clientName, options_.server);
    if (!client_) {
        error = QCoreApplication::translate("JackDriver", "Сервер JACK не запущен");
        return false;
    }
    actualName_ = jack_get_client_name(client_);
    sampleRate_ = int(jack_get_sample_rate(client_));
    bufferSize_ = jack_get_buffer_size(client_);
    // Room for a tenth of a second or four periods, whichever is more.
    ring_ = std::make_unique<SpscRing<DevicePoint>>(std::max<std::size_t>(sampleRate_ / 10, 4 * bufferSize_));
    // Reset while the client is not yet active, so no callback can be reading this state.
    slots_.clear();
    slotHead_ = 0;
    slotTail_ = 0;
    clearUpTo_ = 0;
    timedActive_ = false;
    if (options_.timedFramePoints > 0)
        slots_.assign(JackTimedSlots, TimedSlot{std::vector<DevicePoint>(options_.timedFramePoints)});
    for (int i = 0; i < JackChannels; ++i) {
        ports_[std::size_t(i)] =
            jack_port_register(client_, JackPortNames[i], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        if (!ports_[std::size_t(i)]) {
            close();
            error = QCoreApplication::translate("JackDriver", "JACK не даёт порт %1").arg(QString::fromLatin1(JackPortNames[i]));
            return false;
        }
    }
    // process() may run as soon as the client is activated, so callbacks, ring, slots and ports
    // must all be ready before that.
    jack_set_process_callback(client_, JackCallbacks::Process, this);
    jack_set_buffer_size_callback(client_, JackCallbacks::BufferSize, this);
    jack_on_info_shutdown(client_, JackCallbacks::Shutdown, this);
    if (jack_activate(client_) != 0) {
        close();
        error = QCoreApplication::translate("JackDriver", "JACK не запускает клиента");
        return false;
    }
    // Ports can be connected only once the client is active. One refused connection fails the
    // whole open.
    for (int i = 0; i < JackChannels; ++i) {
        const std::string& to = options_.connectTo[std::size_t(i)];
        if (!to.empty() && jack_connect(client_, jack_port_name(ports_[std::size_t(i)]), to.c_str()) != 0) {
            close();
            error = QCoreApplication::translate("JackDriver", "Не удалось подключить %1 к %2")
                        .arg(QString::fromLatin1(JackPortNames[i]), QString::fromStdString(to));
            return false;
        }
    }
    return true;
}

int JackDriver::pointRate(int)
{
    return sampleRate_;
}

// At 48000 Hz, periods of 256 give max(768, 2400) = 2400 points and periods of 1024 give 3072.
std::size_t JackDriver::target() const
{
    // Three periods or 50 ms, whichever is more, within the ring: the output
    // thread is no real-time thread, and a busy machine may hold it that long.
    const std::size_t want = std::max<std::size_t>(3 * bufferSize_.load(), std::size_t(sampleRate_) / 20);
    // The ring keeps its size from open(), while the period may have grown since.
    return ring_ ? std::min(want, ring_->capacity()) : want;
}

bool JackDriver::room(DriverRoom& r, QString& error)
{
    if (!client_ || gone_) {
        error = QCoreApplication::translate("JackDriver", "Сервер JACK остановлен");
        return false;
    }
    const std::size_t fill = ring_->size(), goal = target();
    // Avoids tiny refills: with goal 2400 and period 256, a fill of 2000 offers 400 points, while
    // 2300 offers none.
    const std::size_t least = std::max<std::size_t>(1, std::min<std::size_t>(bufferSize_.load(), goal / 2));
    if (fill + least <= goal) {
        r.points = goal - fill;
        return true;
    }
    r.points = 0;
    // The time until enough has been played: for that fill of 2300, 156 points at 48000 Hz take
    // 3250 µs, plus 1.
    r.retry = std::chrono::microseconds(int64_t(double(fill + least - goal) * 1e6 / std::max(sampleRate_.load(), 1)) + 1);
    return true;
}

bool JackDriver::send(std::span<const DevicePoint> points, uint32_t, QString& error)
{
    if (!client_ || gone_) {
        error = QCoreApplication::translate("JackDriver", "Сервер JACK остановлен");
        return false;
    }
    ring_->write(points.data(), points.size()); // no more than room() said: all fits
    return true;
}

void JackDriver::close()
{
    if (!client_)
        return;
    // After a shutdown no callback would send the blanking, so the wait is skipped, but the client
    // must still be closed.
    if (!gone_) {
        // Blank at once, give the callback two periods to send it, then leave.
        blank_ = true;
        const int rate = std::max(sampleRate_.load(), 1);
        // For a period of 256 at 48000 Hz this waits 10666 + 1000 µs.
        std::this_thread::sleep_for(std::chrono::microseconds(int64_t(2.0 * bufferSize_.load() * 1e6 / rate) + 1000));
        jack_deactivate(client_);
    }
    jack_client_close(client_);
    // Null marks the driver closed, so a second close(), such as the destructor's, returns at
    // once.
    client_ = nullptr;
    ports_ = {};
}

QString JackDriver::linkDetails() const
{
    return QCoreApplication::translate("JackDriver", "%1 точек в секунду, пропуски: %2 точек")
        .arg(sampleRate_.load())
        .arg(counters_->drySamples.load());
}
