#include "interchange/ilda_reader.h"

#include "interchange/ilda_reader_core.h"

#include <QtEndian>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Puts a point down in two stores where the layout allows: a point written
// field by field and read again at once (by the store) stalls on every point.
void Put(IldaPoint& p, int16_t x, int16_t y, int16_t z, IldaColour c, bool blanked)
{
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN && sizeof(IldaPoint) == 10 && offsetof(IldaPoint, r) == 6
                  && offsetof(IldaPoint, b) == 8 && offsetof(IldaPoint, blanked) == 9) {
        const uint64_t head = uint64_t(uint16_t(x)) | uint64_t(uint16_t(y)) << 16 | uint64_t(uint16_t(z)) << 32
            | uint64_t(c.r) << 48 | uint64_t(c.g) << 56;
        const uint16_t tail = uint16_t(c.b | (blanked ? 1 : 0) << 8);
        std::memcpy(reinterpret_cast<char*>(&p), &head, 8);
        std::memcpy(reinterpret_cast<char*>(&p) + 8, &tail, 2);
    } else {
        p = {x, y, z, c.r, c.g, c.b, blanked};
    }
}

// Keeps every frame in the file.
class ModelSink {
public:
    explicit ModelSink(IldaFile* file) : file_(file) {}
    struct Frame {
        IldaPoint* points;
        template <class Walk> void run(Walk walk) const
        {
            IldaPoint* const out = points;
            walk([out](int i, int16_t x, int16_t y, int16_t z, IldaColour c, bool blanked) { Put(out[i], x, y, z, c, blanked); });
        }
    };
    Frame beginFrame(IldaFormat format, QByteArray name, QByteArray company, int records)
    {
        IldaFrame& f = file_->frames.emplace_back();
        f.format = format;
        f.name = std::move(name);
        f.company = std::move(company);
        f.points.resize(size_t(records));
        return {f.points.data()};
    }
    void endFrame() {}

private:
    IldaFile* file_;
};

} // namespace

IldaRead ReadIlda(const QByteArray& bytes, IldaFile* file)
{
    *file = IldaFile{};
    ModelSink sink(file);
    return ilda_reading::Reader<ModelSink>(bytes, file, sink).run();
}

const char* IldaReadName(IldaRead result)
{
    switch (result) {
    case IldaRead::Loaded: return "loaded";
    case IldaRead::NotIlda: return "not-ilda";
    case IldaRead::FirstFrameCutShort: return "first-frame-cut-short";
    case IldaRead::NoFrames: return "no-frames";
    }
    return "unknown";
}
