#include "tool/tool_ilda.h"

#include "core/safe_file.h"
#include "core/store.h"
#include "interchange/ilda_reader.h"
#include "interchange/ilda_names.h"
#include "interchange/ilda_palette.h"
#include "interchange/ilda_store.h"
#include "interchange/ilda_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

bool IldaFileMayLoad(const QString& path, QString* error)
{
    QByteArray head;
    if (!ReadWholeFile(path, &head, error, IldaStartBytes))
        return false;
    // The size as the system gives it for the name's own bytes (QFileInfo misses
    // a name that is not UTF-8).
    struct stat st {};
    const qint64 size = ::stat(PathBytes(path).constData(), &st) == 0 ? qint64(st.st_size) : head.size();
    IldaRefusal refusal;
    if (CheckIldaStart(head, size, &refusal) == IldaRead::Loaded)
        return true;
    *error = QCoreApplication::translate("OrvTool", "Файл %1 имеет другой формат: %2")
                 .arg(QDir::toNativeSeparators(path), IldaRefusalReason(refusal));
    return false;
}

#include <unordered_set>

namespace {

// What the store lost of the file: frames past 1000, frames reduced, Z.
QStringList LoadLosses(const IldaStoreLoad& stored)
{
    QStringList losses;
    if (stored.truncated)
        losses << QCoreApplication::translate("OrvTool",
                                              "потеря: в файле больше 1000 кадров, %1 кадров после 1000-го не прочитаны")
                      .arg(stored.framesPast);
    for (const IldaFrameReduction& r : stored.reductions) {
        QString line = QCoreApplication::translate("OrvTool", "потеря: кадр %1: %2 точек сокращены до %3")
                           .arg(r.frame + 1)
                           .arg(r.points)
                           .arg(FramePointCount);
        if (r.droppedStrokes > 0)
            line += QCoreApplication::translate("OrvTool", ", не уместились и отброшены штрихов: %1").arg(r.droppedStrokes);
        losses << line;
    }
    if (stored.zDropped)
        losses << QCoreApplication::translate("OrvTool", "потеря: координата Z отброшена (шоу двумерное)");
    return losses;
}

// The points of frames 0 .. LastKadr with a coordinate past ILDA's edge.
int PointsPastTheEdge()
{
    int past = 0;
    for (int k = 0; k <= ClampKadr(LastKadr); ++k) {
        const int32_t* frame = Kadr(k);
        const int count = KadrLeng(k) < 0 ? 0 : BoundedLeng(KadrLeng(k)) + 1;
        for (int j = 0; j < count; ++j)
            past += !WithinIldaRange(frame[2 * j]) || !WithinIldaRange(frame[2 * j + 1]);
    }
    return past;
}

// The colours of the frames that the palette of an indexed file holds only as
// a nearest colour.
int ColoursMovedToPalette(const std::vector<IldaFrame>& frames)
{
    const IldaPaletteChoice palette(frames);
    std::unordered_set<uint32_t> seen;
    int moved = 0;
    for (const IldaFrame& f : frames)
        for (const IldaPoint& p : f.points) {
            if (!seen.insert(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b).second)
                continue;
            const size_t index = palette.indexOf({p.r, p.g, p.b});
            const IldaColour written = palette.palette().empty() ? IldaDefaultPalette.at(index)
                                                                : palette.palette().at(index);
            moved += written != IldaColour{p.r, p.g, p.b};
        }
    return moved;
}

} // namespace

bool LoadIldaIntoStore(const QByteArray& bytes, const QString& path, ToolLoad* load, QString* error)
{
    IldaFile file;
    IldaStoreLoad stored;
    if (ReadIldaIntoStore(bytes, Tape, TapeAttr, &file, &stored) != IldaRead::Loaded) {
        *error = QCoreApplication::translate("OrvTool", "Файл %1 имеет другой формат: %2")
                     .arg(QDir::toNativeSeparators(path), IldaRefusalReason(file.refusal));
        return false;
    }
    LastKadr = stored.frames - 1;
    ClearBeyondLastKadr();
    ShowIldaNames() = std::move(stored.names);
    load->ildaFormat = int(file.saveFormat());
    load->formatName = file.mixedFormats ? QCoreApplication::translate("OrvTool", "ILDA, разные форматы")
                                         : QCoreApplication::translate("OrvTool", "ILDA, формат %1").arg(int(file.firstFormat));
    for (const IldaQuirkNote& n : file.quirks)
        load->quirks << QCoreApplication::translate("OrvTool", "%1 (%2 раз, впервые в байте %3)")
                            .arg(QLatin1String(IldaQuirkName(n.quirk)))
                            .arg(n.count)
                            .arg(n.firstOffset);
    if (stored.truncated)
        load->quirks << QCoreApplication::translate("OrvTool", "файл длиннее 1000 кадров: прочитаны первые 1000");
    if (stored.reducedFrames > 0)
        load->quirks << QCoreApplication::translate("OrvTool", "кадров длиннее 2045 точек: %1, их точки прорежены").arg(stored.reducedFrames);
    load->losses = LoadLosses(stored);
    return true;
}

bool EncodeStoreAsIlda(int format, const QString& path, QByteArray* bytes, QString*, QStringList* losses)
{
    const std::vector<IldaFrame> frames = StoreToIlda(Tape, TapeAttr, LastKadr, ShowIldaNames());
    QStringList unused;
    if (!losses)
        losses = &unused;
    if (const int past = PointsPastTheEdge(); past > 0)
        *losses << QCoreApplication::translate("OrvTool", "потеря: точек за краем картинки: %1, в файле ILDA они прижаты к краю")
                       .arg(past);
    if (format == int(IldaFormat::Indexed2D) || format == int(IldaFormat::Indexed3D))
        if (const int moved = ColoursMovedToPalette(frames); moved > 0)
            *losses << QCoreApplication::translate("OrvTool",
                                                   "потеря: цветов, которых нет в палитре файла: %1, они заменены ближайшими")
                           .arg(moved);
    *bytes = WriteIlda(frames, IldaFormat(format), QFileInfo(path).completeBaseName());
    return true;
}
