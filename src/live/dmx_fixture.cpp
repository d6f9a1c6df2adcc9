/*
 * Turns DMX frames into program commands, one channel per row of the profile, counted from the
 * start address. apply compares each channel with its last value and acts only on a difference, so
 * a steady stream of equal frames runs nothing. The first four channels have their own handling;
 * the rest scale onto the range of a bound control.
 */
#include "live/dmx_fixture.h"

#include "document/command_table.h"
#include "document/control_bindings.h"

#include <QtGlobal>

namespace {
// These are row numbers of the profile below, so its first four rows must keep this order.
enum Offset { Intensity, Blackout, CuePage, Cue, FirstEffect };
} // namespace

const std::vector<DmxFixtureChannel>& DmxFixtureProfile()
{
    static const std::vector<DmxFixtureChannel> profile = {
        {QT_TRANSLATE_NOOP("DmxFixture", "Яркость"), "cue.master"},
        {QT_TRANSLATE_NOOP("DmxFixture", "Затемнение"), "cue.blackout"},
        {QT_TRANSLATE_NOOP("DmxFixture", "Страница пульта"), ""},
        {QT_TRANSLATE_NOOP("DmxFixture", "Кнопка пульта"), "cue.fire"},
        {QT_TRANSLATE_NOOP("DmxFixture", "Скорость вращения"), "effects.rotate.speed"},
        {QT_TRANSLATE_NOOP("DmxFixture", "Движение: уровень X"), "effects.move.levelX"},
        {QT_TRANSLATE_NOOP("DmxFixture", "Движение: уровень Y"), "effects.move.levelY"},
        {QT_TRANSLATE_NOOP("DmxFixture", "Движение: скорость X"), "effects.move.speedX"},
        {QT_TRANSLATE_NOOP("DmxFixture", "Движение: скорость Y"), "effects.move.speedY"},
        {QT_TRANSLATE_NOOP("DmxFixture", "Размер: уровень X"), "effects.size.levelX"},
        {QT_TRANSLATE_NOOP("DmxFixture", "Размер: уровень Y"), "effects.size.levelY"},
        {QT_TRANSLATE_NOOP("DmxFixture", "Луч: положение X"), "beam.posX"},
        {QT_TRANSLATE_NOOP("DmxFixture", "Луч: положение Y"), "beam.posY"},
        {QT_TRANSLATE_NOOP("DmxFixture", "Луч: размер X"), "beam.sizeX"},
        {QT_TRANSLATE_NOOP("DmxFixture", "Луч: размер Y"), "beam.sizeY"},
        {QT_TRANSLATE_NOOP("DmxFixture", "Луч: поворот"), "beam.rotate"},
        {QT_TRANSLATE_NOOP("DmxFixture", "Скорость показа"), "playback.speed"},
    };
    return profile;
}

void DmxFixture::forget()
{
    // With no last values, the next frame counts as new on each channel it covers.
    haveLast_.fill(false);
    page_ = 0;
    pad_ = -1;
}

void DmxFixture::apply(const DmxFrame& frame, Channels channels)
{
    if (!enabled || frame.universe != universe || start < 1 || start > DmxChannels)
        return;
    const auto& profile = DmxFixtureProfile();
    const auto run = [this](const QString& id, const CommandArgs& args) {
        if (!Commands().run(id, args))
            ++refused_;
    };
    const int end = channels == Channels::All ? int(profile.size()) : int(FirstEffect);
    for (int k = 0; k < end; ++k) {
        const int address = start + k; // 1-based
        if (address > DmxChannels || address > frame.count)
            break;
        const int v = frame.data[size_t(address - 1)];
        const bool had = haveLast_[size_t(k)];
        if (had && last_[size_t(k)] == v)
            continue;
        const bool wasOn = had && last_[size_t(k)] >= 128;
        // Stored before the command runs, so a refused command is not tried again until the value
        // changes.
        last_[size_t(k)] = v;
        haveLast_[size_t(k)] = true;
        const QString id = QString::fromLatin1(profile[size_t(k)].command);
        switch (k) {
        // Scales 0 .. 255 to 0 .. 100, rounding to nearest: 128 gives 12927 / 255 = 50 and 255
        // gives 100.
        case Intensity: run(id, {(v * 100 + 127) / 255}); break;
        case Blackout:
            // Sent only when the value crosses 128, or on first sight: 130 to 200 runs nothing.
            if ((v >= 128) != wasOn || !had)
                run(id, {v >= 128});
            break;
        // Only remembered; a page change alone fires nothing. It is handled before the pad
        // channel, so a frame that changes both fires on the new page.
        case CuePage: page_ = v; break;
        case Cue:
            // Releases on the page the pad was fired from, which page_ may have left since.
            if (pad_ >= 0)
                run(QStringLiteral("cue.release"), {padPage_ + 1, pad_ + 1}); // the grid counts from 1
            pad_ = v > 0 ? v - 1 : -1;
            padPage_ = page_;
            if (pad_ >= 0)
                run(id, {page_ + 1, pad_ + 1, 127});
            break;
        default: {
            const int b = BindingOfCommand(id);
            if (b < 0)
                break;
            const ControlBinding& cb = ControlBindings()[size_t(b)];
            // With a range of -100 .. 100, 0 gives -100, 128 gives -100 + 25727 / 255 = 0, and 255
            // gives 100.
            run(id, {cb.min + ((cb.max - cb.min) * v + 127) / 255});
        }
        }
    }
}
