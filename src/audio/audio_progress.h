#pragma once
// How a long piece of work on a song (decoding, beats) says how far it is and
// learns that the user cancelled it. Both parts are optional: a default
// AudioProgress reports nowhere and is never cancelled.
#include <atomic>
#include <functional>

struct AudioProgress {
    // Called with the share done, 0..1, from the thread doing the work.
    std::function<void(double)> report;
    // Set by anyone (the window's Cancel); the work stops at its next block.
    const std::atomic<bool>* cancel = nullptr;

    bool cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
    void operator()(double share) const
    {
        if (report)
            report(share);
    }
};

// Whether a piece of work on a song ended with its result, by the user's
// cancel, or with a message that says why not.
enum class AudioOutcome { Done, Cancelled, Failed };
