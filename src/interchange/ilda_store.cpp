/*
 * Moves frames between ILDA's 16-bit points and the show's store, where frame k has its
 * coordinates and length in the tape and its colours in attrs. IldaStoreWriter fills the store in
 * order, either from a loaded IldaFile through add or straight from the bytes through StoreSink,
 * which the Reader drives with beginFrame, run and endFrame. Both ways end in addWritten, which
 * advances the frame count, so a frame's points must be in place under the current count before it
 * is called. StoreToIlda goes the other way and gives every point z = 0, as depth is not stored.
 */
#include "interchange/ilda_store.h"

#include "core/store.h"
#include "interchange/ilda_reader_core.h"
#include "interchange/ilda_reduce.h"

#include <algorithm>
#include <cstring>

static_assert(IldaToShowX(32767) == 1000000000 && IldaToShowX(-32767) == -1000000000 && IldaToShowX(1) == 30519);
// -32768 has no positive twin and lands just past the show's -1000000000 (1000000000 * 32768 /
// 32767); on the way back it is clamped to -32767.
static_assert(IldaToShowX(-32768) == -1000030519 && IldaToShowY(-32768) == 1000030519);
static_assert(IldaToShowY(32767) == -1000000000);
static_assert(ShowToIldaX(INT32_MIN) == -32767 && ShowToIldaX(-1000030519) == -32767);
static_assert(ShowToIldaX(INT32_MAX) == 32767 && ShowToIldaX(1000000000) == 32767);
// Half an ILDA unit is about 15259.25 show units, so 15259 rounds to 0 and 15260 to 1, alike on
// both sides of zero.
static_assert(ShowToIldaX(15259) == 0 && ShowToIldaX(-15259) == 0 && ShowToIldaX(15260) == 1 && ShowToIldaX(-15260) == -1);
static_assert(ShowToIldaY(INT32_MIN) == 32767 && ShowToIldaY(INT32_MAX) == -32767 && ShowToIldaY(30519) == -1);

void IldaStoreWriter::add(const IldaFrame& frame)
{
    if (load_.frames == KadrCount) {
        load_.truncated = true;
        ++load_.framesPast;
        return;
    }
    const std::vector<IldaPoint>* points = &frame.points;
    if (points->size() > size_t(FramePointCount)) {
        IldaReduction reduction = ReduceIldaPoints(*points, FramePointCount);
        reduced_ = std::move(reduction.points);
        points = &reduced_;
        ++load_.reducedFrames;
        // load_.frames is still the index this frame will get, because addWritten raises it only
        // after the points are in.
        load_.reductions.push_back({load_.frames, int(frame.points.size()), reduction.droppedStrokes});
        load_.droppedStrokes += reduction.droppedStrokes;
    }
    const int k = load_.frames;
    int32_t* slots = tape_ + KadrBase(k);
    PointAttr* attr = attrs_ + size_t(KadrAttrCount) * size_t(k);
    const int count = int(points->size());
    const IldaPoint* p = points->data();
    for (int j = 0; j < count; ++j, ++p) {
        slots[2 * j] = IldaToShowX(p->x);
        slots[2 * j + 1] = IldaToShowY(p->y);
        attr[j] = EncodeAttr(PointColour{p->r, p->g, p->b, p->blanked});
        if (p->z != 0)
            load_.zDropped = true;
    }
    addWritten(count, frame.name, frame.company);
}

void IldaStoreWriter::addWritten(int count, const QByteArray& name, const QByteArray& company)
{
    load_.names.push_back({name, company});
    const int k = load_.frames++;
    int32_t* slots = tape_ + KadrBase(k);
    PointAttr* attr = attrs_ + size_t(KadrAttrCount) * size_t(k);
    // Clears what a longer frame may have left behind these points; for an empty frame it also
    // zeroes the first coordinates, which the blanked point at the centre relies on.
    std::fill(slots + 2 * count, slots + KadrSlotCount, 0);
    std::fill(attr + count, attr + KadrAttrCount, 0);
    if (count == 0) // one blanked point at the centre
        attr[0] = EncodeAttr(PointColour{0, 0, 0, true});
    // The length slot holds the last point's index, not the count: 500 points give 499. An empty
    // frame gives 0, as a single point does, so StoreToIlda returns it as one blanked point.
    slots[LengSlot] = count == 0 ? 0 : count - 1;
}

IldaStoreLoad IldaToStore(const IldaFile& file, int32_t* tape, PointAttr* attrs)
{
    IldaStoreWriter writer(tape, attrs);
    for (const IldaFrame& f : file.frames)
        writer.add(f);
    return writer.load();
}

namespace {

// Puts each point of a frame that fits straight into its frame of the store;
// a longer frame is gathered first and reduced.
class StoreSink {
public:
    StoreSink(int32_t* tape, PointAttr* attrs) : tape_(tape), attrs_(attrs), writer_(tape, attrs) {}

    // Where the points of one frame go: straight into the store, or (gather set)
    // into a frame to reduce or to count past 1000.
    struct Frame {
        int32_t* slots;
        PointAttr* attr;
        IldaPoint* gather;
        IldaStoreWriter* zSeen; // set for a 3D frame going straight into the store
        template <class Walk> void run(Walk walk) const
        {
            if (gather) {
                IldaPoint* const out = gather;
                walk([out](int i, int16_t x, int16_t y, int16_t z, IldaColour c, bool blanked) {
                    out[i] = {x, y, z, c.r, c.g, c.b, blanked};
                });
                return;
            }
            int32_t* const s = slots;
            PointAttr* const a = attr;
            if (zSeen) {
                int anyZ = 0;
                walk([s, a, &anyZ](int i, int16_t x, int16_t y, int16_t z, IldaColour c, bool blanked) {
                    s[2 * i] = IldaToShowX(x);
                    s[2 * i + 1] = IldaToShowY(y);
                    a[i] = EncodeAttr(PointColour{c.r, c.g, c.b, blanked});
                    // OR-ing keeps every set bit, so anyZ ends non-zero exactly when some z was;
                    // the writer is then told once, after the walk.
                    anyZ |= z;
                });
                if (anyZ != 0)
                    zSeen->noteZ();
                return;
            }
            walk([s, a](int i, int16_t x, int16_t y, int16_t, IldaColour c, bool blanked) {
                s[2 * i] = IldaToShowX(x);
                s[2 * i + 1] = IldaToShowY(y);
                a[i] = EncodeAttr(PointColour{c.r, c.g, c.b, blanked});
            });
        }
    };
    Frame beginFrame(IldaFormat format, const QByteArray& name, const QByteArray& company, int records)
    {
        // The count stays put until endFrame, so this k is the one addWritten will take.
        const int k = writer_.load().frames;
        direct_ = k < KadrCount && records <= FramePointCount;
        count_ = records;
        name_ = name;
        company_ = company;
        if (!direct_) {
            gathered_.name = name;
            gathered_.company = company;
            // Points of an earlier gathered frame may remain after the resize; the walk overwrites
            // each index from 0 to records - 1.
            gathered_.points.resize(size_t(records)); // past 1000 frames too: only counted then
            return {nullptr, nullptr, gathered_.points.data(), nullptr};
        }
        const bool threeD = format == IldaFormat::Indexed3D || format == IldaFormat::True3D;
        return {tape_ + KadrBase(k), attrs_ + size_t(KadrAttrCount) * size_t(k), nullptr, threeD ? &writer_ : nullptr};
    }
    void endFrame()
    {
        if (direct_)
            writer_.addWritten(count_, name_, company_);
        else
            writer_.add(gathered_); // counts a frame past 1000, reduces a long one
    }
    const IldaStoreLoad& load() const { return writer_.load(); }

private:
    int32_t* tape_;
    PointAttr* attrs_;
    IldaStoreWriter writer_;
    int count_ = 0;
    bool direct_ = false;
    QByteArray name_, company_;
    IldaFrame gathered_;
};

} // namespace

IldaRead ReadIldaIntoStore(const QByteArray& bytes, int32_t* tape, PointAttr* attrs, IldaFile* file, IldaStoreLoad* load)
{
    *file = IldaFile{};
    StoreSink sink(tape, attrs);
    // The frames go to the store, so file->frames stays empty. On a refusal the sink has seen no
    // frame, and *load reports none.
    const IldaRead result = ilda_reading::Reader<StoreSink>(bytes, file, sink).run();
    *load = sink.load();
    return result;
}

std::vector<IldaFrame> StoreToIlda(const int32_t* tape, const PointAttr* attrs, int lastKadr,
                                   const std::vector<IldaNames>& names)
{
    const int last = ClampKadr(lastKadr);
    std::vector<IldaFrame> frames(size_t(last) + 1);
    for (int k = 0; k <= last; ++k) {
        const int32_t* frame = tape + KadrBase(k);
        const PointAttr* attr = attrs + size_t(KadrAttrCount) * size_t(k);
        // A negative length means a frame without points; otherwise the slot is a last index, so
        // 499 stands for 500 points.
        const int count = frame[LengSlot] < 0 ? 0 : BoundedLeng(frame[LengSlot]) + 1;
        if (size_t(k) < names.size()) {
            frames[size_t(k)].name = names[size_t(k)].name;
            frames[size_t(k)].company = names[size_t(k)].company;
        }
        std::vector<IldaPoint>& points = frames[size_t(k)].points;
        points.resize(size_t(count));
        for (int j = 0; j < count; ++j) {
            const PointColour c = DecodeAttr(attr[j]);
            points[size_t(j)] = {ShowToIldaX(frame[2 * j]), ShowToIldaY(frame[2 * j + 1]), 0, c.r, c.g, c.b, c.blanked};
        }
    }
    return frames;
}
