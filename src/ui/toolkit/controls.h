#pragma once
// The control layer: Qt widgets with the behaviour the editor relies on.
//  - A setter clamps into the control's range and runs the change handler at once,
//    inside the setter, only when the value actually changes.
//  - Check boxes and radio groups run their click handler whenever their state
//    changes, from the user or from code.
//  - Speed buttons run their click handler only for a press; a down state set
//    from code runs nothing.
//  - The spin edit reads its text, clamps on a set from code and on leaving for
//    another control.
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

class QKeyEvent;
class QLineEdit;
class QRadioButton;

// A scroll bar: QAbstractSlider already clamps and signals synchronously and
// only on change; onChange binds the handler. It takes the keyboard focus from a
// click or Tab: Left and Right step it, as Down and Up do, Page Down and Page Up
// move it a page, Home and End to its ends.
class TScrollBar : public QScrollBar {
    Q_OBJECT
public:
    TScrollBar(const QString& name, int min, int max, int position, int pageStep,
               QWidget* parent = nullptr, Qt::Orientation orientation = Qt::Horizontal);
    int position() const { return value(); }
    void setPosition(int p) { setValue(p); }
    void onChange(std::function<void()> handler);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A compact number field beside a scroll bar: it shows the bar's position and
// takes a typed one. The bar moves, and runs its change handler, only for a
// whole value in its range: on Enter, on leaving the field, or on a step with
// the arrow keys or the wheel; a half-typed or out-of-range text never reaches
// it, and Escape brings the bar's position back into the field.
class TBarField : public QSpinBox {
    Q_OBJECT
public:
    TBarField(const QString& name, TScrollBar* bar, QWidget* parent);
    TScrollBar* bar() const { return bar_; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showBar();
    TScrollBar* bar_;
};

class TCheckBox : public QCheckBox {
    Q_OBJECT
public:
    TCheckBox(const QString& name, const QString& caption, bool checked, QWidget* parent = nullptr);
    // The handler runs whenever the state changes, by a click or by setChecked.
    void onClick(std::function<void()> handler);
};

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& name, const QString& caption, const QStringList& items, QWidget* parent = nullptr);
    int itemIndex() const { return index_; }
    // Clamps into -1 .. count - 1 and runs the click handler when the index changes.
    void setItemIndex(int index);
    void onClick(std::function<void()> handler) { handler_ = std::move(handler); }
    QRadioButton* item(int i) const;
    int count() const { return int(buttons_.size()); }

private:
    QList<QRadioButton*> buttons_;
    QButtonGroup group_;
    int index_ = -1;
    std::function<void()> handler_;
};

// A speed button. Checkable ones are toggles: in an exclusive group exactly one is
// down; alone, each press toggles it.
class TSpeedButton : public QToolButton {
    Q_OBJECT
public:
    TSpeedButton(const QString& name, const QString& caption, const QString& hint, QWidget* parent = nullptr);
    bool down() const { return isChecked(); }
    // Sets the down state without running the click handler.
    void setDown(bool down);
    void makeToggle();
    void onClick(std::function<void()> handler);
};

// Speed buttons of which exactly one is down.
class TSpeedButtonGroup : public QObject {
    Q_OBJECT
public:
    explicit TSpeedButtonGroup(QObject* parent = nullptr);
    void add(TSpeedButton* button);

private:
    QButtonGroup group_;
};

// A numeric field with up and down buttons. Reading gives the text as a decimal
// number (the minimum when it is not one), unclamped; setting clamps and writes
// the text, running the change handler when the text changes; typing runs it on
// every change of the text; leaving the field for another control snaps an
// out-of-range value.
class TSpinEdit : public QWidget {
    Q_OBJECT
public:
    TSpinEdit(const QString& name, int min, int max, int value, const QString& hint, QWidget* parent = nullptr);
    ~TSpinEdit() override;
    int value() const;
    void setValue(int v);
    int minValue() const { return min_; }
    int maxValue() const { return max_; }
    QString text() const;
    // What the user's typing does: replaces the text and runs the change handler.
    void typeText(const QString& text);
    // What leaving the field does.
    void leave();
    // value +- 1 as a set by code, also from any typed number beyond the range.
    void stepUp() { setValue(int(std::clamp<int64_t>(int64_t(value()) + 1, min_, max_))); }
    void stepDown() { setValue(int(std::clamp<int64_t>(int64_t(value()) - 1, min_, max_))); }
    void onChange(std::function<void()> handler) { handler_ = std::move(handler); }
    QLineEdit* lineEdit() const { return edit_; }

Q_SIGNALS:
    // While the field is still whole, before its text field goes: what watches
    // that text field's events lets go of the field here.
    void destroying();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int min_, max_;
    QLineEdit* edit_;
    std::function<void()> handler_;
};

// The status bar with its seven fixed panels.
class TStatusPanels : public QStatusBar {
    Q_OBJECT
public:
    explicit TStatusPanels(QWidget* parent = nullptr);
    static constexpr int Count = 7;
    void setPanel(int i, const QString& text);
    QString panel(int i) const;
    QLabel* panelLabel(int i) const { return panels_[i]; }

private:
    std::array<QLabel*, Count> panels_{};
};

QLabel* MakeLabel(const QString& name, const QString& text, QWidget* parent);
