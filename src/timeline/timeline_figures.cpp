/*
 * Draws the figure of a timeline clip at a given animation step. The set-up is loaded once per
 * path, its values are put into the live settings, the dynamic channels are stepped up to the
 * wanted step, and the figure is made in MadeBuffer and copied out. The live state is borrowed for
 * this and put back when draw returns, so nothing else may use it meanwhile. FigureClipToMade then
 * puts the copied result into MadeBuffer on purpose.
 */
#include "timeline/timeline_figures.h"

#include "core/settings_slots.h"
#include "document/control_bindings.h"
#include "figures/figures.h"
#include "timeline/timeline_evaluation.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace {

// The live state a figure is made through, kept and put back around a drawing.
class KeptFigureState {
public:
    // The frame number is clamped and remembered here, so the destructor writes back to the same
    // frame the copy was taken from, even if CurrentKadr changes in between.
    KeptFigureState() : kept_(std::make_unique<Kept>()), kadr_(ClampKadr(CurrentKadr)), cursor_(PointCursor)
    {
        std::memcpy(kept_->settings.data(), SettingsBlock, sizeof(kept_->settings));
        std::memcpy(kept_->made.data(), MadeBuffer, sizeof(kept_->made));
        std::memcpy(kept_->madeAttr.data(), MadeAttr, sizeof(kept_->madeAttr));
        std::memcpy(kept_->kadr.data(), Kadr(kadr_), sizeof(kept_->kadr));
        std::memcpy(kept_->kadrAttr.data(), KadrAttr(kadr_), sizeof(kept_->kadrAttr));
        std::memcpy(kept_->countdown.data(), DinamicCountdown, sizeof(kept_->countdown));
        std::memcpy(kept_->rising.data(), DinamicRising, sizeof(kept_->rising));
    }
    ~KeptFigureState()
    {
        std::memcpy(SettingsBlock, kept_->settings.data(), sizeof(kept_->settings));
        std::memcpy(MadeBuffer, kept_->made.data(), sizeof(kept_->made));
        std::memcpy(MadeAttr, kept_->madeAttr.data(), sizeof(kept_->madeAttr));
        std::memcpy(Kadr(kadr_), kept_->kadr.data(), sizeof(kept_->kadr));
        std::memcpy(KadrAttr(kadr_), kept_->kadrAttr.data(), sizeof(kept_->kadrAttr));
        std::memcpy(DinamicCountdown, kept_->countdown.data(), sizeof(kept_->countdown));
        std::memcpy(DinamicRising, kept_->rising.data(), sizeof(kept_->rising));
        PointCursor = cursor_;
    }
    KeptFigureState(const KeptFigureState&) = delete;
    KeptFigureState& operator=(const KeptFigureState&) = delete;

private:
    struct Kept {
        std::array<int32_t, SettingsSlotCount> settings;
        std::array<int32_t, BufferSlotCount> made;
        std::array<PointAttr, BufferAttrCount> madeAttr;
        std::array<int32_t, KadrSlotCount> kadr;
        std::array<PointAttr, KadrAttrCount> kadrAttr;
        std::array<int32_t, DinamicChannelCount> countdown;
        std::array<uint8_t, DinamicChannelCount> rising;
    };
    // On the heap, since whole point buffers would weigh on the stack.
    std::unique_ptr<Kept> kept_;
    int kadr_;
    int32_t cursor_;
};

// A bar's value into its slot, as the bar puts it there.
void PutBar(const char* control, int32_t value)
{
    const int b = BindingOfControl(QString::fromLatin1(control));
    if (b < 0)
        return;
    const ControlBinding& binding = ControlBindings()[size_t(b)];
    // The same clamp and slotOf as for a lane value, so a set-up's number outside the bar's range
    // ends at its nearest limit.
    if (binding.hasSlot())
        SettingsBlock[binding.slot] = binding.slotOf(std::clamp<int32_t>(value, binding.min, binding.max));
}

} // namespace

bool FigureClipFrames::load(const QString& path)
{
    // A failed path is remembered too: asking again returns false without opening the file. A file
    // changed on disk is read again after forget() or after another path was loaded.
    if (path == path_)
        return setup_.has_value();
    path_ = path;
    setup_.reset();
    // The animation and the drawn step belong to the former path; left standing, they would pass
    // its picture off as the new figure's.
    animation_ = Animation{};
    drawnStep_ = -1;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // One byte more than a set-up is asked for, so a longer file shows up as a wrong size.
    const QByteArray bytes = file.read(EffectFileSize + 1);
    if (bytes.size() != EffectFileSize)
        return false; // a set-up is exactly its block
    const EffectSetup s = DecodeEffectSetup(reinterpret_cast<const uint8_t*>(bytes.constData()));
    if (s.kind < 1 || s.kind > 8)
        return false;
    setup_ = s;
    return true;
}

void FigureClipFrames::forget()
{
    path_.clear();
    setup_.reset();
    animation_ = Animation{};
    drawnStep_ = -1;
}

bool FigureClipFrames::draw(const QString& path, long long step, int32_t* slots, PointAttr* attrs)
{
    if (!load(path))
        return false;
    const EffectSetup& s = *setup_;
    step = std::clamp(step, 0LL, MaxSteps);
    // Answered from the stored copy before any live state is touched, which makes repeated ticks
    // within one step cheap.
    if (step == drawnStep_) {
        std::memcpy(slots, drawnSlots_.data(), KadrSlotCount * sizeof(int32_t));
        std::memcpy(attrs, drawnAttrs_.data(), KadrAttrCount * sizeof(PointAttr));
        return true;
    }
    // From here each return, the failing one included, puts the live state back. The result must
    // therefore be copied out of MadeBuffer before the function ends.
    KeptFigureState kept;
    PutBar("ScrollBarGorzStat", s.sizeX);
    PutBar("ScrollBarVertStat", s.sizeY);
    PutBar("ScrollBarSizeInStat", s.inner);
    PutBar("ScrollBarOptionStat", s.option);
    PutBar("ScrollBarCornerStat", s.corners);
    SettingsBlock[Slot::FigureKind] = s.kind;
    // The animation from the clip's start, or on from the step drawn last.
    if (animation_.step < 0 || step < animation_.step) {
        // Channels can't be stepped backwards, so an earlier step starts over from the slots as
        // they stand after the bars were put. This is why the PutBar calls come first.
        animation_ = Animation{};
        animation_.step = 0;
        for (int c = 0; c < DinamicChannelCount; ++c)
            animation_.slots[c] = SettingsBlock[DinamicChannelSlot[c]];
    }
    // The channels work on the live slots and counters, so the state reached last time is loaded
    // into them, stepped on, and stored again below.
    for (int c = 0; c < DinamicChannelCount; ++c)
        SettingsBlock[DinamicChannelSlot[c]] = animation_.slots[c];
    std::memcpy(DinamicCountdown, animation_.countdown, sizeof(DinamicCountdown));
    std::memcpy(DinamicRising, animation_.rising, sizeof(DinamicRising));
    // Runs just the missing steps: from 3 to 5 it goes round twice, while a restart for step 5
    // goes round five times. The clamp to MaxSteps above bounds the longest run.
    for (; animation_.step < step; ++animation_.step) {
        StepDinamicChannels(s.channels);
        CountDownDinamicChannels(s.channels);
    }
    for (int c = 0; c < DinamicChannelCount; ++c)
        animation_.slots[c] = SettingsBlock[DinamicChannelSlot[c]];
    std::memcpy(animation_.countdown, DinamicCountdown, sizeof(DinamicCountdown));
    std::memcpy(animation_.rising, DinamicRising, sizeof(DinamicRising));

    PointCursor = 0;
    if (!GreateFigureOfKind(s.kind, s.density))
        return false;
    drawnSlots_.assign(MadeBuffer, MadeBuffer + KadrSlotCount);
    drawnAttrs_.assign(MadeAttr, MadeAttr + KadrAttrCount);
    // Set once the figure has been made, so a failed drawing leaves the earlier stored picture and
    // its step matching.
    drawnStep_ = step;
    std::memcpy(slots, MadeBuffer, KadrSlotCount * sizeof(int32_t));
    std::memcpy(attrs, MadeAttr, KadrAttrCount * sizeof(PointAttr));
    return true;
}

bool FigureClipToMade(FigureClipFrames& figures, const Timeline& timeline, const TimelineFrame& frame)
{
    // The frame carries indexes, not pointers, so both are checked against this timeline before
    // use.
    if (frame.source != TimelineFrame::Source::Figure || frame.track < 0 || frame.track >= int(timeline.tracks.size()))
        return false;
    const auto& clips = timeline.tracks[size_t(frame.track)].clips;
    if (frame.clip < 0 || frame.clip >= int(clips.size()))
        return false;
    static int32_t slots[KadrSlotCount];
    static PointAttr attrs[KadrAttrCount];
    if (!figures.draw(clips[size_t(frame.clip)].figurePath, frame.figureStep, slots, attrs))
        return false;
    // This copy has to follow draw, which puts the old MadeBuffer back as it returns. It covers
    // one frame's worth of slots and attributes; on failure the buffer stays as it was.
    std::memcpy(MadeBuffer, slots, sizeof(slots));
    std::memcpy(MadeAttr, attrs, sizeof(attrs));
    return true;
}
