#pragma once
// Every control that shows a settings slot, a document choice or a value of
// its own, in one table: the control's objectName, the command id that sets
// it, the slot (or choice) it writes, the whole values it takes, how the slot
// holds the value, the undo step it opens and the key that merges a drag into
// one step. The one table serves the value commands ("effects.rotate.speed",
// "beam.posX", ...), the window's change handlers and refresh, the settings
// synchronisation after the block was replaced, and the tests.
//
// Each control's value (a bar's position, a box's tick, a group's item) lives
// here, below the window, in BoundValues: the window's widgets show it, the
// effects engine and the figure generators read it. A slot may hold something
// else than its control shows (a value out of the control's range, read from a
// file): SyncBoundControl follows the rule the controls always had — the value
// is clamped into the control's range, and only when that changes the control
// does its command run and write the slot back.
#include "document/show_document.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

struct EffectsInput;

enum class BoundKind : uint8_t {
    Bar,   // a scroll bar: its position
    Check, // a check box: 1 ticked, 0 not; the slot is 1 or 0
    Radio, // a radio group: the item index, -1 for none
};

// Which page of the editor a control is on (the order of the table inside a
// group is the order the controls are synchronised in).
enum class BoundGroup : uint8_t {
    Figure,   // the figure page's parameter bars
    Dinamic,  // the animated figure's channel bars
    Playback, // the playback speed
    Effects,  // the effect tabs
    Beam,     // the group "Установки луча "
    Options,  // the options window
};

// What a value does besides being kept (the couplings of the old handlers).
enum class BoundLink : uint8_t {
    None,
    MoveLevel,  // pulls its speed down to it; moves the other level when slot 167 is 1
    MoveSpeed,  // stays at or below its level
    SizeLevel,  // moves the other level when slot 176 is 1
    FigureSize, // moves the other size when slot 196 is 1; redraws the figure
    Figure,     // redraws the figure
};


struct ControlBinding {
    const char* control;  // the objectName of the control
    const char* command;  // the id of its value command
    BoundKind kind;
    BoundGroup group;
    int slot;             // the settings slot it writes; -1: none
    int min, max;         // the whole values its command takes
    int form;             // its value before the first synchronisation
    // How the slot holds the value: slot = slotBase + slotScale * value. A
    // reversed slot (scale -1) is read back from its low byte.
    int slotScale = 1;
    int slotBase = 0;
    BoundLink link = BoundLink::None;
    const char* stepName = nullptr; // the undo step's name ("TBaseForm" context); nullptr: no step
    int mergeKey = 0; // an UndoMerge key (document/undo_merge.h); 0: every change is a step of its own
    int choice = -1; // a ShowChoice the control shows and sets instead of a slot

    bool hasSlot() const { return slot >= 0; }
    bool isChoice() const { return choice >= 0; }
    int32_t slotOf(int value) const { return slotBase + slotScale * value; }
    // The value a slot asks the control for, before clamping into its range.
    int64_t valueOfSlot(int32_t slotValue) const;
};

// The table, in synchronisation order within each group.
const std::vector<ControlBinding>& ControlBindings();
// Index of a binding by control objectName or command id; -1 when none.
int BindingOfControl(const QString& objectName);
int BindingOfCommand(const QString& id);

// The values the controls show, one per binding: a choice reads the document,
// the figure page's bars read and write the figure page (figures/figure_page.h).
class BoundValues : public QObject {
    Q_OBJECT
public:
    BoundValues();
    int value(int binding) const;
    int value(const char* control) const { return value(BindingOfControl(QString::fromLatin1(control))); }
    // Every value back to its control's form.
    void reset();

Q_SIGNALS:
    // A value without a slot changed (a slot's change is the document's
    // Settings note); the window shows it.
    void valueChanged(int binding);

public:
    // Keeps a value; only the value commands call it (SetBoundValue).
    void keep(int binding, int value);

private:
    bool store(int binding, int value); // true when the value changed
    std::vector<int32_t> values_;
};

BoundValues& Bound();

// Runs the binding's value command body without the table: the value must be
// whole and in range (false and nothing changes otherwise).
bool SetBoundValue(int binding, const QVariant& value);

// The slot's value shown on its control by the controls' own rule: clamped
// into the control's range; only when that changes the control does its
// command run (and write the slot back, with its couplings). A control
// without a slot is left alone.
void SyncBoundControl(int binding);
// SyncBoundControl for every binding of a group, in table order.
void SyncBoundGroup(BoundGroup group);

// What a figure parameter's change redraws. Without a window: the figure of
// the chosen kind into the current frame, the status text to the host; the
// editor's window puts its own (which also ends a playback).
void SetFigureRedraw(std::function<void()> redraw);

// The positions of the effect bars that one tick of the engine reads.
void ReadEffectBars(EffectsInput& in);
