#pragma once
// A lock-free ring between one producer thread and one consumer thread: no
// locks, no allocation after construction, no waiting. The consumer reads in
// place (available(), at(), consume()), so a real-time callback needs no
// buffer of its own.
#include <atomic>
#include <bit>
#include <cstddef>
#include <vector>

template <class T> class SpscRing {
public:
    // Holds up to the next power of two at or above `capacity` elements.
    explicit SpscRing(std::size_t capacity) : buffer_(std::bit_ceil(capacity < 2 ? 2 : capacity)), mask_(buffer_.size() - 1) {}
    std::size_t capacity() const { return buffer_.size(); }

    // Producer: how many elements wait (a lower bound seen from here) and how many fit.
    std::size_t size() const
    {
        return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire);
    }
    // Producer: writes as many of n as fit; returns how many went in.
    std::size_t write(const T* items, std::size_t n)
    {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        const std::size_t free = buffer_.size() - (head - tail_.load(std::memory_order_acquire));
        if (n > free)
            n = free;
        for (std::size_t i = 0; i < n; ++i)
            buffer_[(head + i) & mask_] = items[i];
        head_.store(head + n, std::memory_order_release);
        return n;
    }

    // Consumer: elements ready to read, element i of them, and the end of reading.
    std::size_t available() const
    {
        return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_relaxed);
    }
    const T& at(std::size_t i) const { return buffer_[(tail_.load(std::memory_order_relaxed) + i) & mask_]; }
    void consume(std::size_t n) { tail_.store(tail_.load(std::memory_order_relaxed) + n, std::memory_order_release); }

private:
    std::vector<T> buffer_;
    std::size_t mask_;
    alignas(64) std::atomic<std::size_t> head_{0}; // written by the producer
    alignas(64) std::atomic<std::size_t> tail_{0}; // written by the consumer
};
