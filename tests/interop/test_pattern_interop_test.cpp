// orv-tool test-pattern read back by the independent ILDA reader: one frame,
// the pattern's points with their blanking and colours, the circle 1.1 times
// the square's half side.
#include "devices/test_pattern.h"
#include "node_ilda_reader.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Runs the real tool in a child process, has the reader decode the file it wrote, and checks the
// points one by one against TestPatternPoints(). Blanking is compared for all points and colour
// for the lit ones. Coordinates are judged only by a ratio, so neither the file's scale nor the
// reader's one-unit shift of negative values matters.
TEST(TestPatternFile, TheIndependentReaderReadsThePattern)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pattern.ild"));
    QProcess tool;
    tool.start(QStringLiteral(ORV_TOOL_PATH), {QStringLiteral("test-pattern"), file});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    QString error;
    // Has to outlive frames, which holds pointers into this vector.
    const auto sections = ReadWithNode(file, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const auto frames = NodeFrames(sections);
    ASSERT_EQ(frames.size(), 1u);
    const auto& read = frames[0]->points;
    const auto& pattern = TestPatternPoints();
    ASSERT_EQ(read.size(), pattern.size());
    double squareSide = 0, circle = 0;
    int circlePoints = 0;
    for (std::size_t j = 0; j < read.size(); ++j) {
        const bool blanked = (read[j].flags & 1) != 0;
        EXPECT_EQ(blanked, !pattern[j].lit()) << j;
        if (blanked)
            continue;
        // Colour is compared for lit points only; the loop has already moved on from blanked ones.
        EXPECT_EQ(read[j].r, pattern[j].r) << j;
        EXPECT_EQ(read[j].g, pattern[j].g) << j;
        EXPECT_EQ(read[j].b, pattern[j].b) << j;
        // Pure blue off the height BarY counts as circle, green without red as square; points at
        // BarY share these colours and would spoil both measures.
        if (pattern[j].b == 255 && pattern[j].r == 0 && pattern[j].g == 0 && pattern[j].y != TestPatternGeometry::BarY) {
            circle += std::hypot(read[j].x, read[j].y);
            ++circlePoints;
        } else if (pattern[j].g == 255 && pattern[j].r == 0 && pattern[j].y != TestPatternGeometry::BarY) {
            // The largest |x| of the green points is the half side.
            squareSide = std::max(squareSide, double(std::abs(read[j].x)));
        }
    }
    ASSERT_GT(circlePoints, 0);
    // Mean radius over half side: a half side of 10000 needs a mean radius between 10980 and
    // 11020.
    EXPECT_NEAR(circle / circlePoints / squareSide, 1.1, 0.002);
}

} // namespace
