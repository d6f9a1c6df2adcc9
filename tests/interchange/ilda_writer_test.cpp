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

TEST(IldaWriter, NameFieldCutsAtACharacter)
{
    EXPECT_EQ(IldaNameField(QStringLiteral("шоу-один")), QByteArray("шоу-")); // 3 × 2 bytes + 1, not half a letter
    EXPECT_EQ(IldaNameField(QStringLiteral("abc")), QByteArray("abc"));
}
