#pragma once
// Where an output's points land: the part of the show it draws (its area),
// the correction for a surface the projector does not stand square to (a
// keystone by four corners, a grid warp for a curved wall) and the blind zones
// that must never be lit (a balcony, a camera), cut out last in device units.
// Pure functions on device points: no store, no device.
#include "devices/output_frame.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// A position in device units before rounding (X right, Y up as in ILDA).
struct DevicePos {
    double x = 0, y = 0;
    friend constexpr bool operator==(const DevicePos&, const DevicePos&) = default;
};

// The device's full range on both axes.
inline constexpr double DeviceEdge = 32767.0;

// The part of the show an output draws, in the store's units (Y downwards),
// scaled so that it fills the output. `whole` draws the whole frame.
struct ShowArea {
    bool whole = true;
    int32_t left = -1000000000, top = -1000000000, right = 1000000000, bottom = 1000000000;
    friend bool operator==(const ShowArea&, const ShowArea&) = default;
};

// A grid of points over the output, `columns` x `rows`, row by row from the
// bottom left; each holds where that point of the picture is drawn. An empty
// grid warps nothing.
struct GridWarp {
    enum class Kind { Bilinear, Smooth };
    Kind kind = Kind::Bilinear;
    int columns = 0, rows = 0;
    std::vector<DevicePos> nodes;
    static constexpr int MinSize = 5, MaxSize = 17;
    // A grid that leaves every point where it is.
    static GridWarp Identity(int columns, int rows, Kind kind = Kind::Bilinear);
    // Where grid point (i, j) stands when nothing is warped.
    DevicePos restingNode(int i, int j) const;
    bool active() const;
    friend bool operator==(const GridWarp&, const GridWarp&) = default;
};

// Where the output's corners are drawn, in device units: bottom left, bottom
// right, top right, top left. The default leaves the picture as it is.
using Corners = std::array<DevicePos, 4>;
inline constexpr Corners RestingCorners{DevicePos{-DeviceEdge, -DeviceEdge}, DevicePos{DeviceEdge, -DeviceEdge},
                                        DevicePos{DeviceEdge, DeviceEdge}, DevicePos{-DeviceEdge, DeviceEdge}};

struct OutputCorrection {
    Corners corners = RestingCorners;
    GridWarp warp;
    bool active() const { return corners != RestingCorners || warp.active(); }
    friend bool operator==(const OutputCorrection&, const OutputCorrection&) = default;
};

// A polygon in device units in which the beam is blanked (dimPercent 100) or
// dimmed by dimPercent.
struct BlindZone {
    std::vector<DevicePos> polygon;
    int dimPercent = 100;
    friend bool operator==(const BlindZone&, const BlindZone&) = default;
};

// A rectangle in device units.
struct DeviceRect {
    double left = -32768, right = 32767, bottom = -32768, top = 32767;
    DevicePos clamp(DevicePos p) const;
    bool contains(DevicePos p) const { return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top; }
};

// The part [t0, t1] of a -> b inside r (Liang-Barsky); false when none.
bool ClipToRect(DevicePos a, DevicePos b, const DeviceRect& r, double& t0, double& t1);

// The projective map that takes the output's corners to `corners`.
class Homography {
public:
    // Empty when the corners do not make a convex quadrilateral (crossed,
    // folded, three in a line): such corners would fold the picture.
    static std::optional<Homography> FromCorners(const Corners& corners);
    DevicePos apply(DevicePos p) const
    {
        const double w = 1.0 / (g_ * p.x + h_ * p.y + i_);
        return {(a_ * p.x + b_ * p.y + c_) * w, (d_ * p.x + e_ * p.y + f_) * w};
    }
    // apply() to n points at once in single precision, in place: a plain loop
    // the compiler vectorises, within a hundredth of a device unit of apply()
    // over the device's range.
    void applyAll(float* x, float* y, std::size_t n) const;

private:
    // The map on device units directly: (a x + b y + c, d x + e y + f) / (g x + h y + i).
    double a_ = 1, b_ = 0, c_ = 0, d_ = 0, e_ = 1, f_ = 0, g_ = 0, h_ = 0, i_ = 1;
};

// Corners that make a convex quadrilateral, each inside the device's range.
bool UsableCorners(const Corners& corners);
// A grid with a sensible size and as many nodes as it says.
bool UsableWarp(const GridWarp& warp);

// Where the grid draws p (p itself for an empty grid).
DevicePos Warp(const GridWarp& warp, DevicePos p);

// True when p lies strictly inside the polygon (even-odd rule).
bool InsidePolygon(const std::vector<DevicePos>& polygon, DevicePos p);

// The share of the beam's brightness kept at p: 0 outside `outer` and inside
// a blanking zone, the least kept of the dimming zones p lies in, else 1.
double KeptBrightness(const std::vector<BlindZone>& zones, const DeviceRect& outer, DevicePos p);

// A smooth grid's warp tabulated densely (bilinear between the table's points,
// well under a device unit from the grid's own curve), kept between frames and
// made again only when the grid changes.
struct WarpTable {
    static constexpr int Size = 129; // points on each axis, 512 device units apart
    GridWarp made;                   // the grid it was made of
    struct Node {
        float x, y; // single precision: the table stays in the cache, well within a device unit
    };
    std::vector<Node> points;
    // Makes the table when `warp` is not the one it was made of.
    void prepare(const GridWarp& warp);
    DevicePos apply(DevicePos p) const
    {
        constexpr double perUnit = (Size - 1) / (2 * DeviceEdge), last = Size - 1;
        double u = (p.x + DeviceEdge) * perUnit, v = (p.y + DeviceEdge) * perUnit;
        u = u < 0 ? 0 : u > last ? last : u;
        v = v < 0 ? 0 : v > last ? last : v;
        const int i = int(u) - (u >= last), j = int(v) - (v >= last);
        const double fu = u - i, fv = v - j;
        const Node* row = points.data() + (j * Size + i);
        const Node a = row[0], b = row[1], c = row[Size], d = row[Size + 1];
        const double bottomX = a.x + (b.x - a.x) * fu, topX = c.x + (d.x - c.x) * fu;
        const double bottomY = a.y + (b.y - a.y) * fu, topY = c.y + (d.y - c.y) * fu;
        return {bottomX + (topX - bottomX) * fv, bottomY + (topY - bottomY) * fv};
    }
    // apply() to n points at once in single precision, in place.
    void applyAll(float* x, float* y, std::size_t n) const;
};

// The last step of an output's stream: every point moved by the correction,
// then the lit lines cut where they cross the outer rectangle or a blind
// zone's edge, blanked (with `anchors` blanked points at each cut) or dimmed
// inside, and the blanked ones kept inside the rectangle. The stream begins
// with a blanked move from `from` (a corrected position already) in steps no
// longer than blankStep. `scratch` and `table` are kept between calls.
void CorrectAndMask(const OutputCorrection& correction, const std::vector<BlindZone>& zones,
                    const DeviceRect& outer, int anchors, int blankStep, DevicePoint from,
                    std::vector<DevicePoint>& points, std::vector<DevicePoint>& scratch, WarpTable& table);

// Blanks every lit point that lies outside `outer` or inside a blanking zone
// (the guard after rounding to device units and the colour delay).
void BlankForbidden(const std::vector<BlindZone>& zones, const DeviceRect& outer, std::vector<DevicePoint>& points);
