/*
 * Ties a window's controls to the binding table, with the table index as the key to the widget,
 * command and view lists. A user's change goes through run(): command, then the value read back
 * onto the control, then the view. A change of the bound values goes through show(), which sets
 * the control without running a command. The showing_ flag separates the two ways, because the
 * controls report changes made by code as well.
 */
#include "ui/toolkit/bound_controls.h"

#include "document/command_table.h"
#include "ui/toolkit/controls.h"

#include <QWidget>

#include <algorithm>

// The root becomes the parent, so the bindings go with the window. A control outside the groups or
// not found leaves a null entry, which the other methods skip.
TBoundControls::TBoundControls(QWidget* root, std::initializer_list<BoundGroup> groups) : QObject(root)
{
    const auto& table = ControlBindings();
    widgets_.assign(table.size(), nullptr);
    views_.resize(table.size());
    for (const ControlBinding& b : table)
        commands_.push_back(QString::fromLatin1(b.command));
    for (int i = 0; i < int(table.size()); ++i) {
        const ControlBinding& b = table[size_t(i)];
        if (std::find(groups.begin(), groups.end(), b.group) == groups.end())
            continue;
        QWidget* w = root->findChild<QWidget*>(QString::fromLatin1(b.control));
        if (!w)
            continue;
        widgets_[size_t(i)] = w;
        // The casts are unchecked: the kind in the table must match the class of the widget with
        // that name.
        switch (b.kind) {
        case BoundKind::Bar:
            static_cast<TScrollBar*>(w)->onChange([this, i] { run(i, widgetValue(i)); });
            break;
        case BoundKind::Check:
            static_cast<TCheckBox*>(w)->onClick([this, i] { run(i, widgetValue(i)); });
            break;
        case BoundKind::Radio:
            static_cast<TRadioGroup*>(w)->onClick([this, i] { run(i, widgetValue(i)); });
            break;
        }
        show(i);
    }
    connect(&Bound(), &BoundValues::valueChanged, this, [this](int binding) { show(binding); });
}

QWidget* TBoundControls::control(int binding) const
{
    return binding >= 0 && binding < int(widgets_.size()) ? widgets_[size_t(binding)] : nullptr;
}

// Stores the function, replacing an earlier one, without calling it; it first runs when the
// control next shows a new value.
void TBoundControls::view(const char* control, std::function<void(int)> shown)
{
    const int i = BindingOfControl(QString::fromLatin1(control));
    if (i < 0)
        return;
    views_[size_t(i)] = std::move(shown);
}

void TBoundControls::changed(const char* control)
{
    const int i = BindingOfControl(QString::fromLatin1(control));
    if (this->control(i))
        run(i, widgetValue(i));
}

// The binding must have a widget here; callers check that first.
int TBoundControls::widgetValue(int binding) const
{
    QWidget* w = widgets_[size_t(binding)];
    switch (ControlBindings()[size_t(binding)].kind) {
    case BoundKind::Bar:
        return static_cast<TScrollBar*>(w)->position();
    case BoundKind::Check:
        return static_cast<TCheckBox*>(w)->isChecked() ? 1 : 0;
    case BoundKind::Radio:
        return static_cast<TRadioGroup*>(w)->itemIndex();
    }
    return 0;
}

bool TBoundControls::setWidget(int binding, int value)
{
    QWidget* w = widgets_[size_t(binding)];
    if (widgetValue(binding) == value)
        return false;
    // The old flag is saved rather than cleared afterwards, so a nested call does not end the
    // outer one's protection.
    const bool was = showing_;
    showing_ = true;
    switch (ControlBindings()[size_t(binding)].kind) {
    case BoundKind::Bar:
        static_cast<TScrollBar*>(w)->setPosition(value);
        break;
    case BoundKind::Check:
        static_cast<TCheckBox*>(w)->setChecked(value != 0);
        break;
    case BoundKind::Radio:
        static_cast<TRadioGroup*>(w)->setItemIndex(value);
        break;
    }
    showing_ = was;
    return true;
}

void TBoundControls::run(int binding, int value)
{
    if (showing_)
        return;
    // An unchanged value runs no command. If the control says 80 and the command keeps 50, the
    // control is set back to 50, and the change signal this causes stops at the showing_ test
    // above.
    if (value != Bound().value(binding))
        Commands().run(commands_[size_t(binding)], {value});
    // A value the command kept otherwise (a speed held at its level) or refused
    // goes back onto the control; the view follows the control.
    setWidget(binding, Bound().value(binding));
    if (views_[size_t(binding)])
        views_[size_t(binding)](Bound().value(binding));
}

void TBoundControls::show(int binding)
{
    if (!control(binding))
        return;
    // The view runs only if the control really changed, so a show that follows run() with the same
    // value does not repeat it.
    if (setWidget(binding, Bound().value(binding)) && views_[size_t(binding)])
        views_[size_t(binding)](Bound().value(binding));
}

void TBoundControls::showSlots(const ShowChanges& what)
{
    if (!what.has(ShowPart::Settings))
        return;
    const auto& table = ControlBindings();
    for (int i = 0; i < int(table.size()); ++i)
        if (widgets_[size_t(i)] && table[size_t(i)].hasSlot() && what.hasSlot(table[size_t(i)].slot))
            show(i);
}

void TBoundControls::showGroup(BoundGroup group)
{
    const auto& table = ControlBindings();
    // Bindings without a control in this window are dropped inside show().
    for (int i = 0; i < int(table.size()); ++i)
        if (table[size_t(i)].group == group)
            show(i);
}
