#pragma once
// The show being edited, without a window: what the editor knows about the
// show in the store (Tape, TapeAttr, LastKadr, CurrentKadr and the settings
// block stay the process's global store) — its file and the format Save
// writes, whether it changed since the last Open, New or save, the drawing
// colour, the choices that commands read, the undo history — and the one
// `changed` notification the views follow.
//
// Commands change the store and say what they changed (note); the document
// sends one `changed` when the outermost command ends (a Batch), so a command
// that runs others still makes one redraw.
#include "document/show_changes.h"
#include "core/point_attr.h"
#include "interchange/ilda_model.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class UndoHistory;

// The choices commands read. They are the program's, not the show's: none is
// kept in the settings block or in a show file.
enum class ShowChoice {
    InsertKadr,      // "+ Кадр при вставке": a frame read from a file goes in before the current one
    Repeat,          // "Повтор без конца": playback starts again after the last frame
    SpringCopyGroup, // "К новому Кадру при копировании ": copy range moves to the copy's first frame
};
inline constexpr int ShowChoiceCount = 3;

// The range fields of the tape page as their numbers stand (1-based frame
// numbers, any int a user typed): the range's first and last frame and the
// first frame a range copy writes to.
struct ShowRange {
    int begin = 1;      // "От кадра" (SpinEditCrossBegin)
    int finish = 3;     // "До кадра" (SpinEditCrossFinish)
    int copyTarget = 4; // "B кадр" (SpinEditBegKardCopy)
    bool operator==(const ShowRange&) const = default;
};

class ShowDocument : public QObject {
    Q_OBJECT
public:
    ShowDocument();
    ~ShowDocument() override;

    // ----- The file -----
    // The file the show was opened from or last saved to; empty while none is known.
    const QString& fileName() const { return fileName_; }
    void setFileName(const QString& path);
    // The format Save writes the show in: empty for .alz, else the ILDA format
    // it was opened in or last saved as.
    const std::optional<IldaFormat>& ildaFormat() const { return ildaFormat_; }
    void setIldaFormat(std::optional<IldaFormat> format);

    // ----- Changes to lose -----
    // The show differs from the one of the last Open, New or save (a digest of
    // the store), or came from a recovery copy (markUnsaved). Inside a command,
    // markSaved stands for the show as the command's batch leaves it.
    bool modified() const;
    void markSaved();
    void markUnsaved();

    // ----- Parts of the show kept outside the store -----
    // The timeline and the cue grid live in their own models and go to a
    // project file, not to the show file: each registers a digest of its state
    // here, and modified() also says whether one differs from the digest at
    // the last markSaved or markPartsSaved (an undone edit is no change).
    void addSavedPart(std::function<uint64_t()> digest);
    // A show file was written: the store is saved, the parts stay as they were.
    void markStoreSaved();
    // A project file was written or read: the parts are saved as they are now
    // (also inside a command), the store stays as it was.
    void markPartsSaved();
    // Whether a part differs from its digest at the last save.
    bool partsModified() const;

    // ----- The drawing colour (kept in the program's settings) -----
    PointColour drawingColour() const;
    void setDrawingColour(PointColour colour);

    // ----- Choices -----
    bool choice(ShowChoice c) const { return choices_[size_t(c)]; }
    void setChoice(ShowChoice c, bool on);

    // ----- The range fields (range_fields.h holds their rules) -----
    const ShowRange& range() const { return range_; }
    void setRange(const ShowRange& range);

    // ----- The frame clipboard -----
    // Whether a copy or a cut has filled it since the start (pasting needs that).
    bool clipboardFilled() const { return clipboardFilled_; }
    // The frame the paste hints name: the one last copied (a cut fills the
    // clipboard without renaming it); none before the first copy.
    const std::optional<int>& clipboardSource() const { return clipboardSource_; }
    void setClipboardFilled();
    void setClipboardSource(int k);

    // ----- The undo history of the store -----
    UndoHistory& history();

    // ----- Changes -----
    // Says what a command changed; sent with the outermost Batch's end, or at
    // once when no Batch is open.
    void note(const ShowChanges& what);
    void note(ShowPart part) { note(ShowChanges::of(part)); }
    void noteKadrs(int64_t first, int64_t last) { note(ShowChanges::kadrs(first, last)); }

    // While one lives, notes gather; the outermost end sends them as one.
    class Batch {
    public:
        explicit Batch(ShowDocument& d) : d_(d) { ++d_.batchDepth_; }
        ~Batch() { d_.endBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        ShowDocument& d_;
    };

    // Back to the start: no file, not modified against the empty store, the
    // choices, the range fields and the clipboard state at their defaults (the lasting state of the store itself is
    // ResetLastingState's).
    void reset();

Q_SIGNALS:
    void changed(const ShowChanges& what);

private:
    void endBatch();

    QString fileName_;
    std::optional<IldaFormat> ildaFormat_;
    std::optional<uint64_t> savedDigest_; // none: changed whatever the store holds
    bool savedAtBatchEnd_ = false;        // markSaved inside a batch: the digest is taken at its end
    struct SavedPart {
        std::function<uint64_t()> digest;
        std::optional<uint64_t> saved;
    };
    std::vector<SavedPart> parts_;
    std::array<bool, ShowChoiceCount> choices_{};
    ShowRange range_;
    bool clipboardFilled_ = false;
    std::optional<int> clipboardSource_;
    int batchDepth_ = 0;
    ShowChanges pending_;
};

// The one show of this process (it edits the one global store).
ShowDocument& Document();
