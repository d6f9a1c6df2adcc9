// The film strip: drawing, presses, the frame scroll bar and its popup menu.
#include "core/store.h"
#include "document/command_table.h"
#include "document/show_document.h"
#include "ui/main_window/base_form.h"
#include "ui/main_window/tape_area.h"
#include "ui/views/film_strip.h"

#include <QFrame>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int StripLeft = 8; // the strip's place in the client area
constexpr int StripTop = 6;
} // namespace

void TBaseForm::buildStrip()
{
    QWidget* client = ClientArea;

    ShapeCinema = new QFrame(client);
    ShapeCinema->setObjectName(QStringLiteral("ShapeCinema"));
    ShapeCinema->setGeometry(StripLeft, StripTop, 768, 89);
    ShapeCinema->setAutoFillBackground(true);
    QPalette black = ShapeCinema->palette();
    black.setColor(QPalette::Window, Qt::black);
    ShapeCinema->setPalette(black);

    PaintBoxCinema = new TFilmStrip(client);
    PaintBoxCinema->setGeometry(StripLeft, StripTop, Cinema::Width, Cinema::Height);
    PaintBoxCinema->onPaint = [this](QPainter& painter) { PaintBoxCinemaPaint(painter); };
    PaintBoxCinema->onMouseDown = [this](Qt::MouseButton button, int x, int y) { PaintBoxCinemaMouseDown(button, x, y); };
    PaintBoxCinema->onMouseMove = [this](int x, int y) { PaintBoxCinemaMouseMove(x, y); };
    PaintBoxCinema->onDblClick = [this] { PaintBoxCinemaDblClick(); };

    QFont labelFont;
    labelFont.setBold(true);
    labelFont.setPixelSize(11);
    for (int i = 0; i < Cinema::Cells; ++i) {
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
    ScrollBarTape->setToolTip(tr("Установить сцену"));
    ScrollBarTape->setGeometry(StripLeft, StripTop + 91, 767, 16);
    ScrollBarTape->onChange([this] { ScrollBarTapeChange(); });

    PopupMenuTape = new QMenu(this);
    PopupMenuTape->setObjectName(QStringLiteral("PopupMenuTape"));
    connect(PopupMenuTape, &QMenu::aboutToShow, this, [this] { PopupMenuTapePopup(); });
    PaintBoxCinema->popupMenu = PopupMenuTape;

    buildStripMenu(); // its items from the command table (base_form_commands.cpp)
}

void TBaseForm::FullCinema()
{
    // Every command that changes frames or moves the current frame ends here, so
    // the working frame is reloaded here: the next effects tick, and with it the
    // preview, the simulator and the laser output, shows the current frame as
    // the store holds it, also while a show plays.
    TapeToMade(CurrentKadr);
    if (tape_ && tape_->playing())
        return; // the strip stands still while a show plays
    if (PaintBoxCinema)
        PaintBoxCinema->update(); // one paint, however many redraws are asked before it
    NomberCinema();
    StatusBar1->setPanel(1, tr("Kaдр: %1").arg(CurrentKadr + 1));
    StatusBar1->setPanel(2, tr("Финиш: %1").arg(LastKadr + 1));
    StatusBar1->setPanel(3, tr("Leng: %1").arg(KadrLeng(ClampKadr(CurrentKadr)) + 1));
    LaserPreviev();
}

void TBaseForm::CurrentCellCinema()
{
    if (!isWindowModified())
        requestModifiedMark(); // once: while the mark shows, later ticks need no digest
    if (tape_ && tape_->playing())
        return; // the strip stands still while a show plays, as in FullCinema
    PaintBoxCinema->updateDrawing(CinemaCellArea(Cinema::CurrentCell, Cinema::Height));
    StatusBar1->setPanel(3, tr("Leng: %1").arg(KadrLeng(ClampKadr(CurrentKadr)) + 1));
}

void TBaseForm::PaintBoxCinemaPaint(QPainter& painter)
{
    PaintCinema(painter, Cinema::Width, Cinema::Height, CurrentKadr);
    NomberCinema();
}

void TBaseForm::NomberCinema()
{
    for (int i = 0; i < Cinema::Cells; ++i) {
        QLabel* label = Labeltape[i];
        if (!label)
            continue;
        const int64_t n = int64_t(CurrentKadr) - 3 + i; // the 1-based number of the cell's frame
        // Cells before the first frame are blank; those after the store's last
        // frame draw nothing but still count on.
        const QString text = n < 1 ? QStringLiteral(" ") : QString::number(n);
        if (label->text() != text)
            label->setText(text);
    }
}

void TBaseForm::PaintBoxCinemaMouseDown(Qt::MouseButton button, int x, int y)
{
    if (button != Qt::LeftButton)
        return;
    const int64_t k64 = int64_t(CurrentKadr) + Cinema::CellOffset(x);
    if (k64 < 0 || k64 > MaxKadrIndex)
        return; // no frame of the store under the press
    const int k = int(k64);
    const int third = Cinema::CellThird(x);
    ShowDocument::Batch batch(Document()); // one redraw for the press
    int selected = CurrentKadr;
    if (y > Cinema::TopBandEnd && y < Cinema::BottomBandStart) {
        selected = k;
    } else if (y < Cinema::TopBandEnd) {
        if (third == 0)
            CopyKadr(k);
        else if (third == 1)
            PasteKadr(k);
        else
            Commands().run(QStringLiteral("strip.setLast"), {k});
    } else if (y > Cinema::BottomBandStart) {
        tape_->setField(third == 0 ? TTapeArea::Begin : third == 1 ? TTapeArea::Finish : TTapeArea::CopyTarget, k + 1);
    }
    if (selected > LastKadr)
        Commands().run(QStringLiteral("strip.setLast"), {selected});
    Commands().run(QStringLiteral("frame.select"), {selected});
    ScrollBarTape->setPosition(CurrentKadr);
    StatusBar1->setPanel(3, tr("Leng: %1").arg(KadrLeng(ClampKadr(CurrentKadr)) + 1));
}

void TBaseForm::PaintBoxCinemaMouseMove(int x, int y)
{
    if (y <= Cinema::TopBandEnd || y >= Cinema::BottomBandStart)
        return;
    const int64_t k = int64_t(CurrentKadr) + Cinema::CellOffset(x);
    if (k >= 0 && k <= MaxKadrIndex)
        PointedKadr = int32_t(k);
    StatusBar1->setPanel(0, tr("PosKaдр: %1").arg(PointedKadr + 1));
}

void TBaseForm::PaintBoxCinemaDblClick()
{
    ShowMessage(this, MessageKind::Warning,
                tr("Пока эта фунция не работает\n\rИспользуйте редактор ZAZevovo."),
                {MessageButton::Ok});
}

void TBaseForm::ScrollBarTapeChange()
{
    // No effects tick can come between the lines of a handler. The effects timer
    // runs afterwards whether or not it ran before, but keeps its phase: a restart
    // on every step of a fast playback would keep it from ever ticking.
    // A position that is already the current frame (the bar following a
    // command, playback) selects nothing again.
    const int k = std::min(ScrollBarTape->position(), MaxKadrIndex);
    if (k != CurrentKadr)
        Commands().run(QStringLiteral("frame.select"), {k});
    StatusBar1->setPanel(3, tr("Leng: %1").arg(KadrLeng(ClampKadr(CurrentKadr)) + 1));
    if (!TimerEffects->isActive())
        TimerEffects->start();
}

void TBaseForm::RunMovingTapeBar(const char* id)
{
    ShowDocument::Batch batch(Document());
    if (Commands().run(QString::fromLatin1(id)))
        ScrollBarTape->setPosition(CurrentKadr);
}

// The two items move the strip and the working frame; the frame bar stays
// where it was, as it always has from these items.
void TBaseForm::ItemTostartClick()
{
    keepTapeBar_ = true;
    Commands().run(QStringLiteral("strip.toFirst"));
    keepTapeBar_ = false;
}

void TBaseForm::itemFinishKadrClick()
{
    keepTapeBar_ = true;
    Commands().run(QStringLiteral("strip.toLast"));
    keepTapeBar_ = false;
}

void TBaseForm::PopupMenuTapePopup()
{
    PopupMenuTape->findChild<QMenu*>(QStringLiteral("PopurNomerKadra"))
        ->menuAction()
        ->setText(QStringLiteral("Kadr = %1").arg(PointedKadr + 1));
}

void TBaseForm::ReturnStripControls()
{
    StatusBar1->setPanel(1, tr("Kaдр: %1").arg(CurrentKadr + 1));
    StatusBar1->setPanel(2, tr("Финиш: %1").arg(LastKadr + 1));
    if (!keepTapeBar_)
        ScrollBarTape->setPosition(CurrentKadr);
    FullCinema();
}
