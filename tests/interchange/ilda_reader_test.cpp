// The ILDA reader on byte fixtures written in the test: the two layouts of a
// format 3 colour table, an end header in the middle of a file, and the
// reason and place of every refusal, from the whole read and from the first
// header alone; then Open through the real window with a file far larger than
// its first header.
#include "core/store.h"
#include "interchange/ilda_bytes.h"
#include "interchange/ilda_reader.h"
#include "support/app_fixture.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <vector>

namespace {

const std::vector<IldaRec> Frame0{{100, 200, 0, 255, 0, 0}, {-300, 400, 0, 0, 0, 0, true}, {500, -600, 0, 0, 0, 255}};
const std::vector<IldaRec> Frame1{{1, 2, 0, 255, 255, 255}, {3, 4, 0, 255, 255, 255}};

void PutBig32(QByteArray& b, quint32 v)
{
    PutBig16(b, int(v >> 16));
    PutBig16(b, int(v & 0xFFFF));
}

// A format 3 section with the 16-byte header: "ILDA", the format as a 32-bit
// word, the length of what follows the length field (4 + 3n) and the count n.
QByteArray ShortColourTable(const std::vector<std::array<uint8_t, 3>>& colours, std::optional<quint32> length = {})
{
    QByteArray b("ILDA\0\0\0\3", 8);
    PutBig32(b, length.value_or(quint32(4 + 3 * colours.size())));
    PutBig32(b, quint32(colours.size()));
    for (const auto& c : colours)
        for (const uint8_t v : c)
            b.append(char(v));
    return b;
}

// The colour table of a frame as some writers give it: one colour a point.
std::vector<std::array<uint8_t, 3>> ColoursOf(const std::vector<IldaRec>& frame, uint8_t fill = 0)
{
    std::vector<std::array<uint8_t, 3>> colours;
    for (const IldaRec& r : frame)
        colours.push_back({uint8_t(r.r | fill), uint8_t(r.g | fill), uint8_t(r.b | fill)});
    return colours;
}

bool SameFrame(const IldaFrame& f, const std::vector<IldaRec>& recs)
{
    if (f.points.size() != recs.size())
        return false;
    for (size_t i = 0; i < recs.size(); ++i) {
        const IldaPoint& p = f.points[i];
        const IldaRec& r = recs[i];
        if (p.x != r.x || p.y != r.y || p.r != r.r || p.g != r.g || p.b != r.b || p.blanked != r.blanked)
            return false;
    }
    return true;
}

std::vector<IldaQuirk> QuirksOf(const IldaFile& file)
{
    std::vector<IldaQuirk> quirks;
    for (const IldaQuirkNote& n : file.quirks)
        quirks.push_back(n.quirk);
    return quirks;
}

struct ReadCase {
    const char* what;
    QByteArray bytes;
    std::vector<std::vector<IldaRec>> frames;
    std::vector<IldaQuirk> quirks;
};

void ExpectReads(const ReadCase& c)
{
    SCOPED_TRACE(c.what);
    IldaFile file;
    ASSERT_EQ(ReadIlda(c.bytes, &file), IldaRead::Loaded) << IldaRefusalReason(file.refusal).toStdString();
    ASSERT_EQ(file.frames.size(), c.frames.size());
    for (size_t k = 0; k < c.frames.size(); ++k)
        EXPECT_TRUE(SameFrame(file.frames[k], c.frames[k])) << "frame " << k;
    std::vector<const char*> got, expected;
    for (const IldaQuirk q : QuirksOf(file))
        got.push_back(IldaQuirkName(q));
    for (const IldaQuirk q : c.quirks)
        expected.push_back(IldaQuirkName(q));
    EXPECT_EQ(got, expected);
}

} // namespace

// Format 3 sections in both layouts: the 32-byte header of the other sections
// (records at byte 24), and the 16-byte header (32-bit length and count) that
// the old reading took a colour for a record count in: it then ended the file
// at a black colour, or refused it, or lost the frames it jumped over.
TEST(IldaReader, ReadsPastAColourTableInEitherLayout)
{
    const QByteArray f0 = IldaFrameBytes(5, Frame0, 0, 2), f1 = IldaFrameBytes(5, Frame1, 1, 2), end = IldaEndBytes(2);
    // Black colours where the 32-byte reading finds its record count (bytes 24, 25).
    const std::vector<std::array<uint8_t, 3>> blacks(8, {0, 0, 0});
    // Bright colours: a count there of 0xFFFF records, past the end of the file.
    const std::vector<std::array<uint8_t, 3>> whites(8, {255, 255, 255});
    // A count there that jumps over the next frame into the one after it.
    std::vector<std::array<uint8_t, 3>> jumper(4, {0, 0, 0});
    jumper[2] = {0, 0, 0x1A}; // bytes 24, 25: 0x00, 0x1A = 26 records = 78 bytes
    const QByteArray standardTable = IldaHeader(3, 2) + QByteArray("\1\2\3\4\5\6", 6);
    const std::vector<ReadCase> cases{
        {"16-byte header, black colours, between frames", f0 + ShortColourTable(blacks) + f1 + end, {Frame0, Frame1},
         {IldaQuirk::ColourTableShortHeader}},
        {"16-byte header first, a count past the end", ShortColourTable(whites) + f0 + f1 + end, {Frame0, Frame1},
         {IldaQuirk::ColourTableShortHeader}},
        {"16-byte header, a count that jumps a frame", f0 + ShortColourTable(jumper) + f1 + f0 + end, {Frame0, Frame1, Frame0},
         {IldaQuirk::ColourTableShortHeader, IldaQuirk::WrongTotalFrames}},
        {"16-byte header with a wrong length, landing on the next header",
         f0 + ShortColourTable(ColoursOf(Frame1), 99) + f1 + end, {Frame0, Frame1}, {IldaQuirk::ColourTableShortHeader}},
        {"16-byte header last, no end header", f0 + f1 + ShortColourTable(blacks), {Frame0, Frame1},
         {IldaQuirk::ColourTableShortHeader, IldaQuirk::NoEndHeader}},
        {"16-byte header without colours", f0 + ShortColourTable({}) + f1 + end, {Frame0, Frame1},
         {IldaQuirk::ColourTableShortHeader}},
        {"32-byte header, as the standard's other sections", f0 + standardTable + f1 + end, {Frame0, Frame1},
         {IldaQuirk::ColourTableSkipped}},
        {"32-byte header whose name reads as a matching length and count",
         f0 + IldaHeader(3, 2, 0, 1, QByteArray("\0\0\0\x0a\0\0\0\x02", 8)) + QByteArray(6, '\x11') + f1 + end,
         {Frame0, Frame1}, {IldaQuirk::ColourTableSkipped}},
    };
    for (const ReadCase& c : cases)
        ExpectReads(c);
}

// An end header that a whole valid section follows ends nothing: the frames
// after it are read, and the quirk says so. Anything else after it is trailing.
TEST(IldaReader, ReadsOnPastAnEndHeaderThatAValidSectionFollows)
{
    const QByteArray f0 = IldaFrameBytes(5, Frame0, 0, 2), f1 = IldaFrameBytes(4, Frame1, 1, 2), end = IldaEndBytes(2);
    const std::vector<ReadCase> cases{
        {"two files one after the other", f0 + end + f1 + end, {Frame0, Frame1}, {IldaQuirk::EndHeaderMidFile}},
        {"an end header after every frame", f0 + end + f1 + end + IldaFrameBytes(5, Frame0) + end,
         {Frame0, Frame1, Frame0}, {IldaQuirk::EndHeaderMidFile, IldaQuirk::WrongTotalFrames}},
        {"a palette after the end header", f0 + end + IldaPaletteBytes({{{1, 2, 3}}, {{4, 5, 6}}}) + f1 + end,
         {Frame0, Frame1}, {IldaQuirk::EndHeaderMidFile}},
        {"junk after the end header", f0 + f1 + end + "junk after it", {Frame0, Frame1}, {IldaQuirk::TrailingBytes}},
        {"a section cut short after the end header", f0 + f1 + end + f1.left(f1.size() - 1), {Frame0, Frame1},
         {IldaQuirk::TrailingBytes}},
        {"a section of an unknown format after the end header", f0 + f1 + end + IldaHeader(9, 1) + "abc", {Frame0, Frame1},
         {IldaQuirk::TrailingBytes}},
        {"two end headers", f0 + f1 + end + end, {Frame0, Frame1}, {IldaQuirk::TrailingBytes}},
    };
    for (const ReadCase& c : cases)
        ExpectReads(c);
}

// Every refusal says why and where; the first header alone already gives the
// same refusal wherever it can tell, so a caller need not read the rest.
TEST(IldaReader, EveryRefusalSaysWhyAndWhere)
{
    const QByteArray two = IldaFrameBytes(5, Frame0, 0, 2) + IldaFrameBytes(5, Frame1, 1, 2) + IldaEndBytes(2);
    const QByteArray palette = IldaPaletteBytes({{{1, 2, 3}}, {{4, 5, 6}}});
    struct Case {
        const char* what;
        QByteArray bytes;
        IldaRead result;
        IldaRefusal refusal;
        bool fromTheStart; // the first 32 bytes and the size tell
        const char* reason;
    };
    const std::vector<Case> cases{
        {"empty", QByteArray(), IldaRead::NotIlda, {IldaRefusalKind::Empty, 0, 0, -1, 0, 0, 0}, true, "файл пуст"},
        {"another signature", QByteArray("ILDX") + two.mid(4), IldaRead::NotIlda,
         {IldaRefusalKind::NoSignature, 0, 1, -1, 0, 4, two.size()}, true, "в байте 0 нет подписи «ILDA»"},
        {"three bytes", QByteArray("ILD"), IldaRead::NotIlda, {IldaRefusalKind::NoSignature, 0, 1, -1, 0, 4, 3}, true,
         "в байте 0 нет подписи"},
        {"header cut short", two.left(20), IldaRead::FirstFrameCutShort,
         {IldaRefusalKind::HeaderCutShort, 0, 1, 5, 0, 32, 20}, true, "раздел 1 в байте 0: заголовок обрывается (нужно 32 байта, осталось 20)"},
        {"first frame cut short", two.left(32 + 2 * 8 + 3), IldaRead::FirstFrameCutShort,
         {IldaRefusalKind::SectionCutShort, 0, 1, 5, 3, 56, 51}, true,
         "раздел 1 в байте 0 (формат 5): 3 записей требуют 56 байт, осталось 51"},
        {"the first frame after a palette cut short", palette + two.left(40), IldaRead::FirstFrameCutShort,
         {IldaRefusalKind::SectionCutShort, 38, 2, 5, 3, 56, 78}, false,
         "раздел 2 в байте 38 (формат 5): 3 записей требуют 56 байт, осталось 40"},
        {"a palette and the end header", palette + IldaEndBytes(), IldaRead::NoFrames,
         {IldaRefusalKind::NoFrames, 38, 2, -1, 0, 0, 70}, false, "в файле нет ни одного кадра (разделов: 2, до байта 38)"},
        {"a show file named .ild", QByteArray(8704, '\x80'), IldaRead::NotIlda,
         {IldaRefusalKind::NoSignature, 0, 1, -1, 0, 4, 8704}, true, "нет подписи «ILDA»"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IldaFile file;
        EXPECT_EQ(ReadIlda(c.bytes, &file), c.result);
        const IldaRefusal& r = file.refusal;
        EXPECT_EQ(int(r.kind), int(c.refusal.kind));
        EXPECT_EQ(r.offset, c.refusal.offset);
        EXPECT_EQ(r.section, c.refusal.section);
        EXPECT_EQ(r.format, c.refusal.format);
        EXPECT_EQ(r.records, c.refusal.records);
        EXPECT_EQ(r.needed, c.refusal.needed);
        EXPECT_EQ(r.size, c.refusal.size);
        EXPECT_TRUE(IldaRefusalReason(r).contains(QString::fromUtf8(c.reason))) << IldaRefusalReason(r).toStdString();

        IldaRefusal early;
        const IldaRead start = CheckIldaStart(c.bytes.left(IldaStartBytes), c.bytes.size(), &early);
        if (c.fromTheStart) {
            EXPECT_EQ(start, c.result);
            EXPECT_EQ(IldaRefusalReason(early), IldaRefusalReason(r));
        } else {
            EXPECT_EQ(start, IldaRead::Loaded);
        }
    }
    // Files that load pass the first-header check.
    IldaRefusal none;
    for (const QByteArray& good : {two, palette + two, IldaHeader(3, 2) + QByteArray(6, '\0') + two,
                                   ShortColourTable({{1, 2, 3}}) + two, IldaHeader(9, 1) + "abc" + two})
        EXPECT_EQ(CheckIldaStart(good.left(IldaStartBytes), good.size(), &none), IldaRead::Loaded);
}

namespace {

// The bytes this process has read through read() and its kind so far.
qint64 BytesReadByThisProcess()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

} // namespace

class IldaReaderOpenTest : public AppFixture {};

// Open refuses a file of 3 GB that is no ILDA file after its first bytes (the
// bytes this process reads stay far below the file), and a file whose first
// frame cannot fit in it likewise; each box names the file and the reason.
TEST_F(IldaReaderOpenTest, RefusesAHugeFileFromItsFirstHeaderAndSaysWhy)
{
    const qint64 huge = qint64(3) << 30;
    const struct {
        const char* name;
        QByteArray head;
        const char* reason;
    } cases[] = {
        {"zeros.ild", QByteArray(64, '\0'), "в байте 0 нет подписи «ILDA», с которой начинается файл ILDA"},
        {"frame.ild", IldaHeader(5, 65535), "раздел 1 в байте 0 (формат 5): 65535 записей требуют 524312 байт, осталось 32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromLatin1(c.name));
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(c.head), c.head.size());
        }
        const bool sparse = QByteArray(c.name) == "zeros.ild";
        if (sparse)
            ASSERT_EQ(::truncate(QFile::encodeName(file).constData(), huge), 0); // a hole: no disk used
        form->MarkShowSaved();
        dialogs.messages.clear();
        const qint64 before = BytesReadByThisProcess();
        dialogs.answerFile(file);
        find<TSpeedButton>(QStringLiteral("SpeedButtonLoadTape"))->click();
        const qint64 read = BytesReadByThisProcess() - before;
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Error);
        EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Файл имеет другой формат!\n") + QDir::toNativeSeparators(file)
                                                + QStringLiteral(": ") + QString::fromUtf8(c.reason));
        if (before >= 0)
            EXPECT_LT(read, 16 << 20) << "bytes read: " << read;
        QFile::remove(file);
    }
}
