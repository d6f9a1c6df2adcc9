// The film strip: drawing, presses, the frame scroll bar and its popup menu.
#include "core/store.h"
#include "document/command_table.h"
#include "document/show_document.h"
#include "ui/main_window/base_form.h"
#include "ui/main_window/status_area.h"
#include "ui/main_window/strip_area.h"
#include "ui/main_window/tape_area.h"
#include "ui/views/film_strip.h"

#include <QKeySequence>
#include <QPainter>

#include <algorithm>

void TBaseForm::buildStrip()
{
    strip_ = std::make_unique<TStripArea>(
        ClientArea, this,
        TStripArea::Handlers{
            [this](QPainter& painter) { PaintBoxCinemaPaint(painter); },
            [this](Qt::MouseButton button, int x, int y) { PaintBoxCinemaMouseDown(button, x, y); },
            [this](int x, int y) { PaintBoxCinemaMouseMove(x, y); },
            [this] { PaintBoxCinemaDblClick(); },
            [this] { ScrollBarTapeChange(); },
            [this] { PopupMenuTapePopup(); },
        });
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
    if (strip_)
        strip_->strip()->update(); // one paint, however many redraws are asked before it
    NomberCinema();
    status_->showCurrent(CurrentKadr);
    status_->showFinish(LastKadr);
    status_->showLength(KadrLeng(ClampKadr(CurrentKadr)));
    LaserPreviev();
}

void TBaseForm::CurrentCellCinema()
{
    if (!isWindowModified())
        requestModifiedMark(); // once: while the mark shows, later ticks need no digest
    if (tape_ && tape_->playing())
        return; // the strip stands still while a show plays, as in FullCinema
    strip_->strip()->updateDrawing(CinemaCellArea(Cinema::CurrentCell, Cinema::Height));
    status_->showLength(KadrLeng(ClampKadr(CurrentKadr)));
}

void TBaseForm::PaintBoxCinemaPaint(QPainter& painter)
{
    PaintCinema(painter, Cinema::Width, Cinema::Height, CurrentKadr);
    NomberCinema();
}

void TBaseForm::NomberCinema()
{
    if (strip_)
        strip_->showNumbers(CurrentKadr);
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
    strip_->bar()->setPosition(CurrentKadr);
    status_->showLength(KadrLeng(ClampKadr(CurrentKadr)));
}

void TBaseForm::PaintBoxCinemaMouseMove(int x, int y)
{
    if (y <= Cinema::TopBandEnd || y >= Cinema::BottomBandStart)
        return;
    status_->showPointed(strip_->pointAt(x, CurrentKadr));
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
    const int k = std::min(strip_->bar()->position(), MaxKadrIndex);
    if (k != CurrentKadr)
        Commands().run(QStringLiteral("frame.select"), {k});
    status_->showLength(KadrLeng(ClampKadr(CurrentKadr)));
    if (!TimerEffects->isActive())
        TimerEffects->start();
}

void TBaseForm::RunMovingTapeBar(const char* id)
{
    ShowDocument::Batch batch(Document());
    if (Commands().run(QString::fromLatin1(id)))
        strip_->bar()->setPosition(CurrentKadr);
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
    strip_->showPointedInMenu();
}

void TBaseForm::ReturnStripControls()
{
    status_->showCurrent(CurrentKadr);
    status_->showFinish(LastKadr);
    if (!keepTapeBar_)
        strip_->bar()->setPosition(CurrentKadr);
    FullCinema();
}
