#pragma once
// The About window: version, build, the project's logo, contact lines, a
// picture drawn by the program, and two links (e-mail and web site). Created
// hidden at start and shown modally by the main window.
#include "ui/program_windows.h"
#include <QDialog>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class QUrl;

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);

    // How a link is opened and how the title bar is flashed. Both are the
    // desktop's business and their results are ignored; tests replace them so
    // nothing is launched.
    static std::function<bool(const QUrl&)> OpenUrl;
    static std::function<void(QWidget*)> FlashWindow;
    static void RestorePlatformHooks();

    static const QString MailAddress; // the text of Label2
    static const QString WebAddress;  // the text of Label6

    void Timer1Timer();
    void BitBtn1Click();
    void Label2MouseMove();
    void Label2MouseLeave();
    void Label2Click();
    void Label6MouseMove();
    void Label6MouseLeave();
    void Label6Click();

    QLabel* Label4 = nullptr;     // version
    QLabel* Label5 = nullptr;     // build
    QLabel* Label1 = nullptr;     // contact line
    QLabel* Label3 = nullptr;     // authors
    QLabel* Label2 = nullptr;     // e-mail link
    QFrame* Bevel2 = nullptr;
    QLabel* Label7 = nullptr;     // logo shadow (grey)
    QLabel* Labeln = nullptr;     // logo (green), over Label7
    QFrame* Bevel1 = nullptr;
    QLabel* Label6 = nullptr;     // web link
    QLabel* ImageFisht = nullptr; // the picture
    QPushButton* BitBtn1 = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
