#pragma once
// A font kept as an ILDA file, one glyph a frame (the laserboy fonts): frame k
// is the character first + k. A frame's blanked points lift the pen; its
// advance is its width plus a gap of a tenth of the font's height.
#include "import/stroke_font.h"

struct FontFramePoint {
    double x = 0, y = 0; // Y down
    bool blanked = false;
};
using FontFrame = std::vector<FontFramePoint>;

class IldaFont final : public StrokeFont {
public:
    IldaFont(const std::vector<FontFrame>& frames, const QString& name, char32_t first = U'!');
    std::optional<Glyph> glyph(char32_t c) const override;
    double em() const override { return em_; }
    QString name() const override { return name_; }
    int glyphCount() const { return int(glyphs_.size()); }

private:
    QString name_;
    char32_t first_;
    double em_ = 1;
    double baseline_ = 0;
    std::vector<Glyph> glyphs_;
};
