// The film strip's controls at their design places, its frame numbers and
// the frame the mouse points at.
#include "ui/main_window/strip_area.h"

#include "core/store.h"
#include "ui/toolkit/controls.h"
#include "ui/views/film_strip.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QMenu>

namespace {
constexpr int StripLeft = 8; // the strip's place in the client area
constexpr int StripTop = 6;
} // namespace

TStripArea::TStripArea(QWidget* client, QWidget* menuOwner, const Handlers& handlers)
{
    ShapeCinema = new QFrame(client);
    ShapeCinema->setObjectName(QStringLiteral("ShapeCinema"));
    ShapeCinema->setGeometry(StripLeft, StripTop, 768, 89);
    ShapeCinema->setAutoFillBackground(true);
    QPalette black = ShapeCinema->palette();
    black.setColor(QPalette::Window, Qt::black);
    ShapeCinema->setPalette(black);

    // Created after ShapeCinema on the same parent, so it lies above the black square; the labels
    // made below lie above the strip in turn.
    PaintBoxCinema = new TFilmStrip(client);
    PaintBoxCinema->setGeometry(StripLeft, StripTop, Cinema::Width, Cinema::Height);
    PaintBoxCinema->onPaint = handlers.paint;
    PaintBoxCinema->onMouseDown = handlers.mouseDown;
    PaintBoxCinema->onMouseMove = handlers.mouseMove;
    PaintBoxCinema->onDblClick = handlers.dblClick;

    QFont labelFont;
    labelFont.setBold(true);
    labelFont.setPixelSize(11);
    for (int i = 0; i < Cinema::Cells; ++i) {
        // The number is padded to two digits: i = 0 gives Labeltape01 with the text k01, i = 10
        // gives Labeltape11. Labeltape has 11 entries and the index is not checked, so
        // Cinema::Cells must not exceed 11.
        QLabel* label = MakeLabel(QStringLiteral("Labeltape%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                                  QStringLiteral("k%1").arg(i + 1, 2, 10, QLatin1Char('0')), client);
        label->setFont(labelFont);
        QPalette yellow = label->palette();
        yellow.setColor(QPalette::WindowText, QColor(255, 255, 0));
        label->setPalette(yellow);
        label->setAutoFillBackground(false);
        label->setAttribute(Qt::WA_TransparentForMouseEvents); // presses reach the strip below
        label->setGeometry(StripLeft + Cinema::LabelLeft + Cinema::Pitch * i, StripTop, 40, 13);
        Labeltape[i] = label;
    }

    ScrollBarTape = new TScrollBar(QStringLiteral("ScrollBarTape"), 0, 240, 0, 10, client);
    ScrollBarTape->setToolTip(QCoreApplication::translate("TBaseForm", "Установить сцену"));
    ScrollBarTape->setGeometry(StripLeft, StripTop + 91, 767, 16);
    ScrollBarTape->onChange(handlers.barChange);

    PopupMenuTape = new QMenu(menuOwner);
    PopupMenuTape->setObjectName(QStringLiteral("PopupMenuTape"));
    // aboutToShow comes before the menu is visible, so the handler can still change the items'
    // texts and states.
    QObject::connect(PopupMenuTape, &QMenu::aboutToShow, PopupMenuTape, handlers.menuPopup);
    PaintBoxCinema->popupMenu = PopupMenuTape;
}

void TStripArea::showNumbers(int32_t current)
{
    for (int i = 0; i < Cinema::Cells; ++i) {
        QLabel* label = Labeltape[i];
        // The current frame sits in cell 4: with current = 0, cells 0 to 3 get -3 to 0 and stay
        // blank, and cell 4 reads 1. The 64-bit sum cannot overflow for any current.
        const int64_t n = int64_t(current) - 3 + i; // the 1-based number of the cell's frame
        // Cells before the first frame are blank; those after the store's last
        // frame draw nothing but still count on.
        const QString text = n < 1 ? QStringLiteral(" ") : QString::number(n);
        if (label->text() != text)
            label->setText(text);
    }
}

int32_t TStripArea::pointAt(int x, int32_t current)
{
    // Added in 64 bits, so that the range check sees the true sum. When the cell lies before frame
    // 0 or beyond MaxKadrIndex, PointedKadr keeps its earlier value, and that is what the caller
    // gets back.
    const int64_t k = int64_t(current) + Cinema::CellOffset(x);
    if (k >= 0 && k <= MaxKadrIndex)
        PointedKadr = int32_t(k);
    return PointedKadr;
}

void TStripArea::showPointedInMenu()
{
    // The constructor leaves the menu empty. A submenu with this object name must have been put
    // under PopupMenuTape before this call, because the search result is used without a check.
    PopupMenuTape->findChild<QMenu*>(QStringLiteral("PopurNomerKadra"))
        ->menuAction()
        ->setText(QStringLiteral("Kadr = %1").arg(PointedKadr + 1));
}
