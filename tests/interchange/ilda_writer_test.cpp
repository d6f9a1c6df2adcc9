// The bytes the ILDA writer puts down, read back by the program's own reader.
#include "interchange/ilda_palette.h"
#include "interchange/ilda_reader.h"
#include "interchange/ilda_writer.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

uint16_t U16(const QByteArray& b, qsizetype at)
{
    return qFromBigEndian<quint16>(b.constData() + at);
}

IldaFrame FrameOf(std::vector<IldaPoint> points)
{
    IldaFrame f;
    f.points = std::move(points);
    return f;
}

} // namespace

TEST(IldaWriter, HeadersRecordsAndEndHeaderOfEachFormat)
{
    const std::vector<IldaFrame> frames{FrameOf({{-32768, 32767, 0, 255, 0, 0, false}, {1, -2, 0, 0, 255, 0, true}}),
                                        FrameOf({{100, 200, 0, 255, 0, 0, false}})};
    struct Case {
        IldaFormat format;
        int recordBytes;
    };
    for (const Case c : {Case{IldaFormat::Indexed3D, 8}, Case{IldaFormat::Indexed2D, 6}, Case{IldaFormat::True3D, 10},
                         Case{IldaFormat::True2D, 8}}) {
        SCOPED_TRACE(int(c.format));
        const QByteArray b = WriteIlda(frames, c.format, QStringLiteral("longshowname"));
        ASSERT_EQ(b.size(), 32 + 2 * c.recordBytes + 32 + c.recordBytes + 32);
        // Frame header: signature, format, name cut to 8 bytes, company, records, number, total.
        EXPECT_EQ(b.left(4), "ILDA");
        EXPECT_EQ(b.mid(4, 3), QByteArray(3, '\0'));
        EXPECT_EQ(int(b[7]), int(c.format));
        EXPECT_EQ(b.mid(8, 8), "longshow");
        EXPECT_EQ(b.mid(16, 8), QByteArray("ORV\0\0\0\0\0", 8));
        EXPECT_EQ(U16(b, 24), 2);
        EXPECT_EQ(U16(b, 26), 0);
        EXPECT_EQ(U16(b, 28), 2);
        EXPECT_EQ(int(b[30]), 0);
        // Records: coordinates big-endian; last-point bit only on the last record.
        const qsizetype r0 = 32, r1 = 32 + c.recordBytes;
        EXPECT_EQ(qint16(U16(b, r0)), -32768);
        EXPECT_EQ(qint16(U16(b, r0 + 2)), 32767);
        EXPECT_EQ(qint16(U16(b, r1 + 2)), -2);
        const int statusAt = (c.format == IldaFormat::Indexed3D || c.format == IldaFormat::True3D) ? 6 : 4;
        EXPECT_EQ(uchar(b[r0 + statusAt]), 0x00);
        EXPECT_EQ(uchar(b[r1 + statusAt]), 0xC0); // last and blanked
        if (c.format == IldaFormat::True2D || c.format == IldaFormat::True3D) {
            EXPECT_EQ(b.mid(r0 + statusAt + 1, 3), QByteArray("\x00\x00\xff", 3)); // blue, green, red
            EXPECT_EQ(b.mid(r1 + statusAt + 1, 3), QByteArray("\x00\xff\x00", 3));
        } else {
            EXPECT_EQ(uchar(b[r0 + statusAt + 1]), 0);  // red is the default palette's 0
            EXPECT_EQ(uchar(b[r1 + statusAt + 1]), 24); // and green its 24
        }
        const qsizetype second = 32 + 2 * c.recordBytes;
        EXPECT_EQ(U16(b, second + 26), 1);
        const qsizetype end = second + 32 + c.recordBytes;
        EXPECT_EQ(b.mid(end, 4), "ILDA");
        EXPECT_EQ(U16(b, end + 24), 0);

        IldaFile back;
        ASSERT_EQ(ReadIlda(b, &back), IldaRead::Loaded);
        ASSERT_EQ(back.quirks.size(), 1u); // the writer's own file is standard, -32768 aside
        EXPECT_EQ(back.quirks[0].quirk, IldaQuirk::MinimumCoordinate);
        ASSERT_EQ(back.frames.size(), 2u);
        EXPECT_EQ(back.frames[0].points, frames[0].points);
        EXPECT_EQ(back.frames[1].points, frames[1].points);
    }
}

TEST(IldaWriter, FrameWithoutPointsIsOneBlankedCentrePoint)
{
    const QByteArray b = WriteIlda({IldaFrame{}}, IldaFormat::True2D, QStringLiteral("e"));
    IldaFile back;
    ASSERT_EQ(ReadIlda(b, &back), IldaRead::Loaded);
    ASSERT_EQ(back.frames.size(), 1u);
    ASSERT_EQ(back.frames[0].points.size(), 1u);
    EXPECT_EQ(back.frames[0].points[0].x, 0);
    EXPECT_EQ(back.frames[0].points[0].y, 0);
    EXPECT_TRUE(back.frames[0].points[0].blanked);
}

TEST(IldaWriter, IndexedFileWritesItsOwnPaletteOnlyWhenAColourIsNotInTheDefault)
{
    // Every colour in the default palette: no palette section.
    const QByteArray plain = WriteIlda({FrameOf({{0, 0, 0, 0, 0, 255, false}})}, IldaFormat::Indexed2D, {});
    EXPECT_EQ(int(plain[7]), 1);

    // 300 colours: a palette of the first 256, the rest the nearest of them.
    std::vector<IldaPoint> points;
    for (int i = 0; i < 300; ++i)
        points.push_back({int16_t(i), 0, 0, uint8_t(i < 256 ? i : 255), 7, 9, false});
    const QByteArray b = WriteIlda({FrameOf(points)}, IldaFormat::Indexed2D, {});
    ASSERT_EQ(int(b[7]), 2);
    ASSERT_EQ(U16(b, 24), 256);
    EXPECT_EQ(b.mid(32, 6), QByteArray("\x00\x07\x09\x01\x07\x09", 6));
    IldaFile back;
    ASSERT_EQ(ReadIlda(b, &back), IldaRead::Loaded);
    ASSERT_EQ(back.frames.size(), 1u);
    for (int i = 0; i < 300; ++i) {
        const IldaPoint& p = back.frames[0].points[size_t(i)];
        EXPECT_EQ(p.r, i < 256 ? i : 255) << i;
        EXPECT_EQ(p.g, 7);
        EXPECT_EQ(p.b, 9);
    }
}

TEST(IldaWriter, NameFieldsAreAsciiWithAQuestionMarkForEachOtherCharacter)
{
    const struct {
        const char* what;
        QByteArray field;
        QByteArray expected;
    } cases[] = {
        {"Cyrillic, one mark a letter", IldaNameField(QStringLiteral("шоу-один")), "???-????"},
        {"cut at 8", IldaNameField(QStringLiteral("longshowname")), "longshow"},
        {"a letter beyond the BMP is one mark", IldaNameField(QStringLiteral("a\U0001F600b")), "a?b"},
        {"a control character", IldaNameField(QStringLiteral("a\tb")), "a?b"},
        {"bytes from a file: each byte", IldaNameField(QByteArray("\xd1\x88ok\x7f")), "??ok?"},
        {"plain", IldaNameField(QStringLiteral("abc")), "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.field, c.expected) << c.what;
}

// Frames read from a file keep their own name and company; the others take the
// file's name and "ORV", as do the palette and end headers.
TEST(IldaWriter, EachFrameCarriesItsOwnNameAndCompany)
{
    IldaFrame named = FrameOf({{1, 2, 0, 1, 2, 3, false}});
    named.name = "Frame\xe9 1";
    named.company = "Pangolin";
    const std::vector<IldaFrame> frames{named, FrameOf({{3, 4, 0, 1, 2, 3, false}})};
    for (const IldaFormat format : {IldaFormat::True2D, IldaFormat::Indexed2D}) {
        SCOPED_TRACE(int(format));
        const QByteArray b = WriteIlda(frames, format, QStringLiteral("шоу"));
        const qsizetype first = format == IldaFormat::Indexed2D ? 32 + 3 * 2 : 0; // a palette first
        if (first > 0) {
            EXPECT_EQ(int(b[7]), 2);
            EXPECT_EQ(b.mid(8, 16), QByteArray("???\0\0\0\0\0ORV\0\0\0\0\0", 16));
        }
        EXPECT_EQ(b.mid(first + 8, 16), QByteArray("Frame? 1Pangolin", 16));
        const qsizetype second = first + 32 + (format == IldaFormat::Indexed2D ? 6 : 8);
        EXPECT_EQ(b.mid(second + 8, 16), QByteArray("???\0\0\0\0\0ORV\0\0\0\0\0", 16));
        EXPECT_EQ(b.mid(b.size() - 24, 16), QByteArray("???\0\0\0\0\0ORV\0\0\0\0\0", 16));
        IldaFile back;
        ASSERT_EQ(ReadIlda(b, &back), IldaRead::Loaded);
        ASSERT_EQ(back.frames.size(), 2u);
        EXPECT_EQ(back.frames[0].name, "Frame? 1");
        EXPECT_EQ(back.frames[0].company, "Pangolin");
        EXPECT_EQ(back.frames[1].name, "???");
    }
}

// The standard's smallest palette has 2 entries: one colour outside the
// default palette gets a second one beside it, and the points keep their colour.
TEST(IldaWriter, APaletteSectionHasAtLeastTwoEntries)
{
    const struct {
        IldaColour only;
        QByteArray entries;
    } cases[] = {
        {{1, 2, 3}, QByteArray("\x01\x02\x03\x00\x00\x00", 6)},
        {{0, 0, 0}, QByteArray("\x00\x00\x00\xff\xff\xff", 6)}, // black: white beside it
    };
    for (const auto& c : cases) {
        const QByteArray b = WriteIlda({FrameOf({{5, 6, 0, c.only.r, c.only.g, c.only.b, true}, {7, 8, 0, c.only.r, c.only.g, c.only.b, true}})},
                                       IldaFormat::Indexed3D, {});
        ASSERT_EQ(int(b[7]), 2);
        ASSERT_EQ(U16(b, 24), 2);
        EXPECT_EQ(b.mid(32, 6), c.entries);
        IldaFile back;
        ASSERT_EQ(ReadIlda(b, &back), IldaRead::Loaded);
        ASSERT_EQ(back.palette.size(), 2u);
        ASSERT_EQ(back.frames.size(), 1u);
        for (const IldaPoint& p : back.frames[0].points)
            EXPECT_EQ((IldaColour{p.r, p.g, p.b}), c.only);
    }
}
