// The film strip: drawing, presses, the frame scroll bar and its popup menu.
#include "core/store.h"
#include "ui/base_form.h"

void TBaseForm::buildStrip()
{
    ScrollBarTape = new TScrollBar(QStringLiteral("ScrollBarTape"), 0, 240, 0, 10, centralWidget());
    ScrollBarTape->setToolTip(QStringLiteral("Установить сцену"));
    ScrollBarTape->setGeometry(8, 155, 767, 16);
    ScrollBarTape->onChange([this] { ScrollBarTapeChange(); });
}

// Frames are counted from 0 in the store and from 1 on the screen, so CurrentKadr 0 is shown as 1.
// KadrLeng gives the index of the last point, and one more makes it the number of points.
void TBaseForm::FullCinema()
{
    StatusBar1->setPanel(1, QStringLiteral("Kaдр: %1").arg(CurrentKadr + 1));
    StatusBar1->setPanel(2, QStringLiteral("Финиш: %1").arg(LastKadr + 1));
    StatusBar1->setPanel(3, QStringLiteral("Leng: %1").arg(KadrLeng(ClampKadr(CurrentKadr)) + 1));
}

void TBaseForm::PaintBoxCinemaMouseDown(Qt::MouseButton, int, int) {}
void TBaseForm::PaintBoxCinemaMouseMove(int, int) {}
void TBaseForm::PaintBoxCinemaDblClick() {}

// CurrentKadr is set first, since both the frame load and the status panels take the frame number
// from it.
void TBaseForm::ScrollBarTapeChange()
{
    CurrentKadr = ScrollBarTape->position();
    TapeToMade(CurrentKadr);
    FullCinema();
}

void TBaseForm::ItemTostartClick() {}
void TBaseForm::itemFinishKadrClick() {}
void TBaseForm::PopupMenuTapePopup() {}

void TBaseForm::ReturnStripControls()
{
    StatusBar1->setPanel(1, QStringLiteral("Kaдр: %1").arg(CurrentKadr + 1));
    StatusBar1->setPanel(2, QStringLiteral("Финиш: %1").arg(LastKadr + 1));
    // Here the bar follows CurrentKadr, the opposite direction to ScrollBarTapeChange.
    ScrollBarTape->setPosition(CurrentKadr);
    FullCinema();
}
