/*
 * Decodes the text of a Hershey font file into records and hands them out as glyphs whose left
 * edge is at x = 0 and whose baseline is at y = 0. load() reads the file and passes its bytes and
 * base name to parse(), which joins lines into whole records and lets ParseRecord() decode each
 * one. glyph() asks recordOf() for an index and shifts that record's points. A record is tied to
 * its character by its position in records_ alone, so the order of the file must be kept.
 */
#include "import/hershey_font.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QList>

namespace {
// The Cyrillic files' letters on the Latin places (capital, small); 0 where
// the file has no such letter.
struct CyrillicPlace {
    char32_t letter;
    char place;
};
// Е and Ё share one place, and so do Ц and ц. Ы is not in the table, so recordOf() gives -1 for it
// in a Cyrillic font.
constexpr CyrillicPlace CyrillicPlaces[] = {
    {U'А', 'A'}, {U'Б', 'B'}, {U'В', 'V'}, {U'Г', 'G'}, {U'Д', 'D'}, {U'Е', '['}, {U'Ё', '['}, {U'Ж', 'H'},
    {U'З', 'Z'}, {U'И', 'I'}, {U'Й', 'E'}, {U'К', 'K'}, {U'Л', 'L'}, {U'М', 'M'}, {U'Н', 'N'}, {U'О', 'O'},
    {U'П', 'P'}, {U'Р', 'R'}, {U'С', 'S'}, {U'Т', 'T'}, {U'У', 'Y'}, {U'Ф', 'F'}, {U'Х', 'X'}, {U'Ц', '`'},
    {U'Ч', 'J'}, {U'Ш', 'Q'}, {U'Щ', 'W'}, {U'Ъ', ']'}, {U'Ь', '_'}, {U'Э', 'C'}, {U'Ю', 'U'}, {U'Я', '^'},
    {U'а', 'a'}, {U'б', 'b'}, {U'в', 'v'}, {U'г', 'g'}, {U'д', 'd'}, {U'е', '{'}, {U'ё', '{'}, {U'ж', 'h'},
    {U'з', 'z'}, {U'и', 'i'}, {U'й', 'e'}, {U'к', 'k'}, {U'л', 'l'}, {U'м', 'm'}, {U'н', 'n'}, {U'о', 'o'},
    {U'п', 'p'}, {U'р', 'r'}, {U'с', 's'}, {U'т', 't'}, {U'у', 'y'}, {U'ф', 'f'}, {U'х', 'x'}, {U'ц', '`'},
    {U'ч', 'j'}, {U'ш', 'q'}, {U'щ', 'w'}, {U'ъ', '|'}, {U'ь', '~'}, {U'э', 'c'}, {U'ю', 'u'}, {U'я', '}'},
};

bool ParseRecord(const QByteArray& text, HersheyGlyphRecord& out)
{
    if (text.size() < 8)
        return false;
    bool ok = false;
    const int pairs = text.mid(5, 3).trimmed().toInt(&ok);
    // The pairs begin at byte 8, so 3 pairs need 14 bytes. The loop below indexes by the count
    // alone and would read past the end of a shorter text.
    if (!ok || pairs < 1 || text.size() < 8 + 2 * pairs)
        return false;
    const char* d = text.constData() + 8;
    out.left = d[0] - 'R';
    out.right = d[1] - 'R';
    out.strokes.clear();
    // The loop calls back() on the list, so one stroke has to exist before the first point.
    out.strokes.emplace_back();
    for (int i = 1; i < pairs; ++i) {
        const char a = d[2 * i], b = d[2 * i + 1];
        // Tested before decoding, since the pair would otherwise become the point (-50, 0).
        if (a == ' ' && b == 'R') {
            out.strokes.emplace_back();
            continue;
        }
        out.strokes.back().push_back(QPoint(a - 'R', b - 'R'));
    }
    // A pen lift at either end, or two in a row, leaves an empty stroke behind. A record with the
    // edge pair alone ends up with no strokes and still has its width.
    std::erase_if(out.strokes, [](const auto& s) { return s.empty(); });
    return true;
}
} // namespace

std::optional<HersheyFont> HersheyFont::parse(const QByteArray& bytes, const QString& name, QString* error)
{
    HersheyFont font;
    font.name_ = name;
    font.cyrillic_ = name.contains(QLatin1String("cyril"), Qt::CaseInsensitive);
    QByteArray record;
    int need = 0;
    int line = 0;
    for (QByteArray text : bytes.split('\n')) {
        // Blank lines are counted too, so the number in a message is that of the line in the file.
        ++line;
        if (text.endsWith('\r'))
            text.chop(1);
        if (record.isEmpty()) {
            if (text.trimmed().isEmpty())
                continue;
            bool ok = false;
            need = text.mid(5, 3).trimmed().toInt(&ok);
            if (!ok || need < 1 || need > 10000) {
                if (error)
                    *error = QCoreApplication::translate("HersheyFont", "строка %1: нет числа пар координат").arg(line);
                return std::nullopt;
            }
            record = text;
        } else {
            record += text;
        }
        // With need = 30 the record is whole at 68 characters; until then the following lines are
        // appended to it unchanged, as a space can be part of a pair.
        if (record.size() >= 8 + 2 * need) {
            HersheyGlyphRecord g;
            if (!ParseRecord(record, g)) {
                if (error)
                    *error = QCoreApplication::translate("HersheyFont", "строка %1: запись не читается").arg(line);
                return std::nullopt;
            }
            font.records_.push_back(std::move(g));
            record.clear();
        }
    }
    if (font.records_.empty()) {
        if (error)
            *error = QCoreApplication::translate("HersheyFont", "в файле нет ни одного знака");
        return std::nullopt;
    }
    return font;
}

std::optional<HersheyFont> HersheyFont::load(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > (16 << 20)) {
        if (error)
            *error = f.errorString();
        return std::nullopt;
    }
    // The base name also decides the mapping: parse() looks for "cyril" in it.
    return parse(f.readAll(), QFileInfo(path).completeBaseName(), error);
}

QString HersheyFont::folder()
{
    return QStringLiteral("/usr/share/hershey-fonts");
}

int HersheyFont::recordOf(char32_t c) const
{
    char32_t place = c;
    if (cyrillic_ && c >= 0x400) {
        place = 0;
        for (const CyrillicPlace& p : CyrillicPlaces)
            if (p.letter == c)
                place = char32_t(p.place);
    } else if (cyrillic_ && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '[' || c == ']' || c == '^' ||
                             c == '_' || c == '`' || c == '{' || c == '|' || c == '}' || c == '~')) {
        place = 0; // these places hold Cyrillic letters
    }
    // Also catches letters without a place (0) and keeps the unsigned subtraction below from
    // wrapping round.
    if (place < 32)
        return -1;
    // 'A' (65) is record 33; in a Cyrillic file 'Б' goes to 'B' (66) and so to record 34.
    const size_t index = size_t(place - 32);
    return index < records_.size() ? int(index) : -1;
}

std::optional<Glyph> HersheyFont::glyph(char32_t c) const
{
    const int r = recordOf(c);
    if (r < 0)
        return std::nullopt;
    const HersheyGlyphRecord& rec = records_[size_t(r)];
    Glyph g;
    g.advance = rec.right - rec.left;
    for (const auto& s : rec.strokes) {
        Polyline line;
        // With left = -8 the file point (-8, 9) becomes (0, 0), and points above the baseline get
        // a negative y.
        for (const QPoint& p : s)
            line.push_back(QPointF(p.x() - rec.left, p.y() - Baseline));
        g.strokes.push_back(std::move(line));
    }
    return g;
}
