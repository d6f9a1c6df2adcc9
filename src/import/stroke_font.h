#pragma once
// The fonts text is drawn in: each answers a character with its glyph as
// polylines in font units (pen at the origin on the baseline, Y down) and its
// advance. Single-stroke fonts give the strokes as drawn; an outline font
// gives each closed contour as a stroke.
#include "import/curve_flattening.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

struct Glyph {
    std::vector<Polyline> strokes; // font units, Y down, pen at (0, 0) on the baseline
    double advance = 0;            // font units
};

class StrokeFont {
public:
    virtual ~StrokeFont() = default;
    // The glyph of c, or nothing where the font has none.
    virtual std::optional<Glyph> glyph(char32_t c) const = 0;
    // Font units of one size step: a text of size s is scaled by s / em().
    virtual double em() const = 0;
    // Distance from one baseline to the next, in font units.
    virtual double lineHeight() const { return em(); }
    virtual QString name() const = 0;
};
