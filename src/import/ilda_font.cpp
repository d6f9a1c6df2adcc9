/*
 * Builds every glyph in the constructor, so that glyph() is only a lookup by c - first_. A first
 * pass over all frames finds the common height and baseline; the second shifts each frame to its
 * own left edge and that baseline, which is why it cannot run earlier.
 */
#include "import/ilda_font.h"

#include <algorithm>
#include <cmath>

IldaFont::IldaFont(const std::vector<FontFrame>& frames, const QString& name, char32_t first)
    : name_(name), first_(first)
{
    double top = INFINITY, bottom = -INFINITY;
    for (const FontFrame& f : frames)
        for (const FontFramePoint& p : f) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    if (std::isfinite(top) && bottom > top)
        em_ = bottom - top;
    baseline_ = std::isfinite(bottom) ? bottom : 0;
    const double gap = em_ / 10;
    for (const FontFrame& f : frames) {
        Glyph g;
        double left = INFINITY, right = -INFINITY;
        for (const FontFramePoint& p : f)
            if (!p.blanked) {
                left = std::min(left, p.x);
                right = std::max(right, p.x);
            }
        // A frame without a lit point still gets a glyph, a third of an em wide, or the later
        // characters would move down by one.
        if (!std::isfinite(left)) {
            g.advance = em_ / 3;
            glyphs_.push_back(std::move(g));
            continue;
        }
        // A lit point continues the line from the point before it.
        Polyline line;
        for (size_t k = 0; k < f.size(); ++k) {
            const QPointF at(f[k].x - left, f[k].y - baseline_);
            if (f[k].blanked) {
                if (line.size() >= 2)
                    g.strokes.push_back(line);
                line = {at};
            } else {
                // A frame that begins lit has no point to come from, so its first point is doubled
                // and a lone dot still makes a two-point stroke.
                if (line.empty())
                    line.push_back(at);
                line.push_back(at);
            }
        }
        if (line.size() >= 2)
            g.strokes.push_back(line);
        g.advance = right - left + gap;
        glyphs_.push_back(std::move(g));
    }
}

std::optional<Glyph> IldaFont::glyph(char32_t c) const
{
    if (c == U' ' && first_ > U' ')
        return Glyph{{}, em_ / 3};
    if (c < first_ || c - first_ >= glyphs_.size())
        return std::nullopt;
    return glyphs_[c - first_];
}
