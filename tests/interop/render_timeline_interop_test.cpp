// orv-tool render-timeline through the real executable: a show project's
// timeline to ILDA (read back by the independent reader: frame count =
// duration × rate, the effects baked in or left out), to an animated GIF and
// to PNG frames (one picture per frame), and the refusals.
#include "core/store.h"
#include "interchange/ilda_store.h"
#include "interchange/ilda_writer.h"
#include "interop/node_ilda_reader.h"
#include "state/lasting_state.h"
#include "timeline/project_file.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

struct ToolRun {
    int status = -1;
    QString err;
};

ToolRun RenderTimeline(const QStringList& args)
{
    static QTemporaryDir noSettings;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), noSettings.path());
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ORV_TOOL_PATH), QStringList{QStringLiteral("render-timeline")} + args);
    EXPECT_TRUE(process.waitForFinished(120000)) << args.join(' ').toStdString();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

class RenderTimelineTest : public ::testing::Test {
protected:
    // A show of six frames (frame k: k + 1 points on a line at height k) and a
    // project whose clip plays frames 1 .. 5 from 0.5 s to 2.5 s and whose lane
    // moves the beam up and down; the song is 3.1 s long.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ResetLastingState();
        for (int k = 0; k <= 5; ++k) {
            for (int j = 0; j <= k; ++j) {
                Kadr(k)[2 * j] = j * 10 * 65536 * 16;
                Kadr(k)[2 * j + 1] = k * 20 * 65536 * 16;
                KadrAttr(k)[j] = EncodeAttr({255, 0, 0, false});
            }
            Kadr(k)[LengSlot] = k;
        }
        LastKadr = 5;
        // An ILDA show carries no settings: the tool takes the controls' design values.
        QFile show(path("show.ild"));
        ASSERT_TRUE(show.open(QIODevice::WriteOnly));
        show.write(WriteIlda(StoreToIlda(Tape, TapeAttr, LastKadr), IldaFormat::True2D, QStringLiteral("show")));
        show.close();
        ShowProject project;
        project.showPath = path("show.ild");
        TimelineClip c;
        c.start = 0.5;
        c.length = 2.0;
        c.fromKadr = 1;
        c.toKadr = 5;
        c.speed = 4;
        project.timeline.tracks.push_back(TimelineTrack{{}, {c}});
        project.timeline.lanes.push_back(
            EffectLane{QStringLiteral("beam.posY"), {{0.5, 1, Keyframe::Change::Linear}, {2.5, 255, Keyframe::Change::Step}}});
        project.timeline.songSeconds = 3.1;
        QString error;
        ASSERT_TRUE(SaveProjectFile(project, path("show.orvproj"), &error)) << error.toStdString();
        ResetLastingState();
    }
    QString path(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

TEST_F(RenderTimelineTest, IldaHoldsDurationTimesRateFramesWithTheEffectsBakedInOrLeftOut)
{
    const struct {
        int rate;
        int format;
    } cases[] = {{25, 5}, {12, 0}, {30, 1}};
    const int y1 = NodeCoordinate(ShowToIldaY(20 * 65536 * 16)); // frame 1's height
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " frames/s, format " << c.format);
        std::vector<std::vector<const NodeSection*>> runs;
        std::vector<NodeSection> read[2];
        for (const bool effects : {false, true}) {
            const QString out = path(effects ? "effects.ild" : "plain.ild");
            QStringList args{path("show.orvproj"), out, QStringLiteral("--fps"), QString::number(c.rate),
                             QStringLiteral("--format"), QString::number(c.format), QStringLiteral("--force")};
            if (!effects)
                args << QStringLiteral("--no-effects");
            const ToolRun run = RenderTimeline(args);
            ASSERT_EQ(run.status, 0) << run.err.toStdString();
            QString error;
            read[effects] = ReadWithNode(out, &error);
            ASSERT_TRUE(error.isEmpty()) << error.toStdString();
            runs.push_back(NodeFrames(read[effects]));
            ASSERT_EQ(int(runs.back().size()), int(std::ceil(3.1 * c.rate)));
            for (const NodeSection* f : runs.back())
                EXPECT_EQ(f->type, c.format);
        }
        const auto& plain = runs[0];
        const auto& effects = runs[1];
        // Frame i is the moment i / rate: before the clip a gap (one blanked
        // point), at its start the clip's first frame, the show's own points
        // when the effects are left out.
        const size_t first = size_t(std::ceil(0.5 * c.rate));
        EXPECT_EQ(plain[0]->points.size(), 1u);
        ASSERT_EQ(plain[first]->points.size(), 2u);
        EXPECT_EQ(plain[first]->points.back().y, y1);
        // Baked in, the lane moves the beam between its keys: the shift of a
        // frame from its plain self grows over the clip.
        const size_t late = size_t(std::ceil(2.3 * c.rate));
        ASSERT_EQ(effects[first]->points.size(), plain[first]->points.size());
        ASSERT_EQ(effects[late]->points.size(), plain[late]->points.size());
        const int shiftEarly = effects[first]->points.back().y - plain[first]->points.back().y;
        const int shiftLate = effects[late]->points.back().y - plain[late]->points.back().y;
        EXPECT_GT(std::abs(shiftLate - shiftEarly), 1000) << shiftEarly << " then " << shiftLate;
    }
}

TEST_F(RenderTimelineTest, AGifHoldsAFramePerMomentAndPngsAFilePerFrame)
{
    ASSERT_TRUE(QImageReader::supportedImageFormats().contains("gif")) << "Qt reads no GIF here";
    const ToolRun gif = RenderTimeline({path("show.orvproj"), path("out.gif"), QStringLiteral("--fps"), QStringLiteral("10"),
                                    QStringLiteral("--size"), QStringLiteral("64")});
    ASSERT_EQ(gif.status, 0) << gif.err.toStdString();
    QImageReader reader(path("out.gif"));
    EXPECT_EQ(reader.imageCount(), 31);
    EXPECT_EQ(reader.size(), QSize(64, 64));
    EXPECT_EQ(reader.nextImageDelay(), 100);

    const ToolRun png = RenderTimeline({path("show.orvproj"), path("frames.png"), QStringLiteral("--fps"), QStringLiteral("4"),
                                    QStringLiteral("--size"), QStringLiteral("32")});
    ASSERT_EQ(png.status, 0) << png.err.toStdString();
    const QStringList files = QDir(dir.path()).entryList({QStringLiteral("frames-*.png")}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 13); // ceil(3.1 × 4)
    EXPECT_EQ(files.first(), QStringLiteral("frames-0001.png"));
    EXPECT_EQ(files.last(), QStringLiteral("frames-0013.png"));
    // Frame 3 (at 0.5 s) shows the clip's first frame in red; frame 1 is dark.
    const QImage lit(QDir(dir.path()).filePath(QStringLiteral("frames-0003.png")));
    const QImage dark(QDir(dir.path()).filePath(QStringLiteral("frames-0001.png")));
    ASSERT_EQ(lit.size(), QSize(32, 32));
    int red = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            red += qRed(lit.pixel(x, y)) > 100;
            EXPECT_EQ(dark.pixel(x, y) & 0xffffff, 0u);
        }
    EXPECT_GT(red, 0);
}

TEST_F(RenderTimelineTest, RefusesWhatItCannotRenderAndKeepsAnOutputWithoutForce)
{
    QFile future(path("future.orvproj"));
    ASSERT_TRUE(future.open(QIODevice::WriteOnly));
    future.write(R"({"format": "orv-show-project", "version": 2, "timeline": {}})");
    future.close();
    QFile noShow(path("noshow.orvproj"));
    ASSERT_TRUE(noShow.open(QIODevice::WriteOnly));
    noShow.write(R"({"format": "orv-show-project", "version": 1, "show": "gone.alz",
                    "timeline": {"grid": {"bpm": 120, "firstBeat": 0, "beatsPerBar": 4}}})");
    noShow.close();
    QFile taken(path("taken.ild"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("keep");
    taken.close();
    const struct {
        QStringList args;
        int status;
        const char* says;
    } cases[] = {
        {{path("future.orvproj"), path("a.ild")}, 1, "версии 2"},
        {{path("noshow.orvproj"), path("a.ild")}, 1, "gone.alz"},
        {{path("show.orvproj"), path("taken.ild")}, 1, "--force"},
        {{path("show.orvproj"), path("a.ild"), QStringLiteral("--format"), QStringLiteral("2")}, 2, "--format"},
        {{path("show.orvproj"), path("a.ild"), QStringLiteral("--fps"), QStringLiteral("0")}, 2, "--fps"},
        {{path("show.orvproj"), path("a.gif"), QStringLiteral("--format"), QStringLiteral("5")}, 2, ".ild"},
        {{path("show.orvproj"), path("a.txt")}, 2, ".ild, .gif"},
        {{path("show.orvproj")}, 2, "ПРОЕКТ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ToolRun run = RenderTimeline(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(path("a.ild")));
    QFile kept(path("taken.ild"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep"));
}

} // namespace
