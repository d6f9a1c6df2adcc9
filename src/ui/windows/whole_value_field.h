#pragma once
// A number field of the laser output window whose value takes effect only
// whole: when the user presses Enter, leaves the field for another control, or
// steps it with the arrow keys or its buttons (a value set by code is whole
// too). Typing alone changes nothing. Each whole value goes to a judge first:
// a text that is no whole number inside the field's range, or one the judge
// refuses, leaves the value in effect as it was and marks the field (a red
// frame, the reason as its hint); the judge may also decline quietly (the
// user answered no), and the field shows the value in effect again.
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class TSpinEdit;

class WholeValueField : public QObject {
    Q_OBJECT
public:
    struct Verdict {
        bool take = true;
        QString why; // when not taken: the reason shown, or empty to decline quietly
    };
    using Judge = std::function<Verdict(int value)>;

    // judge decides on every new whole value; taken runs after one took effect;
    // marked shows or clears (empty) the reason of the last refusal.
    WholeValueField(TSpinEdit* field, Judge judge, std::function<void()> taken,
                    std::function<void(const QString&)> marked);

    TSpinEdit* field() const { return field_; }
    // The value in effect.
    int value() const { return value_; }
    bool refused() const { return !refusal_.isEmpty(); }
    QString refusal() const { return refusal_; }
    // Offers the field's text as a whole value (what Enter does).
    void offer();
    // Drops what was typed and not taken: the field shows the value in effect, unmarked.
    void dropTyping();
    // Stops judging for good (the window goes: a focus leaving now takes nothing).
    void detach() { detached_ = true; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The text when it is a whole number inside the range.
    std::optional<int> wholeText() const;
    void mark(const QString& why);
    void showValueInEffect(); // the text of the value in effect, the mark kept
    void textChanged();

    TSpinEdit* field_;
    Judge judge_;
    std::function<void()> taken_;
    std::function<void(const QString&)> marked_;
    int value_;
    QString refusal_;
    QString hint_; // the field's own hint, shown again once nothing is refused
    bool restoring_ = false;
    bool detached_ = false;
};
