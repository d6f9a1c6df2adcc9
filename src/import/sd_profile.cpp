/*
 * Turns the store's frames into indexed ILDA bytes. Each frame is copied out of the store, run
 * through the optimiser, snapped to the standard palette and collected for one WriteIlda call. The
 * frames go in order because the last point of one is passed to the optimiser with the next.
 */
#include "import/sd_profile.h"

#include "core/store.h"
#include "devices/optimiser.h"
#include "interchange/ilda_palette.h"
#include "interchange/ilda_writer.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <limits>
#include <memory>
#include <vector>

namespace {
IldaColour NearestStandardColour(uint8_t r, uint8_t g, uint8_t b)
{
    // The largest distance, 9 * 255 * 255 = 585225, fits an int; on a tie the strict comparison
    // keeps the earlier palette entry.
    int best = std::numeric_limits<int>::max();
    IldaColour out;
    for (const IldaColour& c : IldaDefaultPalette) {
        const int dr = c.r - r, dg = c.g - g, db = c.b - b;
        const int d = 2 * dr * dr + 4 * dg * dg + 3 * db * db; // the eye's weights, roughly
        if (d < best) {
            best = d;
            out = c;
        }
    }
    return out;
}
} // namespace

bool IsShortFileName(const QString& path)
{
    // "show_01.ild" matches; "my show.ild" (a space) and "longshow1.ild" (nine characters) do not.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_-]{1,8}(\\.[A-Za-z0-9_-]{1,3})?$"));
    return name.match(QFileInfo(path).fileName()).hasMatch();
}

QByteArray EncodeStoreForSdCard(int format, int pointRate, const QString& name)
{
    OptimiserSettings settings;
    settings.pointRate = pointRate;
    settings = Normalised(settings);
    auto frame = std::make_unique<OutputFrame>();
    OptimisedFrame optimised;
    DevicePoint from;
    std::vector<IldaFrame> frames;
    for (int k = 0; k <= ClampKadr(LastKadr); ++k) {
        const int32_t leng = KadrLeng(k);
        // The length is the index of the last point, so 0 still means one point and a negative one
        // an empty frame.
        frame->count = leng < 0 ? 0 : std::min(BoundedLeng(leng) + 1, int(frame->attr.size()));
        for (int j = 0; j < frame->count; ++j) {
            frame->xy[size_t(2 * j)] = Kadr(k)[2 * j];
            frame->xy[size_t(2 * j + 1)] = Kadr(k)[2 * j + 1];
            frame->attr[size_t(j)] = KadrAttr(k)[j];
        }
        Optimise(*frame, settings, from, optimised);
        // A frame that comes out empty leaves the position of the one before it in force.
        if (!optimised.points.empty())
            from = optimised.points.back();
        IldaFrame& out = frames.emplace_back();
        out.format = format == 0 ? IldaFormat::Indexed3D : IldaFormat::Indexed2D;
        for (const DevicePoint& p : optimised.points) {
            IldaPoint q;
            q.x = p.x;
            q.y = p.y;
            q.blanked = !p.lit();
            // A blanked point keeps a colour of the palette too (the standard one has no black).
            const IldaColour c = q.blanked ? IldaDefaultPalette[0] : NearestStandardColour(p.r, p.g, p.b);
            q.r = c.r;
            q.g = c.g;
            q.b = c.b;
            out.points.push_back(q);
        }
    }
    return WriteIlda(frames, format == 0 ? IldaFormat::Indexed3D : IldaFormat::Indexed2D, name);
}
