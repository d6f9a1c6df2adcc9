/*
 * Lays text out in two passes, because aligning a line needs the width of the widest one. The
 * first pass places glyph strokes along a running pen, all in the font's own units. The second
 * adds each line's shift and baseline, and only there scales to show units and moves the block to
 * its centre.
 */
#include "import/text_drawing.h"

#include <QStringList>

#include <algorithm>

TextDrawing DrawText(const QString& text, const StrokeFont& font, const TextStyle& style)
{
    TextDrawing out;
    // The floor keeps the division defined for a font whose em is zero.
    const double scale = style.size / std::max(font.em(), 1e-9);
    const double lineStep = font.lineHeight() * style.lineSpacing;
    const QStringList lines = text.split(QLatin1Char('\n'));
    struct Laid {
        std::vector<DrawnStroke> strokes;
        double width = 0;
    };
    std::vector<Laid> laid;
    double widest = 0;
    for (const QString& line : lines) {
        Laid l;
        double pen = 0;
        bool first = true;
        for (char32_t c : line.toUcs4()) {
            if (c == U'\r' || c == U'\t')
                c = U' ';
            const std::optional<Glyph> g = font.glyph(c);
            if (!g) {
                ++out.missingCharacters;
                continue;
            }
            // The gap goes in front of every drawn glyph but the first, so a missing character
            // adds no gap and the width ends without one.
            if (!first)
                pen += style.spacing * font.em();
            first = false;
            for (const Polyline& s : g->strokes) {
                DrawnStroke d;
                d.colour = style.colour;
                d.points.reserve(s.size());
                for (const QPointF& p : s)
                    d.points.push_back(QPointF(p.x() + pen, p.y()));
                l.strokes.push_back(std::move(d));
            }
            pen += g->advance;
        }
        l.width = pen;
        widest = std::max(widest, pen);
        laid.push_back(std::move(l));
    }
    // Baseline of line i at i * lineStep; the block's middle is half way from
    // the first line's top (one em up) to the last baseline.
    const double blockTop = -font.em() * 0.7;
    const double blockBottom = (double(laid.size()) - 1) * lineStep;
    const double middleY = (blockTop + blockBottom) / 2;
    for (size_t i = 0; i < laid.size(); ++i) {
        double shift = 0;
        // Widths of 10 and 6 start at -5 and -5 for Left, -5 and -3 for Centre, -5 and -1 for
        // Right.
        switch (style.alignment) {
        case TextAlignment::Left: shift = -widest / 2; break;
        case TextAlignment::Centre: shift = -laid[i].width / 2; break;
        case TextAlignment::Right: shift = widest / 2 - laid[i].width; break;
        }
        const double y = double(i) * lineStep - middleY;
        for (DrawnStroke& s : laid[i].strokes) {
            for (QPointF& p : s.points)
                p = style.centre + QPointF((p.x() + shift) * scale, (p.y() + y) * scale);
            out.drawing.strokes.push_back(std::move(s));
        }
    }
    return out;
}
