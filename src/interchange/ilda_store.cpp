#include "interchange/ilda_store.h"

#include "core/store.h"
#include "interchange/ilda_reduce.h"

#include <algorithm>
#include <cstring>

static_assert(IldaToShowX(-32768) == INT32_MIN && IldaToShowX(32767) == 32767 * 65536);
static_assert(IldaToShowY(32767) == -32767 * 65536 && IldaToShowY(-32768) == 32767 * 65536);
static_assert(ShowToIldaX(INT32_MIN) == -32768 && ShowToIldaX(INT32_MAX) == 32767 && ShowToIldaX(-65535) == 0);
static_assert(ShowToIldaY(INT32_MIN) == 32767 && ShowToIldaY(INT32_MAX) == -32767 && ShowToIldaY(65536) == -1);

IldaStoreLoad IldaToStore(const IldaFile& file, int32_t* tape, PointAttr* attrs)
{
    IldaStoreLoad load;
    load.frames = int(std::min<size_t>(file.frames.size(), KadrCount));
    load.truncated = file.frames.size() > size_t(KadrCount);
    std::vector<IldaPoint> reduced;
    for (int k = 0; k < load.frames; ++k) {
        const std::vector<IldaPoint>* points = &file.frames[size_t(k)].points;
        if (points->size() > size_t(FramePointCount)) {
            reduced = ReduceIldaPoints(*points, FramePointCount);
            points = &reduced;
            ++load.reducedFrames;
        }
        int32_t* frame = tape + KadrBase(k);
        PointAttr* attr = attrs + size_t(KadrAttrCount) * size_t(k);
        const int count = int(points->size());
        for (int j = 0; j < count; ++j) {
            const IldaPoint& p = (*points)[size_t(j)];
            frame[2 * j] = IldaToShowX(p.x);
            frame[2 * j + 1] = IldaToShowY(p.y);
            attr[j] = EncodeAttr(PointColour{p.r, p.g, p.b, p.blanked});
        }
        std::fill(frame + 2 * count, frame + KadrSlotCount, 0);
        std::fill(attr + count, attr + KadrAttrCount, 0);
        if (count == 0) { // one blanked point at the centre
            attr[0] = EncodeAttr(PointColour{0, 0, 0, true});
            frame[LengSlot] = 0;
        } else {
            frame[LengSlot] = count - 1;
        }
    }
    return load;
}

std::vector<IldaFrame> StoreToIlda(const int32_t* tape, const PointAttr* attrs, int lastKadr)
{
    const int last = ClampKadr(lastKadr);
    std::vector<IldaFrame> frames(size_t(last) + 1);
    for (int k = 0; k <= last; ++k) {
        const int32_t* frame = tape + KadrBase(k);
        const PointAttr* attr = attrs + size_t(KadrAttrCount) * size_t(k);
        const int count = frame[LengSlot] < 0 ? 0 : BoundedLeng(frame[LengSlot]) + 1;
        std::vector<IldaPoint>& points = frames[size_t(k)].points;
        points.resize(size_t(count));
        for (int j = 0; j < count; ++j) {
            const PointColour c = DecodeAttr(attr[j]);
            points[size_t(j)] = {ShowToIldaX(frame[2 * j]), ShowToIldaY(frame[2 * j + 1]), 0, c.r, c.g, c.b, c.blanked};
        }
    }
    return frames;
}
