#pragma once
// A piece of work on a song in a thread of its own (decoding, beats), with its
// progress and a cancel, for a window to show and to stop. No Qt event loop is
// needed: the window polls progress() or is told through onFinished, which runs
// on the worker thread (a window passes it on with a queued call; onFinished
// itself must neither take() nor destroy the job, which waits for that thread).
#include "audio/audio_progress.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

template <class Result> class AudioJob {
public:
    using Work = std::function<Result(const AudioProgress&)>;

    explicit AudioJob(Work work, std::function<void()> onFinished = {})
    {
        thread_ = std::thread([this, work = std::move(work), onFinished = std::move(onFinished)] {
            AudioProgress progress;
            progress.cancel = &cancel_;
            progress.report = [this](double share) { progress_.store(share, std::memory_order_relaxed); };
            Result result = work(progress);
            {
                std::lock_guard lock(mutex_);
                result_ = std::move(result);
            }
            finished_.store(true, std::memory_order_release);
            if (onFinished)
                onFinished();
        });
    }
    // Cancels and waits: a job never outlives its owner.
    ~AudioJob()
    {
        cancel();
        if (thread_.joinable())
            thread_.join();
    }
    AudioJob(const AudioJob&) = delete;
    AudioJob& operator=(const AudioJob&) = delete;

    double progress() const { return progress_.load(std::memory_order_relaxed); }
    void cancel() { cancel_.store(true, std::memory_order_relaxed); }
    bool finished() const { return finished_.load(std::memory_order_acquire); }
    // Waits for the end and hands the result over (once).
    Result take()
    {
        if (thread_.joinable())
            thread_.join();
        std::lock_guard lock(mutex_);
        return std::move(*result_);
    }

private:
    std::atomic<double> progress_{0};
    std::atomic<bool> cancel_{false};
    std::atomic<bool> finished_{false};
    std::mutex mutex_;
    std::optional<Result> result_;
    std::thread thread_; // last: it starts once everything above is made
};
