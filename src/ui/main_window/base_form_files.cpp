// New, Open and Save as for shows; saving and inserting single frames.
#include "core/drawing_colour.h"
#include "core/figure_file.h"
#include "core/safe_file.h"
#include "core/settings_slots.h"
#include "core/show_file.h"
#include "core/store.h"
#include "document/show_open.h"
#include "edit/frame_ops.h"
#include "interchange/ilda_names.h"
#include "edit/undo_history.h"
#include "ui/main_window/base_form.h"
#include "ui/main_window/tape_formats.h"
#include "ui/windows/form_tools.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>

namespace {

QString WrongFormatText()
{
    return QCoreApplication::translate("TBaseForm", "Файл имеет другой формат!");
}

QString ShownPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

bool InsertOptionOn()
{
    return FormTools && FormTools->CheckBoxInsertKadr && FormTools->CheckBoxInsertKadr->isChecked();
}

} // namespace

void TBaseForm::SpeedButtonNewTapeClick()
{
    if (!AskToSaveChanges())
        return;
    UndoStep step(QT_TR_NOOP("Новый фильм"));
    step.kadrs(0, MaxKadrIndex).spare().settings();
    ClearFramesForNew();
    ShowIldaNames().clear();
    CurrentKadr = 0;
    LastKadr = 0;
    TapeToMade(CurrentKadr); // the working frame follows, also when the frame bar already stands at 0
    if (SettingsBlock[Slot::LoadIniOnOpen] == 1)
        LoadIniBlock();
    FullCinema();
    ReturnAllScroll();
    ReleasePlay();
    // The new show belongs to no file: Save asks for a name, in the program's own format.
    TitleFileName = NoFileName;
    TapeIldaFormat.reset();
    SaveDialogTape.selectedFilter = SaveFilterOf(TapeIldaFormat);
    MarkShowSaved();
    ShowTitle(true);
}

void TBaseForm::SpeedButtonLoadTapeClick()
{
    if (!AskToSaveChanges())
        return;
    // A refused or cancelled Open leaves a show without changes as it was:
    // without changes, although the reload of the settings file and of the
    // frame bar ran.
    const bool unchanged = !ShowModified();
    UndoStep step(QT_TR_NOOP("Открыть фильм"));
    step.settings();
    TimerEffects->stop();
    bool loaded = false;
    if (ExecuteOpen(this, OpenDialogTape)) {
        const QString path = OpenDialogTape.fileName;
        if (PathExists(path)) {
            step.kadrs(0, MaxKadrIndex).spare();
            if (LoadFileTape()) {
                loaded = true;
                TitleFileName = path;
                SaveDialogTape.fileName = path;
                SaveDialogTape.selectedFilter = SaveFilterOf(TapeIldaFormat);
                TapeToMade(CurrentKadr);
            } else {
                step.compared(); // a refused file changed nothing
            }
        } else {
            ShowMessage(this, MessageKind::Error, tr("Файл не существует !"));
        }
    }
    ReleasePlay();
    CurrentKadr = 0;
    TapeToMade(CurrentKadr); // the working frame follows, also when the frame bar already stands at 0
    TimerEffects->start();
    if (SettingsBlock[Slot::LoadIniOnOpen] == 1)
        LoadIniBlock();
    ReturnAllScroll();
    FullCinema();
    if (loaded) {
        MarkShowSaved(); // the show as Open leaves it, its settings file applied
        ShowTitle(false);
        NoteRecentFile(TitleFileName);
    } else if (unchanged) {
        MarkShowSaved();
    }
}

void TBaseForm::SpeedButtonSaveAsTapeClick()
{
    SaveTapeAs();
}

bool TBaseForm::SaveTapeAs()
{
    if (!ExecuteSave(this, SaveDialogTape))
        return false;
    const QString path = SaveDialogTape.fileName;
    if (PathExists(path)
        && ShowMessage(this, MessageKind::Warning, tr("Такой файл есть на диске, переписать?"),
                       {MessageButton::Yes, MessageButton::No})
               != MessageButton::Yes)
        return false;
    // The chosen filter gives the format, also for later Saves.
    const std::optional<IldaFormat> previous = TapeIldaFormat;
    TapeIldaFormat = IldaFormatOfFilter(SaveDialogTape.selectedFilter);
    if (!SaveFileTape()) {
        TapeIldaFormat = previous;
        return false;
    }
    TitleFileName = path;
    ShowTitle(false);
    return true;
}

// Writes the show to the path of SaveDialogTape, as .alz or in the ILDA format
// of TapeIldaFormat; a failure leaves any old file as it was and shows an error box.
bool TBaseForm::SaveFileTape()
{
    return SaveShowTo(SaveDialogTape.fileName);
}

// A show opened from or last saved as ILDA is written as ILDA. The .alz file
// keeps no colours: a show that would come back from it in other colours asks
// first, and on No nothing is written.
bool TBaseForm::SaveShowTo(const QString& path)
{
    // The bytes are always of the format the name says, whatever led here.
    if (TapeIldaFormat ? IsAlzPath(path) : IsIldaPath(path)) {
        ShowMessage(this, MessageKind::Error,
                    tr("Файл %1 не записан: его имя не подходит к формату «%2».")
                        .arg(ShownPath(path), SaveFilterOf(TapeIldaFormat)));
        return false;
    }
    if (TapeIldaFormat)
        return SaveIldaTape(path, *TapeIldaFormat);
    if (const QString question = AlzSaveQuestion(LastKadr);
        !question.isEmpty()
        && ShowMessage(this, MessageKind::Warning, question, {MessageButton::Yes, MessageButton::No}) != MessageButton::Yes)
        return false;
    QString error;
    if (!WriteWholeFile(path, EncodeShow(Tape, LastKadr), &error)) {
        showFileError(error);
        return false;
    }
    MarkShowSaved();
    NoteRecentFile(path);
    return true;
}

// Replaces the tape and LastKadr from the path of OpenDialogTape (an .ild file
// as ILDA, its settings block staying). The file is read and checked first: an
// unreadable file, or one of another format, leaves the show as it was, shows
// an error box and returns false.
bool TBaseForm::LoadFileTape()
{
    const QString path = OpenDialogTape.fileName;
    info(tr(" Загрузка ленты..."));
    const ShowOpenResult opened = OpenShow(path, ShowOpener::Editor);
    if (!opened.loaded) {
        if (opened.refusal == ShowRefusal::Unreadable)
            showFileError(opened.reason);
        else
            ShowMessage(this, MessageKind::Error, opened.reason);
        return false;
    }
    // What the show lost of the file stays on screen until the user has read it.
    if (const QString notice = opened.lossNotice(path); !notice.isEmpty())
        ShowMessage(this, MessageKind::Warning, notice);
    if (opened.kind == ShowKind::Ilda)
        TapeIldaFormat = IldaFormat(opened.ildaFormat);
    else
        TapeIldaFormat.reset();
    return true;
}

void TBaseForm::SpeedButtonSavePicClick()
{
    const QByteArray bytes = EncodeFigure(MadeBuffer);
    if (!ExecuteSave(this, SaveDialogPic))
        return;
    QString error;
    if (!WriteWholeFile(SaveDialogPic.fileName, bytes, &error))
        showFileError(error);
}

void TBaseForm::SpeedButtonOpenInsertKadrClick()
{
    TimerEffects->stop();
    const bool insert = InsertOptionOn();
    if (ExecuteOpen(this, OpenDialogPic)) {
        const QString path = OpenDialogPic.fileName;
        info(tr(" Загрузка фигуры..."));
        // Everything is checked before a frame moves: a refused insertion changes
        // neither the tape nor MadeBuffer nor the current frame.
        QString refusal;
        QByteArray bytes;
        if (insert && std::max(LastKadr, CurrentKadr) >= MaxKadrIndex) {
            refusal = tr("Лента уже занимает все 1000 кадров: для кадра из файла %1 нет места!")
                          .arg(ShownPath(path));
        } else if (!ReadWholeFile(path, &bytes, &refusal, FigureFileBytes + 2)) {
            // refusal holds the file and the system's reason
        } else if (!IsFigureFileSize(bytes.size())) {
            refusal = WrongFormatText();
        }
        if (!refusal.isEmpty()) {
            ShowMessage(this, MessageKind::Error, refusal);
            TimerEffects->start();
            FullCinema();
            return;
        }

        CurrentKadr = ClampKadr(CurrentKadr);
        UndoStep step(QT_TR_NOOP("Фигура из файла"));
        LastKadr = std::max(LastKadr, CurrentKadr);
        step.kadrs(CurrentKadr, insert ? int64_t(LastKadr) + 1 : CurrentKadr);
        if (insert) {
            const int oldLast = LastKadr;
            LastKadr = oldLast + 1;
            MoveKadrsUp(CurrentKadr, oldLast);
        }
        DecodeFigure(bytes, MadeBuffer);
        LightInDrawingColour(MadeAttr, KadrAttrCount); // the file keeps no colours
        MadeToTape();
        StatusBar1->setPanel(3, tr("Leng: %1").arg(KadrLeng(CurrentKadr)));
        SaveDialogPic.fileName = path;
        // A hundred frames past the show's end, but no position past the last frame of the store.
        ScrollBarTape->setMaximum(std::min(LastKadr + 100, MaxKadrIndex));
    }
    if (insert)
        CurrentKadr = ClampKadr(int64_t(CurrentKadr) + 1);
    ScrollBarTape->setPosition(CurrentKadr);
    TimerEffects->start();
    FullCinema();
}
