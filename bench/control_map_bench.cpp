// A full DMX universe as a lighting desk sends it, 44 times a second: one
// ArtDmx datagram read and handed to the window thread, the fixture profile
// and the user's DMX mappings looking for changed channels; when nothing
// moved (the usual case) and when every channel of the fixture moved (each
// then runs its value command). Beside them a copy of the packet's bytes.
// The share of one core is the time per frame times 44 per second.
#include "document/command_table.h"
#include "live/artnet_packet.h"
#include "live/control_map.h"
#include "live/control_map_inputs.h"
#include "live/dmx_fixture.h"
#include "state/lasting_state.h"

#include "bench_common.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {
void SetUpDesk()
{
    ResetLastingState();
    DmxFixture& fixture = TheControlInputs().fixture();
    fixture.enabled = true;
    fixture.universe = 1;
    fixture.start = 1;
    // Thirty-two channels of the user's own, past the fixture's.
    const char* targets[] = {"beam.posX", "beam.posY", "beam.sizeX", "beam.sizeY"};
    for (int k = 0; k < 32; ++k)
        TheControlMap().add({{ControlSource::Dmx, 1, 100 + k}, *ControlTarget::control(QString::fromLatin1(targets[k % 4]))});
}

void BM_DmxUniverseNothingMoved(benchmark::State& state)
{
    Against(state, "BM_DmxPacketCopy");
    SetUpDesk();
    std::vector<uint8_t> channels(512, 100);
    const auto packet = artnet::BuildDmx(1, channels.data(), 512);
    for (auto _ : state) {
        TheControlInputs().postDmx(*artnet::ParseDmx(packet.data(), packet.size()));
        TheControlInputs().drain();
    }
    state.SetItemsProcessed(state.iterations());
    ResetLastingState();
}
BENCHMARK(BM_DmxUniverseNothingMoved);

void BM_DmxUniverseEveryFixtureChannelMoved(benchmark::State& state)
{
    Against(state, "BM_DmxPacketCopy");
    SetUpDesk();
    std::vector<uint8_t> channels(512, 100);
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (int c = 4; c < 17; ++c) // the effect channels (not the cue pad, page or blackout)
            channels[size_t(c)] = uint8_t(step * 7 + c);
        const auto packet = artnet::BuildDmx(1, channels.data(), 512);
        TheControlInputs().postDmx(*artnet::ParseDmx(packet.data(), packet.size()));
        TheControlInputs().drain();
    }
    state.SetItemsProcessed(state.iterations());
    ResetLastingState();
}
BENCHMARK(BM_DmxUniverseEveryFixtureChannelMoved);

void BM_DmxPacketCopy(benchmark::State& state)
{
    std::vector<uint8_t> channels(512, 100);
    const auto packet = artnet::BuildDmx(1, channels.data(), 512);
    std::vector<uint8_t> copy(packet.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), packet.data(), packet.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DmxPacketCopy);
} // namespace
