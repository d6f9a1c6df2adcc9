#pragma once
// The window side of the control bindings (document/control_bindings.h): one
// loop binds every control of the table found under a window by objectName.
// A change of a control runs its value command with the control's value; the
// window shows a value (and whatever it shows beside it, a label) without
// running anything, so that no show feeds back into a command or an undo step.
#include "document/control_bindings.h"

#include <QObject>
#include <QString>

#include <functional>
#include <initializer_list>
#include <vector>

class QWidget;

class TBoundControls : public QObject {
    Q_OBJECT
public:
    // Binds the controls of the groups found under root and shows their values.
    TBoundControls(QWidget* root, std::initializer_list<BoundGroup> groups);

    // What shows a control's value beside it: runs with the value each time the
    // control shows a new one (after a change by the user too).
    void view(const char* control, std::function<void(int)> shown);

    // A change of the control: runs its command with the control's value. The
    // named handlers of the windows (ScrollBarSpeedRotateChange, ...) call it.
    void changed(const char* control);
    // The control shows its value; nothing runs but its view.
    void show(int binding);
    // The controls of the changed slots (what.hasSlot) show their values.
    void showSlots(const ShowChanges& what);
    // The controls of a group (the choices too) show their values.
    void showGroup(BoundGroup group);

    // The control of a binding in this window; nullptr when it is not here.
    QWidget* control(int binding) const;

private:
    void run(int binding, int value);
    int widgetValue(int binding) const;
    bool setWidget(int binding, int value); // true when the control's value changed

    std::vector<QWidget*> widgets_;
    std::vector<QString> commands_; // the command id of each binding
    std::vector<std::function<void(int)>> views_;
    bool showing_ = false;
};
