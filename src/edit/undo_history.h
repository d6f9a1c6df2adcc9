#pragma once
// The show's undo history: the steps of the commands that changed the store,
// newest last, and the steps undone since, for redo.
//
// A command opens a step before it changes anything and names the parts of the
// store it is about to change: whole frames (their slots and attributes), the
// spare slots behind frame 999, the settings block. The step copies just those
// parts, each once, the first time it is named; LastKadr and CurrentKadr are
// kept with every step. Undo swaps the kept bytes with the store's, so that the
// step then holds the newer bytes for redo, and redo swaps them back.
//
// In a range of frames, a frame that is all zeros is kept as a mark, not as
// bytes, so that a step over the whole tape of a short show costs the show's
// frames. Frame copies
// live in UndoTape and UndoAttr (room for 1000 frames, never given back) and,
// beyond that, on the heap.
#include "core/store.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Something outside the store that a step keeps (a timeline, a cue grid):
// the kept copy of its state before the command. Undo and redo both swap the
// kept copy with the live state, so the step then holds the other side.
class UndoKept {
public:
    virtual ~UndoKept() = default;
    virtual void swap() = 0;
    virtual size_t bytes() const = 0;
    // Whether the live state is still what was kept (the step is then dropped).
    virtual bool unchanged() const = 0;
};

// Keeps a copyable, comparable value: a copy at cover, a swap on undo and
// redo; `afterSwap` tells its owner (to say what changed).
template <typename T>
class UndoKeptValue final : public UndoKept {
public:
    UndoKeptValue(T& live, std::function<void()> afterSwap = {})
        : live_(live), kept_(live), afterSwap_(std::move(afterSwap)) {}
    void swap() override
    {
        using std::swap;
        swap(live_, kept_);
        if (afterSwap_)
            afterSwap_();
    }
    size_t bytes() const override { return sizeof(T); }
    bool unchanged() const override { return live_ == kept_; }

private:
    T& live_;
    T kept_;
    std::function<void()> afterSwap_;
};

class UndoHistory {
public:
    static constexpr int MaxSteps = 100;
    // Beyond this the oldest steps go first; the newest step always stays.
    static constexpr size_t ByteBudget = size_t(256) << 20;
    // What one kept frame costs: its 4096 slots and 2048 attributes.
    static constexpr size_t KadrBytes = KadrSlotCount * sizeof(int32_t) + KadrAttrCount * sizeof(PointAttr);

    UndoHistory();
    ~UndoHistory();
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;

    // Opens a step; name is the command's text (a literal that outlives the
    // history). Inside an open step it only nests. A non-zero mergeKey equal to
    // the newest step's, with nothing undone or redone since, continues that
    // step: a bar dragged through many values is one step.
    void open(const char* name, int mergeKey = 0);
    // The parts the open step's command will change (nothing while no step is open).
    void coverKadrs(int64_t first, int64_t last); // bounded to frames 0 .. 999
    void coverSpare();
    void coverSettings();
    // A part outside the store; `owner` names it, so one owner is kept once
    // per step (later covers of the same owner are ignored).
    void coverKept(const void* owner, const std::function<std::unique_ptr<UndoKept>()>& keep);
    // The open step's frames are compared at close as well, as for a merge key
    // (a command that found out it changed nothing, such as a refused Open).
    void compareKadrs();
    // The outermost close ends the step. A step that left LastKadr, the
    // settings, the spare slots and its frames as they were is dropped (its
    // frames are compared only for steps with a merge key; other commands that
    // name frames are steps whatever they wrote).
    void close();
    bool isOpen() const { return depth_ > 0; }

    // While one of these lives, open, cover and close do nothing: the window
    // reloads its controls after an undo without making steps of it.
    class Quiet {
    public:
        explicit Quiet(UndoHistory& h) : h_(h) { ++h_.quiet_; }
        ~Quiet() { --h_.quiet_; }
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;

    private:
        UndoHistory& h_;
    };

    bool undo(); // false when there is nothing to undo
    bool redo();
    int undoCount() const { return int(done_.size()); }
    int redoCount() const { return int(undone_.size()); }
    const char* undoName() const; // the step undo would take back; nullptr when none
    const char* redoName() const;
    // Whether the step last undone or redone held the settings block.
    bool lastAppliedSettings() const { return lastAppliedSettings_; }
    // The frames the step last undone or redone held: first .. last (first >
    // last when it held none).
    int lastAppliedFirstKadr() const { return lastAppliedFirst_; }
    int lastAppliedLastKadr() const { return lastAppliedLast_; }
    // How many steps were undone or redone so far: a view that saw another
    // count knows the store took a step's bytes back.
    uint64_t appliedSteps() const { return appliedSteps_; }
    // Bytes the kept steps hold, both sides.
    size_t bytes() const { return bytes_; }
    void clear();

    // Called after each change of what the history holds.
    std::function<void()> changed;

private:
    struct Block;
    struct Kept;
    struct Step;
    Block takeBlock();
    void giveBack(Block& b);
    void copy(int k, Block& into);
    bool capture(int k, Block& into); // false: the frame is all zeros (into stays empty)
    void apply(Step& s);
    bool unchanged(const Step& s) const;
    size_t stepBytes(const Step& s) const;
    void dropStep(std::unique_ptr<Step>& s);
    void trim();
    void notify();

    std::vector<std::unique_ptr<Step>> done_, undone_;
    std::unique_ptr<Step> open_; // the step being recorded (nullptr while none or while merging)
    Step* current_ = nullptr;    // the step covers go to: open_ or the continued newest step
    std::vector<int> freeRoom_;  // free frame places in UndoTape / UndoAttr, last freed last
    int depth_ = 0;
    int quiet_ = 0;
    bool sealed_ = true; // the newest step may not be continued
    bool lastAppliedSettings_ = false;
    int lastAppliedFirst_ = 0, lastAppliedLast_ = -1;
    uint64_t appliedSteps_ = 0;
    size_t bytes_ = 0;
};

// The editor's one history of the show in the store.
UndoHistory& ShowHistory();
void ResetUndoHistory();

// A command's step, open for the command's scope.
class UndoStep {
public:
    explicit UndoStep(const char* name, int mergeKey = 0) { ShowHistory().open(name, mergeKey); }
    ~UndoStep() { ShowHistory().close(); }
    UndoStep(const UndoStep&) = delete;
    UndoStep& operator=(const UndoStep&) = delete;
    UndoStep& kadrs(int64_t first, int64_t last)
    {
        ShowHistory().coverKadrs(first, last);
        return *this;
    }
    UndoStep& kadr(int64_t k) { return kadrs(k, k); }
    UndoStep& spare()
    {
        ShowHistory().coverSpare();
        return *this;
    }
    UndoStep& settings()
    {
        ShowHistory().coverSettings();
        return *this;
    }
    UndoStep& kept(const void* owner, const std::function<std::unique_ptr<UndoKept>()>& keep)
    {
        ShowHistory().coverKept(owner, keep);
        return *this;
    }
    // Keeps a value (see UndoKeptValue) for this step.
    template <typename T>
    UndoStep& value(T& live, std::function<void()> afterSwap = {})
    {
        return kept(&live, [&live, afterSwap] { return std::make_unique<UndoKeptValue<T>>(live, afterSwap); });
    }
    UndoStep& compared()
    {
        ShowHistory().compareKadrs();
        return *this;
    }
};
