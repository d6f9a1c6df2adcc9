// What an OSC message costs the program: the check of one datagram beside a
// plain copy of it (the limit), and the whole road on loopback — sent to the
// real server, read, checked and applied by the effects tick through the
// command — beside a bare UDP datagram sent and
// received on loopback (the limit). 1000 messages a second cost 1000 × the
// road's time of one core.
#include "document/command_table.h"
#include "live/cue_commands.h"
#include "live/cue_output_gate.h"
#include "live/osc_message_check.h"
#include "live/osc_server.h"
#include "state/lasting_state.h"

#include "bench_common.h"

#include <lo/lo.h>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <vector>

namespace {

std::vector<uint8_t> EffectDatagram(int value)
{
    lo_message m = lo_message_new();
    lo_message_add_int32(m, value);
    size_t size = 0;
    void* bytes = lo_message_serialise(m, "/orv/effect/effects.rotate.speed", nullptr, &size);
    std::vector<uint8_t> out(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + size);
    std::free(bytes);
    lo_message_free(m);
    return out;
}

void BM_OscDatagramCopy(benchmark::State& state)
{
    const std::vector<uint8_t> d = EffectDatagram(40);
    std::vector<uint8_t> copy(d.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), d.data(), d.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_OscDatagramCopy);

void BM_OscCheckDatagram(benchmark::State& state)
{
    const std::vector<uint8_t> d = EffectDatagram(40);
    for (auto _ : state) {
        int bad = 0;
        auto r = CheckOscDatagram(d.data(), d.size(), &bad);
        benchmark::DoNotOptimize(r);
    }
    Against(state, "BM_OscDatagramCopy");
}
BENCHMARK(BM_OscCheckDatagram);

void BM_UdpLoopbackDatagram(benchmark::State& state)
{
    const int rx = ::socket(AF_INET, SOCK_DGRAM, 0), tx = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(rx, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(rx, reinterpret_cast<sockaddr*>(&a), &len);
    const std::vector<uint8_t> d = EffectDatagram(40);
    uint8_t in[512];
    for (auto _ : state) {
        ::sendto(tx, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
        benchmark::DoNotOptimize(::recv(rx, in, sizeof in, 0));
    }
    ::close(rx);
    ::close(tx);
}
BENCHMARK(BM_UdpLoopbackDatagram)->Unit(benchmark::kMicrosecond);

void BM_OscMessageToAppliedEffect(benchmark::State& state)
{
    ResetLastingState();
    RegisterCueCommands(Commands());
    if (!Osc().start(0, QStringLiteral("127.0.0.1"))) {
        state.SkipWithError("no loopback port");
        return;
    }
    const int tx = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(Osc().port());
    int value = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> d = EffectDatagram(value++ % 50);
        const uint64_t before = Osc().counters().messages;
        ::sendto(tx, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
        while (Osc().counters().messages == before)
            LiveTickBeforeEffects(); // the tick: read, check, the command sets the bar
    }
    ::close(tx);
    ResetLastingState();
    Against(state, "BM_UdpLoopbackDatagram");
}
BENCHMARK(BM_OscMessageToAppliedEffect)->Unit(benchmark::kMicrosecond);

double ThreadCpu()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// 1000 messages a second as they come (one each millisecond), read, checked
// and applied at each 30 ms tick: the CPU of the ticks' share per second of
// this flow, as a share of one core.
void BM_OscThousandMessagesASecond(benchmark::State& state)
{
    ResetLastingState();
    RegisterCueCommands(Commands());
    if (!Osc().start(0, QStringLiteral("127.0.0.1"))) {
        state.SkipWithError("no loopback port");
        return;
    }
    const int tx = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(Osc().port());
    double applyCpu = 0;
    int seconds = 0, value = 0;
    for (auto _ : state) {
        // one second: 1000 messages, a tick every 30 of them
        for (int i = 0; i < 1000; ++i) {
            const std::vector<uint8_t> d = EffectDatagram(value++ % 50);
            ::sendto(tx, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
            std::this_thread::sleep_for(std::chrono::microseconds(1000));
            if (i % 30 == 29) {
                const double t0 = ThreadCpu();
                LiveTickBeforeEffects();
                applyCpu += ThreadCpu() - t0;
            }
        }
        ++seconds;
    }
    state.counters["cpu_pct_of_a_core"] = 100 * applyCpu / seconds;
    state.counters["messages"] = double(Osc().counters().messages);
    ::close(tx);
    ResetLastingState();
}
BENCHMARK(BM_OscThousandMessagesASecond)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
