// The animated-figure set-up reader below the window: the 256-byte block decoded
// into a set-up, saved again, and its five channels stepped over a few ticks on
// the store's figure slots, as the effects tick steps them.
#include "core/store.h"
#include "figures/dinamic_figura.h"
#include "reader_checks.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

bool SameSetup(const EffectSetup& a, const EffectSetup& b)
{
    if (a.density != b.density || a.sizeX != b.sizeX || a.sizeY != b.sizeY || a.inner != b.inner
        || a.option != b.option || a.corners != b.corners || a.kind != b.kind)
        return false;
    for (int c = 0; c < DinamicChannelCount; ++c) {
        const DinamicChannelBars &x = a.channels[c], &y = b.channels[c];
        if (x.on != y.on || x.speed != y.speed || x.lower != y.lower || x.upper != y.upper)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < size_t(EffectFileSize))
        return 0; // the window refuses it before decoding
    uint8_t block[EffectFileSize];
    std::memcpy(block, data, sizeof(block)); // the bytes after the 256th are never read
    const EffectSetup setup = DecodeEffectSetup(block);
    for (int32_t v : {setup.density, setup.sizeX, setup.sizeY, setup.inner, setup.option, setup.corners, setup.kind})
        FUZZ_CHECK(v >= 0 && v <= 255);

    // Saved into a block that holds the same other bytes, the set-up reads back the same.
    uint8_t saved[EffectFileSize];
    std::memcpy(saved, block, sizeof(saved));
    EncodeEffectSetup(setup, saved);
    FUZZ_CHECK(SameSetup(DecodeEffectSetup(saved), setup));
    // A loaded set-up saves unchanged, but for the on bytes of the five channels
    // (110 .. 114): only 1 is on, and a save writes 1 or 0.
    uint8_t expected[EffectFileSize];
    std::memcpy(expected, block, sizeof(expected));
    for (int i = 110; i < 115; ++i)
        expected[i] = block[i] == 1 ? 1 : 0;
    FUZZ_CHECK(std::memcmp(saved, expected, sizeof(saved)) == 0);

    // The channels move their slots by one a due tick, from where the bars put them.
    ResetDinamicFigura();
    const int32_t start[DinamicChannelCount] = {setup.sizeX, setup.sizeY, setup.inner, setup.corners, setup.option};
    for (int c = 0; c < DinamicChannelCount; ++c)
        SettingsBlock[DinamicChannelSlot[c]] = start[c];
    const int ticks = 1 + data[255] % 64;
    for (int t = 0; t < ticks; ++t) {
        int32_t before[DinamicChannelCount];
        for (int c = 0; c < DinamicChannelCount; ++c)
            before[c] = SettingsBlock[DinamicChannelSlot[c]];
        StepDinamicChannels(setup.channels);
        CountDownDinamicChannels(setup.channels);
        for (int c = 0; c < DinamicChannelCount; ++c) {
            const int64_t moved = int64_t(SettingsBlock[DinamicChannelSlot[c]]) - before[c];
            FUZZ_CHECK(moved >= -1 && moved <= 1);
            FUZZ_CHECK(setup.channels[c].on || moved == 0);
        }
    }
    return 0;
}
