/*
 * Computes parametric figures as points in MadeBuffer and passes them to the current frame. A
 * generator reads the figure slots of SettingsBlock, in some cases writing a clamped value back,
 * and gets its points either straight from sines or as chains of line segments. The segments share
 * PointCursor: a line-built figure sets it to 0, and each segment starts on the point where the
 * one before left it. Leng then gets the index of the last point that counts, and FinishFigure
 * colours and copies the frame.
 */
#include "figures/figures.h"

#include "core/drawing_colour.h"
#include "core/lasting_owners.h"
#include "core/settings_slots.h"
#include "core/store.h"
#include "edit/rotate_xy.h"
#include "figures/dinamic_figura.h"
#include "figures/figure_page.h"

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <iterator>
#include <numbers>

int32_t PointCursor = 0;

namespace {

// 32-bit wrapping arithmetic, as the coordinates have always behaved.
constexpr int32_t AddW(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
constexpr int32_t SubW(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
constexpr int32_t MulW(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }
constexpr int32_t NegW(int32_t a) { return int32_t(0u - uint32_t(a)); }
// Truncating division that cannot trap.
constexpr int32_t DivW(int32_t a, int32_t b)
{
    // The lowest value divided by -1 does not fit in 32 bits, so that case goes through the
    // wrapping NegW; a zero divisor gives 0.
    return b == 0 ? 0 : (b == -1 ? NegW(a) : a / b);
}

// Points lie interleaved, point i at slots 2i and 2i + 1. The index is not checked here, so
// callers bound it first.
inline int32_t& X(int i) { return MadeBuffer[2 * i]; }
inline int32_t& Y(int i) { return MadeBuffer[2 * i + 1]; }
inline int32_t& Leng() { return MadeBuffer[LengSlot]; }
inline int32_t S(int slot) { return SettingsBlock[slot]; }

constexpr int32_t SizeUnit = 4000000;
constexpr int32_t GridUnit = 7000000;

int32_t OuterX() { return MulW(S(Slot::FigureSizeX), SizeUnit); }
int32_t OuterY() { return MulW(S(Slot::FigureSizeY), SizeUnit); }
// The inner slot works as a percentage of the outer radius: size 200 and inner 50 give 200 * 50 *
// 40,000 + 1 = 400,000,001 against an outer 800,000,000.
int32_t InnerX() { return AddW(MulW(MulW(S(Slot::FigureSizeX), S(Slot::FigureInner)), 40000), 1); }
int32_t InnerY() { return AddW(MulW(MulW(S(Slot::FigureSizeY), S(Slot::FigureInner)), 40000), 1); }

// Stores the corner count back into its slot after the generator's clamp: above
// hi becomes hi, at or below tooFewAtOrBelow becomes raiseTo. Returns the result.
int32_t ClampCornersSlot(int32_t tooFewAtOrBelow, int32_t raiseTo, int32_t hi)
{
    int32_t& c = SettingsBlock[Slot::FigureCorners];
    // The slot itself is changed, so later readers see the count that was drawn. With the
    // arguments 3, 3, 10 a slot of 15 becomes 10 and a slot of 2 becomes 3.
    if (c > hi)
        c = hi;
    if (c <= tooFewAtOrBelow)
        c = raiseTo;
    return c;
}

void SetPoint(int i, SinusPoint p)
{
    X(i) = p.a;
    Y(i) = p.b;
}

enum Axis : uint8_t { Hor, Ver };
enum Ext : uint8_t { Z, PX, NX, PY, NY, PMX, NMX, PMY, NMY, PTX, NTX, PTY, NTY, ExtCount };
// from, to and at are indexes into RunTable's list of extents, not coordinates, so one table
// serves figures of different sizes.
struct Run {
    Axis axis;
    Ext from, to, at;
};

// One axis-parallel run; the body never writes past point `cap`.
void LineRun(Axis axis, int32_t from, int32_t to, int32_t fixed, int32_t step, int32_t cap)
{
    // A step below 1 would not bring the loops any nearer to their end.
    const int32_t s = step < 1 ? 1 : step;
    int p = PointCursor;
    if (p < 0 || p > MaxPointIndex)
        return;
    const int moving = axis == Hor ? 0 : 1;
    const int other = 1 - moving;
    int32_t* const m = MadeBuffer;
    // The loops set the moving coordinate one point ahead, but the fixed one only on the point
    // they leave, so the end point lacks it until the next run starts there. From 0 to 10 million
    // by 4 million the points are 0, 4, 8 and 12 million: the end may overshoot by less than a
    // step.
    m[2 * p + moving] = from;
    if (to < from) {
        while (m[2 * p + moving] > to && p < cap) {
            m[2 * (p + 1) + moving] = SubW(m[2 * p + moving], s);
            m[2 * p + other] = fixed;
            ++p;
            if (p > LineCursorLimit)
                break;
        }
    } else {
        while (m[2 * p + moving] < to && p < cap) {
            m[2 * (p + 1) + moving] = AddW(m[2 * p + moving], s);
            m[2 * p + other] = fixed;
            ++p;
            if (p > LineCursorLimit)
                break;
        }
    }
    PointCursor = p;
    Leng() = p;
}

template <std::size_t N>
void RunTable(const Run (&runs)[N], int32_t px, int32_t nx, int32_t py, int32_t ny, int32_t step)
{
    int32_t v[ExtCount];
    v[Z] = 0;
    v[PX] = px;
    v[NX] = nx;
    v[PY] = py;
    v[NY] = ny;
    v[PMX] = px / 2;
    v[NMX] = nx / 2;
    v[PMY] = py / 2;
    v[NMY] = ny / 2;
    v[PTX] = px / 3;
    v[NTX] = nx / 3;
    v[PTY] = py / 3;
    v[NTY] = ny / 3;
    for (const Run& r : runs)
        LineRun(r.axis, v[r.from], v[r.to], v[r.at], step, MaxPointIndex);
    // The last run's end point has no fixed coordinate, so the length leaves it out. PointCursor
    // keeps its place, and a following table starts on that point and sets Leng anew.
    Leng() = SubW(Leng(), 1);
}

// The sub-figures as runs: H runs along X at y = at, V runs along Y at x = at.
constexpr Run CrossRuns[] = {
    {Hor, NX, Z, Z}, {Ver, Z, PY, Z}, {Ver, PY, Z, Z}, {Hor, Z, PX, Z},
    {Hor, PX, Z, Z}, {Ver, Z, NY, Z}, {Ver, NY, Z, Z}, {Hor, Z, NX, Z},
};
// Runs join end to end because FinishFigure lights every point, so a gap between two runs would
// show as a line. The frame starts and ends at (nx, 0), where the cross and the halves grid also
// end; their arms are walked out and back for the same reason.
constexpr Run FrameRuns[] = {
    {Ver, Z, PY, NX}, {Hor, NX, PX, PY}, {Ver, PY, NY, PX}, {Hor, PX, NX, NY}, {Ver, NY, Z, NX},
};
constexpr Run ThirdsRuns[] = {
    {Hor, NX, NTX, PTY},   {Ver, PTY, PY, NTX},  {Ver, PY, PTY, NTX},  {Hor, NTX, PTX, PTY},
    {Ver, PTY, PY, PTX},   {Ver, PY, PTY, PTX},  {Hor, PTX, PX, PTY},  {Hor, PX, PTX, PTY},
    {Ver, PTY, NTY, PTX},  {Hor, PTX, PX, NTY},  {Hor, PX, PTX, NTY},  {Ver, NTY, NY, PTX},
    {Ver, NY, NTY, PTX},   {Hor, PTX, NTX, NTY}, {Ver, NTY, NY, NTX},  {Ver, NY, NTY, NTX},
    {Hor, NTX, NX, NTY},   {Hor, NX, NTX, NTY},  {Ver, NTY, PTY, NTX}, {Hor, NTX, NX, PTY},
};
constexpr Run HalvesRuns[] = {
    {Hor, NX, NMX, Z},    {Ver, Z, PMY, NMX},   {Hor, NMX, NX, PMY},  {Hor, NX, NMX, PMY},
    {Ver, PMY, PY, NMX},  {Ver, PY, PMY, NMX},  {Hor, NMX, Z, PMY},   {Ver, PMY, PY, Z},
    {Ver, PY, PMY, Z},    {Hor, Z, PMX, PMY},   {Ver, PMY, PY, PMX},  {Ver, PY, PMY, PMX},
    {Hor, PMX, PX, PMY},  {Hor, PX, PMX, PMY},  {Ver, PMY, Z, PMX},   {Hor, PMX, PX, Z},
    {Hor, PX, PMX, Z},    {Ver, Z, NMY, PMX},   {Hor, PMX, PX, NMY},  {Hor, PX, PMX, NMY},
    {Ver, NMY, NY, PMX},  {Ver, NY, NMY, PMX},  {Hor, PMX, Z, NMY},   {Ver, NMY, NY, Z},
    {Ver, NY, NMY, Z},    {Hor, Z, NMX, NMY},   {Ver, NMY, NY, NMX},  {Ver, NY, NMY, NMX},
    {Hor, NMX, NX, NMY},  {Hor, NX, NMX, NMY},  {Ver, NMY, Z, NMX},   {Hor, NMX, NX, Z},
};
static_assert(std::size(CrossRuns) == 8 && std::size(FrameRuns) == 5);
static_assert(std::size(ThirdsRuns) == 20 && std::size(HalvesRuns) == 32);

enum class Sub : uint8_t { None, Cross, Thirds, Halves, Frame };
// Sub-figures of the grid by corner count 0 .. 12.
constexpr Sub SetkaPlan[13][3] = {
    {Sub::None, Sub::None, Sub::None},        // 0
    {Sub::Cross, Sub::None, Sub::None},       // 1
    {Sub::Thirds, Sub::None, Sub::None},      // 2
    {Sub::Halves, Sub::None, Sub::None},      // 3
    {Sub::Cross, Sub::Halves, Sub::None},     // 4
    {Sub::Cross, Sub::Frame, Sub::None},      // 5
    {Sub::Thirds, Sub::Frame, Sub::None},     // 6
    {Sub::Halves, Sub::Frame, Sub::None},     // 7
    {Sub::Halves, Sub::Cross, Sub::Frame},    // 8
    {Sub::Halves, Sub::Cross, Sub::Frame},    // 9
    {Sub::Halves, Sub::Cross, Sub::Frame},    // 10
    {Sub::Halves, Sub::Cross, Sub::Frame},    // 11
    {Sub::Halves, Sub::Cross, Sub::Frame},    // 12
};

} // namespace

// Ten neighbouring bar positions share a step: 50 to 59 give 5 + 1 = 6 units, or 24,000,000.
int32_t PointStep(int32_t density)
{
    return MulW(AddW(density / 10, 1), SizeUnit);
}

namespace {
constexpr long double DegreeToRadian = std::numbers::pi_v<long double> / 180.0L;
// The two halves of Sinus, for generators that need only one of them.
int32_t SinusA(int32_t angle, int32_t radiusA)
{
    return CeilingToSlot(std::sin(static_cast<long double>(angle) * DegreeToRadian) * static_cast<long double>(radiusA));
}
int32_t SinusB(int32_t angle, int32_t radiusB)
{
    return CeilingToSlot(std::cos(static_cast<long double>(angle) * DegreeToRadian) * static_cast<long double>(radiusB));
}
} // namespace

SinusPoint Sinus(int32_t angle, int32_t radiusA, int32_t radiusB)
{
    return {SinusA(angle, radiusA), SinusB(angle, radiusB)};
}

void MadeHalf(int32_t n)
{
    // The copies land above n, so no source point is overwritten: for n = 2 points 2, 1, 0 go to
    // 3, 4, 5. The 64-bit indexes keep 2n + 1 from overflowing before the range test.
    for (int64_t j = n; j >= 0; --j) {
        const int64_t to = 2 * int64_t(n) + 1 - j;
        if (j > MaxPointIndex || to > MaxPointIndex)
            continue;
        X(int(to)) = X(int(j));
        Y(int(to)) = Y(int(j));
    }
    Leng() = int32_t(uint32_t(2u * uint32_t(n) - 1u));
}

void madeBrethenxem(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t step)
{
    const int64_t s = step < 1 ? 1 : step;
    const int64_t dx = std::llabs(int64_t(x1) - x2);
    const int64_t dy = std::llabs(int64_t(y1) - y2);
    int64_t n, xs, ys;
    // The longer axis moves by the full step and the shorter by an even share. With dx 10, dy 3
    // and step 4 (in millions) n is 2, and the points advance by 4 and 1.5, ending at 8 and 3. The
    // next segment starts from its own exact corner, so the shortfall does not carry on.
    if (dy <= dx) {
        n = dx / s;
        // A segment shorter than one step still makes one full step, which also keeps a zero
        // divisor out of the division below.
        if (n == 0)
            n = 1;
        xs = s;
        ys = dy / n;
    } else {
        n = dy / s;
        if (n <= 0)
            n = 1;
        ys = s;
        xs = dx / n;
    }
    const int p = PointCursor;
    // With a step of 1, n can reach about four billion, so it stays 64-bit until this test has
    // bounded it. Returning before any write leaves the cursor as it was for the next segment.
    if (p < 0 || p + n > LineCursorLimit)
        return;
    const int last = p + int(n);
    const int32_t xStep = int32_t(uint32_t(uint64_t(xs)));
    const int32_t yStep = int32_t(uint32_t(uint64_t(ys)));
    X(p) = x1;
    for (int k = p; k <= last; ++k)
        X(k + 1) = x1 <= x2 ? AddW(X(k), xStep) : SubW(X(k), xStep);
    Y(p) = y1;
    for (int k = p; k <= last; ++k)
        Y(k + 1) = y1 <= y2 ? AddW(Y(k), yStep) : SubW(Y(k), yStep);
    PointCursor = last;
}

void madeLineGor(int32_t from, int32_t to, int32_t y, int32_t step)
{
    LineRun(Hor, from, to, y, step, MaxPointIndex);
}

void madeLineVert(int32_t from, int32_t to, int32_t x, int32_t step)
{
    LineRun(Ver, from, to, x, step, MaxPointIndex);
}

void madeSetka1(int32_t px, int32_t nx, int32_t py, int32_t ny, int32_t step) { RunTable(CrossRuns, px, nx, py, ny, step); }
void madeSetka2(int32_t px, int32_t nx, int32_t py, int32_t ny, int32_t step) { RunTable(ThirdsRuns, px, nx, py, ny, step); }
void madeSetka3(int32_t px, int32_t nx, int32_t py, int32_t ny, int32_t step) { RunTable(HalvesRuns, px, nx, py, ny, step); }
void madeKwadrat(int32_t px, int32_t nx, int32_t py, int32_t ny, int32_t step) { RunTable(FrameRuns, px, nx, py, ny, step); }

namespace {
// Every generator ends here: the whole working frame in the drawing colour, then
// into the current frame.
void FinishFigure()
{
    LightInDrawingColour(MadeAttr, KadrAttrCount);
    MadeToTape();
}

// The circle's 360 points for the parameters it was last made from. The animated
// figure makes the same circle several times a tick (once, then again for each
// bar the tick moves), and its 720 extended-precision sines cost far more than a copy.
struct CircleCache {
    bool valid = false;
    int32_t rx = 0, ry = 0, opt = 0, rate = 0;
    int32_t slots[720] = {};
};
CircleCache Circle;
} // namespace

void GreateCucle()
{
    const int32_t rx = OuterX(), ry = OuterY();
    const int32_t opt = S(Slot::FigureOption);
    const int32_t rate = SubW(MulW(S(Slot::FigureCorners), 2), 1);
    // These four values decide all 720 slots, so any further input to the points has to join both
    // this comparison and the stored key.
    if (!(Circle.valid && Circle.rx == rx && Circle.ry == ry && Circle.opt == opt && Circle.rate == rate)) {
        for (int32_t i = 0; i < 360; ++i) {
            Circle.slots[2 * i] = SinusA(i, rx);
            // With 1 corner the rate is 1 and an option of 0 gives a plain ellipse; 5 corners give
            // rate 9, so Y swings nine times while X swings once.
            Circle.slots[2 * i + 1] = SinusB(MulW(AddW(i, opt), rate), ry);
        }
        Circle.valid = true;
        Circle.rx = rx;
        Circle.ry = ry;
        Circle.opt = opt;
        Circle.rate = rate;
    }
    std::copy(std::begin(Circle.slots), std::end(Circle.slots), MadeBuffer);
    Leng() = 359;
    FinishFigure();
}

void GreateSpiral()
{
    int32_t rx = OuterX(), ry = OuterY();
    int32_t a = 0;
    const int32_t d = MulW(S(Slot::FigureCorners), SizeUnit);
    const int32_t turn = AddW(S(Slot::FigureOption) / 20, 1);
    int64_t count = 2 * int64_t(S(Slot::FigureInner)) + 11;
    // The mirrored path ends at point 2 * count - 1: at most 1022 points fit.
    if (count > (MaxPointIndex + 1) / 2)
        count = (MaxPointIndex + 1) / 2;
    for (int k = 0; k < count; ++k) {
        SetPoint(k, Sinus(a, rx, ry));
        a = AddW(a, turn);
        rx = SubW(rx, d);
        ry = SubW(ry, d);
        // Without the floor the radius would turn negative and the spiral would open out again on
        // the far side. With size 200 and 5 corners it loses 20,000,000 a point and reaches the
        // floor after 40 points.
        if (rx <= 5)
            rx = 5;
        if (ry <= 5)
            ry = 5;
    }
    MadeHalf(int32_t(count - 1));
    FinishFigure();
}

void GreateSinus()
{
    const int32_t rx = OuterX(), ry = OuterY();
    const int32_t opt = S(Slot::FigureOption);
    const int32_t rate = SubW(MulW(S(Slot::FigureCorners), 2), 1);
    for (int32_t i = 0; i < 64; ++i) {
        // X runs from -rx at i = 0 to about 0.78 rx at i = 63, and MadeHalf then leads the curve
        // back over the same points.
        X(i) = SubW(MulW(SinusA(i, rx), 2), rx);
        Y(i) = SinusB(MulW(AddW(i, opt), rate), ry);
    }
    Leng() = 63;
    MadeHalf(63);
    FinishFigure();
}

void GreateMnogoUglov(int32_t density)
{
    const int32_t step = PointStep(density);
    // The line builders append at PointCursor, so a new figure has to start it at 0.
    PointCursor = 0;
    const int32_t c = ClampCornersSlot(1, 2, 10);
    const int32_t rx = OuterX(), ry = OuterY();
    int32_t a = S(Slot::FigureOption) / 3;
    const int32_t turn = 360 / c;
    const SinusPoint v0 = Sinus(a, rx, ry);
    SinusPoint prev = v0;
    for (int32_t i = 0; i < c; ++i) {
        a = AddW(a, turn);
        const SinusPoint v = Sinus(a, rx, ry);
        madeBrethenxem(prev.a, prev.b, v.a, v.b, step);
        prev = v;
    }
    // With 5 corners the turns of 72 add up to 360, so this line has almost no length but still
    // adds one step, which Leng then leaves out. With 7 corners the turns of 51 reach only 357,
    // and it covers the remaining 3 degrees.
    madeBrethenxem(prev.a, prev.b, v0.a, v0.b, step);
    Leng() = PointCursor - 1;
    FinishFigure();
}

void GreateStars(int32_t density)
{
    const int32_t step = PointStep(density);
    PointCursor = 0;
    const int32_t c = ClampCornersSlot(3, 3, 10);
    const int32_t rx = OuterX(), ry = OuterY(), inx = InnerX(), iny = InnerY();
    int32_t a = S(Slot::FigureOption);
    // Outer points fall on even i and inner ones on odd, 2c turns in all. For c = 5 ten turns of
    // 36 close the circle; for c = 8 sixteen turns of 22 reach 352, and the closing line spans the
    // last 8 degrees.
    const int32_t turn = 180 / c;
    const SinusPoint v0 = Sinus(a, rx, ry);
    SinusPoint prev = v0;
    for (int32_t i = 1; i <= 2 * c; ++i) {
        a = AddW(a, turn);
        const SinusPoint v = (i % 2 == 1) ? Sinus(a, inx, iny) : Sinus(a, rx, ry);
        madeBrethenxem(prev.a, prev.b, v.a, v.b, step);
        prev = v;
    }
    madeBrethenxem(prev.a, prev.b, v0.a, v0.b, step);
    Leng() = PointCursor - 1;
    FinishFigure();
}

void GreatePika(int32_t density)
{
    const int32_t step = PointStep(density);
    PointCursor = 0;
    const int32_t c = ClampCornersSlot(3, 3, 10);
    const int32_t rx = OuterX(), ry = OuterY(), inx = InnerX(), iny = InnerY();
    const int32_t opt = S(Slot::FigureOption);
    int32_t a = 0;
    // The path skips round the circle: for c = 5 the turn is 144, and the outer points come at 0,
    // 288, 216, 144 and 72 degrees with an inner one between each two. The option shifts only the
    // inner points.
    const int32_t turn = 2 * (360 / c);
    const SinusPoint v0 = Sinus(0, rx, ry);
    SinusPoint prev = v0;
    for (int32_t i = 1; i <= 2 * c; ++i) {
        a = AddW(a, turn);
        const SinusPoint v = (i % 2 == 1) ? Sinus(AddW(a, opt), inx, iny) : Sinus(a, rx, ry);
        madeBrethenxem(prev.a, prev.b, v.a, v.b, step);
        prev = v;
    }
    madeBrethenxem(prev.a, prev.b, v0.a, v0.b, step);
    Leng() = PointCursor - 1;
    FinishFigure();
}

void GreateSetka(int32_t density)
{
    const int32_t step = PointStep(density);
    PointCursor = 0;
    const int32_t hx = MulW(S(Slot::FigureSizeX) / 2, GridUnit);
    const int32_t hy = MulW(S(Slot::FigureSizeY) / 2, GridUnit);
    const int32_t c = S(Slot::FigureCorners);
    // A count of 0 or one outside the plan builds no run, and FinishFigure takes MadeBuffer and
    // Leng as they stand.
    if (c >= 0 && c <= 12) {
        for (const Sub sub : SetkaPlan[c]) {
            switch (sub) {
            case Sub::None:
                break;
            case Sub::Cross:
                madeSetka1(hx, NegW(hx), hy, NegW(hy), step);
                break;
            case Sub::Thirds:
                madeSetka2(hx, NegW(hx), hy, NegW(hy), step);
                break;
            case Sub::Halves:
                madeSetka3(hx, NegW(hx), hy, NegW(hy), step);
                break;
            case Sub::Frame:
                madeKwadrat(hx, NegW(hx), hy, NegW(hy), step);
                break;
            }
        }
    }
    FinishFigure();
}

void GreateHotPix(int32_t density)
{
    const int32_t step = PointStep(density);
    PointCursor = 0;
    int32_t& inner = SettingsBlock[Slot::FigureInner];
    if (inner < 21)
        inner = 21;
    const int32_t dwell = inner;
    const int32_t count = ClampCornersSlot(1, 2, 12);
    const int32_t sx = S(Slot::FigureSizeX);
    // The clamp above leaves at least one gap to divide by. Size 200 with 5 hot points gives gaps
    // of 400,000,000, from -800,000,000 to 800,000,000.
    const int32_t spacing = DivW(MulW(sx, 8000000), count - 1);
    int32_t x = NegW(MulW(sx, SizeUnit));
    // Dwell points stop where the forward path reaches its limit.
    const auto dwellAt = [dwell](int32_t at) {
        const int32_t room = HotPathCursorLimit - PointCursor;
        const int32_t d = dwell < room ? dwell : (room > 0 ? room : 0);
        // Starts on the cursor point itself, because the run before may have overshot and left
        // that point without its Y. The cursor moves by d although d + 1 points are written, so
        // the next run starts on the last of them.
        for (int32_t i = 0; i <= d; ++i) {
            X(PointCursor + i) = at;
            Y(PointCursor + i) = 0;
        }
        PointCursor += d;
    };
    dwellAt(x);
    for (int32_t i = 0; i < count - 1; ++i) {
        const int32_t xn = AddW(x, spacing);
        LineRun(Hor, x, xn, 0, step, HotPathCursorLimit);
        x = xn;
        dwellAt(x);
    }
    Leng() = PointCursor - 1;
    MadeHalf(PointCursor - 1);
    FinishFigure();
}

bool GreateFigureOfKind(int32_t kind, int32_t density)
{
    switch (kind) {
    case 1: GreateCucle(); return true;
    case 2: GreateSpiral(); return true;
    case 3: GreateSetka(density); return true;
    case 4: GreateMnogoUglov(density); return true;
    case 5: GreateStars(density); return true;
    case 6: GreatePika(density); return true;
    case 7: GreateHotPix(density); return true;
    case 8: GreateSinus(); return true;
    default: return false;
    }
}

void ResetFigureState()
{
    PointCursor = 0;
    Circle.valid = false;
    ResetDinamicFigura();
    ResetFigurePage();
}

// Constructed for its effect alone: it is handed the reset function, which nothing else here
// calls.
static const LastingOwner FigureStateOwner("figures", ResetFigureState);
