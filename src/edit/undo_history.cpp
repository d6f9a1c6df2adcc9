/*
 * Records what a command is about to overwrite and exchanges it with the store on undo and redo.
 * The outermost open starts a Step or continues the newest, the cover calls copy parts into it
 * through current_, and close drops it or files it in done_. undo and redo share apply, since a
 * swap is its own inverse, and move the step between done_ and undone_. A cover has to come before
 * the command writes, because it copies the store as it stands at that moment.
 */
#include "edit/undo_history.h"

#include "core/lasting_owners.h"

#include <algorithm>
#include <cstring>

// takeBlock computes addresses in UndoTape from a place number without a bounds check and relies
// on this size.
static_assert(UndoSlotCount >= KadrCount * KadrSlotCount, "UndoTape holds a copy of every frame");

namespace {
constexpr int NoRoom = -1;

// Whether any of n words (a multiple of 8) is not zero.
bool AnyNonZero(const uint32_t* p, size_t n)
{
    // Each pass takes 32 bytes, which is why n must be a multiple of 8: any other count would read
    // past the end. There is no early exit, so the cost is the same for any content.
    uint64_t a = 0, b = 0, c = 0, d = 0;
    for (size_t i = 0; i < n; i += 8) {
        uint64_t v[4];
        std::memcpy(v, p + i, sizeof v);
        a |= v[0];
        b |= v[1];
        c |= v[2];
        d |= v[3];
    }
    return (a | b | c | d) != 0;
}

// Copies n words and tells whether any of them is not zero; the check reads the
// copy while it is still in the cache.
bool CopyNonZero(uint32_t* to, const uint32_t* from, size_t n)
{
    std::memcpy(to, from, n * sizeof(uint32_t));
    return AnyNonZero(to, n);
}

bool AllZero(const uint32_t* p, size_t n) { return !AnyNonZero(p, n); }

// Exchanges n words of a and b through a small buffer, as block copies.
void SwapWords(uint32_t* a, uint32_t* b, size_t n)
{
    // The stack buffer holds 1024 words, so 4096 slots take four rounds; std::min shortens the
    // last round when n is not a multiple.
    constexpr size_t Chunk = 1024;
    uint32_t held[Chunk];
    for (size_t i = 0; i < n; i += Chunk) {
        const size_t bytes = std::min(Chunk, n - i) * sizeof(uint32_t);
        std::memcpy(held, a + i, bytes);
        std::memcpy(a + i, b + i, bytes);
        std::memcpy(b + i, held, bytes);
    }
}

uint32_t* SlotsOf(int k) { return reinterpret_cast<uint32_t*>(Kadr(k)); }
} // namespace

// One frame's copy: its slots and attributes, in the room or on the heap.
struct UndoHistory::Block {
    // A null slots pointer stands for a frame of zeros, and apply depends on that meaning when it
    // clears the frame.
    uint32_t* slots = nullptr; // nullptr: no copy (the frame was all zeros)
    PointAttr* attrs = nullptr;
    int room = NoRoom;         // its place in UndoTape / UndoAttr, or NoRoom for a heap copy
    explicit operator bool() const { return slots != nullptr; }
};

struct UndoHistory::Kept {
    int k;
    Block block;
};

// A Block has no destructor that frees its memory, so a Step has to go through dropStep;
// destroying it directly would lose heap copies and places in the room.
struct UndoHistory::Step {
    const char* name;
    int mergeKey;
    int32_t last;
    int32_t current;
    std::vector<Kept> kadrs;
    // One bit per frame: a second cover must not copy again, as the command may already have
    // changed the frame.
    std::bitset<KadrCount> covered;
    std::unique_ptr<std::array<int32_t, SettingsSlotCount>> settings;
    std::unique_ptr<std::array<int32_t, TapeSpareSlots>> spare;
    std::vector<std::pair<const void*, std::unique_ptr<UndoKept>>> kept;
    size_t bytes = 0;
    bool compared = false;
};

UndoHistory::UndoHistory()
{
    // The list never holds more than KadrCount places, so giveBack can push without allocating.
    freeRoom_.reserve(KadrCount);
    for (int i = KadrCount - 1; i >= 0; --i)
        freeRoom_.push_back(i); // place 0 first
}

UndoHistory::~UndoHistory()
{
    // At the process's end whoever listens may already be gone (the document
    // is destroyed before the history it made): the last clear tells nobody.
    changed = nullptr;
    // Still needed here, because heap copies are freed only by giveBack.
    clear();
}

UndoHistory::Block UndoHistory::takeBlock()
{
    Block b;
    if (!freeRoom_.empty()) {
        b.room = freeRoom_.back();
        freeRoom_.pop_back();
        // Place 3, for example, starts at word 3 * 4096 = 12288.
        b.slots = reinterpret_cast<uint32_t*>(UndoTape) + size_t(b.room) * KadrSlotCount;
        b.attrs = UndoAttr + size_t(b.room) * KadrAttrCount;
    } else {
        // Default-initialised: every word is written before it is read.
        b.slots = new uint32_t[KadrSlotCount];
        b.attrs = new PointAttr[KadrAttrCount];
    }
    return b;
}

void UndoHistory::giveBack(Block& b)
{
    if (!b)
        return;
    if (b.room != NoRoom) {
        freeRoom_.push_back(b.room);
    } else {
        delete[] b.slots;
        delete[] b.attrs;
    }
    // Emptying the block makes a second giveBack of it do nothing.
    b = Block{};
}

void UndoHistory::copy(int k, Block& into)
{
    into = takeBlock();
    std::memcpy(into.slots, SlotsOf(k), KadrSlotCount * sizeof(int32_t));
    std::memcpy(into.attrs, KadrAttr(k), KadrAttrCount * sizeof(PointAttr));
}

bool UndoHistory::capture(int k, Block& into)
{
    Block b = takeBlock();
    const bool slots = CopyNonZero(b.slots, SlotsOf(k), KadrSlotCount);
    const bool attrs = CopyNonZero(b.attrs, KadrAttr(k), KadrAttrCount);
    // Slots and attributes must both be zero: a frame with zero points but set attributes keeps
    // its full copy. On false, into is not written, so callers pass an empty block.
    if (!slots && !attrs) {
        giveBack(b);
        return false;
    }
    into = b;
    return true;
}

void UndoHistory::open(const char* name, int mergeKey)
{
    // open and close both skip depth_ while quiet, so a Quiet has to enclose whole open and close
    // pairs, or the count ends up unbalanced.
    if (quiet_ > 0)
        return;
    if (depth_++ > 0)
        return;
    lastAppliedSettings_ = false;
    // Continuing leaves open_ null, which is how close recognises the case. The step keeps its
    // first name, LastKadr and CurrentKadr, so undo returns to the state before the first of the
    // merged commands.
    if (mergeKey != 0 && !sealed_ && undone_.empty() && !done_.empty() && done_.back()->mergeKey == mergeKey) {
        current_ = done_.back().get();
        // Taken out here because close measures the step again and adds its new size.
        bytes_ -= current_->bytes;
        return;
    }
    open_ = std::make_unique<Step>();
    open_->name = name;
    open_->mergeKey = mergeKey;
    open_->last = LastKadr;
    open_->current = CurrentKadr;
    current_ = open_.get();
}

void UndoHistory::coverKadrs(int64_t first, int64_t last)
{
    if (quiet_ > 0 || !current_)
        return;
    // Bounded in 64 bits before the narrowing to int, so -5 .. 2000 becomes 0 .. 999 and a range
    // wholly outside leaves the loop empty.
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, MaxKadrIndex);
    for (int k = int(first); k <= last; ++k) {
        if (current_->covered[size_t(k)])
            continue;
        current_->covered[size_t(k)] = true;
        Kept kept{k, {}};
        if (first == last)
            copy(k, kept.block); // one frame is kept as it is: no pass to look for zeros
        else
            capture(k, kept.block);
        current_->kadrs.push_back(kept);
    }
}

void UndoHistory::coverSpare()
{
    if (quiet_ > 0 || !current_ || current_->spare)
        return;
    current_->spare = std::make_unique<std::array<int32_t, TapeSpareSlots>>();
    std::copy_n(Tape + KadrBase(KadrCount), TapeSpareSlots, current_->spare->begin());
}

void UndoHistory::coverSettings()
{
    if (quiet_ > 0 || !current_ || current_->settings)
        return;
    current_->settings = std::make_unique<std::array<int32_t, SettingsSlotCount>>();
    std::copy_n(SettingsBlock, SettingsSlotCount, current_->settings->begin());
}

void UndoHistory::coverKept(const void* owner, const std::function<std::unique_ptr<UndoKept>()>& keep)
{
    if (quiet_ > 0 || !current_)
        return;
    for (const auto& k : current_->kept)
        if (k.first == owner)
            return;
    // keep runs only for an owner not yet in the step, and at once, so it must see the owner's
    // state before the change.
    current_->kept.emplace_back(owner, keep());
}

void UndoHistory::compareKadrs()
{
    if (quiet_ == 0 && current_)
        current_->compared = true;
}

bool UndoHistory::unchanged(const Step& s) const
{
    // The cheap checks come first and the frame compare last. CurrentKadr is not compared, so
    // moving to another frame alone makes no step.
    if (s.last != LastKadr)
        return false;
    if (s.settings && !std::equal(s.settings->begin(), s.settings->end(), SettingsBlock))
        return false;
    if (s.spare && !std::equal(s.spare->begin(), s.spare->end(), Tape + KadrBase(KadrCount)))
        return false;
    for (const auto& k : s.kept)
        if (!k.second->unchanged())
            return false;
    if (s.kadrs.empty())
        return true;
    // Without a merge key or compareKadrs, naming a frame already counts as a change.
    if (s.mergeKey == 0 && !s.compared)
        return false;
    for (const Kept& kept : s.kadrs) {
        const Block& b = kept.block;
        // A kept copy is compared byte for byte; a mark matches only while the live frame is still
        // all zeros.
        const bool same = b ? std::memcmp(b.slots, Kadr(kept.k), KadrSlotCount * sizeof(int32_t)) == 0
                                  && std::memcmp(b.attrs, KadrAttr(kept.k), KadrAttrCount * sizeof(PointAttr)) == 0
                            : AllZero(SlotsOf(kept.k), KadrSlotCount) && AllZero(KadrAttr(kept.k), KadrAttrCount);
        if (!same)
            return false;
    }
    return true;
}

size_t UndoHistory::stepBytes(const Step& s) const
{
    size_t n = sizeof(Step) + s.kadrs.capacity() * sizeof(Kept);
    // A zero mark costs only its Kept entry, already counted through the capacity.
    for (const Kept& kept : s.kadrs)
        n += kept.block ? KadrBytes : 0;
    if (s.settings)
        n += sizeof *s.settings;
    if (s.spare)
        n += sizeof *s.spare;
    for (const auto& k : s.kept)
        n += k.second->bytes();
    return n;
}

void UndoHistory::close()
{
    if (quiet_ > 0 || depth_ == 0)
        return;
    if (--depth_ > 0)
        return;
    Step* s = current_;
    current_ = nullptr;
    if (!open_) { // a continued step
        // A bar dragged back to its starting value leaves nothing to undo, so the step goes.
        // Sealing keeps the next command with the same key from continuing the step before it.
        if (unchanged(*s)) {
            dropStep(done_.back());
            done_.pop_back();
            sealed_ = true;
        } else {
            s->bytes = stepBytes(*s);
            bytes_ += s->bytes;
        }
        notify();
        return;
    }
    // Checked before undone_ is emptied, so a command that changed nothing leaves redo available.
    if (unchanged(*s)) {
        dropStep(open_);
        return;
    }
    for (auto& u : undone_)
        dropStep(u);
    undone_.clear();
    open_->bytes = stepBytes(*open_);
    bytes_ += open_->bytes;
    done_.push_back(std::move(open_));
    sealed_ = false;
    trim();
    notify();
}

void UndoHistory::dropStep(std::unique_ptr<Step>& s)
{
    if (!s)
        return;
    for (Kept& kept : s->kadrs)
        giveBack(kept.block);
    s.reset();
}

void UndoHistory::trim()
{
    size_t drop = 0;
    while (done_.size() - drop > size_t(MaxSteps)
           || (bytes_ > ByteBudget && done_.size() - drop > 1)) {
        // The size is read before dropStep destroys the step. Dropped entries stay as null
        // pointers until the single erase below, with drop counting them.
        bytes_ -= done_[drop]->bytes;
        dropStep(done_[drop]);
        ++drop;
    }
    done_.erase(done_.begin(), done_.begin() + std::ptrdiff_t(drop));
}

void UndoHistory::apply(Step& s)
{
    bytes_ -= s.bytes;
    // Start values of an empty range, first 1000 and last -1, which remain when the step holds no
    // frames.
    lastAppliedFirst_ = KadrCount;
    lastAppliedLast_ = -1;
    for (Kept& kept : s.kadrs) {
        const int k = kept.k;
        lastAppliedFirst_ = std::min(lastAppliedFirst_, k);
        lastAppliedLast_ = std::max(lastAppliedLast_, k);
        if (kept.block) {
            SwapWords(kept.block.slots, SlotsOf(k), KadrSlotCount);
            SwapWords(kept.block.attrs, KadrAttr(k), KadrAttrCount);
        } else {
            // The capture must precede the fills, or the newer bytes would be lost. If it finds
            // zeros the block stays a mark; otherwise the next apply takes the swap branch.
            capture(k, kept.block); // the newer bytes, unless they are zeros too
            std::fill_n(Kadr(k), KadrSlotCount, 0);
            std::fill_n(KadrAttr(k), KadrAttrCount, 0);
        }
    }
    if (s.settings)
        std::swap_ranges(s.settings->begin(), s.settings->end(), SettingsBlock);
    if (s.spare)
        std::swap_ranges(s.spare->begin(), s.spare->end(), Tape + KadrBase(KadrCount));
    std::swap(s.last, LastKadr);
    std::swap(s.current, CurrentKadr);
    for (auto& k : s.kept)
        k.second->swap();
    // Measured again, since a mark may have become a full copy.
    s.bytes = stepBytes(s);
    bytes_ += s.bytes;
    lastAppliedSettings_ = s.settings != nullptr;
    ++appliedSteps_;
    sealed_ = true;
}

bool UndoHistory::undo()
{
    // Refused inside an open step: current_ may point at the newest step, and the command's covers
    // belong to the store as it is now.
    if (done_.empty() || depth_ > 0)
        return false;
    apply(*done_.back());
    undone_.push_back(std::move(done_.back()));
    done_.pop_back();
    notify();
    return true;
}

bool UndoHistory::redo()
{
    if (undone_.empty() || depth_ > 0)
        return false;
    apply(*undone_.back());
    done_.push_back(std::move(undone_.back()));
    undone_.pop_back();
    notify();
    return true;
}

const char* UndoHistory::undoName() const { return done_.empty() ? nullptr : done_.back()->name; }
const char* UndoHistory::redoName() const { return undone_.empty() ? nullptr : undone_.back()->name; }

void UndoHistory::clear()
{
    for (auto& s : done_)
        dropStep(s);
    for (auto& s : undone_)
        dropStep(s);
    // A step still being recorded is discarded too; with depth_ at 0, its later close returns
    // without effect.
    dropStep(open_);
    done_.clear();
    undone_.clear();
    current_ = nullptr;
    depth_ = 0;
    bytes_ = 0;
    sealed_ = true;
    lastAppliedSettings_ = false;
    notify();
}

void UndoHistory::notify()
{
    if (changed)
        changed();
}

UndoHistory& ShowHistory()
{
    // Built on the first call, so static objects in other sources can use it whatever their
    // initialisation order.
    static UndoHistory history;
    return history;
}

void ResetUndoHistory()
{
    // Detached first, so that the clear does not call the listener.
    ShowHistory().changed = nullptr;
    ShowHistory().clear();
}

namespace {
const LastingOwner registered("undo history", ResetUndoHistory);
} // namespace
