/*
 * Turns a file name into frames in the global store and a ShowOpenResult that tells how it went.
 * OpenShow settles the kind from the suffix and the opener and passes the path to OpenAlz,
 * OpenFigure or OpenIlda. These read the bytes, return a refusal on failure, and otherwise decode
 * into the store and set LastKadr, which the clearing of later frames and the final frame count go
 * by. Losses travel in the result as plain records, which lossLines and lossNotice put into words
 * for the tool and the editor.
 */
#include "document/show_open.h"

#include "core/drawing_colour.h"
#include "core/figure_file.h"
#include "core/safe_file.h"
#include "core/show_file.h"
#include "core/store.h"
#include "document/show_input.h"
#include "interchange/ilda_model.h"
#include "interchange/ilda_names.h"
#include "interchange/ilda_reader.h"
#include "interchange/ilda_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// Past 1000 frames of 65,535 true-colour 3D points (655 MB) no byte of an ILDA
// file can reach the show; the editor reads a larger file only up to here, and
// it counts as cut short.
constexpr qint64 IldaMaxReadBytes = qint64(1) << 30;

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

ShowOpenResult Refused(ShowRefusal refusal, const QString& reason)
{
    ShowOpenResult result;
    result.refusal = refusal;
    result.reason = reason;
    return result;
}

// A file that is read but is no file of its kind.
ShowOpenResult WrongFormat(const QString& path, ShowOpener opener)
{
    return Refused(ShowRefusal::WrongFormat,
                   opener == ShowOpener::Editor
                       ? QCoreApplication::translate("TBaseForm", "Файл имеет другой формат!")
                       : QCoreApplication::translate("OrvTool", "Файл %1 имеет другой формат!").arg(Shown(path)));
}

ShowOpenResult NotIlda(const QString& path, const IldaRefusal& refusal, ShowOpener opener)
{
    // The tool's text takes both values in one arg call: Qt then fills %1 and %2 in a single pass,
    // so a percent sign and digit inside the path are not taken for a place to fill.
    return Refused(ShowRefusal::WrongFormat,
                   opener == ShowOpener::Editor
                       ? QCoreApplication::translate("TBaseForm", "Файл имеет другой формат!") + QLatin1Char('\n')
                             + Shown(path) + QStringLiteral(": ") + IldaRefusalReason(refusal)
                       : QCoreApplication::translate("OrvTool", "Файл %1 имеет другой формат: %2")
                             .arg(Shown(path), IldaRefusalReason(refusal)));
}

ShowQuirk FramesPastQuirk()
{
    return {QStringLiteral("frames-past-1000"),
            QCoreApplication::translate("OrvTool", "файл длиннее 1000 кадров: прочитаны первые 1000")};
}

ShowOpenResult OpenAlz(const QString& path, ShowOpener opener)
{
    ShowInput input;
    QString error;
    // One word more than 1000 frames is enough to know that the file is longer.
    if (!input.read(path, ShowMaxBytes + 2, &error))
        return Refused(ShowRefusal::Unreadable, error);
    // DecodeShow sets LastKadr along with Tape, and both branches on the opener below depend on
    // it, so they cannot move ahead of this call. Only TooShort is refused; a Truncated show still
    // loads.
    const ShowDecode decoded = DecodeShow(input.bytes(), Tape, &LastKadr);
    if (decoded == ShowDecode::TooShort)
        return WrongFormat(path, opener);
    ShowOpenResult result;
    result.loaded = true;
    result.kind = ShowKind::Show;
    result.formatName = QStringLiteral("alz");
    result.hasSettings = true;
    if (decoded == ShowDecode::Truncated) {
        result.quirks.push_back(FramesPastQuirk());
        // -1 marks the number as unknown: the read stopped one word past the limit, so the frames
        // beyond it were not counted. For a negative count lossLines and lossNotice choose a text
        // without a number.
        result.losses.push_back({ShowLoss::FramesPast1000, -1});
    }
    if (opener == ShowOpener::Editor) {
        LightTapeInDrawingColour(LastKadr); // the file keeps no colours
    } else {
        // The frame after the last one may hold the words of an incomplete
        // frame; the tool's store keeps only the show. Its drawing colour is the
        // start colour, which the store's attributes already hold.
        ClearBeyondLastKadr();
    }
    // An .alz brings no ILDA names; those of an ILDA file opened earlier would otherwise stay
    // beside frames they do not belong to.
    ShowIldaNames().clear();
    return result;
}

// Loads a single frame, decoded straight into frame 0. OpenShow turns the editor's figures into
// shows, so from there this runs for the tool alone.
ShowOpenResult OpenFigure(const QString& path, ShowOpener opener)
{
    ShowInput input;
    QString error;
    if (!input.read(path, -1, &error))
        return Refused(ShowRefusal::Unreadable, error);
    if (!DecodeFigure(input.bytes(), Kadr(0)))
        return WrongFormat(path, opener);
    // Must come before the clearing, which starts from LastKadr: with an old value of 20, frames 1
    // .. 20 of the former show would stay in the store.
    LastKadr = 0;
    ClearBeyondLastKadr();
    ShowIldaNames().clear();
    ShowOpenResult result;
    result.loaded = true;
    result.kind = ShowKind::Figure;
    result.formatName = QStringLiteral("ilz");
    return result;
}

// Copies the reader's findings into the result. A cut at 1000 frames is entered twice, as a quirk
// and as a loss, because lossLines and lossNotice read only the losses. The order of the pushes is
// the order in which lossLines prints.
void NoteIldaFacts(const IldaFile& file, const IldaStoreLoad& stored, ShowOpenResult* result)
{
    result->ildaFormat = int(file.saveFormat());
    result->ildaFirstFormat = int(file.firstFormat);
    result->ildaMixedFormats = file.mixedFormats;
    result->formatName = file.mixedFormats
                             ? QCoreApplication::translate("OrvTool", "ILDA, разные форматы")
                             : QCoreApplication::translate("OrvTool", "ILDA, формат %1").arg(int(file.firstFormat));
    for (const IldaQuirkNote& n : file.quirks)
        result->quirks.push_back({QLatin1String(IldaQuirkName(n.quirk)),
                                  QCoreApplication::translate("OrvTool", "%1 (%2 раз, впервые в байте %3)")
                                      .arg(QLatin1String(IldaQuirkName(n.quirk)))
                                      .arg(n.count)
                                      .arg(n.firstOffset),
                                  int(n.count), qint64(n.firstOffset)});
    if (stored.truncated)
        result->quirks.push_back(FramesPastQuirk());
    if (stored.reducedFrames > 0)
        result->quirks.push_back({QStringLiteral("frames-reduced"),
                                  QCoreApplication::translate("OrvTool", "кадров длиннее 2045 точек: %1, их точки прорежены")
                                      .arg(stored.reducedFrames),
                                  stored.reducedFrames});
    if (file.has(IldaQuirk::CutShort))
        result->losses.push_back({ShowLoss::CutShort, file.frameCount});
    if (stored.truncated)
        result->losses.push_back({ShowLoss::FramesPast1000, stored.framesPast});
    // The numbers go in by position as count, frame and points, so droppedStrokes lands in count.
    // All three are int: a changed field order in ShowLoss would still compile and swap them.
    for (const IldaFrameReduction& r : stored.reductions)
        result->losses.push_back({ShowLoss::FrameReduced, r.droppedStrokes, r.frame, r.points});
    if (stored.zDropped)
        result->losses.push_back({ShowLoss::ZDropped});
}

ShowOpenResult OpenIlda(const QString& path, ShowOpener opener)
{
    // The first header is looked at before the whole read, and every refusal
    // comes before the first frame reaches the tape.
    QByteArray head;
    QString error;
    if (!ReadWholeFile(path, &head, &error, IldaStartBytes))
        return Refused(ShowRefusal::Unreadable, error);
    // The size from the name's own bytes: Qt's file information reads a name
    // that is not UTF-8 as a file that is not there.
    struct stat st {};
    // If stat fails, the length of head stands in, so CheckIldaStart still gets a size that
    // matches bytes really read.
    const qint64 size = ::stat(PathBytes(path).constData(), &st) == 0 ? qint64(st.st_size) : head.size();
    IldaFile file;
    if (CheckIldaStart(head, size, &file.refusal) != IldaRead::Loaded)
        return NotIlda(path, file.refusal, opener);
    ShowInput input;
    if (!input.read(path, opener == ShowOpener::Editor ? IldaMaxReadBytes : -1, &error))
        return Refused(ShowRefusal::Unreadable, error);
    IldaStoreLoad stored;
    // A refusal here returns before LastKadr and the names table are set below, so both keep their
    // old values.
    if (ReadIldaIntoStore(input.bytes(), Tape, TapeAttr, &file, &stored) != IldaRead::Loaded)
        return NotIlda(path, file.refusal, opener);
    // frames is a count and LastKadr an index: 1000 stored frames give 999. The clearing that
    // follows needs the new value, and unlike in OpenAlz it runs for both openers.
    LastKadr = stored.frames - 1;
    ClearBeyondLastKadr();
    // Only the names are moved out; the counts and reductions in stored are still read by
    // NoteIldaFacts below.
    ShowIldaNames() = std::move(stored.names);
    ShowOpenResult result;
    result.loaded = true;
    result.kind = ShowKind::Ilda;
    NoteIldaFacts(file, stored, &result);
    return result;
}

} // namespace

bool ShowKindOfName(const QString& path, ShowKind* kind)
{
    // The suffix is what follows the last dot, so show.old.ALZ counts as .alz, and a name without
    // a dot returns false. *kind is written only on a match.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("alz"))
        *kind = ShowKind::Show;
    else if (suffix == QLatin1String("ilz"))
        *kind = ShowKind::Figure;
    else if (suffix == QLatin1String("ild"))
        *kind = ShowKind::Ilda;
    else
        return false;
    return true;
}

ShowOpenResult OpenShow(const QString& path, ShowOpener opener)
{
    ShowKind kind = ShowKind::Show;
    if (!ShowKindOfName(path, &kind)) {
        // The tool refuses before the file is touched, so a wrong name gives UnknownKind even when
        // no such file exists.
        if (opener == ShowOpener::Tool)
            return Refused(ShowRefusal::UnknownKind,
                           QCoreApplication::translate("OrvTool",
                                                       "Файл %1: неизвестный вид файла (ожидается .alz, .ilz или .ild)")
                               .arg(Shown(path)));
        kind = ShowKind::Show; // the editor's Open reads every other name as a show
    }
    // An .ilz name given to the editor therefore goes to OpenAlz, and the result's kind says Show.
    if (kind == ShowKind::Figure && opener == ShowOpener::Editor)
        kind = ShowKind::Show; // its Open holds shows; a frame file goes onto the strip by another road
    ShowOpenResult result = kind == ShowKind::Ilda     ? OpenIlda(path, opener)
                            : kind == ShowKind::Figure ? OpenFigure(path, opener)
                                                       : OpenAlz(path, opener);
    // Read only after the loader has set LastKadr: 999 gives 1000 frames. ClampKadr bounds the
    // index to the store, so a loaded result counts at least one frame; a refused one keeps 0.
    if (result.loaded)
        result.frames = ClampKadr(LastKadr) + 1;
    return result;
}

QStringList ShowOpenResult::lossLines() const
{
    QStringList lines;
    for (const ShowLoss& loss : losses) {
        switch (loss.kind) {
        case ShowLoss::FramesPast1000:
            lines << (loss.count < 0
                          ? QCoreApplication::translate("OrvTool",
                                                        "потеря: в файле больше 1000 кадров, кадры после 1000-го не прочитаны")
                          : QCoreApplication::translate(
                                "OrvTool", "потеря: в файле больше 1000 кадров, %1 кадров после 1000-го не прочитаны")
                                .arg(loss.count));
            break;
        case ShowLoss::FrameReduced: {
            // The record counts frames from 0 and the text from 1: frame 4 with 3000 points is
            // reported as frame 5, cut from 3000 to 2045.
            QString line = QCoreApplication::translate("OrvTool", "потеря: кадр %1: %2 точек сокращены до %3")
                               .arg(loss.frame + 1)
                               .arg(loss.points)
                               .arg(FramePointCount);
            if (loss.count > 0)
                line += QCoreApplication::translate("OrvTool", ", не уместились и отброшены штрихов: %1").arg(loss.count);
            lines << line;
            break;
        }
        case ShowLoss::ZDropped:
            lines << QCoreApplication::translate("OrvTool", "потеря: координата Z отброшена (шоу двумерное)");
            break;
        case ShowLoss::CutShort:
            break; // the tool names it among the quirks
        }
    }
    return lines;
}

// Unlike lossLines, this adds up the reduced frames: three of them with 0, 3 and 2 dropped strokes
// become one note of 3 frames and one of 5 strokes, both placed after the notes from the loop.
// When a dropped Z is the only loss, the text stays empty.
QString ShowOpenResult::lossNotice(const QString& path) const
{
    const QString shown = Shown(path);
    QStringList notes;
    int reduced = 0;
    int dropped = 0;
    for (const ShowLoss& loss : losses) {
        switch (loss.kind) {
        case ShowLoss::CutShort:
            notes << QCoreApplication::translate("TBaseForm", "Файл %1 обрывается: загружены полные кадры до обрыва (%2).")
                         .arg(shown)
                         .arg(loss.count);
            break;
        case ShowLoss::FramesPast1000:
            notes << (loss.count < 0
                          ? QCoreApplication::translate(
                                "TBaseForm", "Файл %1 длиннее 1000 кадров: загружены первые 1000, остальные пропущены.")
                                .arg(shown)
                          : QCoreApplication::translate(
                                "TBaseForm", "Файл %1 длиннее 1000 кадров: загружены первые 1000, остальные %2 пропущены.")
                                .arg(shown)
                                .arg(loss.count));
            break;
        case ShowLoss::FrameReduced:
            ++reduced;
            dropped += loss.count;
            break;
        case ShowLoss::ZDropped:
            break; // a 2D show: the editor says nothing of it
        }
    }
    if (reduced > 0)
        notes << QCoreApplication::translate("TBaseForm", "Кадров длиннее 2045 точек: %1, их точки прорежены до 2045.")
                     .arg(reduced);
    if (dropped > 0)
        notes << QCoreApplication::translate("TBaseForm",
                                             "Штрихов, которые не уместились в кадр даже по концам и отброшены: %1.")
                     .arg(dropped);
    return notes.join(QLatin1Char('\n'));
}
