/*
 * Supplies the windows' basic controls: Qt widgets that take their object name at construction and
 * report through handlers without arguments. Bars, check boxes, radio groups and spin fields call
 * their handler when code changes them as well as when the user does, so callers that only show a
 * value must guard against that; speed buttons report clicks only. A bar field mirrors a scroll
 * bar and writes finished input back to it. The Qt parent passed in owns each control.
 */
#include "ui/toolkit/controls.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

TScrollBar::TScrollBar(const QString& name, int min, int max, int position, int pageStep,
                       QWidget* parent, Qt::Orientation orientation)
    : QScrollBar(orientation, parent)
{
    setObjectName(name);
    // The range comes before the value, which Qt would otherwise clamp to the default range.
    setRange(min, max);
    setValue(position);
    setPageStep(pageStep);
    setSingleStep(1);
    setFocusPolicy(Qt::StrongFocus);
}

// Each call adds another connection, so earlier handlers stay active.
void TScrollBar::onChange(std::function<void()> handler)
{
    connect(this, &QScrollBar::valueChanged, this, [h = std::move(handler)](int) { h(); });
}

void TScrollBar::keyPressEvent(QKeyEvent* event)
{
    // A scroll bar takes Left, Up and Page Up towards its minimum, as a page
    // scrolls; a bar that sets a value takes Right, Up and Page Up upwards, as a
    // slider does.
    if (orientation() == Qt::Horizontal && event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        // triggerAction keeps within the range and emits valueChanged, so a key reaches the
        // handlers just as dragging does.
        case Qt::Key_Right: triggerAction(SliderSingleStepAdd); return;
        case Qt::Key_Left: triggerAction(SliderSingleStepSub); return;
        case Qt::Key_Up: triggerAction(SliderSingleStepAdd); return;
        case Qt::Key_Down: triggerAction(SliderSingleStepSub); return;
        case Qt::Key_PageUp: triggerAction(SliderPageStepAdd); return;
        case Qt::Key_PageDown: triggerAction(SliderPageStepSub); return;
        default: break;
        }
    }
    QScrollBar::keyPressEvent(event);
}

TBarField::TBarField(const QString& name, TScrollBar* bar, QWidget* parent) : QSpinBox(parent), bar_(bar)
{
    setObjectName(name);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setKeyboardTracking(false); // typing alone changes nothing: only a finished value counts
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAccelerated(false);
    // Takes over the bar's state before the links are made. Afterwards bar and field update each
    // other, and the loop ends because showBar() keeps the field silent.
    showBar();
    connect(bar_, &QAbstractSlider::valueChanged, this, [this] { showBar(); });
    connect(bar_, &QAbstractSlider::rangeChanged, this, [this] { showBar(); });
    connect(this, &QSpinBox::valueChanged, bar_, [this](int v) { bar_->setValue(v); });
}

void TBarField::showBar()
{
    // Without the blocker, a value clamped by the new range would be sent back to the bar as if
    // typed.
    const QSignalBlocker block(this);
    // Range before value: a field still at 0 to 10 would cut a bar value of 50 down to 10.
    setRange(bar_->minimum(), bar_->maximum());
    setSingleStep(bar_->singleStep());
    setValue(bar_->value());
}

bool TBarField::event(QEvent* event)
{
    // A bare Insert stays in the field, as in every text field of the window.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
            // Accepting the override makes Qt deliver the key to the field as a normal key press
            // instead of firing a shortcut.
            event->accept();
            return true;
        }
    }
    return QSpinBox::event(event);
}

void TBarField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Drops unfinished typing by reloading the bar's value; the key goes no further.
        showBar();
        selectAll();
        return;
    }
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        // stepBy counts single steps, so with a single step of 1 and a page step of 10 the value
        // moves by 10, as on the bar.
        stepBy((event->key() == Qt::Key_PageUp ? 1 : -1) * bar_->pageStep());
        return;
    }
    QSpinBox::keyPressEvent(event);
}

TCheckBox::TCheckBox(const QString& name, const QString& caption, bool checked, QWidget* parent)
    : QCheckBox(caption, parent)
{
    setObjectName(name);
    setChecked(checked);
}

// Runs on every change of state, including setChecked() from code, not only on a mouse click;
// setting the same state again is silent.
void TCheckBox::onClick(std::function<void()> handler)
{
    connect(this, &QCheckBox::toggled, this, [h = std::move(handler)](bool) { h(); });
}

TRadioGroup::TRadioGroup(const QString& name, const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent)
{
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        button->setObjectName(name + QStringLiteral("Item%1").arg(i));
        // The button's id is its index, which is what idClicked passes on to setItemIndex().
        group_.addButton(button, i);
        layout->addWidget(button);
        buttons_.append(button);
    }
    // idClicked comes only from the user, so the setChecked() calls in setItemIndex() do not lead
    // back here.
    connect(&group_, &QButtonGroup::idClicked, this, [this](int id) { setItemIndex(id); });
}

QRadioButton* TRadioGroup::item(int i) const
{
    // Gives null for an index out of range.
    return buttons_.value(i);
}

void TRadioGroup::setItemIndex(int index)
{
    // -1 means that no item is chosen. With three items, 7 becomes 2 and -5 becomes -1.
    index = std::clamp(index, -1, int(buttons_.size()) - 1);
    if (index == index_)
        return;
    index_ = index;
    {
        // An exclusive group refuses to uncheck its last checked button, so exclusivity is lifted
        // while the choice is cleared and set again afterwards.
        group_.setExclusive(index >= 0);
        for (int i = 0; i < buttons_.size(); ++i) {
            const QSignalBlocker block(buttons_[i]);
            buttons_[i]->setChecked(i == index);
        }
        group_.setExclusive(true);
    }
    // Called last, so that a handler reading the index or the buttons finds the new state; a
    // choice that did not change never gets here.
    if (handler_)
        handler_();
}

TSpeedButton::TSpeedButton(const QString& name, const QString& caption, const QString& hint, QWidget* parent)
    : QToolButton(parent)
{
    setObjectName(name);
    setText(caption.isEmpty() ? name : caption);
    setToolTip(hint);
    setAutoRaise(false);
}

// Shows a state without reporting it. Qt ignores setChecked() on a button that is not checkable,
// so makeToggle() has to come first.
void TSpeedButton::setDown(bool down)
{
    const QSignalBlocker block(this);
    setChecked(down);
}

void TSpeedButton::makeToggle()
{
    setCheckable(true);
}

void TSpeedButton::onClick(std::function<void()> handler)
{
    connect(this, &QToolButton::clicked, this, [h = std::move(handler)](bool) { h(); });
}

TSpeedButtonGroup::TSpeedButtonGroup(QObject* parent) : QObject(parent)
{
    group_.setExclusive(true);
}

void TSpeedButtonGroup::add(TSpeedButton* button)
{
    // Exclusivity works on the checked state, so a button must be checkable to take part.
    button->makeToggle();
    group_.addButton(button);
}

TSpinEdit::~TSpinEdit()
{
    // Sent while this object's own members and the inner edit still exist, so a listener can read
    // the value one last time.
    Q_EMIT destroying();
}

TSpinEdit::TSpinEdit(const QString& name, int min, int max, int value, const QString& hint, QWidget* parent)
    : QWidget(parent), min_(min), max_(max)
{
    setObjectName(name);
    setToolTip(hint);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The start value is clamped and set before textChanged is connected, so construction calls no
    // handler.
    edit_ = new QLineEdit(QString::number(std::clamp(value, min, max)), this);
    edit_->setObjectName(name + QStringLiteral("Edit"));
    edit_->setToolTip(hint);
    // Focus and key events go to the inner edit, not to this widget, so they are caught by a
    // filter.
    edit_->installEventFilter(this);
    layout->addWidget(edit_, 1);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(0);
    auto* up = new QToolButton(this);
    up->setObjectName(name + QStringLiteral("Up"));
    up->setArrowType(Qt::UpArrow);
    up->setFixedSize(16, 11);
    auto* down = new QToolButton(this);
    down->setObjectName(name + QStringLiteral("Down"));
    down->setArrowType(Qt::DownArrow);
    down->setFixedSize(16, 11);
    buttons->addWidget(up);
    buttons->addWidget(down);
    layout->addLayout(buttons);
    connect(up, &QToolButton::clicked, this, [this] { stepUp(); });
    connect(down, &QToolButton::clicked, this, [this] { stepDown(); });
    // Runs on every change of the text, each typed character included, so a handler can meet
    // half-typed or out-of-range values.
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString&) {
        if (handler_)
            handler_();
    });
}

// Returns what is typed, without clamping: in a field for 1 to 100, "250" reads as 250 until the
// field is left. Text that is no whole number, an empty one included, reads as the minimum.
int TSpinEdit::value() const
{
    bool ok = false;
    const int v = edit_->text().trimmed().toInt(&ok);
    return ok ? v : min_;
}

QString TSpinEdit::text() const
{
    return edit_->text();
}

void TSpinEdit::setValue(int v)
{
    // Texts are compared, not numbers: setting 7 over "007" rewrites the field and calls the
    // handler, while setting it over "7" does nothing.
    const QString text = QString::number(std::clamp(v, min_, max_));
    if (text != edit_->text())
        edit_->setText(text);
}

// Acts like typing: no clamping, and the handler runs if the text differs.
void TSpinEdit::typeText(const QString& text)
{
    edit_->setText(text);
}

void TSpinEdit::leave()
{
    // Brings a number back into the range: with 1 to 100, 250 becomes 100 and the handler runs for
    // the correction.
    const int v = value();
    if (v < min_ || v > max_)
        setValue(v);
}

bool TSpinEdit::eventFilter(QObject* watched, QEvent* event)
{
    // Only the focus moving to another control leaves the field: a popup or the
    // main menu, a message box or another window taking the focus keeps the
    // typed value as it is.
    if (watched == edit_ && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // The event is not consumed, so the edit still handles its own loss of focus.
        if (reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason
            && reason != Qt::ActiveWindowFocusReason)
            leave();
    }
    // A bare Insert stays in the field, as Delete and the Shift forms do: it
    // is no shortcut of the window while the field has the focus.
    if (watched == edit_ && event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
            event->accept();
            return true;
        }
    }
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        // The arrow keys of the field act as its up and down buttons.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            key == Qt::Key_Up ? stepUp() : stepDown();
            // Consumed here, so the line edit does not act on the key as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

TStatusPanels::TStatusPanels(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar1"));
    setSizeGripEnabled(false);
    static constexpr int widths[Count] = {90, 70, 80, 80, 50, 50, 50};
    // The marked texts are only noted for translation here; the lookup happens when the label is
    // made.
    static const char* const texts[Count] = {"Pos?", QT_TRANSLATE_NOOP("TStatusPanels", "Кадр: 000"),
                                             QT_TRANSLATE_NOOP("TStatusPanels", "Кадров: 000"), "Figura: 0000",
                                             "Empty", "Empty", "Help"};
    // The widest text each counter panel shows: a panel is never narrower than
    // its design width, and never too narrow for frame 1000 in the font in use.
    const QString widest[Count] = {QCoreApplication::translate("TBaseForm", "PosKaдр: %1").arg(1000),
                                   QCoreApplication::translate("TBaseForm", "Kaдр: %1").arg(1000),
                                   QCoreApplication::translate("TBaseForm", "Финиш: %1").arg(1000),
                                   QCoreApplication::translate("TBaseForm", "Leng: %1").arg(2045), QString(), QString(), QString()};
    for (int i = 0; i < Count; ++i) {
        auto* label = new QLabel(QCoreApplication::translate("TStatusPanels", texts[i]), this);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setMinimumWidth(widths[i]);
        label->setFrameStyle(QFrame::Panel | (i == 6 ? QFrame::Raised : QFrame::Sunken));
        if (i < 6) {
            // Text, frame on both sides and 4 pixels of air: 85 + 2 + 4 = 91 beats a design width
            // of 90. Panels with an empty sample keep their design width.
            const int needed = label->fontMetrics().horizontalAdvance(widest[i])
                               + 2 * label->frameWidth() + 4;
            label->setFixedWidth(std::max(widths[i], needed));
            label->setAlignment(Qt::AlignCenter);
            addWidget(label);
        } else {
            // The last panel has a stretch and only a minimum width, so it takes the room the
            // fixed panels leave.
            addWidget(label, 1);
        }
        panels_[i] = label;
    }
}

// The index is not checked and must lie between 0 and Count - 1; the panel's width does not follow
// the text.
void TStatusPanels::setPanel(int i, const QString& text)
{
    panels_[i]->setText(text);
}

QString TStatusPanels::panel(int i) const
{
    return panels_[i]->text();
}

QLabel* MakeLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}
