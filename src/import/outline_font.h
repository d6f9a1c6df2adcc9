#pragma once
// Any installed outline font through Qt's font machinery: a glyph's contours
// (QRawFont::pathForGlyph) flattened into closed strokes, its advance from
// the font's own advances. Font units are pixels of the raw font's size.
#include "import/stroke_font.h"

#include <QRawFont>

class OutlineFont final : public StrokeFont {
public:
    // family as QFont takes it; the nearest installed font is used.
    explicit OutlineFont(const QString& family, double pixelSize = 256, double tolerance = 0.5);
    std::optional<Glyph> glyph(char32_t c) const override;
    double em() const override { return raw_.pixelSize(); }
    double lineHeight() const override;
    QString name() const override { return raw_.familyName(); }
    const QRawFont& raw() const { return raw_; }
    bool valid() const { return raw_.isValid(); }

private:
    QRawFont raw_;
    double tolerance_;
};
