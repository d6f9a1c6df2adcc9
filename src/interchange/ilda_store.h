#pragma once
// ILDA frames to and from the show's frames. An ILDA unit is 65,536 show
// units, and ILDA's Y points up where the show's points down: ILDA (x, y) is
// the show's (65536 x, -65536 y), and back the show's value divided by 65,536
// toward zero, Y with its sign changed (the show's lowest Y, -2^31, has no
// counterpart and becomes 32767, as does ILDA's Y -32768 on the way in).
#include "core/point_attr.h"
#include "interchange/ilda_model.h"
#include "interchange/ilda_reader.h"

#include <cstdint>

struct IldaStoreLoad {
    int frames = 0;        // frames written, at most 1000
    int reducedFrames = 0; // frames of more than 2045 points fitted into 2045
    bool truncated = false; // the file held more than 1000 frames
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
    void addWritten(int count);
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
std::vector<IldaFrame> StoreToIlda(const int32_t* tape, const PointAttr* attrs, int lastKadr);

// One coordinate each way.
constexpr int32_t IldaToShowX(int16_t x) { return int32_t(x) * 65536; }
constexpr int32_t IldaToShowY(int16_t y) { return y == -32768 ? 32767 * 65536 : -int32_t(y) * 65536; }
constexpr int16_t ShowToIldaX(int32_t x) { return int16_t(x / 65536); }
constexpr int16_t ShowToIldaY(int32_t y) { return y / 65536 == -32768 ? int16_t(32767) : int16_t(-(y / 65536)); }
