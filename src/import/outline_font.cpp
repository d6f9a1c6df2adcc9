/*
 * Makes strokes of an installed font's glyphs on request, keeping no glyphs of its own. The
 * constructor fixes the raw font and its size, and glyph() and lineHeight() check that it is valid
 * before using it.
 */
#include "import/outline_font.h"

#include <QFont>
#include <QTransform>

OutlineFont::OutlineFont(const QString& family, double pixelSize, double tolerance)
    : tolerance_(tolerance)
{
    QFont font(family);
    // QFont takes whole pixels only; the raw font is then set to the exact size, such as 200.5
    // after 200.
    font.setPixelSize(int(pixelSize));
    raw_ = QRawFont::fromFont(font);
    if (raw_.isValid())
        raw_.setPixelSize(pixelSize);
}

std::optional<Glyph> OutlineFont::glyph(char32_t c) const
{
    if (!raw_.isValid())
        return std::nullopt;
    const QString text = QString::fromUcs4(&c, 1);
    const QList<quint32> indexes = raw_.glyphIndexesForString(text);
    // Index 0 is the font's sign for a missing character, so it is accepted for the space alone.
    if (indexes.size() != 1 || (indexes[0] == 0 && c != U' '))
        return std::nullopt;
    Glyph g;
    const QList<QPointF> advances = raw_.advancesForGlyphIndexes(indexes);
    g.advance = advances.isEmpty() ? 0 : advances[0].x();
    for (Polyline& line : FlattenPath(raw_.pathForGlyph(indexes[0]), QTransform(), tolerance_)) {
        if (line.size() >= 2 && line.front() != line.back())
            line.push_back(line.front()); // outlines are closed
        g.strokes.push_back(std::move(line));
    }
    return g;
}

double OutlineFont::lineHeight() const
{
    return raw_.isValid() ? raw_.ascent() + raw_.descent() + raw_.leading() : em();
}
