#include "document/show_document.h"

#include "core/drawing_colour.h"
#include "core/lasting_owners.h"
#include "core/show_digest.h"
#include "document/control_bindings.h"
#include "edit/undo_history.h"

namespace {
constexpr std::array<bool, ShowChoiceCount> DefaultChoices = {false, true, true};
} // namespace

ShowDocument::ShowDocument() : choices_(DefaultChoices)
{
    qRegisterMetaType<ShowChanges>();
    history().changed = [this] { note(ShowPart::History); };
}

ShowDocument::~ShowDocument() = default;

void ShowDocument::setFileName(const QString& path)
{
    if (path == fileName_)
        return;
    fileName_ = path;
    note(ShowPart::FileName);
}

void ShowDocument::setIldaFormat(std::optional<IldaFormat> format)
{
    if (format == ildaFormat_)
        return;
    ildaFormat_ = format;
    note(ShowPart::FileName);
}

bool ShowDocument::modified() const
{
    if (!savedAtBatchEnd_ && (!savedDigest_ || *savedDigest_ != ShowDigest()))
        return true;
    return partsModified();
}

bool ShowDocument::partsModified() const
{
    for (const SavedPart& part : parts_)
        if (!part.saved || *part.saved != part.digest())
            return true;
    return false;
}

void ShowDocument::markSaved()
{
    markStoreSaved();
    markPartsSaved();
}

void ShowDocument::markStoreSaved()
{
    // Inside a command the digest is taken when its batch ends, after the views
    // followed the change (the controls may bound a value of the settings block
    // that a file brought): the show as the command leaves it is the saved one.
    if (batchDepth_ > 0)
        savedAtBatchEnd_ = true;
    else
        savedDigest_ = ShowDigest();
    note(ShowPart::Modified);
}

// At once, also inside a command: what a project file holds is the parts as
// they are when it is written or read, whatever the command does after.
void ShowDocument::markPartsSaved()
{
    for (SavedPart& part : parts_)
        part.saved = part.digest();
    note(ShowPart::Modified);
}

void ShowDocument::addSavedPart(std::function<uint64_t()> digest)
{
    const uint64_t now = digest();
    parts_.push_back(SavedPart{std::move(digest), now}); // as it is now: nothing to lose yet
}

void ShowDocument::markUnsaved()
{
    savedAtBatchEnd_ = false;
    savedDigest_.reset();
    for (SavedPart& part : parts_)
        part.saved.reset();
    note(ShowPart::Modified);
}

PointColour ShowDocument::drawingColour() const
{
    return DrawingColour();
}

void ShowDocument::setDrawingColour(PointColour colour)
{
    SetDrawingColour(colour);
    note(ShowPart::Colour);
}

void ShowDocument::setChoice(ShowChoice c, bool on)
{
    if (choices_[size_t(c)] == on)
        return;
    choices_[size_t(c)] = on;
    note(ShowPart::Choices);
}

void ShowDocument::setRange(const ShowRange& range)
{
    if (range == range_)
        return;
    range_ = range;
    note(ShowPart::Range);
}

void ShowDocument::setClipboardFilled()
{
    if (clipboardFilled_)
        return;
    clipboardFilled_ = true;
    note(ShowPart::Clipboard);
}

void ShowDocument::setClipboardSource(int k)
{
    setClipboardFilled();
    if (clipboardSource_ == k)
        return;
    clipboardSource_ = k;
    note(ShowPart::Clipboard);
}

UndoHistory& ShowDocument::history()
{
    return ShowHistory();
}

void ShowDocument::note(const ShowChanges& what)
{
    if (what.empty())
        return;
    if (batchDepth_ > 0) {
        pending_.merge(what);
        return;
    }
    Q_EMIT changed(what);
}

void ShowDocument::endBatch()
{
    if (--batchDepth_ > 0)
        return;
    const ShowChanges what = pending_;
    pending_ = {};
    if (!what.empty())
        Q_EMIT changed(what);
    if (savedAtBatchEnd_) {
        savedAtBatchEnd_ = false;
        savedDigest_ = ShowDigest();
    }
}

void ShowDocument::reset()
{
    fileName_.clear();
    ildaFormat_.reset();
    savedDigest_.reset();
    savedAtBatchEnd_ = false;
    for (SavedPart& part : parts_)
        part.saved = part.digest(); // their owners were reset before: nothing to lose
    choices_ = DefaultChoices;
    range_ = {};
    clipboardFilled_ = false;
    clipboardSource_.reset();
    Bound().reset(); // the controls show their forms again
    pending_ = {};
    history().changed = [this] { note(ShowPart::History); };
    note(ShowChanges::everything());
}

ShowDocument& Document()
{
    static ShowDocument document;
    return document;
}

// After the undo history: the document listens to it again.
namespace {
const LastingOwner registered("show document", [] { Document().reset(); }, ResetStage::Listener);
} // namespace
