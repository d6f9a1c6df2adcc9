/*
 * Turns command arguments into calls on the cue grid and enters these bodies in the command table
 * under their ids. The pad commands first check page and pad through PadArgs, then call the grid
 * or build a Cue and hand it to setCue; false means the command refused. SaveFile and OpenFile
 * move the whole sheet to and from its file. The show commands are wrapped so that these two run
 * after them, so they must already be in the table when RegisterCueCommands first sees it.
 */
#include "live/cue_commands.h"

#include "core/safe_file.h"
#include "document/command_host.h"
#include "document/command_table.h"
#include "document/frame_command_args.h"
#include "document/show_document.h"
#include "live/cue_file.h"
#include "live/cue_grid.h"
#include "live/cue_project.h"
#include "timeline/project_commands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// Page and pad from arguments 0 and 1, when both name a pad of the grid.
bool PadArgs(const CommandArgs& args, int* page, int* pad)
{
    const auto p = WholeArg(args, 0), n = WholeArg(args, 1);
    if (!p || !n || !IsCuePad(*p, *n))
        return false;
    *page = int(*p);
    *pad = int(*n);
    return true;
}

bool Fire(const CommandArgs& args)
{
    int page = 0, pad = 0;
    if (!PadArgs(args, &page, &pad))
        return false;
    // A call with only a page and a pad counts as a press at full velocity.
    int velocity = 127;
    if (args.size() > 2) {
        const auto v = WholeArg(args, 2);
        // A velocity that is given but is not a whole number refuses the command and does not fall
        // back to 127.
        if (!v)
            return false;
        // Clamped in 64 bits before the cast, so a huge number cannot wrap: 300 becomes 127 and -5
        // becomes 0, which is a release.
        velocity = int(std::clamp<int64_t>(*v, 0, 127));
    }
    return Cues().fire(page, pad, velocity);
}

bool Release(const CommandArgs& args)
{
    int page = 0, pad = 0;
    return PadArgs(args, &page, &pad) && Cues().release(page, pad);
}

bool Blackout(const CommandArgs& args)
{
    const auto on = WholeArg(args, 0);
    // Only a single 0 or 1 is taken; a 2 refuses and does not count as on.
    if (args.size() != 1 || !on || (*on != 0 && *on != 1))
        return false;
    Cues().setBlackout(*on == 1);
    return true;
}

bool Master(const CommandArgs& args)
{
    const auto m = WholeArg(args, 0);
    if (args.size() != 1 || !m)
        return false;
    Cues().setMaster(int(std::clamp<int64_t>(*m, 0, CueMasterMax)));
    return true;
}

std::optional<CueKind> KindOfFile(const QString& path)
{
    // Only the last suffix counts, in either case: "Show.ALZ" is read as "alz".
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("alz") || suffix == QLatin1String("ild"))
        return CueKind::ShowFile;
    if (suffix == QLatin1String("ilz"))
        return CueKind::FrameFile;
    if (suffix == QLatin1String("fls"))
        return CueKind::FigureSetup;
    return std::nullopt;
}

bool Load(const CommandArgs& args)
{
    int page = 0, pad = 0;
    if (!PadArgs(args, &page, &pad))
        return false;
    QString path = args.size() > 2 ? args[2].toString() : QString();
    // With no path given the host asks for one; if that gives nothing either, the command refuses
    // without a message.
    if (path.isEmpty())
        path = Commands().host().askOpenPath(QStringLiteral("OpenDialogCue"));
    if (path.isEmpty())
        return false;
    const std::optional<CueKind> kind = KindOfFile(path);
    // Both the type and the file's presence are checked before the pad is touched, so a bad path
    // leaves its cue as it was.
    if (!kind || !QFileInfo(path).isFile()) {
        Commands().host().tell(HostMessage::Error,
                               QCoreApplication::translate("CueGrid", "В кнопку загружается файл фильма (.alz, .ild), "
                                                                      "кадра (.ilz) или эффекта (.fls): %1")
                                   .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    // A filled pad keeps its mode and group when a new file goes in, while its old name and preset
    // are dropped because they described the earlier content. The sheet's cue is copied and
    // changed through setCue, not in place.
    Cue cue = Cues().sheet().pad(page, pad)->empty() ? Cue{} : *Cues().sheet().pad(page, pad);
    cue.kind = *kind;
    cue.file = QFileInfo(path).absoluteFilePath();
    cue.name.clear();
    cue.preset.clear();
    return Cues().setCue(page, pad, cue, QT_TRANSLATE_NOOP("CueGrid", "Загрузить файл в кнопку"));
}

bool CapturePreset(const CommandArgs& args)
{
    int page = 0, pad = 0;
    if (!PadArgs(args, &page, &pad))
        return false;
    // Starts from the pad's present cue, so name, mode and group stay; only the kind, the file and
    // the preset change.
    Cue cue = *Cues().sheet().pad(page, pad);
    cue.kind = CueKind::EffectPreset;
    cue.file.clear();
    cue.preset = CaptureEffectPreset();
    return Cues().setCue(page, pad, cue, QT_TRANSLATE_NOOP("CueGrid", "Загрузить эффект в кнопку"));
}

bool Clear(const CommandArgs& args)
{
    int page = 0, pad = 0;
    return PadArgs(args, &page, &pad) && Cues().setCue(page, pad, Cue{}, QT_TRANSLATE_NOOP("CueGrid", "Очистить кнопку"));
}

QString CueFileArg(const CommandArgs& args)
{
    // An empty argument means the same as none: the file beside the show. A show without a file
    // name gives an empty path, and both callers then refuse quietly.
    const QString given = args.isEmpty() ? QString() : args.first().toString();
    return given.isEmpty() ? CueFileBeside(Document().fileName()) : given;
}

bool SaveFile(const CommandArgs& args)
{
    const QString path = CueFileArg(args);
    if (path.isEmpty())
        return false;
    QString error;
    if (!WriteWholeFile(path, WriteCueSheet(Cues().sheet()), &error)) {
        Commands().host().tell(HostMessage::Error, error);
        return false;
    }
    return true;
}

bool OpenFile(const CommandArgs& args)
{
    const QString path = CueFileArg(args);
    if (path.isEmpty())
        return false;
    QByteArray bytes;
    QString error;
    // Read into a local sheet first: the grid is replaced only after reading and parsing have both
    // succeeded.
    CueSheet sheet;
    // At most 16 MiB (16 << 20 bytes) is asked for, the same limit ReadCueSheet holds. Parsing is
    // skipped when reading fails, so the message carries the reason of the step that failed.
    if (!ReadWholeFile(path, &bytes, &error, 16 << 20) || !ReadCueSheet(bytes, &sheet, &error)) {
        Commands().host().tell(HostMessage::Error, QCoreApplication::translate("CueGrid", "Файл пульта %1 не прочитан: %2")
                                                       .arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    Cues().setSheet(sheet, QT_TRANSLATE_NOOP("CueGrid", "Открыть файл пульта"));
    return true;
}

// The grid follows the show: a show opened brings the grid beside it, when
// there is one; a show saved keeps its grid beside it (when the grid holds
// something or a grid file is there already).
void FollowShowCommand(CommandTable& table, const char* id, bool open)
{
    const Command* c = table.find(QString::fromLatin1(id));
    // A show command that is absent or has no body is left alone, and the grid does not follow it.
    if (!c || !c->run)
        return;
    // The old body is copied out before setRun replaces it; the wrapper calls this copy.
    auto run = c->run;
    table.setRun(QString::fromLatin1(id), [run, open](const CommandArgs& args) {
        if (!run(args))
            return false;
        // Asked after the show command has run, so show.saveAs yields the new name and show.open
        // the opened show's.
        const QString beside = CueFileBeside(Document().fileName());
        if (beside.isEmpty() || ProjectHoldsCues())
            return true; // an open project keeps the grid
        if (open) {
            if (QFileInfo(beside).isFile())
                OpenFile({beside});
        } else if (Cues().sheet() != CueSheet{} || QFileInfo(beside).isFile()) {
            SaveFile({beside});
        }
        // The answer is the show command's own: a grid file that could not be read or written has
        // been reported by then, but does not turn an opened or saved show into a failure.
        return true;
    }, c->enabled);
}

} // namespace

void RegisterCueCommands(CommandTable& table)
{
    // The show commands are followed once per table; the grid's own bodies
    // are put back on every call, so whoever replaced one meanwhile gives way.
    static const CommandTable* followed = nullptr;
    // Wrapping the same table again would put a wrapper round a wrapper and write the grid file
    // twice for one save.
    if (followed != &table) {
        JoinCueGridToProjects();
        FollowShowCommand(table, "show.open", true);
        FollowShowCommand(table, "show.save", false);
        FollowShowCommand(table, "show.saveAs", false);
        followed = &table;
    }

    const auto add = [&table](const char* id, const char* text, std::function<bool(const CommandArgs&)> run) {
        Command c;
        c.id = QString::fromLatin1(id);
        c.text = text;
        c.run = std::move(run);
        table.add(std::move(c));
    };
    add("cue.fire", QT_TRANSLATE_NOOP("TBaseForm", "Нажать кнопку пульта"), Fire);
    add("cue.release", QT_TRANSLATE_NOOP("TBaseForm", "Отпустить кнопку пульта"), Release);
    add("cue.blackout", QT_TRANSLATE_NOOP("TBaseForm", "Затемнение"), Blackout);
    add("cue.master", QT_TRANSLATE_NOOP("TBaseForm", "Общая яркость"), Master);
    add("cue.load", QT_TRANSLATE_NOOP("TBaseForm", "Загрузить файл в кнопку"), Load);
    add("cue.capturePreset", QT_TRANSLATE_NOOP("TBaseForm", "Загрузить эффект в кнопку"), CapturePreset);
    add("cue.clear", QT_TRANSLATE_NOOP("TBaseForm", "Очистить кнопку"), Clear);
    add("cue.saveFile", QT_TRANSLATE_NOOP("TBaseForm", "Сохранить пульт"), SaveFile);
    add("cue.openFile", QT_TRANSLATE_NOOP("TBaseForm", "Открыть пульт"), OpenFile);
    // The window's command (its body is the window's).
    Command window;
    window.id = QStringLiteral("window.cueGrid");
    window.text = QT_TRANSLATE_NOOP("TBaseForm", "Пульт");
    window.hint = QT_TRANSLATE_NOOP("TBaseForm", "Пульт: кнопки сцен, общая яркость, затемнение, OSC");
    window.controls = {QStringLiteral("itemCueGrid")};
    table.add(std::move(window));
}
