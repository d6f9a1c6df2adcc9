// The reader's and the writer's newer rules beside the independent reader
// (@laser-dac/ilda-reader): the frames after an end header mid-file, and the
// names, companies and two-entry palettes the writer puts down. (That reader
// cannot read format 3 sections, so the colour tables are tested on their own.)
#include "interchange/ilda_bytes.h"
#include "interchange/ilda_reader.h"
#include "interchange/ilda_writer.h"
#include "interop/node_ilda_reader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString WriteTemp(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString file = dir.filePath(name);
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return file;
}

// The point sections the independent reader read, end headers left out.
std::vector<const NodeSection*> PointSections(const std::vector<NodeSection>& sections)
{
    std::vector<const NodeSection*> frames;
    for (const NodeSection& s : sections)
        if ((s.type == 0 || s.type == 1 || s.type == 4 || s.type == 5) && s.count > 0)
            frames.push_back(&s);
    return frames;
}

} // namespace

TEST(IldaBytesInterop, FramesAfterAnEndHeaderAreTheOnesTheOtherReaderReads)
{
    QTemporaryDir dir;
    const std::vector<IldaRec> a{{100, 200, 0, 255, 0, 0}, {-300, 400, 0, 0, 0, 0, true}, {500, -600, 0, 0, 0, 255}};
    const std::vector<IldaRec> b{{1, 2, 7, 0, 255, 0}, {3, 4, 8, 0, 255, 0}};
    const QByteArray bytes = IldaFrameBytes(5, a, 0, 1) + IldaEndBytes(1) + IldaFrameBytes(4, b, 0, 2)
        + IldaFrameBytes(5, a, 1, 2) + IldaEndBytes(2);
    const QString file = WriteTemp(dir, QStringLiteral("two.ild"), bytes);
    IldaFile ours;
    ASSERT_EQ(ReadIlda(bytes, &ours), IldaRead::Loaded);
    EXPECT_TRUE(ours.has(IldaQuirk::EndHeaderMidFile));
    QString error;
    const std::vector<NodeSection> sections = ReadWithNode(file, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const std::vector<const NodeSection*> theirs = PointSections(sections);
    ASSERT_EQ(theirs.size(), 3u);
    ASSERT_EQ(ours.frames.size(), theirs.size());
    for (size_t k = 0; k < theirs.size(); ++k) {
        SCOPED_TRACE(k);
        const IldaFrame& f = ours.frames[k];
        ASSERT_EQ(int(f.format), theirs[k]->type);
        ASSERT_EQ(f.points.size(), theirs[k]->points.size());
        for (size_t j = 0; j < f.points.size(); ++j) {
            const IldaPoint& p = f.points[j];
            const NodePoint& n = theirs[k]->points[j];
            EXPECT_EQ(n.x, NodeCoordinate(p.x)) << j;
            EXPECT_EQ(n.y, NodeCoordinate(p.y)) << j;
            EXPECT_EQ((std::array{n.r, n.g, n.b}), (std::array{int(p.r), int(p.g), int(p.b)})) << j;
            EXPECT_EQ(n.flags & 1, p.blanked ? 1 : 0) << j;
        }
    }
}

// Names in ASCII reach the other reader whole (it drops every byte outside
// ASCII, so a UTF-8 name came out as its punctuation); a frame keeps its own
// name and company; a one-colour palette has its second entry.
TEST(IldaBytesInterop, TheOtherReaderReadsTheWrittenNamesAndPalette)
{
    QTemporaryDir dir;
    IldaFrame named;
    named.name = "Fr\xc3\xa9me";
    named.company = "Pangolin";
    named.points = {{1, 2, 0, 10, 20, 30, false}};
    IldaFrame plain;
    plain.points = {{3, 4, 0, 10, 20, 30, false}};
    const QByteArray bytes = WriteIlda({named, plain}, IldaFormat::Indexed2D, QStringLiteral("шоу-один"));
    QString error;
    const std::vector<NodeSection> sections = ReadWithNode(WriteTemp(dir, QStringLiteral("n.ild"), bytes), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_GE(sections.size(), 3u);
    EXPECT_EQ(sections[0].type, 2);
    EXPECT_EQ(sections[0].colors, (std::vector<std::array<int, 3>>{{10, 20, 30}, {0, 0, 0}}));
    EXPECT_EQ(sections[0].name, QStringLiteral("???-????"));
    EXPECT_EQ(sections[1].name, QStringLiteral("Fr??me"));
    EXPECT_EQ(sections[1].company, QStringLiteral("Pangolin"));
    EXPECT_EQ(sections[2].name, QStringLiteral("???-????"));
    EXPECT_EQ(sections[2].company, QStringLiteral("ORV"));
    ASSERT_EQ(sections[1].points.size(), 1u);
    EXPECT_EQ(sections[1].points[0].index, 0);
}
