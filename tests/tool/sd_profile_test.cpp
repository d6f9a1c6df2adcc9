// orv-tool convert --profile sd: what SD-card projectors take, read back by
// the independent ILDA reader: indexed frames in the standard palette with no
// palette section, the optimiser's anchors and steps baked in, 8.3 names only.
#include "interop/node_ilda_reader.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Gives only the exit code, which is all these tests need from the tool itself; what it wrote is
// judged through the reader. The wait is up to two minutes.
int Tool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(ORV_TOOL_PATH), args);
    p.waitForFinished(120000);
    return p.exitCode();
}
} // namespace

TEST(SdProfileTest, LaserboyShowsBecomeIndexedFramesInTheStandardPalette)
{
    // Run before any call of ReadWithNode, to set the reader up. Anything but 0, including a
    // script that could not start, ends the test here.
    ASSERT_EQ(QProcess::execute(QStringLiteral(ORV_SOURCE_DIR "/tools/ilda-reader/install"), {}), 0);
    // The input comes from an installed system package, and its absence fails the test instead of
    // skipping it.
    const QString in = QStringLiteral("/usr/share/laserboy/ild/in.ild");
    ASSERT_TRUE(QFile::exists(in)) << "laserboy-indep is not installed";
    QTemporaryDir dir;
    for (const char* format : {"0", "1"}) {
        SCOPED_TRACE(format);
        // SHOW_0.ILD and SHOW_1.ILD have 6 characters before the dot and 3 after, within the 8.3
        // limit.
        const QString out = dir.filePath(QStringLiteral("SHOW_%1.ILD").arg(QLatin1String(format)));
        ASSERT_EQ(Tool({QStringLiteral("convert"), in, out, QStringLiteral("--profile"), QStringLiteral("sd"), QStringLiteral("--format"),
                        QLatin1String(format), QStringLiteral("--rate"), QStringLiteral("20000")}),
                  0);
        QString error;
        const std::vector<NodeSection> sections = ReadWithNode(out, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        QString sourceError;
        const std::vector<NodeSection> sourceSections = ReadWithNode(in, &sourceError);
        const std::vector<const NodeSection*> source = NodeFrames(sourceSections); // points into sourceSections
        const std::vector<const NodeSection*> frames = NodeFrames(sections);
        // Must hold before the loop below, which uses one index for both lists. It also shows that
        // no frame was dropped or split.
        ASSERT_EQ(frames.size(), source.size());
        for (const NodeSection& s : sections)
            EXPECT_NE(s.type, 2) << "no palette section: the standard palette serves";
        // Points are summed over the whole show, so a single frame that gains none does not fail
        // the test.
        size_t before = 0, after = 0;
        for (size_t f = 0; f < frames.size(); ++f) {
            EXPECT_EQ(frames[f]->type, QByteArray(format).toInt());
            before += source[f]->points.size();
            after += frames[f]->points.size();
            // The 64 colours have indices 0 to 63. ASSERT stops at the first bad point, where
            // EXPECT could print a message for each of thousands.
            for (const NodePoint& p : frames[f]->points)
                ASSERT_TRUE(p.index >= 0 && p.index < 64) << p.index;
        }
        EXPECT_GT(after, before) << "the optimiser's anchors and steps are in the file";
    }
    // The name has 11 characters before the dot, over the limit of 8, so it is refused as a wrong
    // command line with exit 2.
    EXPECT_EQ(Tool({QStringLiteral("convert"), in, dir.filePath(QStringLiteral("a_long_name.ild")), QStringLiteral("--profile"), QStringLiteral("sd")}), 2);
    // The name fits 8.3 here, so the refusal must come from format 5, whose points carry their own
    // colours and not palette indices.
    EXPECT_EQ(Tool({QStringLiteral("convert"), in, dir.filePath(QStringLiteral("SHOW.ILD")), QStringLiteral("--profile"), QStringLiteral("sd"),
                    QStringLiteral("--format"), QStringLiteral("5")}),
              2);
}
