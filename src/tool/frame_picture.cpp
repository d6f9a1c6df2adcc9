/*
 * Draws a frame of the store in two ways: as plain lines between its points, or as the light a
 * scanner model lays down. The plain way gathers lit segments of one colour into polylines for
 * QPainter. The scanner way copies the frame, turns it into device points, through the optimiser
 * or one by one, and hands them to the caller's ScannerPlayback, which draws the settled result.
 * That playback carries the mirrors' position between calls, so the frames of a film have to be
 * drawn in order with the same one.
 */
#include "tool/frame_picture.h"

#include "core/store.h"
#include "devices/optimiser.h"
#include "devices/scanner_model_picture.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

void PaintKadrPicture(QPaintDevice* device, int k, int side, bool antialiased)
{
    QPainter painter(device);
    painter.fillRect(0, 0, side, side, Qt::black);
    const int32_t* kadr = Kadr(ClampKadr(k));
    const PointAttr* attrs = KadrAttr(ClampKadr(k));
    // Every point 0 .. Leng, and back to point 0 as the beam goes when the frame repeats.
    const int32_t leng = kadr[LengSlot];
    // A Leng of 0 is a single point, which makes no line: the picture then stays black.
    const int n = leng < 1 ? 0 : BoundedLeng(leng) + 1;
    if (n < 2)
        return;
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    const double half = side / 2.0;
    // With a side of 512 a coordinate of 0 lands on 256, 1e9 on 512 and -1e9 on 0. Y is not
    // flipped, as both the show and QPainter count it downwards.
    const auto at = [&](int j) {
        return QPointF(half + double(kadr[2 * j]) / 1e9 * half, half + double(kadr[2 * j + 1]) / 1e9 * half);
    };
    // A cosmetic one-pixel pen, as the simulator's lines: the fastest stroke
    // QPainter has. Runs of lit points of one colour go out as one polyline.
    QPen pen;
    pen.setCosmetic(true);
    pen.setWidth(1);
    std::vector<QPointF> run;
    run.reserve(size_t(n) + 1);
    QRgb runColour = 0;
    // Also called when nothing has been gathered, hence the size check.
    const auto flush = [&] {
        if (run.size() >= 2) {
            pen.setColor(QColor::fromRgb(runColour));
            painter.setPen(pen);
            painter.drawPolyline(run.data(), int(run.size()));
        }
        run.clear();
    };
    for (int i = 1; i <= n; ++i) {
        const int to = i % n; // the last segment closes the loop back to point 0
        const PointColour c = DecodeAttr(attrs[to]);
        if (c.blanked) {
            flush();
            continue;
        }
        const QRgb colour = qRgb(c.r, c.g, c.b);
        // A new run begins at the start of its segment, the point where the last one ended, so two
        // colours meet without a gap. With points 1 and 2 red and 3 green, the red line runs 0-1-2
        // and the green one 2-3.
        if (run.empty() || colour != runColour) {
            flush();
            runColour = colour;
            run.push_back(at(i - 1));
        }
        run.push_back(at(to));
    }
    // The loop flushes only on a change of colour or a blanked point, so the last run is still
    // waiting here.
    flush();
}

QImage KadrPicture(int k, int side, bool antialiased)
{
    QImage image(side, side, QImage::Format_RGB32);
    PaintKadrPicture(&image, k, side, antialiased);
    return image;
}

QImage KadrScannerPicture(int k, int side, const OptimiserSettings& settings, ScannerPlayback& mirrors, bool asIs)
{
    const auto kept = std::make_unique<OutputFrame>(); // large for the stack; a picture per thread
    OutputFrame& frame = *kept;
    const int32_t* kadr = Kadr(ClampKadr(k));
    const PointAttr* attrs = KadrAttr(ClampKadr(k));
    const int32_t leng = kadr[LengSlot];
    frame.count = std::clamp(leng < 0 ? 0 : BoundedLeng(leng) + 1, 0, OutputFramePoints);
    std::copy(kadr, kadr + 2 * frame.count, frame.xy.begin());
    std::copy(attrs, attrs + frame.count, frame.attr.begin());
    const ScannerState& at = mirrors.mirrors();
    // The optimiser starts its path where the beam now stands; the position is limited to 16 bits
    // before it is narrowed.
    const DevicePoint from{int16_t(std::clamp(at.x, -32768.0, 32767.0)), int16_t(std::clamp(at.y, -32768.0, 32767.0)), 0, 0, 0};
    OptimisedFrame stream;
    if (asIs) {
        for (int j = 0; j < frame.count; ++j) {
            const DevicePos p = ToDevice(settings, frame.xy[std::size_t(2 * j)], frame.xy[std::size_t(2 * j + 1)]);
            const PointColour c = DecodeAttr(frame.attr[std::size_t(j)]);
            // Rounded and limited before the cast, since a value outside 16 bits would not survive
            // it.
            const auto unit = [](double v) { return int16_t(std::clamp(std::lround(v), -32768L, 32767L)); };
            stream.points.push_back(c.blanked ? DevicePoint{unit(p.x), unit(p.y), 0, 0, 0}
                                              : DevicePoint{unit(p.x), unit(p.y), c.r, c.g, c.b});
        }
    } else {
        Optimise(frame, settings, from, stream);
    }
    mirrors.setStream(stream.points, Normalised(settings).pointRate, settings.scanner);
    ScannerPicture picture(side);
    mirrors.drawSteady(picture);
    QImage image(picture.side(), picture.side(), QImage::Format_RGB32);
    // Rows of an RGB32 image have no padding, so the picture can be written as one block.
    picture.toArgb(reinterpret_cast<uint32_t*>(image.bits()));
    return image;
}
