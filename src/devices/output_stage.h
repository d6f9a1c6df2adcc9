#pragma once
// The real-time output stage: a thread of its own that takes the newest frame
// the window handed over, optimises it and sends it through one driver, paced
// by the point rate (or, for a device that paces itself, by the room it
// reports), repeating the current frame until a newer one arrives.
// It starts disarmed; it has no thread while disarmed. Disarming, a send
// error and destruction end with blanked points and the driver's close.
#include "devices/laser_driver.h"
#include "devices/latest_slot.h"
#include "devices/optimiser.h"

#include <atomic>
#include <functional>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

enum class LinkState { Disarmed, Streaming, Failed };

class JackDriver;

class OutputStage {
public:
    OutputStage();
    ~OutputStage();
    OutputStage(const OutputStage&) = delete;
    OutputStage& operator=(const OutputStage&) = delete;

    // ----- The window's thread -----
    // The hand-over: fill the frame, then publish it. Neither waits for the
    // output thread.
    OutputFrame& frameToFill() { return frames_.back(); }
    void publishFrame();
    void setSettings(const OptimiserSettings& s);
    // Starts the thread with this driver; false when already armed.
    bool arm(std::unique_ptr<LaserDriver> driver);
    // Blanks, closes the link and joins the thread (also after a failure).
    void disarm();
    // Tells the thread to end without waiting for it (disarm() then joins):
    // a stop of several outputs asks them all before it waits for any.
    void requestStop();
    bool armed() const { return thread_.joinable(); }
    LinkState state() const { return state_.load(); }
    QString failure() const;
    std::optional<DeviceInfo> device() const;
    // What the driver knows of its link (a buffer's fullness, points missed); empty while disarmed.
    QString linkDetails() const { return driver_ ? driver_->linkDetails() : QString(); }
    uint64_t pointsSent() const { return points_.load(std::memory_order_relaxed); }
    uint64_t framesSent() const { return chunks_.load(std::memory_order_relaxed); }
    // The point rate the device runs at (its own where it has one), 0 before the first arm.
    int pointRate() const { return pointRate_.load(std::memory_order_relaxed); }
    // CPU time the output thread used, in seconds (0 while disarmed).
    double threadCpuSeconds() const;
    // How late each send was against its schedule, microseconds; read after disarm
    // (a self-pacing device keeps no schedule here).
    const std::vector<int32_t>& sendLateness() const { return lateness_; }

    // Frames placed in time on the JACK driver this stage streams to, from
    // the window's thread: runs `use` with the driver while it is open and
    // streaming (the output thread closes it only after), and returns what
    // `use` returned; false when the stage streams to no open JACK driver.
    bool withTimedJack(const std::function<bool(JackDriver&)>& use);
    // The optimiser's settings as the device runs them (its point rate).
    OptimiserSettings runningSettings() const;

private:
    void run();
    void fail(const QString& why);
    bool waitUntil(std::chrono::steady_clock::time_point t);
    bool stopRequested();

    LatestSlot<OutputFrame> frames_;
    LatestSlot<OptimiserSettings> settings_;
    std::unique_ptr<LaserDriver> driver_;
    std::thread thread_;
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::atomic<LinkState> state_{LinkState::Disarmed};
    std::atomic<uint64_t> points_{0}, chunks_{0};
    std::atomic<int> pointRate_{0};
    mutable std::mutex infoMutex_;
    QString failure_;
    std::optional<DeviceInfo> device_;
    std::vector<int32_t> lateness_;
    std::atomic<bool> cpuClockValid_{false};
    mutable std::mutex timedMutex_; // held while the window's thread places frames, and at the close
    bool driverOpen_ = false;
    OptimiserSettings running_;
    clockid_t cpuClock_{};
};
