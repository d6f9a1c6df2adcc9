// orv-tool import without a window: a drawing, a picture and a text each made
// into one frame and written as ILDA, read back by the independent reader;
// a broken input is refused naming the file, and nothing is written.
#include "interop/node_ilda_reader.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// A default-made value has code -1, which no run of the tool that ends by itself gives, so it
// can't pass for success (0) or a refusal (1 or 2).
struct ToolRun {
    int code = -1;
    QString err;
};
// The arguments go to the tool as a list with no shell between, so a path with spaces arrives as
// one argument. The call blocks until the tool ends or 60 seconds pass, and only standard error is
// kept.
ToolRun Tool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(ORV_TOOL_PATH), args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
}

// Returns void because ASSERT_TRUE needs that: on failure it leaves this function only, and the
// calling test runs on with the failure recorded. The QFile closes at the end of the function, so
// the bytes are on disk before the tool starts.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

TEST(ToolImportTest, DrawingsPicturesAndTextBecomeAnIldaFrameTheIndependentReaderReads)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral(ORV_SOURCE_DIR "/tools/ilda-reader/install"), {}), 0);
    QTemporaryDir dir;
    // The rectangle's corners lie about 28 units from the centre (20 each way), inside the circle
    // of radius 40. The outlines never touch, so they can't merge into one path: hence at least 2
    // lit paths.
    Write(dir.filePath(QStringLiteral("ring.svg")),
          "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\"><circle cx=\"50\" cy=\"50\" r=\"40\" stroke=\"red\" fill=\"none\"/>"
          "<rect x=\"30\" y=\"30\" width=\"40\" height=\"40\" fill=\"#00f\"/></svg>");
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        // The painter has a block of its own so that it has finished with the picture before save
        // reads it. The two black shapes stand 40 pixels apart and give two separate outlines.
        QPainter p(&picture);
        p.fillRect(20, 20, 60, 60, Qt::black);
        p.setBrush(Qt::black);
        p.drawEllipse(120, 20, 60, 60);
    }
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("shapes.png"))));
    // Five letters and three letters on two lines: 8 in all, the least number of lit paths
    // expected below.
    Write(dir.filePath(QStringLiteral("words.txt")), "ЛАЗЕР\nшоу");
    struct Case {
        const char* in;
        const char* format;
        int least; // lit paths at least
    };
    for (const Case c : {Case{"ring.svg", "5", 2}, {"shapes.png", "5", 2}, {"words.txt", "1", 8}, {"ring.svg", "0", 2}}) {
        SCOPED_TRACE(c.in);
        const QString out = dir.filePath(QStringLiteral("out.ild"));
        // Each case writes to the same out.ild, so from the second case on the output already
        // exists; --force lets the tool replace it.
        const ToolRun run = Tool({QStringLiteral("import"), dir.filePath(QLatin1String(c.in)), out, QStringLiteral("--format"),
                              QLatin1String(c.format), QStringLiteral("--force")});
        ASSERT_EQ(run.code, 0) << run.err.toStdString();
        QString error;
        const std::vector<NodeSection> sections = ReadWithNode(out, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const std::vector<const NodeSection*> frames = NodeFrames(sections);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0]->type, QByteArray(c.format).toInt());
        const auto& points = frames[0]->points;
        ASSERT_GE(points.size(), 4u);
        ASSERT_LE(points.size(), 2045u);
        // Bit 0 of flags marks a dark point. The count below relies on this one: it sees a path
        // only where a dark point comes before a lit one.
        EXPECT_EQ(points.front().flags & 1, 1) << "the beam arrives at the first path dark";
        int paths = 0;
        // Counts the steps from dark to lit, each the start of a path. Flags 1 1 0 0 1 0 give 2
        // paths.
        for (size_t k = 1; k < points.size(); ++k)
            paths += (points[k - 1].flags & 1) && !(points[k].flags & 1);
        EXPECT_GE(paths, c.least);
    }
}

TEST(ToolImportTest, ABrokenInputIsRefusedNamingItAndNothingIsWritten)
{
    QTemporaryDir dir;
    // The path element is never closed, so this is not well-formed XML. Of the inputs below,
    // missing.png is not written at all, to cover a file that can't be opened.
    Write(dir.filePath(QStringLiteral("broken.svg")), "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0\"></svg>");
    Write(dir.filePath(QStringLiteral("broken.dxf")), "not a drawing at all");
    for (const char* in : {"broken.svg", "broken.dxf", "missing.png"}) {
        SCOPED_TRACE(in);
        const QString out = dir.filePath(QStringLiteral("never.ild"));
        const ToolRun run = Tool({QStringLiteral("import"), dir.filePath(QLatin1String(in)), out});
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.err.contains(QLatin1String(in))) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
    // With the output name left out the command line itself is wrong, which gives exit 2, apart
    // from the 1 of a bad input.
    EXPECT_EQ(Tool({QStringLiteral("import"), dir.filePath(QStringLiteral("broken.svg"))}).code, 2);
}
