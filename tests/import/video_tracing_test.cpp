// A short video made by FFmpeg's own tool (a black square moving right on
// white) traced frame by frame into a range of the show; a cancel and a
// broken file leave the show as it was.
#include "core/store.h"
#include "import/video_tracing.h"
#include "state/lasting_state.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {
// Ten frames come out, one second at 10 fps. The overlay puts the square's left edge at x = 10 +
// 80t, so it moves 8 pixels a frame, from 10 to 82, and stays wholly inside the 160-pixel picture.
QString MakeVideo(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("square.mkv"));
    const int code = QProcess::execute(QStringLiteral("ffmpeg"),
        {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("color=white:s=160x120:r=10:d=1"),
         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("color=black:s=30x30:r=10:d=1"),
         QStringLiteral("-filter_complex"), QStringLiteral("[0][1]overlay=x='10+t*80':y=40"),
         QStringLiteral("-c:v"), QStringLiteral("ffv1"), path});
    EXPECT_EQ(code, 0);
    return path;
}

// X sits in the even slots. KadrLeng is the index of the last point, not a count, hence the <= in
// the loop; blanked points weigh in the mean like lit ones.
double MeanX(int k)
{
    double sum = 0;
    int n = 0;
    for (int j = 0; j <= BoundedLeng(KadrLeng(k)); ++j) {
        sum += Kadr(k)[2 * j];
        ++n;
    }
    return n ? sum / n : 0;
}

// Copies both end frames whole, relying on frames lying one after another in the store. Colours
// are held apart, behind KadrAttr, and are not in the copy.
std::vector<int32_t> Frames(int first, int last)
{
    return std::vector<int32_t>(Kadr(first), Kadr(last) + KadrSlotCount);
}
} // namespace

TEST(VideoTracingTest, EachVideoFrameBecomesAFrameOfTheRange)
{
    ResetLastingState();
    QTemporaryDir dir;
    const QString video = MakeVideo(dir);
    std::vector<int> seen;
    const VideoImport r = TraceVideoIntoFrames(video, 5, 100, TraceOptions{}, [&](int done, int total) {
        seen.push_back(done);
        // The total is the size of the range, 100 - 5 + 1 = 96, not the ten frames of the video.
        EXPECT_EQ(total, 96);
        return true;
    });
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.frames, 10);
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_EQ(seen.back(), 10);
    for (int k = 5; k < 15; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(KadrLeng(k) + 1 >= 5, true);
        EXPECT_TRUE(AttrBlanked(KadrAttr(k)[0]));
        // Frame 5 holds the first video frame, so there is nothing before it to compare with.
        if (k > 5)
            EXPECT_GT(MeanX(k), MeanX(k - 1)) << "the square moves right";
    }
    EXPECT_EQ(KadrLeng(15), 0) << "the video has ten frames";
}

TEST(VideoTracingTest, ACancelOrABrokenFileLeavesTheShowAsItWas)
{
    ResetLastingState();
    QTemporaryDir dir;
    const QString video = MakeVideo(dir);
    const std::vector<int32_t> before = Frames(0, 20);
    // Returning false at done = 3 cancels midway, after tracing has begun, so frames already
    // traced must not show up in the store.
    const VideoImport cancelled = TraceVideoIntoFrames(video, 0, 20, TraceOptions{}, [](int done, int) { return done < 3; });
    EXPECT_FALSE(cancelled.ok);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(Frames(0, 20), before);
    const QString broken = dir.filePath(QStringLiteral("broken.mp4"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    // Closing flushes the bytes to disk before the import reads the file.
    f.close();
    const VideoImport bad = TraceVideoIntoFrames(broken, 0, 20, TraceOptions{});
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(bad.error.contains(QStringLiteral("broken.mp4"))) << bad.error.toStdString();
    EXPECT_EQ(Frames(0, 20), before);
}
