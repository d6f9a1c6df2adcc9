#pragma once
// The "Keyboard" page: its 45 letter and digit buttons are pads 1 .. 45 of
// the cue grid's first page. A right click loads a file into a button (a
// show or frame file into the first 30, an animated-figure set-up into the
// last 15, as their hints say); a left click or the button's own key on the
// keyboard, while the page is shown, fires it (a flash pad goes out when the
// button or key is let go). A button is down while its pad is lit.
#include <QObject>
#include <QString>

#include <vector>

class QWidget;
class TSpeedButton;

class TKeyboardArea : public QObject {
    Q_OBJECT
public:
    static constexpr int KeyCount = 45;
    static constexpr int FileKeys = 30; // the rest take effect set-ups
    // The keys of buttons 1 .. 45, in order.
    static const QString& Keys();

    explicit TKeyboardArea(QWidget* page); // a child of the page
    TSpeedButton* button(int pad) const;    // pad 1 .. 45
    // What a right click on button pad asks for and loads.
    void loadInto(int pad);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPad(int page, int pad);
    void showAll();

    QWidget* page_;
    std::vector<TSpeedButton*> buttons_;
    std::vector<bool> keyHeld_;
};
