#pragma once
// A Hershey font file (.jhf): one glyph a record of a 5-character number, a
// 3-character count of coordinate pairs and the pairs, each coordinate a
// character whose code minus 'R' (82) is the value; the first pair is the
// glyph's left and right edge, " R" lifts the pen. A record may run on over
// further lines. The records follow ASCII from the space (32); in the Cyrillic
// files the letters stand on the Latin letters' places, which glyph() maps.
#include "import/stroke_font.h"

#include <QByteArray>

struct HersheyGlyphRecord {
    int left = 0, right = 0;
    std::vector<std::vector<QPoint>> strokes; // file coordinates, Y down
};

class HersheyFont final : public StrokeFont {
public:
    // Nothing when the bytes hold no record; *error says what was wrong.
    static std::optional<HersheyFont> parse(const QByteArray& bytes, const QString& name, QString* error = nullptr);
    static std::optional<HersheyFont> load(const QString& path, QString* error = nullptr);

    std::optional<Glyph> glyph(char32_t c) const override;
    double em() const override { return 32; }
    QString name() const override { return name_; }

    const std::vector<HersheyGlyphRecord>& records() const { return records_; }
    // The record of c, or -1.
    int recordOf(char32_t c) const;
    bool cyrillic() const { return cyrillic_; }
    // Where the Hershey files are installed.
    static QString folder();
    // The baseline in file coordinates (the bottom of a capital letter).
    static constexpr int Baseline = 9;

private:
    QString name_;
    bool cyrillic_ = false;
    std::vector<HersheyGlyphRecord> records_;
};
