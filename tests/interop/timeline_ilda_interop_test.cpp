// A timeline exported to ILDA, read back by the independent reader: frame
// count = duration × frame rate, each frame the one the timeline shows at its
// moment (the effects left out, so the points are the show's own).
#include "core/store.h"
#include "interchange/ilda_store.h"
#include "interop/node_ilda_reader.h"
#include "state/lasting_state.h"
#include "timeline/timeline_evaluation.h"
#include "timeline/timeline_ilda.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(TimelineIldaExport, TheIndependentReaderFindsEveryFrameAtItsMoment)
{
    ResetLastingState();
    // Frame k: k + 1 points on a line at height k.
    for (int k = 0; k <= 5; ++k) {
        for (int j = 0; j <= k; ++j) {
            Kadr(k)[2 * j] = j * 10000000;
            Kadr(k)[2 * j + 1] = k * 20000000;
        }
        Kadr(k)[LengSlot] = k;
    }
    LastKadr = 5;
    Timeline t;
    TimelineClip c;
    c.start = 0.5;
    c.length = 2.0;
    c.fromKadr = 1;
    c.toKadr = 5;
    c.speed = 4; // at 120 BPM: 8 frames a second
    t.tracks.push_back(TimelineTrack{{}, {c}});
    t.songSeconds = 3.1;

    QTemporaryDir dir;
    for (const auto& [rate, format] : {std::pair{25.0, IldaFormat::True2D}, std::pair{12.0, IldaFormat::Indexed3D}}) {
        TimelineIldaOptions options;
        options.framesPerSecond = rate;
        options.format = format;
        options.effects = false;
        QString error;
        const QByteArray bytes = ExportTimelineIlda(t, options, &error);
        ASSERT_FALSE(bytes.isEmpty()) << error.toStdString();
        const QString file = dir.filePath(QStringLiteral("timeline-%1.ild").arg(rate));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();

        const std::vector<NodeSection> sections = ReadWithNode(file, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const std::vector<const NodeSection*> frames = NodeFrames(sections);
        const int want = int(std::ceil(3.1 * rate));
        ASSERT_EQ(int(frames.size()), want) << rate;
        for (int i = 0; i < want; ++i) {
            const double time = i / rate;
            const TimelineFrame f = FrameAt(t, time, LastKadr);
            if (f.source != TimelineFrame::Source::Kadr) {
                EXPECT_EQ(frames[size_t(i)]->points.size(), 1u) << i; // a gap: one blanked point
                continue;
            }
            ASSERT_EQ(frames[size_t(i)]->points.size(), size_t(f.kadr + 1)) << i;
            EXPECT_EQ(frames[size_t(i)]->points.back().y, NodeCoordinate(ShowToIldaY(Kadr(f.kadr)[1]))) << i;
        }
    }
}

} // namespace
