#include "devices/output_stage.h"

#ifdef ORV_HAVE_JACK
#include "devices/jack_driver.h"
#endif

#include <sched.h>

#include <pthread.h>
#include <time.h>

namespace {
using Clock = std::chrono::steady_clock;
}

OutputStage::OutputStage()
{
    settings_.back() = OptimiserSettings{};
    settings_.publish();
}

OutputStage::~OutputStage()
{
    disarm();
}

void OutputStage::publishFrame()
{
    frames_.publish();
}

void OutputStage::setSettings(const OptimiserSettings& s)
{
    settings_.back() = s;
    settings_.publish();
}

bool OutputStage::arm(std::unique_ptr<LaserDriver> driver)
{
    if (armed() || !driver)
        return false;
    driver_ = std::move(driver);
    {
        std::lock_guard lock(infoMutex_);
        failure_.clear();
        device_ = driver_->info();
    }
    stop_ = false;
    points_ = 0;
    chunks_ = 0;
    lateness_.clear();
    lateness_.reserve(1 << 16);
    state_ = LinkState::Streaming;
    thread_ = std::thread([this] { run(); });
    return true;
}

void OutputStage::requestStop()
{
    if (!thread_.joinable())
        return;
    {
        std::lock_guard lock(wakeMutex_);
        stop_ = true;
    }
    wake_.notify_all();
}

void OutputStage::disarm()
{
    if (!thread_.joinable())
        return;
    requestStop();
    thread_.join();
    cpuClockValid_ = false;
    driver_.reset();
    {
        std::lock_guard lock(infoMutex_);
        device_.reset();
    }
    if (state_ != LinkState::Failed)
        state_ = LinkState::Disarmed;
}

QString OutputStage::failure() const
{
    std::lock_guard lock(infoMutex_);
    return failure_;
}

std::optional<DeviceInfo> OutputStage::device() const
{
    std::lock_guard lock(infoMutex_);
    if (state_ != LinkState::Streaming)
        return std::nullopt;
    return device_;
}

double OutputStage::threadCpuSeconds() const
{
    if (!cpuClockValid_)
        return 0;
    timespec t{};
    if (clock_gettime(cpuClock_, &t) != 0)
        return 0;
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

void OutputStage::fail(const QString& why)
{
    {
        std::lock_guard lock(infoMutex_);
        failure_ = why;
    }
    state_ = LinkState::Failed;
}

bool OutputStage::withTimedJack(const std::function<bool(JackDriver&)>& use)
{
#ifdef ORV_HAVE_JACK
    std::lock_guard lock(timedMutex_);
    if (!driverOpen_ || state_ != LinkState::Streaming || stopRequested())
        return false;
    auto* jack = dynamic_cast<JackDriver*>(driver_.get());
    return jack && use(*jack);
#else
    (void)use;
    return false;
#endif
}

OptimiserSettings OutputStage::runningSettings() const
{
    std::lock_guard lock(timedMutex_);
    return running_;
}

bool OutputStage::waitUntil(Clock::time_point t)
{
    std::unique_lock lock(wakeMutex_);
    return !wake_.wait_until(lock, t, [this] { return stop_; });
}

bool OutputStage::stopRequested()
{
    std::lock_guard lock(wakeMutex_);
    return stop_;
}

void OutputStage::run()
{
    if (pthread_getcpuclockid(pthread_self(), &cpuClock_) == 0)
        cpuClockValid_ = true;
    // A busy machine keeps an ordinary thread waiting for many milliseconds
    // past its due time: where the system allows it (a real-time limit, as
    // audio users have for JACK), the output thread runs first. It waits
    // between its chunks, leaving the cores to the rest. Refused: it runs as it is.
    sched_param realTime{};
    realTime.sched_priority = std::min(20, sched_get_priority_max(SCHED_FIFO));
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &realTime);
    LaserDriver& driver = *driver_;
    QString error;
    OptimisedFrame chunk;
    chunk.points.reserve(1 << 16);
    OutputFrame empty;
    DevicePoint position{}; // the beam starts at the centre
    if (!driver.open(error)) {
        fail(error);
        return;
    }
    settings_.take();
    // The settings as the device runs them: its point rate may differ from the one asked for.
    OptimiserSettings settings = Normalised(settings_.current());
    settings.pointRate = driver.pointRate(settings.pointRate);
    pointRate_ = settings.pointRate;
    {
        std::lock_guard lock(timedMutex_);
        driverOpen_ = true;
        running_ = settings;
    }
    bool haveFrame = false;
    uint64_t optimisedSerial = 0;
    DevicePoint optimisedFrom{};
    bool optimisedValid = false;
    // The next pass over the newest frame, optimised again only when something changed.
    const auto nextChunk = [&] {
        if (settings_.take()) {
            settings = Normalised(settings_.current());
            settings.pointRate = driver.pointRate(settings.pointRate);
            pointRate_ = settings.pointRate;
            optimisedValid = false;
            std::lock_guard lock(timedMutex_);
            running_ = settings;
        }
        if (frames_.take())
            haveFrame = true;
        const OutputFrame& frame = haveFrame ? frames_.current() : empty;
        const DevicePoint from{position.x, position.y, 0, 0, 0};
        if (!optimisedValid || frame.serial != optimisedSerial || !(from == optimisedFrom)) {
            Optimise(frame, settings, from, chunk);
            optimisedSerial = frame.serial;
            optimisedFrom = from;
            optimisedValid = true;
        }
    };
    if (driver.pacesItself()) {
        // The device says how much it takes; the room is filled from the
        // rest of the current pass and the passes after it, in one send.
        std::vector<DevicePoint> batch;
        batch.reserve(1 << 16);
        std::size_t done = 0;
        nextChunk();
        while (!stopRequested()) {
            DriverRoom room;
            if (!driver.room(room, error)) {
                fail(error);
                break;
            }
            if (room.points == 0) {
                if (!waitUntil(Clock::now() + std::max(room.retry, std::chrono::microseconds(100))))
                    break;
                continue;
            }
            const std::size_t want = std::min<std::size_t>(room.points, 1 << 16);
            batch.clear();
            uint64_t passes = 0;
            while (batch.size() < want) {
                if (done == chunk.points.size()) {
                    nextChunk();
                    done = 0;
                }
                const std::size_t n = std::min(want - batch.size(), chunk.points.size() - done);
                batch.insert(batch.end(), chunk.points.begin() + std::ptrdiff_t(done),
                             chunk.points.begin() + std::ptrdiff_t(done + n));
                done += n;
                position = chunk.points[done - 1];
                if (done == chunk.points.size())
                    ++passes;
            }
            if (!driver.send(batch, DurationMicros(settings, batch.size()), error)) {
                fail(error);
                break;
            }
            points_.fetch_add(batch.size(), std::memory_order_relaxed);
            chunks_.fetch_add(passes, std::memory_order_relaxed);
        }
    } else {
        Clock::time_point due = Clock::now();
        while (true) {
            if (!waitUntil(due))
                break; // disarmed
            nextChunk();
            const auto now = Clock::now();
            lateness_.push_back(
                int32_t(std::chrono::duration_cast<std::chrono::microseconds>(now - due).count()));
            if (lateness_.size() >= lateness_.capacity())
                lateness_.clear();
            if (!driver.send(chunk.points, chunk.durationMicros, error)) {
                fail(error);
                break;
            }
            points_.fetch_add(chunk.points.size(), std::memory_order_relaxed);
            chunks_.fetch_add(1, std::memory_order_relaxed);
            position = chunk.points.back();
            due += std::chrono::microseconds(chunk.durationMicros);
            if (now - due > std::chrono::seconds(1))
                due = now; // far behind (a stopped machine): start the schedule again
        }
    }
    // The end: blanked points where the beam stands, then the close. A
    // self-pacing device gets what it takes now, without waiting behind its
    // buffer; its close darkens it at once (a DAC's stop, JACK's blanking).
    Optimise(empty, settings, DevicePoint{position.x, position.y, 0, 0, 0}, chunk);
    std::span<const DevicePoint> blank = chunk.points;
    DriverRoom room;
    if (driver.pacesItself())
        blank = blank.first(driver.room(room, error) ? std::min(room.points, blank.size()) : 0);
    if (!blank.empty())
        driver.send(blank, DurationMicros(settings, blank.size()), error); // tried after a failure too
    std::lock_guard lock(timedMutex_); // no frame placed from here on
    driverOpen_ = false;
    driver.close();
}
