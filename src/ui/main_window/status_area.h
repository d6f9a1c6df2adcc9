#pragma once
// The main window's status line: its seven panels (StatusBar1) and the timer
// (TimerStatusBarInfo) after which a message leaves panel 6. It builds both
// into the window and keeps them to itself; the window shows the show's
// counts and its messages through this interface only (and tests by objectName).
#include <cstdint>
#include <functional>

class QMainWindow;
class QString;
class QTimer;
class TStatusPanels;

// Its texts keep the window's translation context, "TBaseForm".
class TStatusArea {
public:
    // messageTimeout: the window's handler of the timer (TimerStatusBarInfoTimer).
    TStatusArea(QMainWindow* window, std::function<void()> messageTimeout);
    TStatusArea(const TStatusArea&) = delete;
    TStatusArea& operator=(const TStatusArea&) = delete;

    void showPointed(int32_t point);               // panel 0: the frame's point under the mouse (0-based)
    void showCurrent(int32_t current);             // panel 1: the current frame (0-based)
    void showFinish(int32_t last);                 // panel 2: the show's last frame (0-based)
    void showLength(int32_t leng);                 // panel 3: the current frame's point count less one
    // Panel 6 shows message at once (also before a long load); it goes when the
    // timer runs out, which a second message does not extend.
    void showMessage(const QString& message);
    void clearMessage(); // panel 6 empty, the timer stopped

private:
    TStatusPanels* StatusBar1;
    QTimer* TimerStatusBarInfo;
};
