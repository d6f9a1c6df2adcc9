// The whole-frame commands, the frame clipboard and the strip's commands; each
// one that changes the show is one step of the undo history.
//
// Frames stay inside the store (0 .. 999): insertion and duplication are refused
// when the show already reaches the last frame of the store (nothing changes), a
// frame that an insertion would push past the store is one past the show's end
// and is dropped, and the commands that address a single frame do nothing when
// that frame lies outside the store.
#include "core/store.h"
#include "document/command_list.h"
#include "document/frame_command_args.h"
#include "document/range_fields.h"
#include "document/show_document.h"
#include "edit/frame_ops.h"
#include "edit/undo_history.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace {
constexpr bool InStore(int64_t k) { return k >= 0 && k <= MaxKadrIndex; }

// The show's last frame raised to the current one, kept inside the store.
void RaiseLastToCurrent()
{
    if (CurrentKadr > LastKadr)
        LastKadr = ClampKadr(CurrentKadr);
}

// The show's last frame raised to frame k (k is in the store).
void RaiseLastTo(int64_t k)
{
    if (k > LastKadr)
        LastKadr = int32_t(k);
}

bool Copy(const CommandArgs& args)
{
    const int64_t k = FrameArg(args);
    if (!InStore(k))
        return false;
    const StoreEnds ends = StoreEnds::now();
    RaiseLastToCurrent();
    KadrToClipboard(int(k));
    Document().setClipboardSource(int(k));
    ends.noteMoves();
    return true;
}

bool Paste(const CommandArgs& args)
{
    const int64_t k = FrameArg(args);
    if (!InStore(k))
        return false;
    const StoreEnds ends = StoreEnds::now();
    UndoStep step(QT_TRANSLATE_NOOP("TBaseForm", "Заменить"));
    step.kadr(k);
    RaiseLastToCurrent();
    ClipboardToKadr(int(k));
    Document().noteKadrs(k, k);
    ends.noteMoves();
    return true;
}

bool PasteInsert(const CommandArgs& args)
{
    const int64_t k = FrameArg(args);
    // The show, raised to the frame, must have room for one more frame.
    if (k < 0 || std::max<int64_t>(LastKadr, k) >= MaxKadrIndex)
        return false;
    const StoreEnds ends = StoreEnds::now();
    UndoStep step(QT_TRANSLATE_NOOP("TBaseForm", "Вставить"));
    RaiseLastTo(k);
    ++LastKadr;
    step.kadrs(k, int64_t(LastKadr) + 1); // frames k .. L move up by one
    MoveKadrsUp(int(k), LastKadr);
    ClipboardToKadr(int(k));
    Document().noteKadrs(k, int64_t(LastKadr) + 1);
    ends.noteMoves();
    return true;
}

bool Duplicate(const CommandArgs& args)
{
    const int64_t k = FrameArg(args);
    // Both the show and the copy of the frame must stay inside the store.
    if (k < 0 || LastKadr >= MaxKadrIndex || k >= MaxKadrIndex)
        return false;
    const StoreEnds ends = StoreEnds::now();
    UndoStep step(QT_TRANSLATE_NOOP("TBaseForm", "Дублировать кадр"));
    ++LastKadr;
    step.kadrs(k, int64_t(LastKadr) + 1); // frames k .. L move up by one
    MoveKadrsUp(int(k), LastKadr);
    CurrentKadr = int32_t(k) + 1; // the copy
    Document().noteKadrs(k, int64_t(LastKadr) + 1);
    ends.noteMoves();
    return true;
}

// Frames k + 1 .. L move down onto k .. L - 1; the current frame stays inside the show.
void RemoveKadr(UndoStep& step, int64_t k)
{
    step.kadrs(k, LastKadr);
    Document().noteKadrs(k, LastKadr);
    MoveKadrsDown(int(k), LastKadr);
    --LastKadr;
    if (CurrentKadr > LastKadr)
        CurrentKadr = LastKadr;
}

bool Cut(const CommandArgs& args)
{
    const int64_t k = FrameArg(args);
    if (!InStore(k))
        return false;
    const StoreEnds ends = StoreEnds::now();
    UndoStep step(QT_TRANSLATE_NOOP("TBaseForm", "Вырезать"));
    RaiseLastTo(k);
    KadrToClipboard(int(k));
    Document().setClipboardFilled();
    if (k > 1) // the first two frames are copied but never removed
        RemoveKadr(step, k);
    ends.noteMoves();
    return true;
}

bool Clear(const CommandArgs& args)
{
    const int64_t k = FrameArg(args);
    if (!InStore(k))
        return false;
    const StoreEnds ends = StoreEnds::now();
    UndoStep step(QT_TRANSLATE_NOOP("TBaseForm", "Очистить"));
    step.kadr(k);
    RaiseLastTo(k);
    ClearKadrPoints(int(k));
    Document().noteKadrs(k, k);
    ends.noteMoves();
    return true;
}

bool Delete(const CommandArgs& args)
{
    const int64_t k = FrameArg(args);
    if (LastKadr < 1 || !InStore(k))
        return false; // a show of one frame keeps it
    const StoreEnds ends = StoreEnds::now();
    UndoStep step(QT_TRANSLATE_NOOP("TBaseForm", "Удалить"));
    RaiseLastTo(k);
    RemoveKadr(step, k);
    TapeToMade(CurrentKadr);
    ends.noteMoves();
    return true;
}

bool ClearBeyondLast(const CommandArgs&)
{
    const StoreEnds ends = StoreEnds::now();
    UndoStep step(QT_TRANSLATE_NOOP("TBaseForm", "Очистить всю ленту дальше последнего кадра "));
    RaiseLastToCurrent();
    step.kadrs(int64_t(LastKadr) + 1, MaxKadrIndex).spare();
    Document().noteKadrs(int64_t(LastKadr) + 1, MaxKadrIndex);
    ClearBeyondLastKadr();
    ends.noteMoves();
    return true;
}

// ----- the strip -----

// The frame becomes the current one (inside the store) and the working frame.
bool Select(const CommandArgs& args)
{
    const std::optional<int64_t> k = WholeArg(args, 0);
    if (!k)
        return false;
    CurrentKadr = ClampKadr(*k);
    TapeToMade(CurrentKadr);
    Document().note(ShowPart::Current); // the working frame was reloaded
    return true;
}

bool SetLast(const CommandArgs& args)
{
    const StoreEnds ends = StoreEnds::now();
    UndoStep step(QT_TRANSLATE_NOOP("TBaseForm", "Установить последний кадр "));
    LastKadr = ClampKadr(FrameArg(args));
    ends.noteMoves();
    return true;
}

bool ToFrame(int32_t k)
{
    CurrentKadr = k;
    Document().note(ShowPart::Current);
    return true;
}

bool Mark(RangeField field, const CommandArgs& args)
{
    MarkRangeField(field, FrameArg(args));
    return true;
}
} // namespace

std::optional<int64_t> WholeArg(const CommandArgs& args, int i)
{
    if (i >= args.size())
        return std::nullopt;
    const QVariant& a = args.at(i);
    if (a.typeId() == QMetaType::Double || a.typeId() == QMetaType::Float) {
        const double d = a.toDouble(); // a fraction or an infinity names no frame
        if (!std::isfinite(d) || d != std::trunc(d) || std::abs(d) > 1e15)
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong v = a.toLongLong(&ok);
    return ok ? std::optional<int64_t>(v) : std::nullopt;
}

int64_t FrameArg(const CommandArgs& args, int i)
{
    if (i >= args.size())
        return CurrentKadr;
    // An argument that is no whole number names no frame of the store: the command refuses.
    return WholeArg(args, i).value_or(-1);
}

StoreEnds StoreEnds::now()
{
    return {LastKadr, CurrentKadr};
}

void StoreEnds::noteMoves() const
{
    if (LastKadr != last)
        Document().noteKadrs(std::min(last, LastKadr), std::max(last, LastKadr));
    if (CurrentKadr != current)
        Document().note(ShowPart::Current);
}

void RegisterFrameCommands(CommandTable& table)
{
    const auto clipboardFilled = [] { return Document().clipboardFilled(); };
    table.setRun(QStringLiteral("frame.copy"), Copy);
    table.setRun(QStringLiteral("frame.cut"), Cut);
    table.setRun(QStringLiteral("frame.paste"), Paste, clipboardFilled);
    table.setRun(QStringLiteral("frame.pasteInsert"), PasteInsert, clipboardFilled);
    table.setRun(QStringLiteral("frame.clear"), Clear);
    table.setRun(QStringLiteral("frame.delete"), Delete);
    table.setRun(QStringLiteral("frame.duplicate"), Duplicate);
    table.setRun(QStringLiteral("show.clearBeyondLast"), ClearBeyondLast);

    Command select;
    select.id = QStringLiteral("frame.select");
    select.run = Select;
    table.add(std::move(select));
    table.setRun(QStringLiteral("strip.toFirst"), [](const CommandArgs&) { return ToFrame(0); });
    table.setRun(QStringLiteral("strip.toLast"), [](const CommandArgs&) { return ToFrame(LastKadr); });
    table.setRun(QStringLiteral("strip.setLast"), SetLast);
    table.setRun(QStringLiteral("strip.markStart"), [](const CommandArgs& a) { return Mark(RangeField::Begin, a); });
    table.setRun(QStringLiteral("strip.markFinish"), [](const CommandArgs& a) { return Mark(RangeField::Finish, a); });

    RegisterRangeCommands(table);
}
