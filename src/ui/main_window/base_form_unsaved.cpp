// Nothing is lost without asking: the modified state of the show, the question
// before New, Open and closing, Save under the known name, and the recovery copy
// that a quit signal leaves for the next start.
#include "core/app_settings.h"
#include "core/drawing_colour.h"
#include "core/safe_file.h"
#include "core/show_digest.h"
#include "core/show_file.h"
#include "core/store.h"
#include "ui/main_window/base_form.h"
#include "ui/windows/laser_output_form.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {
const QString RecoveryNameKey = QStringLiteral("Recovery/ShowFileName");
} // namespace

bool TBaseForm::ShowModified() const
{
    return !savedDigest_ || *savedDigest_ != ShowDigest();
}

void TBaseForm::MarkShowSaved()
{
    savedDigest_ = ShowDigest();
}

bool TBaseForm::AskToSaveChanges()
{
    if (!ShowModified())
        return true;
    const QString text = ShowFileNameKnown()
                             ? tr("Фильм %1 изменён. Сохранить изменения?")
                                   .arg(QDir::toNativeSeparators(TitleFileName))
                             : tr("Фильм изменён. Сохранить изменения?");
    switch (ShowMessage(this, MessageKind::Confirmation, text,
                        {MessageButton::Save, MessageButton::Discard, MessageButton::Cancel})) {
    case MessageButton::Save:
        return SaveTape(); // a failed or cancelled save keeps the show and the window
    case MessageButton::Discard:
        return true;
    default:
        return false;
    }
}

void TBaseForm::SpeedButtonSaveTapeClick()
{
    SaveTape();
}

bool TBaseForm::SaveTape()
{
    if (!ShowFileNameKnown())
        return SaveTapeAs();
    if (!SaveShowTo(TitleFileName))
        return false;
    setWindowTitle(TitlePrefix + TitleFileName);
    return true;
}

QString TBaseForm::RecoveryCopyPath()
{
    return QFileInfo(AppSettingsFile()).dir().filePath(QStringLiteral("orv-animator-recovery.alz"));
}

namespace {

// The show file keeps no colours: the copy's colour and blanking go beside it,
// the attributes of frames 0 .. LastKadr as the store holds them (a file this
// program writes and reads back on the same machine).
QString RecoveryAttrPath()
{
    return QFileInfo(TBaseForm::RecoveryCopyPath()).dir().filePath(QStringLiteral("orv-animator-recovery.attr"));
}

qint64 RecoveryAttrBytes(int lastKadr)
{
    return qint64(ClampKadr(lastKadr) + 1) * KadrAttrCount * qint64(sizeof(PointAttr));
}

// The attributes of the copy just decoded, when their file fits its frames;
// otherwise the frames are lit in the drawing colour as a show file's are.
void LoadRecoveryAttrs()
{
    QByteArray bytes;
    QString error;
    const qint64 expected = RecoveryAttrBytes(LastKadr);
    if (ReadWholeFile(RecoveryAttrPath(), &bytes, &error, expected + 1) && bytes.size() == expected) {
        std::memcpy(TapeAttr, bytes.constData(), size_t(expected));
        std::fill(TapeAttr + expected / qint64(sizeof(PointAttr)), std::end(TapeAttr), 0);
    } else {
        LightInDrawingColour(TapeAttr, TapeAttrCount);
    }
}

} // namespace

bool TBaseForm::WriteRecoveryCopy()
{
    const QString path = RecoveryCopyPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    const QByteArray attrs(reinterpret_cast<const char*>(TapeAttr), RecoveryAttrBytes(LastKadr));
    if (!WriteWholeFile(RecoveryAttrPath(), attrs, &error) || !WriteWholeFile(path, EncodeShow(Tape, LastKadr), &error)) {
        qWarning("%s", qPrintable(error)); // no one is left to read a message box
        return false;
    }
    AppSettings().setValue(RecoveryNameKey, ShowFileNameKnown() ? TitleFileName : QString());
    AppSettings().sync();
    return true;
}

void TBaseForm::CloseBySignal()
{
    if (LaserOutputForm)
        LaserOutputForm->StopOutput(); // blanked points and the close message before anything else
    if (closingBySignal_)
        return; // a second signal while the first one closes
    closingBySignal_ = true;
    if (ShowModified())
        WriteRecoveryCopy();
    // A close already under way (its question open) makes this one return at
    // once: the settings file is then written here, as a close writes it.
    if (!close())
        FormClose();
    // Also ends the event loops of a modal box or dialog that is open.
    QCoreApplication::quit();
}

void TBaseForm::OfferRecoveryCopy()
{
    const QString path = RecoveryCopyPath();
    if (!QFileInfo(path).isFile())
        return;
    const QString name = AppSettings().value(RecoveryNameKey).toString();
    const auto forget = [&] {
        QFile::remove(path);
        QFile::remove(RecoveryAttrPath());
        AppSettings().remove(RecoveryNameKey);
        AppSettings().sync();
    };
    const QString text =
        tr("Программа была завершена, когда фильм%1 был изменён и не сохранён. Его копия сохранена в файле "
           "%2.\nОткрыть её?")
            .arg(name.isEmpty() ? QString() : QStringLiteral(" ") + QDir::toNativeSeparators(name),
                 QDir::toNativeSeparators(path));
    if (ShowMessage(this, MessageKind::Confirmation, text, {MessageButton::Yes, MessageButton::No})
        != MessageButton::Yes) {
        forget();
        return;
    }
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(path, &bytes, &error, ShowMaxBytes + 2)) {
        showFileError(error);
        return; // the copy stays for another try
    }
    if (DecodeShow(bytes, Tape, &LastKadr) == ShowDecode::TooShort) {
        showFileError(tr("Файл %1 имеет другой формат!").arg(QDir::toNativeSeparators(path)));
        return;
    }
    LoadRecoveryAttrs();
    forget();
    if (!name.isEmpty()) {
        TitleFileName = name; // Save writes the recovered show where it came from
        SaveDialogTape.fileName = name;
    }
    setWindowTitle(TitlePrefix + QLatin1Char('[') + TitleFileName + QLatin1Char(']'));
    CurrentKadr = 0;
    TapeToMade(CurrentKadr);
    ReturnAllScroll();
    FullCinema();
    savedDigest_.reset(); // the show is on no disk but in the copy just removed
}
