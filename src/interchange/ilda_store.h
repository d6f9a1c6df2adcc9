#pragma once
// ILDA frames to and from the show's frames. ILDA's full range meets the
// edge of the show's picture: ILDA's ±32,767 is the show's ±10^9, so ILDA v is
// the show's round(v × 10^9 / 32,767), and ILDA's Y points up where the show's
// points down (Y changes sign). Back, a show value s is round(s × 32,767 / 10^9),
// Y with its sign changed, clamped to ±32,767: every ILDA value comes back as it
// was but -32,768 (a quirk of its own), which comes back as -32,767, and a show
// value past the picture's edge stays at the edge. No -32,768 is ever written:
// some readers turn it into +32,768, the opposite edge. Halves round away from zero.
#include "core/point_attr.h"
#include "interchange/ilda_model.h"
#include "interchange/ilda_names.h"
#include "interchange/ilda_reader.h"

#include <cstdint>
#include <vector>

// A frame of more than 2045 points fitted into 2045.
struct IldaFrameReduction {
    int frame = 0;          // its index in the show
    int points = 0;         // the points it had in the file
    int droppedStrokes = 0; // whole strokes that did not fit
};

// What the store got of a file, and everything it lost on the way.
struct IldaStoreLoad {
    int frames = 0;        // frames written, at most 1000
    int reducedFrames = 0; // frames of more than 2045 points fitted into 2045
    bool truncated = false; // the file held more than 1000 frames
    int framesPast = 0;    // the frames past the 1000th, not read in
    std::vector<IldaFrameReduction> reductions; // one for each reduced frame, in order
    int droppedStrokes = 0; // whole strokes that did not fit, in all the frames
    bool zDropped = false;  // a 3D frame had a Z other than 0 (the show is 2D)
    std::vector<IldaNames> names; // each written frame's name and company fields
};

// Writes frames one after another into frames 0, 1, ... of tape (the whole
// tape, settings head first; the head is not touched) and their attributes
// (attrs: the tape's 2048 a frame), up to 1000. Every written frame is whole:
// its points, Leng, and zero in every slot and attribute past its points.
class IldaStoreWriter {
public:
    IldaStoreWriter(int32_t* tape, PointAttr* attrs) : tape_(tape), attrs_(attrs) {}
    void add(const IldaFrame& frame);
    // Ends frame load().frames, whose first count points are already in place.
    void addWritten(int count, const QByteArray& name, const QByteArray& company);
    // A 3D frame had a Z other than 0.
    void noteZ() { load_.zDropped = true; }
    const IldaStoreLoad& load() const { return load_; }

private:
    int32_t* tape_;
    PointAttr* attrs_;
    IldaStoreLoad load_;
    std::vector<IldaPoint> reduced_;
};

// The frames of file through an IldaStoreWriter.
IldaStoreLoad IldaToStore(const IldaFile& file, int32_t* tape, PointAttr* attrs);

// Reads the bytes straight into the store, frame by frame, without keeping the
// frames; *file gets what the reader met. Nothing is written unless the result
// is IldaRead::Loaded.
IldaRead ReadIldaIntoStore(const QByteArray& bytes, int32_t* tape, PointAttr* attrs, IldaFile* file, IldaStoreLoad* load);

// Frames 0 .. lastKadr (clamped into the store) as ILDA frames of points
// 0 .. Leng (bounded to the frame); a Leng below 0 gives a frame without points.
// Frame k takes entry k of names (where there is one) as its name and company.
std::vector<IldaFrame> StoreToIlda(const int32_t* tape, const PointAttr* attrs, int lastKadr,
                                   const std::vector<IldaNames>& names = {});

// One coordinate each way.
inline constexpr int64_t IldaFullScale = 32767;       // ILDA's edge
inline constexpr int64_t ShowFullScale = 1000000000;  // the show's edge

namespace ilda_scale {
// n / d rounded to the nearest, halves away from zero (d > 0).
// (Division truncates toward zero: half of d added away from zero rounds.)
constexpr int64_t RoundedDiv(int64_t n, int64_t d)
{
    return (n + (n < 0 ? -(d / 2) : d / 2)) / d;
}
constexpr int16_t Clamped(int64_t v)
{
    return int16_t(v < -IldaFullScale ? -IldaFullScale : (v > IldaFullScale ? IldaFullScale : v));
}
} // namespace ilda_scale

// In double precision, which the reader's loops vectorise: the product is within
// 3 × 10^-7 of the exact quotient, whose fraction (a multiple of 1 / 32,767) is
// never within 1.5 × 10^-5 of a half, so it rounds as the exact one does.
constexpr int32_t IldaToShowX(int16_t x)
{
    const double show = x * (double(ShowFullScale) / double(IldaFullScale));
    return int32_t(show < 0 ? show - 0.5 : show + 0.5);
}
// The same in integers, for the checks.
constexpr int32_t IldaToShowExact(int16_t x)
{
    return int32_t(ilda_scale::RoundedDiv(int64_t(x) * ShowFullScale, IldaFullScale));
}
constexpr int32_t IldaToShowY(int16_t y) { return -IldaToShowX(y); }
constexpr int16_t ShowToIldaX(int32_t x)
{
    return ilda_scale::Clamped(ilda_scale::RoundedDiv(int64_t(x) * IldaFullScale, ShowFullScale));
}
// Whether a show coordinate has an ILDA counterpart without the clamp.
constexpr bool WithinIldaRange(int32_t v)
{
    const int64_t ilda = ilda_scale::RoundedDiv(int64_t(v) * IldaFullScale, ShowFullScale);
    return ilda >= -IldaFullScale && ilda <= IldaFullScale;
}
constexpr int16_t ShowToIldaY(int32_t y)
{
    return ilda_scale::Clamped(-ilda_scale::RoundedDiv(int64_t(y) * IldaFullScale, ShowFullScale));
}
