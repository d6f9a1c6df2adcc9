// Text in the three kinds of font: a Hershey string's points against the font
// file's own coordinates, an outline font's glyph bounds and advances against
// Qt's metrics of the same font, and the laserboy ILDA fonts one glyph a frame.
#include "import/font_library.h"
#include "import/hershey_font.h"
#include "import/ilda_font.h"
#include "import/outline_font.h"
#include "import/text_drawing.h"
#include "interchange/ilda_reader.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>

#include <gtest/gtest.h>

namespace {
// Draws text and single glyphs from each kind of font and compares them with a second, independent
// reading of the same source. For Hershey fonts RawRecordOf decodes a line of the file itself, for
// outline fonts the values come from the QRawFont, and for ILDA fonts from the frames handed to
// the constructor. DrawText is checked for position, advance, spacing and missing characters. The
// tests depend on installed font files and fail where these are absent.
QString Hershey(const char* name)
{
    return HersheyFont::folder() + QLatin1Char('/') + QLatin1String(name) + QLatin1String(".jhf");
}

// Record `index` of a .jhf file read straight from its line, without the reader.
struct RawRecord {
    // The glyph's side limits in font units; right - left is the distance the pen advances.
    int left = 0, right = 0;
    std::vector<std::vector<std::pair<int, int>>> strokes;
};
// Takes the line number as the record number, so it is right only for files whose records each
// fill a single line.
RawRecord RawRecordOf(const QString& path, int index)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    const QByteArray line = lines.at(index);
    // The count includes the pair that holds the side limits, which is why the loop below starts
    // at 1.
    const int pairs = line.mid(5, 3).trimmed().toInt();
    RawRecord r;
    // Coordinates are stored as characters offset by 82, the code of 'R': 'J' (74) gives -8 and
    // 'Z' (90) gives 8, an advance of 16.
    r.left = line[8] - 82;
    r.right = line[9] - 82;
    r.strokes.emplace_back();
    for (int i = 1; i < pairs; ++i) {
        const char a = line[8 + 2 * i], b = line[9 + 2 * i];
        // A space as the first character of a pair lifts the pen: no point is added and the next
        // pair opens a new stroke.
        if (a == ' ')
            r.strokes.emplace_back();
        else
            r.strokes.back().push_back({a - 82, b - 82});
    }
    return r;
}
} // namespace

TEST(HersheyTextTest, AStringsPointsAreTheFontFilesCoordinatesScaledAndAdvanced)
{
    const std::optional<HersheyFont> font = HersheyFont::load(Hershey("futural"));
    ASSERT_TRUE(font);
    ASSERT_EQ(font->records().size(), 96u);
    TextStyle style;
    style.size = 32e6; // a million show units a font unit
    style.alignment = TextAlignment::Left;
    const TextDrawing text = DrawText(QStringLiteral("AH"), *font, style);
    EXPECT_EQ(text.missingCharacters, 0);
    // Records start at the space character, code 32, so 'A' (65) is record 33.
    const RawRecord a = RawRecordOf(Hershey("futural"), 'A' - 32), h = RawRecordOf(Hershey("futural"), 'H' - 32);
    ASSERT_EQ(text.drawing.strokes.size(), a.strokes.size() + h.strokes.size());
    // The first stroke's first point fixes where the block went; every other
    // point is the file's coordinate at that offset, the H one advance further.
    const QPointF origin = text.drawing.strokes[0].points[0] - QPointF(a.strokes[0][0].first - a.left, a.strokes[0][0].second) * 1e6;
    // Runs on through both letters, because the drawing holds their strokes in one list: those of
    // the A first, then those of the H.
    size_t s = 0;
    for (const auto* rec : {&a, &h}) {
        // The A starts at 0; the H starts where the A's advance ends. Subtracting each record's
        // own left limit below places its left side on the pen.
        const double pen = rec == &a ? 0 : a.right - a.left;
        for (const auto& stroke : rec->strokes) {
            const DrawnStroke& drawn = text.drawing.strokes[s++];
            ASSERT_EQ(drawn.points.size(), stroke.size());
            for (size_t k = 0; k < stroke.size(); ++k) {
                const QPointF want = origin + QPointF(pen + stroke[k].first - rec->left, stroke[k].second) * 1e6;
                EXPECT_NEAR(drawn.points[k].x(), want.x(), 1e-3);
                EXPECT_NEAR(drawn.points[k].y(), want.y(), 1e-3);
            }
        }
    }
    // Left alignment puts the pen's start at the block's left edge.
    const double width = (a.right - a.left + h.right - h.left) * 1e6;
    // The block is centred on x = 0, so its left edge lies half the total advance to the left.
    EXPECT_NEAR(origin.x(), -width / 2, 1e-3);
}

TEST(HersheyTextTest, CyrillicLettersComeFromTheirPlacesInTheCyrillicFile)
{
    const std::optional<HersheyFont> font = HersheyFont::load(Hershey("cyrillic"));
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->cyrillic());
    struct Case {
        char32_t letter;
        char place;
    };
    // The places follow no fixed offset from Unicode: 'Я' comes 31 code points after 'А', but its
    // place '^' is only 29 after 'A'. Record numbers are again the place's code less 32.
    for (const Case c : {Case{U'А', 'A'}, {U'Ж', 'H'}, {U'Я', '^'}, {U'Ц', '`'}, {U'й', 'e'}, {U'я', '}'}, {U'ё', '{'}}) {
        SCOPED_TRACE(int(c.letter));
        EXPECT_EQ(font->recordOf(c.letter), c.place - 32);
    }
    // Digits keep their ASCII places in this file, so '1' needs no translation.
    EXPECT_EQ(font->recordOf(U'1'), '1' - 32);
    EXPECT_EQ(font->recordOf(U'Q'), -1) << "a Latin letter's place holds a Cyrillic one";
    TextStyle style;
    const TextDrawing text = DrawText(QStringLiteral("Привет, мир"), *font, style);
    EXPECT_EQ(text.missingCharacters, 0);
    EXPECT_GT(text.drawing.pointCount(), 50);
}

TEST(HersheyTextTest, ARecordRunningOverSeveralLinesReadsAsOne)
{
    const QByteArray one = "12345 12JZNFMM ROFMM RVFUM RWFUM\n";
    // The break falls inside the pair MM, so the reader has to join the lines before splitting
    // them into pairs, and rely on the count of 12 to know where the record ends.
    const QByteArray wrapped = "12345 12JZNFMM ROFM\nM RVFUM RWFUM\n";
    const std::optional<HersheyFont> a = HersheyFont::parse(one, QStringLiteral("one"));
    const std::optional<HersheyFont> b = HersheyFont::parse(wrapped, QStringLiteral("wrapped"));
    ASSERT_TRUE(a && b);
    ASSERT_EQ(b->records().size(), 1u);
    EXPECT_EQ(a->records()[0].strokes, b->records()[0].strokes);
    // Three pen lifts among the pairs separate four strokes.
    EXPECT_EQ(b->records()[0].strokes.size(), 4u);
    QString error;
    // Text that isn't a record must give no font and also fill in the error.
    EXPECT_FALSE(HersheyFont::parse("not a font\n", QStringLiteral("bad"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(OutlineTextTest, GlyphBoundsAndAdvancesAreTheFontsOwn)
{
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty()) << "no outline font installed";
    const OutlineFont font(QStringLiteral("DejaVu Sans"), 200, 0.05);
    ASSERT_TRUE(font.valid());
    for (char32_t c : {U'A', U'g', U'Ж', U'o', U'8'}) {
        SCOPED_TRACE(int(c));
        const std::optional<Glyph> g = font.glyph(c);
        ASSERT_TRUE(g);
        // The expected values are looked up by glyph index in the same raw font, so both sides
        // measure one font at one size.
        const QList<quint32> index = font.raw().glyphIndexesForString(QString::fromUcs4(&c, 1));
        EXPECT_NEAR(g->advance, font.raw().advancesForGlyphIndexes(index).at(0).x(), 1e-6);
        const QRectF want = font.raw().pathForGlyph(index.at(0)).boundingRect();
        Drawing d;
        for (const Polyline& s : g->strokes) {
            d.strokes.push_back(DrawnStroke{s, StartColour});
            EXPECT_EQ(s.front(), s.back()) << "an outline is closed";
        }
        const QRectF got = d.bounds();
        // The strokes are polylines standing in for curves, so their bounds may differ a little
        // from those of the exact path.
        EXPECT_NEAR(got.left(), want.left(), 0.1);
        EXPECT_NEAR(got.right(), want.right(), 0.1);
        EXPECT_NEAR(got.top(), want.top(), 0.1);
        EXPECT_NEAR(got.bottom(), want.bottom(), 0.1);
    }
    // A line's width is its glyphs' advances plus the spacing, at the size asked.
    TextStyle style;
    style.size = 1e8;
    style.spacing = 0.25;
    style.alignment = TextAlignment::Left;
    const TextDrawing oo = DrawText(QStringLiteral("oo"), font, style);
    const TextDrawing o = DrawText(QStringLiteral("o"), font, style);
    // The drawn width of "oo" less that of "o" is one step from letter to letter; the letter's own
    // ink width cancels out. The step is the advance plus a quarter em, scaled from font units to
    // the size asked.
    const double step = (font.glyph(U'o')->advance + 0.25 * font.em()) * style.size / font.em();
    EXPECT_NEAR(oo.drawing.bounds().width() - o.drawing.bounds().width(), step, 1e3);
}

TEST(IldaFontTest, TheLaserboyFontsGiveAGlyphAFrame)
{
    const QDir dir(QStringLiteral("/usr/share/laserboy/ild"));
    const QStringList fonts = dir.entryList({QStringLiteral("font_*.ild")});
    ASSERT_FALSE(fonts.isEmpty()) << "laserboy-indep is not installed";
    for (const QString& name : fonts) {
        SCOPED_TRACE(name.toStdString());
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        IldaFile file;
        ASSERT_EQ(ReadIlda(f.readAll(), &file), IldaRead::Loaded);
        std::vector<FontFrame> frames;
        for (const IldaFrame& fr : file.frames) {
            FontFrame ff;
            // ILDA's y grows upwards while glyph coordinates grow downwards, so y changes sign
            // here.
            for (const IldaPoint& p : fr.points)
                ff.push_back({double(p.x), -double(p.y), p.blanked});
            frames.push_back(std::move(ff));
        }
        const IldaFont font(frames, name);
        EXPECT_EQ(font.glyphCount(), int(file.frames.size()));
        TextStyle style;
        // Capitals, a space and digits in one string, so a gap in any of these groups would count
        // as missing.
        const TextDrawing text = DrawText(QStringLiteral("LASER 42"), font, style);
        EXPECT_EQ(text.missingCharacters, 0);
        // The glyph of '!' spans its frame's lit lines (each from the point before).
        const std::optional<Glyph> g = font.glyph(U'!');
        ASSERT_TRUE(g);
        // Starts inverted so that the first lit point replaces both values. A lit line also
        // reaches back to the point before it, even when that point is blanked; for k = 0 there is
        // none, and the point stands for itself.
        double top = 1e9, bottom = -1e9;
        for (size_t k = 0; k < frames[0].size(); ++k)
            if (!frames[0][k].blanked)
                for (size_t at : {k == 0 ? k : k - 1, k}) {
                    top = std::min(top, frames[0][at].y);
                    bottom = std::max(bottom, frames[0][at].y);
                }
        Drawing d;
        for (const Polyline& s : g->strokes)
            d.strokes.push_back(DrawnStroke{s, StartColour});
        // Only the height is compared, since the font may place the glyph at another offset than
        // its frame had.
        EXPECT_NEAR(d.bounds().height(), bottom - top, 1e-9);
    }
}

TEST(HersheyTextTest, TheCyrillicFontTakesLatinLettersFromTheRomanOne)
{
    // Opened by name through OpenFont, which yields a font that joins two files, unlike
    // HersheyFont::load, which reads just one.
    const std::shared_ptr<const StrokeFont> font = OpenFont(QStringLiteral("hershey:cyrillic"));
    ASSERT_TRUE(font);
    const std::optional<HersheyFont> roman = HersheyFont::load(Hershey("futural"));
    const std::optional<HersheyFont> cyrillic = HersheyFont::load(Hershey("cyrillic"));
    ASSERT_TRUE(roman && cyrillic);
    struct Case {
        char32_t c;
        // Points into the optionals above, which have to outlive the loop.
        const HersheyFont* from;
    };
    // The digit 7 is expected from the Cyrillic file, so the Roman one steps in just for
    // characters such as Q that the Cyrillic file lacks.
    for (const Case k : {Case{U'Q', &*roman}, {U'z', &*roman}, {U'Ж', &*cyrillic}, {U'7', &*cyrillic}}) {
        SCOPED_TRACE(int(k.c));
        const std::optional<Glyph> got = font->glyph(k.c), want = k.from->glyph(k.c);
        ASSERT_TRUE(got && want);
        EXPECT_EQ(got->strokes, want->strokes);
        EXPECT_EQ(got->advance, want->advance);
    }
    TextStyle style;
    // Latin, Cyrillic, spaces and digits together must leave nothing missing, although neither
    // file alone is asked to cover them.
    EXPECT_EQ(DrawText(QStringLiteral("LASER шоу 2027"), *font, style).missingCharacters, 0);
}
