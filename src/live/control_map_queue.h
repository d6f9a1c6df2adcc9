#pragma once
// A fixed ring from one producer thread (JACK's process callback, the DMX
// receiver) to the window thread: no allocation, no lock; a full ring drops
// the newest item and counts it.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

template <typename T, size_t N>
class ControlQueue {
    static_assert((N & (N - 1)) == 0, "a power of two");

public:
    bool push(const T& item)
    {
        const size_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) >= N) {
            dropped_.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        items_[head & (N - 1)] = item;
        head_.store(head + 1, std::memory_order_release);
        return true;
    }
    bool pop(T& item)
    {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire))
            return false;
        item = items_[tail & (N - 1)];
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }
    bool empty() const { return tail_.load(std::memory_order_acquire) == head_.load(std::memory_order_acquire); }
    int64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

private:
    std::array<T, N> items_{};
    alignas(64) std::atomic<size_t> head_{0};
    alignas(64) std::atomic<size_t> tail_{0};
    std::atomic<int64_t> dropped_{0};
};
