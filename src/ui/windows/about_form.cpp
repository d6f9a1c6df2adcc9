/*
 * Builds a fixed-size dialog from widgets placed at pixel coordinates, and runs its two links and
 * its flashing title bar. Mouse events on the link labels arrive in eventFilter, which passes them
 * to the handlers that recolour a label or open its address. A timer calls the flash hook from
 * construction on, whether the dialog is shown or hidden. Opening and flashing go through static
 * hooks shared by all instances, so replacing one also affects forms that already exist.
 */
#include "ui/windows/about_form.h"

#include "ui/toolkit/tool_glyphs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QtMath>


std::function<bool(const QUrl&)> TAboutForm::OpenUrl;
std::function<void(QWidget*)> TAboutForm::FlashWindow;

const QString TAboutForm::MailAddress = QStringLiteral("orv-animator@example.org");
const QString TAboutForm::WebAddress = QStringLiteral("https://example.org");

namespace {
const QColor MoneyGreen(192, 220, 192);
const QColor LinkRed(255, 0, 0);
const QColor LinkNavy(0, 0, 128);
const QColor LinkGreen(0, 128, 0);
const QColor LogoGrey(128, 128, 128);

void SetFontColour(QLabel* label, const QColor& colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

// The label has no layout to size it, so adjustSize fits it to the text in the font it has at that
// moment. The parent's font must therefore be set before this is called.
QLabel* PlaceLabel(const char* name, const QString& text, int x, int y, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(x, y);
    label->adjustSize();
    return label;
}

// A horizontal rule drawn as the bottom line of its box: a shadow line with a
// highlight line under it.
class TBevel : public QFrame {
public:
    TBevel(const char* name, QWidget* parent) : QFrame(parent) { setObjectName(QString::fromLatin1(name)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The last two pixel rows carry the rule: at a height of 8 the dark line is row 6 and the
        // light one row 7, so a bevel placed at y = 104 shows its rule at 110 and 111.
        const int y = height() - 2;
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(0, y, width() - 1, y);
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(0, y + 1, width() - 1, y + 1);
    }
};

// The picture: a 3 : 2 Lissajous figure, its points rounded to whole pixels.
QPixmap LissajousPicture(int w, int h)
{
    QPixmap pixmap(w, h);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), 2));
    constexpr int Steps = 360;
    // Taking 6 off each side leaves a 3 pixel margin for the 2 pixel pen. For 81 by 82 the radii
    // are 37.5 and 38, so x runs from 3 to 78 and y from 3 to 79.
    const double rx = (w - 6) / 2.0, ry = (h - 6) / 2.0;
    QPoint previous;
    // The loop includes i = Steps, which lands on the starting point again and closes the curve.
    // The first pass only records a point, as there is no previous one to draw from.
    for (int i = 0; i <= Steps; ++i) {
        const double t = 2.0 * M_PI * i / Steps;
        const QPoint point(qRound(w / 2.0 + rx * qSin(3.0 * t + M_PI / 2.0)), qRound(h / 2.0 + ry * qSin(2.0 * t)));
        if (i > 0)
            p.drawLine(previous, point);
        previous = point;
    }
    return pixmap;
}
} // namespace

namespace {
bool DesktopOpenUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

void DesktopFlashWindow(QWidget* window)
{
    if (window->isVisible()) // a hidden window has nothing to flash
        QApplication::alert(window, 300);
}
} // namespace

// Overwrites both hooks whatever they hold, unlike the constructor, which fills only empty ones.
void TAboutForm::RestorePlatformHooks()
{
    OpenUrl = DesktopOpenUrl;
    FlashWindow = DesktopFlashWindow;
}

TAboutForm::TAboutForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    // Only a missing hook gets the desktop's: one replaced by a test stays.
    if (!OpenUrl)
        OpenUrl = DesktopOpenUrl;
    if (!FlashWindow)
        FlashWindow = DesktopFlashWindow;
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(299, 206);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, MoneyGreen);
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    // Set before the labels are made: they inherit this font, and PlaceLabel measures their text
    // with it.
    setFont(font);

    Label4 = PlaceLabel("Label4", QStringLiteral("Version 1.2       Alfa         "), 24, 16, this);
    Label5 = PlaceLabel("Label5", QStringLiteral("Build     09.08.05 "), 24, 32, this);
    Label1 = PlaceLabel("Label1", QStringLiteral("ORV animator project"), 24, 56, this);
    Label3 = PlaceLabel("Label3", QStringLiteral("The ORV animator developers"), 24, 72, this);
    Label2 = PlaceLabel("Label2", MailAddress, 24, 88, this);

    Bevel2 = new TBevel("Bevel2", this);
    Bevel2->setGeometry(16, 104, 273, 8);

    QFont logo(QStringLiteral("Arial Black"));
    logo.setPixelSize(27);
    logo.setBold(true);
    logo.setItalic(true);
    Label7 = new QLabel(QStringLiteral("ORV"), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setFont(logo);
    // The grey copy sits 4 pixels right of and 3 below the green one at (20, 109), which makes it
    // look like a shadow. Move both together.
    Label7->setGeometry(24, 112, 139, 38);
    SetFontColour(Label7, LogoGrey);
    Labeln = new QLabel(QStringLiteral("ORV"), this); // created later, so drawn over the grey copy
    Labeln->setObjectName(QStringLiteral("Labeln"));
    Labeln->setFont(logo);
    Labeln->setGeometry(20, 109, 139, 38);
    SetFontColour(Labeln, LinkGreen);

    Bevel1 = new TBevel("Bevel1", this);
    Bevel1->setGeometry(16, 144, 273, 8);

    Label6 = PlaceLabel("Label6", WebAddress, 24, 160, this);

    for (QLabel* link : {Label2, Label6}) {
        SetFontColour(link, LinkNavy);
        link->setCursor(Qt::PointingHandCursor);
        // Without tracking, a label gets move events only while a button is held, and the link
        // would not turn red on hover.
        link->setMouseTracking(true);
        link->installEventFilter(this);
    }

    ImageFisht = new QLabel(this);
    ImageFisht->setObjectName(QStringLiteral("ImageFisht"));
    ImageFisht->setGeometry(208, 17, 81, 82);
    ImageFisht->setScaledContents(true);
    ImageFisht->setPixmap(LissajousPicture(81, 82));
    ImageFisht->setCursor(Qt::CrossCursor);

    BitBtn1 = new QPushButton(ToolGlyph(QStringLiteral("BitBtn1")), QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(216, 168, 75, 25);
    BitBtn1->setDefault(true);
    BitBtn1->setCursor(Qt::PointingHandCursor);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(300);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    // Nothing here stops the timer when the dialog closes, so ticks also come while it is hidden;
    // DesktopFlashWindow filters those out.
    Timer1->start();
}

void TAboutForm::Timer1Timer()
{
    if (FlashWindow)
        FlashWindow(this);
}

void TAboutForm::BitBtn1Click()
{
    accept();
}

void TAboutForm::Label2MouseMove()
{
    SetFontColour(Label2, LinkRed);
}

void TAboutForm::Label2MouseLeave()
{
    SetFontColour(Label2, LinkNavy);
}

void TAboutForm::Label2Click()
{
    // Green is set on both sides of the call: before it as immediate feedback, and after it in
    // case a move or leave event handled during the call has recoloured the label.
    SetFontColour(Label2, LinkGreen);
    if (OpenUrl)
        OpenUrl(QUrl(QStringLiteral("mailto:") + MailAddress)); // a failure is ignored
    SetFontColour(Label2, LinkGreen);
}

void TAboutForm::Label6MouseMove()
{
    SetFontColour(Label6, LinkRed);
}

void TAboutForm::Label6MouseLeave()
{
    SetFontColour(Label6, LinkNavy);
}

void TAboutForm::Label6Click()
{
    SetFontColour(Label6, LinkGreen);
    if (OpenUrl)
        OpenUrl(QUrl(WebAddress)); // a failure is ignored
    SetFontColour(Label6, LinkGreen);
}

// QLabel has no click signal for plain text, so clicks are recognised here. Only a left-button
// release inside the label counts: pressing on it, dragging off and letting go opens nothing. A
// handled click is consumed; other events go on to the base class and the label.
bool TAboutForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label2 || watched == Label6) {
        const bool mail = watched == Label2;
        switch (event->type()) {
        case QEvent::MouseMove:
            mail ? Label2MouseMove() : Label6MouseMove();
            break;
        case QEvent::Leave:
            mail ? Label2MouseLeave() : Label6MouseLeave();
            break;
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            auto* label = static_cast<QLabel*>(watched);
            if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint())) {
                mail ? Label2Click() : Label6Click();
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        // The frame size includes the title bar, so the whole window is centred, not just its
        // contents. With an available area of 1920 by 1040 at the origin, the centre is (959,
        // 519), and a frame of 299 by 230 goes to (810, 404).
        move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
}
