/*
 * Holds the cue sheet, fires its pads and tracks which are lit, turning a cue into program
 * commands or a frame range for the player. fire settles toggles and solo groups, has run carry
 * out the cue, and lights the pad only if run accepts it. A release, a solo rival or the end of
 * playing goes through putOut, which stops the pad's frames and gives back saved values. lit_,
 * before_ and framesPad_ share one flat index counted from 0, while callers count from 1.
 */
#include "live/cue_grid.h"

#include "core/lasting_owners.h"
#include "document/command_table.h"
#include "document/control_bindings.h"
#include "document/show_document.h"
#include "edit/undo_history.h"
#include "core/store.h"
#include "timeline/show_player.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

const Cue* CueSheet::pad(int64_t page, int64_t padNumber) const
{
    if (!IsCuePad(page, padNumber))
        return nullptr;
    // Page 2, pad 3 is pages[1].pads[2]. The check has to come first, as page 0 would wrap to a
    // huge size_t.
    return &pages[size_t(page - 1)].pads[size_t(padNumber - 1)];
}

Cue* CueSheet::pad(int64_t page, int64_t padNumber)
{
    // as_const picks the const overload; without it this would call itself without end.
    return const_cast<Cue*>(std::as_const(*this).pad(page, padNumber));
}

bool IsCuePad(int64_t page, int64_t pad)
{
    return page >= 1 && page <= CuePageCount && pad >= 1 && pad <= CuePadCount;
}

QString CueCaption(const Cue& cue)
{
    if (!cue.name.isEmpty())
        return cue.name;
    switch (cue.kind) {
    case CueKind::Empty:
        return {};
    case CueKind::Frames:
        // Frames are stored from 0 and shown from 1, so firstKadr 0 and lastKadr 9 read 1-10.
        return QStringLiteral("%1-%2").arg(cue.firstKadr + 1).arg(cue.lastKadr + 1);
    case CueKind::ShowFile:
    case CueKind::FrameFile:
    case CueKind::FigureSetup:
        return QFileInfo(cue.file).completeBaseName();
    case CueKind::EffectPreset:
        return QCoreApplication::translate("CueGrid", "Эффект");
    case CueKind::TimelineSection:
        return QStringLiteral("%1-%2 s").arg(cue.fromSeconds).arg(cue.toSeconds);
    case CueKind::Command:
        return cue.command;
    }
    return {};
}

CueGrid::CueGrid() = default;

bool CueGrid::setCue(int page, int pad, const Cue& cue, const char* stepName)
{
    Cue* at = sheet_.pad(page, pad);
    // An equal cue stops here, so storing a pad unchanged adds no undo step.
    if (!at || *at == cue)
        return false;
    {
        UndoStep step(stepName);
        step.value(sheet_, [this] { Q_EMIT sheetChanged(); });
        *at = cue;
    }
    Q_EMIT sheetChanged();
    return true;
}

void CueGrid::setSheet(const CueSheet& sheet, const char* stepName)
{
    {
        UndoStep step(stepName);
        step.value(sheet_, [this] { Q_EMIT sheetChanged(); });
        sheet_ = sheet;
    }
    Q_EMIT sheetChanged();
}

bool CueGrid::fire(int page, int pad, int velocity)
{
    const Cue* cue = sheet_.pad(page, pad);
    if (!cue || cue->empty())
        return false;
    if (velocity <= 0)
        return release(page, pad);
    const int i = index(page, pad);
    if (cue->mode == PadMode::Toggle && lit_[size_t(i)]) {
        putOut(page, pad);
        return true;
    }
    // The others go out before this cue runs, since putting out a frames pad stops the player and
    // would cut off frames started here. A solo pad in group 0 puts nothing else out.
    if (cue->mode == PadMode::Solo && cue->group > 0) {
        for (int p = 1; p <= CuePageCount; ++p)
            for (int n = 1; n <= CuePadCount; ++n) {
                const Cue* other = sheet_.pad(p, n);
                if ((p != page || n != pad) && lit_[size_t(index(p, n))] && other->mode == PadMode::Solo
                    && other->group == cue->group)
                    putOut(p, n);
            }
    }
    // Saved only while the pad is unlit: a repeated fire during the hold would read the preset's
    // own values, and the release would give those back.
    if (cue->kind == CueKind::EffectPreset && cue->mode == PadMode::Flash && !lit_[size_t(i)]) {
        std::vector<PresetValue> before;
        for (const PresetValue& v : cue->preset) {
            const int b = BindingOfCommand(v.command);
            if (b >= 0)
                before.push_back({v.command, Bound().value(b)});
        }
        before_[size_t(i)] = std::move(before);
    }
    const Cue copy = *cue; // what it runs may replace the sheet (an opened show's cues)
    if (!run(copy, page, pad))
        return false;
    // Tested again after run, because restarting this pad's own frames can put it out through the
    // player's signal.
    if (!lit_[size_t(i)]) {
        lit_[size_t(i)] = true;
        Q_EMIT padLit(page, pad, true);
    }
    return true;
}

bool CueGrid::release(int page, int pad)
{
    const Cue* cue = sheet_.pad(page, pad);
    if (!cue || cue->mode != PadMode::Flash || !lit_[size_t(index(page, pad))])
        return false;
    putOut(page, pad);
    return true;
}

void CueGrid::putOut(int page, int pad)
{
    const int i = index(page, pad);
    lit_[size_t(i)] = false;
    // framesPad_ is cleared before stop, so the handler in followPlayer finds no pad and does not
    // come back here.
    if (framesPad_ == i) {
        framesPad_ = -1; // its frames stop with it
        Player().stop();
    }
    // Taken out of the slot before the commands run, so the values go back once. Only a flash fire
    // fills the slot; a preset fired by a toggle or solo pad stays in force.
    std::vector<PresetValue> before = std::move(before_[size_t(i)]);
    before_[size_t(i)].clear();
    for (const PresetValue& v : before)
        Commands().run(v.command, {v.value});
    Q_EMIT padLit(page, pad, false);
}

bool CueGrid::lit(int page, int pad) const
{
    return IsCuePad(page, pad) && lit_[size_t(index(page, pad))];
}

std::vector<std::pair<int, int>> CueGrid::litPads() const
{
    std::vector<std::pair<int, int>> out;
    for (int p = 1; p <= CuePageCount; ++p)
        for (int n = 1; n <= CuePadCount; ++n)
            if (lit_[size_t(index(p, n))])
                out.emplace_back(p, n);
    return out;
}

// The pad whose frames play goes out when the playing ends (its range's end,
// "Стоп", another playback).
void CueGrid::followPlayer()
{
    if (followingPlayer_)
        return;
    followingPlayer_ = true;
    connect(&Player(), &ShowPlayer::playingChanged, this, [this](bool playing) {
        if (playing || framesPad_ < 0)
            return;
        const int i = framesPad_;
        framesPad_ = -1;
        // Turns the flat index back into page and pad: 70 gives page 70 / 64 + 1 = 2 and pad 70 %
        // 64 + 1 = 7. framesPad_ is already -1, so putOut does not stop a playback that has just
        // taken over.
        if (lit_[size_t(i)])
            putOut(i / CuePadCount + 1, i % CuePadCount + 1);
    });
}

bool CueGrid::run(const Cue& cue, int page, int pad)
{
    CommandTable& t = Commands();
    switch (cue.kind) {
    case CueKind::Empty:
        return false;
    case CueKind::Frames: {
        if (cue.firstKadr < 0 || cue.firstKadr > LastKadr || cue.lastKadr < cue.firstKadr)
            return false; // frames the show no longer has
        if (cue.speed >= 0)
            t.run(QStringLiteral("playback.speed"), {cue.speed});
        followPlayer();
        Player().playFrames(cue.firstKadr, cue.lastKadr, cue.loop); // a range playing before ends (its pad goes out)
        // Set only after playFrames: the end of an earlier range arrives during that call and must
        // put out the earlier pad, not this one.
        framesPad_ = index(page, pad);
        return true;
    }
    case CueKind::ShowFile:
        return t.run(QStringLiteral("show.open"), {cue.file});
    case CueKind::FrameFile:
        return t.run(QStringLiteral("frame.openInsert"), {cue.file});
    case CueKind::FigureSetup:
        return t.run(QStringLiteral("figure.loadSetup"), {cue.file});
    case CueKind::EffectPreset: {
        bool any = false;
        // run stands left of || so that later values are still sent after one succeeds. One
        // accepted value is enough to light the pad, and an empty preset counts as done.
        for (const PresetValue& v : cue.preset)
            any = t.run(v.command, {v.value}) || any;
        return any || cue.preset.empty();
    }
    case CueKind::TimelineSection:
        // The timeline plays a section when it offers the command; found at run time.
        return t.find(QStringLiteral("timeline.playSection"))
            && t.run(QStringLiteral("timeline.playSection"), {cue.fromSeconds, cue.toSeconds});
    case CueKind::Command:
        // A pad never fires pads (no loops of cues) and never arms the laser:
        // pads fire from outside too, and only the user arms.
        if (cue.command.startsWith(QLatin1String("cue.")) || cue.command == QLatin1String("output.arm"))
            return false;
        return t.run(cue.command, cue.args);
    }
    return false;
}

void CueGrid::setMaster(int master)
{
    master = std::clamp(master, 0, CueMasterMax);
    if (master == master_)
        return;
    master_ = master;
    Q_EMIT masterChanged(master_);
}

void CueGrid::setBlackout(bool on)
{
    if (on == blackout_)
        return;
    blackout_ = on;
    Q_EMIT blackoutChanged(on);
}

void CueGrid::reset()
{
    // Makes no undo step, and drops the saved values instead of sending them back.
    // followingPlayer_ stays set because the connection to the player remains.
    sheet_ = CueSheet{};
    lit_.fill(false);
    for (auto& b : before_)
        b.clear();
    master_ = CueMasterMax;
    blackout_ = false;
    framesPad_ = -1;
    Q_EMIT sheetChanged();
}

CueGrid& Cues()
{
    static CueGrid grid;
    return grid;
}

std::vector<PresetValue> CaptureEffectPreset()
{
    std::vector<PresetValue> preset;
    const auto& bindings = ControlBindings();
    // Walked by index because the row number is also what Bound().value takes.
    for (int i = 0; i < int(bindings.size()); ++i) {
        const ControlBinding& b = bindings[size_t(i)];
        if (b.group == BoundGroup::Effects || b.group == BoundGroup::Beam)
            preset.push_back({QString::fromLatin1(b.command), Bound().value(i)});
    }
    return preset;
}

namespace {
const LastingOwner registered("cue grid", [] { Cues().reset(); });
} // namespace
