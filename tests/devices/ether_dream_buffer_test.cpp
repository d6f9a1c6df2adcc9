// The host's reckoning of an Ether Dream DAC's buffer: points drain at the
// rate each was queued at, the oldest first, and a reply sets it right.
#include "devices/ether_dream_buffer.h"

#include <gtest/gtest.h>

namespace {

using Clock = EtherDreamBuffer::Clock;
using std::chrono::milliseconds;

TEST(EtherDreamBufferReckoning, EachPointDrainsAtItsOwnRate)
{
    const Clock::time_point t0{std::chrono::hours(1)};
    EtherDreamBuffer b;
    b.took(900, 30000);
    b.began(30000, t0);
    b.took(100, 1000); // a rate change: these play at 1 000 a second
    b.reported(1000, true, 30000, t0);
    const double share = EtherDreamBuffer::DrainShare;
    // 30 ms: 30000 * 0.98 * 0.03 = 882 of the fast points gone.
    EXPECT_EQ(b.fullnessAt(t0 + milliseconds(30)), 1000u - std::size_t(30000 * share * 0.03));
    // Past the fast points the slow ones drain at 980 a second, not 29 400.
    const double fastSeconds = 900 / (30000 * share);
    const auto afterFast = t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(fastSeconds))
                           + std::chrono::microseconds(1);
    EXPECT_EQ(b.fullnessAt(afterFast), 100u);
    EXPECT_EQ(b.fullnessAt(afterFast + milliseconds(50)), 100u - std::size_t(1000 * share * 0.05));
    const double toHalf = std::chrono::duration<double>(b.untilAtMost(50, t0)).count();
    EXPECT_NEAR(toHalf, fastSeconds + 50 / (1000 * share), 1e-5);
    EXPECT_EQ(b.untilAtMost(1000, t0), Clock::duration::zero());

    // A reply with less: the oldest went; with more: unknown points at the reply's rate.
    b.reported(60, true, 1000, t0 + milliseconds(100));
    EXPECT_EQ(b.newestRate(), 1000);
    EXPECT_EQ(b.fullnessAt(t0 + milliseconds(100)), 60u);
    // Not playing: nothing drains, and it never gets there by waiting.
    b.reported(60, false, 0, t0 + milliseconds(100));
    EXPECT_EQ(b.fullnessAt(t0 + milliseconds(900)), 60u);
    EXPECT_EQ(b.untilAtMost(10, t0 + milliseconds(900)), Clock::duration::max());
}

} // namespace
