// The show project file: a round trip through the file, paths kept relative
// to the project's folder, a song that is not there, a newer version refused
// with a message that says so, and damaged contents refused whole.
#include "timeline/project_file.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks that a show project survives writing and reading, and that bad input is refused with a
// fixed message. The fixture gives each test a fresh temporary folder holding one song file, and
// sample() builds a filled project whose paths lie in it. The first test goes through a real file;
// the others pass bytes from WriteProject, some of them edited, straight to ReadProject. The
// damage cases depend on the exact values in sample(), so changing a number there means changing
// the matching edit too.
class ProjectFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT here makes gtest skip the test body, so no test runs without its folder
        // and song.
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("music")));
        QFile song(path("music/song.wav"));
        ASSERT_TRUE(song.open(QIODevice::WriteOnly));
        // Four bytes are no playable song; songMissing is still expected false, so reading a
        // project must not depend on decoding the audio.
        song.write("RIFF");
    }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    // Only the song exists on disk. The show and figure files are never created, and reading must
    // succeed without them.
    ShowProject sample() const
    {
        ShowProject p;
        p.showPath = path("show.alz");
        p.timeline.songPath = path("music/song.wav");
        p.timeline.songSeconds = 212.5;
        p.timeline.grid = BeatGrid{128.0, 0.12, 3};
        TimelineClip frames;
        frames.start = 0.5;
        frames.length = 3.75;
        frames.fromKadr = 10;
        // The highest frame accepted: the damage case that raises it to 1000 is refused.
        frames.toKadr = 999;
        frames.speed = 1.5;
        frames.reverse = true;
        frames.loop = false;
        frames.phase = 2.25;
        TimelineClip figure;
        figure.kind = TimelineClip::Kind::Figure;
        figure.figurePath = path("figures/star.fls");
        // The first clip ends at 0.5 + 3.75 = 4.25 s, so 5 leaves a gap; the damage case moves
        // this start to 1, inside that clip.
        figure.start = 5;
        figure.length = 2;
        figure.rate = TimelineClip::Rate::PerSecond;
        // The second track is left empty on purpose of the comparison: it must come back as a
        // track, not be dropped.
        p.timeline.tracks = {TimelineTrack{QStringLiteral("Лучи"), {frames, figure}}, TimelineTrack{}};
        p.timeline.lanes = {EffectLane{QStringLiteral("beam.posX"),
                                       {{0, 0, Keyframe::Change::Linear}, {1.5, 255, Keyframe::Change::Step}}}};
        p.cues = QJsonObject{{QStringLiteral("pages"), 3}};
        return p;
    }
    QTemporaryDir dir;
};

TEST_F(ProjectFileTest, RoundTripWithPathsRelativeToTheProject)
{
    const ShowProject p = sample();
    QString error;
    ASSERT_TRUE(SaveProjectFile(p, path("show.orvproj"), &error)) << error.toStdString();
    QFile f(path("show.orvproj"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The raw JSON is inspected because reading back alone would not show whether the stored paths
    // are relative.
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    EXPECT_EQ(o.value(QStringLiteral("version")).toInt(), ShowProject::Version);
    EXPECT_EQ(o.value(QStringLiteral("show")).toString(), QStringLiteral("show.alz"));
    EXPECT_EQ(o.value(QStringLiteral("song")).toString(), QStringLiteral("music/song.wav"));

    const ProjectRead r = ReadProjectFile(path("show.orvproj"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_FALSE(r.songMissing);
    EXPECT_EQ(r.project, p);

    // The folder moved with its song and show: the project finds them in the new place.
    const QString moved = dir.path() + QStringLiteral("-moved");
    ASSERT_TRUE(QDir().rename(dir.path(), moved));
    const ProjectRead there = ReadProjectFile(moved + QStringLiteral("/show.orvproj"));
    // Renamed back before the assertions, since a failing ASSERT returns at once and QTemporaryDir
    // removes the folder by its original path.
    QDir().rename(moved, dir.path());
    ASSERT_TRUE(there.ok);
    EXPECT_EQ(there.project.timeline.songPath, moved + QStringLiteral("/music/song.wav"));
    EXPECT_FALSE(there.songMissing);
}

TEST_F(ProjectFileTest, AMissingSongIsKeptAndSaid)
{
    ShowProject p = sample();
    p.timeline.songPath = path("music/gone.flac");
    // The file a.orvproj is never written; its path only tells both calls which folder the
    // relative paths start from.
    const ProjectRead r = ReadProject(WriteProject(p, path("a.orvproj")), path("a.orvproj"));
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.songMissing);
    EXPECT_EQ(r.project.timeline.songPath, path("music/gone.flac"));
    EXPECT_EQ(r.project.timeline.tracks, p.timeline.tracks); // the timeline still opens
}

TEST_F(ProjectFileTest, ANewerVersionIsRefusedWithAClearMessage)
{
    QJsonObject o = QJsonDocument::fromJson(WriteProject(sample(), path("a.orvproj"))).object();
    o[QStringLiteral("version")] = ShowProject::Version + 1;
    const ProjectRead r = ReadProject(QJsonDocument(o).toJson(), path("a.orvproj"));
    EXPECT_FALSE(r.ok);
    // The numbers 2 and 1 are written out, so raising ShowProject::Version breaks this text and
    // the "version" edit below.
    EXPECT_EQ(r.error, QStringLiteral("Файл проекта версии 2 сделан более новой программой; эта читает версии до 1. "
                                      "Обновите программу."));
}

TEST_F(ProjectFileTest, DamagedProjectsAreRefusedWhole)
{
    const QByteArray good = WriteProject(sample(), path("a.orvproj"));
    // Each edit starts from a fresh copy of the good bytes and replaces every match. The contains
    // check catches an edit that no longer matches, for example after a change in the JSON
    // spacing, which would otherwise leave the project undamaged.
    const auto edited = [&](const char* from, const char* to) {
        QByteArray b = good;
        EXPECT_TRUE(b.contains(from)) << from;
        return b.replace(from, to);
    };
    const struct {
        const char* what;
        QByteArray bytes;
        const char* error;
    } cases[] = {
        {"not JSON", QByteArray("{\"format\": "), "Это не файл проекта"},
        {"another format", edited("orv-show-project", "orv-show"), "Это не файл проекта"},
        {"no version", edited("\"version\": 1", "\"version\": \"1\""), "Файл проекта без номера версии"},
        {"a frame past the store", edited("\"to\": 999", "\"to\": 1000"), "Файл проекта испорчен: неверное значение «to»"},
        {"a negative frame", edited("\"from\": 10", "\"from\": -1"), "Файл проекта испорчен: неверное значение «from»"},
        {"a fractional frame", edited("\"from\": 10", "\"from\": 10.5"), "Файл проекта испорчен: неверное значение «from»"},
        {"a negative start", edited("\"start\": 0.5", "\"start\": -0.5"), "Файл проекта испорчен: неверное значение «start»"},
        {"a tempo of nothing", edited("\"bpm\": 128", "\"bpm\": 0"), "Файл проекта испорчен: неверное значение «bpm»"},
        {"overlapping clips", edited("\"start\": 5", "\"start\": 1"), "Файл проекта испорчен: клипы дорожки перекрываются"},
        {"a lane of no control", edited("beam.posX", "show.open"), "Файл проекта испорчен: неизвестная дорожка эффекта «show.open»"},
        {"a key past its control", edited("255,", "256,"), "Файл проекта испорчен: неверный ключ эффекта «beam.posX»"},
    };
    for (const auto& c : cases) {
        const ProjectRead r = ReadProject(c.bytes, path("a.orvproj"));
        EXPECT_FALSE(r.ok) << c.what;
        // Only the beginning is compared, so a message may go on with further detail.
        EXPECT_TRUE(r.error.startsWith(QString::fromUtf8(c.error))) << c.what << ": " << r.error.toStdString();
        // A refused read must hand back a default project, with nothing kept from the fields
        // parsed before the error.
        EXPECT_EQ(r.project, ShowProject{}) << c.what;
    }
}

} // namespace
