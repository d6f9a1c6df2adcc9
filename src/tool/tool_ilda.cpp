/*
 * Turns the frames of the store into the bytes of an ILDA file and tells what that file cannot
 * keep. Points past the edge are counted in the store itself, colours missing from the palette in
 * the converted frames. Both counts only read, and a loss becomes a line of text for the caller,
 * not a failure.
 */
#include "tool/tool_ilda.h"

#include "core/store.h"
#include "interchange/ilda_names.h"
#include "interchange/ilda_palette.h"
#include "interchange/ilda_store.h"
#include "interchange/ilda_writer.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <unordered_set>

namespace {

// The points of frames 0 .. LastKadr with a coordinate past ILDA's edge.
int PointsPastTheEdge()
{
    int past = 0;
    for (int k = 0; k <= ClampKadr(LastKadr); ++k) {
        const int32_t* frame = Kadr(k);
        // The stored length is the index of the last point: 9 means 10 points, and a negative
        // value means none.
        const int count = KadrLeng(k) < 0 ? 0 : BoundedLeng(KadrLeng(k)) + 1;
        // A point with both coordinates past the edge still counts once.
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
            // A colour is judged only the first time it is met, so the result counts distinct
            // colours, not points.
            if (!seen.insert(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b).second)
                continue;
            const size_t index = palette.indexOf({p.r, p.g, p.b});
            // An empty palette in the choice means that the index refers to the default ILDA
            // palette, so the colour is looked up there.
            const IldaColour written = palette.palette().empty() ? IldaDefaultPalette.at(index)
                                                                : palette.palette().at(index);
            moved += written != IldaColour{p.r, p.g, p.b};
        }
    return moved;
}

} // namespace

bool EncodeStoreAsIlda(int format, const QString& path, QByteArray* bytes, QString*, QStringList* losses)
{
    const std::vector<IldaFrame> frames = StoreToIlda(Tape, TapeAttr, LastKadr, ShowIldaNames());
    QStringList unused;
    // From here losses always points to a list, and the steps below need no null test.
    if (!losses)
        losses = &unused;
    if (const int past = PointsPastTheEdge(); past > 0)
        *losses << QCoreApplication::translate("OrvTool", "потеря: точек за краем картинки: %1, в файле ILDA они прижаты к краю")
                       .arg(past);
    // Only the indexed formats store colours through a palette.
    if (format == int(IldaFormat::Indexed2D) || format == int(IldaFormat::Indexed3D))
        if (const int moved = ColoursMovedToPalette(frames); moved > 0)
            *losses << QCoreApplication::translate("OrvTool",
                                                   "потеря: цветов, которых нет в палитре файла: %1, они заменены ближайшими")
                           .arg(moved);
    *bytes = WriteIlda(frames, IldaFormat(format), QFileInfo(path).completeBaseName());
    return true;
}
