#include "edit/morphing.h"

#include "core/store.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr int MorphSlotCount = 2 * TransformPointCount; // slots 0 .. 4081
constexpr PointAttr ColourBits = 0xFFFFFF;             // the colour of an attribute word, without its blanking

// Slots 0 .. 4081 of the next frame in between: each running sum (start + n *
// perFrame, wrapping) steps on by perFrame and is written out. Additions only,
// which vectorise on every x86-64 (a 32-bit vector multiply needs SSE4.1).
// The frames go out with streaming stores where the processor has them: the
// 16 KB of each frame is not read again soon, and a plain store would first
// fetch every line it writes (twice the memory traffic of a copy).
void FillMorphFrame(int32_t* __restrict frame, uint32_t* __restrict sums, const uint32_t* __restrict perFrame)
{
    int s = 0;
#if defined(__SSE2__)
    if (reinterpret_cast<uintptr_t>(frame) % 16 == 0) {
        for (; s + 4 <= MorphSlotCount; s += 4) {
            auto* sum = reinterpret_cast<__m128i*>(sums + s);
            const __m128i next = _mm_add_epi32(_mm_loadu_si128(sum),
                                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(perFrame + s)));
            _mm_storeu_si128(sum, next);
            _mm_stream_si128(reinterpret_cast<__m128i*>(frame + s), next);
        }
    }
#endif
    for (; s < MorphSlotCount; ++s) {
        sums[s] += perFrame[s];
        frame[s] = static_cast<int32_t>(sums[s]);
    }
}

// dst[0 .. count - 1] := src[0 .. count - 1], streamed as FillMorphFrame streams.
void StreamCopy(PointAttr* __restrict dst, const PointAttr* __restrict src, int count)
{
    int i = 0;
#if defined(__SSE2__)
    if (reinterpret_cast<uintptr_t>(dst) % 16 == 0)
        for (; i + 4 <= count; i += 4)
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
#endif
    for (; i < count; ++i)
        dst[i] = src[i];
}

// Makes the streamed stores visible before anything else reads the frames.
void EndStreaming()
{
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

// The attributes of points 0 .. 2040 of the frames between a and b: each colour
// channel a + n * (b - a) / span rounded to the nearest, the blanking of frame a.
// Points whose colour is the same in both frames (the usual case) are copied.
void MorphAttrs(int a, int b, int64_t span)
{
    const PointAttr* from = KadrAttr(a);
    const PointAttr* to = KadrAttr(b);
    // The points whose colour changes, with their start channels and differences.
    struct Blend {
        int point;
        float start[3];
        float change[3];
        bool blanked;
    };
    static Blend blends[TransformPointCount];
    int count = 0;
    for (int p = 0; p < TransformPointCount; ++p) {
        if (((from[p] ^ to[p]) & ColourBits) == 0)
            continue;
        const PointColour c = DecodeAttr(from[p]);
        const PointColour d = DecodeAttr(to[p]);
        blends[count++] = {p, {float(c.r), float(c.g), float(c.b)},
                           {float(d.r - c.r), float(d.g - c.g), float(d.b - c.b)}, c.blanked};
    }
    for (int64_t n = 1; n < span; ++n) {
        PointAttr* attrs = KadrAttr(int(a + n));
        if (count == 0) {
            StreamCopy(attrs, from, TransformPointCount);
            continue;
        }
        std::memcpy(attrs, from, TransformPointCount * sizeof(PointAttr));
        const float t = float(double(n) / double(span));
        for (int i = 0; i < count; ++i) {
            const Blend& e = blends[i];
            PointColour c;
            c.r = uint8_t(e.start[0] + e.change[0] * t + 0.5f); // lies in 0 .. 255.5
            c.g = uint8_t(e.start[1] + e.change[1] * t + 0.5f);
            c.b = uint8_t(e.start[2] + e.change[2] * t + 0.5f);
            c.blanked = e.blanked;
            attrs[e.point] = EncodeAttr(c);
        }
    }
}
} // namespace

bool Morfing(int a, int b)
{
    a = ClampKadr(a);
    b = ClampKadr(b);
    const int64_t span = int64_t(b) - a;
    if (span < 2)
        return false;
    const int32_t* from = Kadr(a);
    const int32_t* to = Kadr(b);
    const int32_t len = from[LengSlot];

    // Per coordinate the signed amount added per frame, as an unsigned 32-bit
    // value so that the sums wrap. It is |step| <= 2^32 - 1 with a sign.
    uint32_t perFrame[MorphSlotCount];
    for (int s = 0; s < MorphSlotCount; ++s) {
        const int64_t c = from[s];
        const int64_t d = to[s];
        const int64_t diff = d > c ? d - c : c - d;
        int64_t step = diff / span;
        if (2 * step <= span)
            step = (s % 2 == 0) ? 1 : 0;
        const uint32_t u = static_cast<uint32_t>(step);
        perFrame[s] = c < d ? u : 0u - u;
    }
    // The running sums start at frame a, outside the tape, so that the compiler
    // knows the frames written never overlap what is read.
    uint32_t sums[MorphSlotCount];
    for (int s = 0; s < MorphSlotCount; ++s)
        sums[s] = static_cast<uint32_t>(from[s]);
    for (int64_t n = 1; n < span; ++n) {
        FillMorphFrame(Kadr(int(a + n)), sums, perFrame);
        Kadr(int(a + n))[LengSlot] = len;
    }
    MorphAttrs(a, b, span);
    EndStreaming();
    return true;
}

void FlattenKadr(int from, int to, FlattenKind kind)
{
    int32_t* source = Kadr(ClampKadr(from));
    int32_t* target = Kadr(ClampKadr(to));
    if (source != target)
        std::memcpy(KadrAttr(ClampKadr(to)), KadrAttr(ClampKadr(from)), KadrAttrCount * sizeof(PointAttr));
    switch (kind) {
    case FlattenKind::Horizontal:
    case FlattenKind::Vertical: {
        if (source != target)
            std::memcpy(target, source, KadrSlotCount * sizeof(int32_t));
        const int first = kind == FlattenKind::Horizontal ? 1 : 0;
        for (int p = 0; p < TransformPointCount; ++p)
            target[2 * p + first] = 0;
        break;
    }
    case FlattenKind::Point:
        if (source != target)
            std::memcpy(target + MorphSlotCount, source + MorphSlotCount,
                        (KadrSlotCount - MorphSlotCount) * sizeof(int32_t));
        std::memset(target, 0, MorphSlotCount * sizeof(int32_t));
        break;
    }
}
