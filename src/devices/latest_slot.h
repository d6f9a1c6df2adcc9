#pragma once
// A latest-value slot between one writer thread and one reader thread (a triple
// buffer): the writer never waits for the reader and the reader never waits for
// the writer; the reader gets the newest complete value, skipping older ones.
#include <array>
#include <atomic>
#include <cstdint>

template <class T> class LatestSlot {
public:
    // Writer: the buffer to fill next (owned by the writer until publish()).
    T& back() { return buffers_[back_]; }
    // Writer: makes back() the newest value.
    void publish()
    {
        const uint8_t previous = middle_.exchange(uint8_t(back_ | FreshBit), std::memory_order_acq_rel);
        back_ = previous & IndexMask;
    }
    // Reader: moves to the newest value if there is one since the last take;
    // returns whether current() changed.
    bool take()
    {
        if ((middle_.load(std::memory_order_relaxed) & FreshBit) == 0)
            return false;
        const uint8_t previous = middle_.exchange(front_, std::memory_order_acq_rel);
        front_ = previous & IndexMask;
        return true;
    }
    // Reader: the value last taken.
    const T& current() const { return buffers_[front_]; }

private:
    static constexpr uint8_t FreshBit = 4;
    static constexpr uint8_t IndexMask = 3;
    std::array<T, 3> buffers_{};
    uint8_t back_ = 0;                 // the writer's
    std::atomic<uint8_t> middle_{1};   // shared: index and fresh bit
    uint8_t front_ = 2;                // the reader's
};
