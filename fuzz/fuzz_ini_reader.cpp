// The settings-file reader below the window: the bytes applied to a settings
// block of exactly 256 slots, then one effects step on a known figure with
// every mode, beam setting and effect level the file holds.
#include "core/ini_file.h"
#include "core/settings_slots.h"
#include "core/store.h"
#include "output/effects_engine.h"
#include "reader_checks.h"

#include <QByteArray>

#include <algorithm>
#include <memory>

namespace {

void PutKnownFigure()
{
    for (int p = 0; p <= MaxPointIndex; ++p) {
        MadeBuffer[2 * p] = int32_t((p - 1000) * 1000000);
        MadeBuffer[2 * p + 1] = int32_t((p % 37 - 18) * 100000000);
    }
    MadeBuffer[LengSlot] = 1500;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool figure = (PutKnownFigure(), true);
    (void)figure;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    auto settings = std::make_unique<int32_t[]>(IniFileSize);
    std::fill(settings.get(), settings.get() + IniFileSize, -1);
    ApplyIniBytes(bytes, settings.get());
    const int read = int(std::min<size_t>(size, IniFileSize));
    for (int i = 0; i < IniFileSize; ++i)
        FUZZ_CHECK(settings[i] == (i < read ? int32_t(data[i]) : -1)); // a short file keeps the other slots

    // The effect bars stand where the slots put them; the engine starts afresh.
    EffectsInput input;
    ReadEffectSlots(settings.get(), input);
    const auto slot = [&](int s) { return std::max<int32_t>(settings[s], 0); };
    input.moveSpeedX = slot(Slot::MoveSpeedX);
    input.moveSpeedY = slot(Slot::MoveSpeedY);
    input.moveLevelX = slot(Slot::MoveLevelX);
    input.moveLevelY = slot(Slot::MoveLevelY);
    input.rotateSpeed = slot(Slot::RotateSpeed);
    input.rotateSwing = slot(Slot::RotateSwing);
    input.sizeSpeedX = slot(Slot::SizeSpeedX);
    input.sizeLevelX = slot(Slot::SizeLevelX);
    input.sizeSpeedY = slot(Slot::SizeSpeedY);
    input.sizeLevelY = slot(Slot::SizeLevelY);
    ResetEffectsState();
    EffectsStep(input);
    // The effects move points, never the number of points.
    FUZZ_CHECK(UsbBuffer[LengSlot] == MadeBuffer[LengSlot]);
    return 0;
}
