// The project's commands without a window: Save writes the show's name, the
// song and the timeline; Open brings back the show and the timeline as one
// step of the history and says when the song is not there; the ILDA export
// writes the file; a damaged project is refused with its reason.
#include "core/store.h"
#include "document/command_host.h"
#include "document/command_table.h"
#include "document/show_document.h"
#include "edit/undo_history.h"
#include "state/lasting_state.h"
#include "timeline/timeline_commands.h"
#include "document/recent_shows.h"
#include "timeline/project_file.h"
#include "timeline/timeline_model.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace {

// Runs commands by their ids against process-wide state: the frames behind Kadr and LastKadr,
// ShowTimeline, ShowHistory and Document. The fixture resets that state around each test and gives
// it a temporary folder of its own. The tests then edit, save, reopen and undo, and compare what
// the globals and the written files hold with copies taken earlier. Most steps depend on the ones
// before them, so a new edit, save or history clear in the middle of a test can change the counts
// and modified flags checked further down.
class ProjectCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no command runs with paths
        // in a folder that was not created.
        ASSERT_TRUE(dir.isValid());
        ResetLastingState();
        // The timeline commands must be in the table before a test body calls run() with one of
        // their ids.
        RegisterTimelineCommands(Commands());
        // Several tests expect exactly one message, so those left by an earlier test in the same
        // process must go first.
        Commands().host().messages.clear();
    }
    void TearDown() override { ResetLastingState(); }
    QString path(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
    // Passes the whole map as the single argument. The show.* commands take their arguments by
    // position instead, so the tests call Commands().run directly for them.
    static bool run(const char* id, const QVariantMap& args) { return Commands().run(QString::fromLatin1(id), {args}); }
    QTemporaryDir dir;
};

TEST_F(ProjectCommandsTest, SaveAndOpenBringBackTheShowAndTheTimelineAsOneStep)
{
    LastKadr = 2;
    Kadr(1)[0] = 500000000;
    ASSERT_TRUE(Commands().run(QStringLiteral("show.saveAs"), {path("show.alz")}));
    // Reopening the show replaces the value set in memory with the one read back from the file,
    // which is what opening the project must yield later.
    ASSERT_TRUE(Commands().run(QStringLiteral("show.open"), {path("show.alz"), QStringLiteral("discard")}));
    const int32_t point = Kadr(1)[0]; // as the show's file keeps it
    // 5 is the value written over this point further down; were the two equal, the later checks
    // could not tell a restored frame from a changed one.
    ASSERT_NE(point, 5);
    ASSERT_TRUE(run("timeline.clip.add", {{"track", 0}, {"start", 0}, {"length", 2}, {"from", 0}, {"to", 2}}));
    // Nothing creates gone.wav in the temporary folder, so opening the project has a missing song
    // to report.
    ASSERT_TRUE(run("timeline.song", {{"path", path("gone.wav")}}));
    const Timeline saved = ShowTimeline().timeline();
    ASSERT_TRUE(run("timeline.project.save", {{"path", path("show.orvproj")}}));

    ASSERT_TRUE(run("timeline.clip.delete", {{"track", 0}, {"clip", 0}}));
    Kadr(1)[0] = 5;
    // With the history emptied after the edits, an undo count of 1 can only come from opening the
    // project.
    ShowHistory().clear();
    // The state just before the open: no clip, and 5 in the frame. One undo must bring back both.
    const Timeline changed = ShowTimeline().timeline();
    // The edits above are unsaved, so the open is told to discard them.
    ASSERT_TRUE(run("timeline.project.open", {{"path", path("show.orvproj")}, {"discard", true}}));
    EXPECT_EQ(ShowTimeline().timeline(), saved);
    EXPECT_EQ(Kadr(1)[0], point);
    EXPECT_EQ(LastKadr, 2);
    EXPECT_EQ(Document().fileName(), path("show.alz"));
    ASSERT_EQ(Commands().host().messages.size(), 1);
    EXPECT_TRUE(Commands().host().messages[0].startsWith(QStringLiteral("Песня не найдена: "))) << Commands().host().messages[0].toStdString();
    EXPECT_EQ(ShowHistory().undoCount(), 1);
    ASSERT_TRUE(ShowHistory().undo());
    EXPECT_EQ(ShowTimeline().timeline(), changed);
    EXPECT_EQ(Kadr(1)[0], 5);
}

TEST_F(ProjectCommandsTest, ADamagedProjectIsRefusedWithItsReasonAndNothingChanges)
{
    QFile f(path("bad.orvproj"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"format": "orv-show-project", "version": 9, "timeline": {}})");
    f.close();
    ASSERT_TRUE(run("timeline.clip.add", {{"track", 0}, {"start", 0}, {"length", 2}, {"from", 0}}));
    const Timeline before = ShowTimeline().timeline();
    // The clip added above is unsaved and no discard is given, so a refusal alone would not show
    // its cause; the message naming version 9 does.
    EXPECT_FALSE(run("timeline.project.open", {{"path", path("bad.orvproj")}}));
    EXPECT_EQ(ShowTimeline().timeline(), before);
    ASSERT_EQ(Commands().host().messages.size(), 1);
    EXPECT_TRUE(Commands().host().messages[0].contains(QStringLiteral("версии 9")));
}

TEST_F(ProjectCommandsTest, TheIldaExportWritesTheFileOrSaysWhyNot)
{
    LastKadr = 3;
    for (int k = 0; k <= 3; ++k)
        Kadr(k)[LengSlot] = 1;
    EXPECT_FALSE(run("timeline.export.ilda", {{"path", path("empty.ild")}, {"fps", 30}}));
    // A refused export must not leave an empty file behind.
    EXPECT_FALSE(QFile::exists(path("empty.ild")));
    ASSERT_EQ(Commands().host().messages.size(), 1); // the timeline is empty
    ASSERT_TRUE(run("timeline.clip.add", {{"track", 0}, {"start", 0}, {"length", 2}, {"from", 0}, {"to", 3}}));
    ASSERT_TRUE(run("timeline.export.ilda", {{"path", path("show.ild")}, {"fps", 30}, {"format", 1}}));
    QFile f(path("show.ild"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // An ILDA section header is 32 bytes long, so a shorter file could not hold even one.
    ASSERT_GE(bytes.size(), 32);
    EXPECT_EQ(bytes.left(4), QByteArray("ILDA"));
    EXPECT_FALSE(run("timeline.export.ilda", {{"path", path("x.ild")}, {"fps", 30}, {"format", 2}}));
}

// The show's Save saves the open project too; Open of a plain show closes it,
// in the same step of the history as the show's frames.
TEST_F(ProjectCommandsTest, SaveSavesTheOpenProjectAndOpeningAnotherShowClosesIt)
{
    LastKadr = 2;
    ASSERT_TRUE(Commands().run(QStringLiteral("show.saveAs"), {path("other.alz")}));
    // Saved second, so show.alz is the current show when the project is written, and other.alz is
    // left on disk as a plain show to open later.
    ASSERT_TRUE(Commands().run(QStringLiteral("show.saveAs"), {path("show.alz")}));
    ASSERT_TRUE(run("timeline.clip.add", {{"track", 0}, {"start", 0}, {"length", 2}, {"from", 0}, {"to", 2}}));
    ASSERT_TRUE(run("timeline.project.save", {{"path", path("show.orvproj")}}));
    EXPECT_FALSE(Document().modified());
    EXPECT_EQ(RecentShows().value(0), path("show.orvproj"));

    ASSERT_TRUE(run("timeline.clip.add", {{"track", 0}, {"start", 4}, {"length", 1}, {"from", 1}, {"to", 1}}));
    EXPECT_TRUE(Document().modified()) << "a timeline edit is a change to lose";
    ASSERT_TRUE(Commands().run(QStringLiteral("show.save")));
    EXPECT_FALSE(Document().modified());
    // Reads the file back from disk, since a cleared modified flag alone would not prove that the
    // project was written.
    const ProjectRead saved = ReadProjectFile(path("show.orvproj"));
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    EXPECT_EQ(saved.project.timeline, ShowTimeline().timeline());
    EXPECT_EQ(saved.project.showPath, path("show.alz"));

    const Timeline projectTimeline = ShowTimeline().timeline();
    // The history still holds the clip edits, so the open is measured as one step more than this
    // count.
    const int steps = ShowHistory().undoCount();
    ASSERT_TRUE(Commands().run(QStringLiteral("show.open"), {path("other.alz")}));
    EXPECT_TRUE(ShowTimeline().timeline().empty());
    EXPECT_TRUE(ShowTimeline().projectPath.isEmpty());
    EXPECT_FALSE(Document().modified());
    EXPECT_EQ(ShowHistory().undoCount(), steps + 1);
    ASSERT_TRUE(ShowHistory().undo());
    EXPECT_EQ(ShowTimeline().timeline(), projectTimeline);
    EXPECT_EQ(ShowTimeline().projectPath, path("show.orvproj"));

    // Open of the project by the show's own Open: its show and its timeline, as one step.
    ASSERT_TRUE(Commands().run(QStringLiteral("show.new"), {QStringLiteral("discard")}));
    EXPECT_TRUE(ShowTimeline().timeline().empty());
    ASSERT_TRUE(Commands().run(QStringLiteral("show.open"), {path("show.orvproj")}));
    EXPECT_EQ(ShowTimeline().timeline(), projectTimeline);
    EXPECT_EQ(ShowTimeline().projectPath, path("show.orvproj"));
    // The document takes the name of the show inside the project, while the recent list checked
    // below names the project file itself.
    EXPECT_EQ(Document().fileName(), path("show.alz"));
    EXPECT_EQ(LastKadr, 2);
    EXPECT_FALSE(Document().modified());
    EXPECT_EQ(RecentShows().value(0), path("show.orvproj"));
}

TEST_F(ProjectCommandsTest, EveryTimelineEditIsAChangeToLoseUntilUndone)
{
    ASSERT_TRUE(Commands().run(QStringLiteral("show.saveAs"), {path("show.alz")}));
    // The move and delete rows below address clip 0 of track 0, which is this one.
    ASSERT_TRUE(run("timeline.clip.add", {{"track", 0}, {"start", 0}, {"length", 2}, {"from", 0}, {"to", 0}}));
    ASSERT_TRUE(run("timeline.project.save", {{"path", path("show.orvproj")}}));
    ASSERT_FALSE(Document().modified());
    const struct {
        const char* id;
        QVariantMap args;
    } edits[] = {
        {"timeline.clip.add", {{"track", 0}, {"start", 3}, {"length", 1}, {"from", 0}, {"to", 0}}},
        {"timeline.clip.move", {{"track", 0}, {"clip", 0}, {"start", 1}}},
        {"timeline.clip.delete", {{"track", 0}, {"clip", 0}}},
        {"timeline.key.add", {{"lane", "beam.posY"}, {"time", 1}, {"value", 7}}},
        {"timeline.grid", {{"bpm", 90}}},
        {"timeline.song", {{"path", path("song.wav")}}},
        {"timeline.track.add", {}},
    };
    // Each edit is undone before the next, so every row starts from the saved timeline; the clip
    // that one row deletes is back for the rows after it.
    for (const auto& e : edits) {
        SCOPED_TRACE(e.id);
        ASSERT_TRUE(run(e.id, e.args));
        EXPECT_TRUE(Document().modified());
        // The unsaved-changes question guards it: without a window nothing answers it.
        EXPECT_FALSE(Commands().run(QStringLiteral("show.new")));
        ASSERT_TRUE(ShowHistory().undo());
        EXPECT_FALSE(Document().modified()) << "undone, the timeline is the saved one";
    }
}

TEST_F(ProjectCommandsTest, WithoutAProjectSaveOffersOneForATimelineThatHoldsSomething)
{
    // Stands in for the user: it records each question and dialog, and answers No until yes is
    // set.
    struct Host final : CommandHost {
        QString askSavePath(const QString& dialog) override
        {
            dialogs << dialog;
            return answer;
        }
        bool ask(const QString& text) override
        {
            questions << text;
            return yes;
        }
        QString answer;
        bool yes = false;
        QStringList dialogs, questions;
    } host;
    Commands().setHost(&host);
    // The host is a local object, so the table must let go of it before it is destroyed. The guard
    // is declared after it and therefore runs first, also when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([] { Commands().setHost(nullptr); });
    // An empty timeline: nothing to offer.
    ASSERT_TRUE(Commands().run(QStringLiteral("show.saveAs"), {path("show.alz")}));
    EXPECT_TRUE(host.questions.isEmpty());
    ASSERT_TRUE(run("timeline.clip.add", {{"track", 0}, {"start", 0}, {"length", 2}, {"from", 0}, {"to", 0}}));
    // No: the show is saved, the timeline stays a change to lose.
    ASSERT_TRUE(Commands().run(QStringLiteral("show.save")));
    EXPECT_EQ(host.questions.size(), 1);
    EXPECT_TRUE(host.dialogs.isEmpty());
    EXPECT_TRUE(Document().modified());
    // Yes: the project's dialog names the file.
    host.yes = true;
    host.answer = path("asked.orvproj");
    ASSERT_TRUE(Commands().run(QStringLiteral("show.save")));
    // The count goes from 1 to 2: the earlier No is not remembered, and the next Save asks again.
    EXPECT_EQ(host.questions.size(), 2);
    EXPECT_EQ(host.dialogs, QStringList{QStringLiteral("SaveDialogProject")});
    EXPECT_FALSE(Document().modified());
    EXPECT_EQ(ShowTimeline().projectPath, path("asked.orvproj"));
    const ProjectRead read = ReadProjectFile(path("asked.orvproj"));
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.project.timeline, ShowTimeline().timeline());
    // From now on Save saves the project without a question.
    ASSERT_TRUE(run("timeline.clip.move", {{"track", 0}, {"clip", 0}, {"start", 1}}));
    ASSERT_TRUE(Commands().run(QStringLiteral("show.save")));
    EXPECT_EQ(host.questions.size(), 2);
    // The move made the timeline differ from the file written before, so equality here shows that
    // Save wrote it anew.
    EXPECT_EQ(ReadProjectFile(path("asked.orvproj")).project.timeline, ShowTimeline().timeline());
}

} // namespace
