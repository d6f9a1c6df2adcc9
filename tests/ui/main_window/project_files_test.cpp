// A show project in the main window: Open takes it (its show, its timeline and
// its cue grid; a missing song is said and the timeline still opens), Save
// keeps the timeline's and the cue grid's edits in it, each such edit is a
// change to lose, the recent files list it, and a recovery copy keeps it.
// Through the real windows with scripted dialogs.
#include "core/app_settings.h"
#include "core/store.h"
#include "document/command_table.h"
#include "document/show_document.h"
#include "edit/undo_history.h"
#include "live/cue_file.h"
#include "live/cue_grid.h"
#include "support/app_fixture.h"
#include "support/window_parts.h"
#include "timeline/project_file.h"
#include "timeline/timeline_model.h"
#include "ui/main_window/recovery_copy.h"
#include "ui/windows/timeline_form.h"
#include "ui/windows/timeline_view.h"

#include <QApplication>
#include <QDockWidget>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QFile>
#include <QJsonDocument>
#include <QMenu>
#include <QVariantMap>

namespace {

bool RunCommand(const char* id, const QVariantMap& args)
{
    return Commands().run(QString::fromLatin1(id), {args});
}

class ProjectFilesTest : public AppFixture {
protected:
    void click(const char* name) { find<TSpeedButton>(QString::fromLatin1(name))->click(); }

    // show.alz of three frames, and show.orvproj naming it with a clip, a song
    // that is not there and a pad of the cue grid; then a new empty show.
    void writeProject()
    {
        for (int k = 0; k < 3; ++k) {
            Kadr(k)[0] = (k + 1) * 65536 * 100;
            Kadr(k)[LengSlot] = 1;
        }
        LastKadr = 2;
        dialogs.answerFile(path(QStringLiteral("show.alz")));
        click("SpeedButtonSaveAsTape");
        ShowProject project;
        project.showPath = path(QStringLiteral("show.alz"));
        project.timeline.songPath = path(QStringLiteral("gone.wav"));
        TimelineClip clip;
        clip.start = 1;
        clip.length = 2;
        clip.toKadr = 2;
        project.timeline.tracks.push_back(TimelineTrack{QStringLiteral("A"), {clip}});
        CueSheet sheet;
        sheet.pad(1, 5)->kind = CueKind::Command;
        sheet.pad(1, 5)->command = QStringLiteral("cue.blackout");
        project.cues = CueSheetJson(sheet);
        QString error;
        ASSERT_TRUE(SaveProjectFile(project, projectFile(), &error)) << error.toStdString();
        saved = project;
        ASSERT_TRUE(Commands().run(QStringLiteral("show.new"), {QStringLiteral("discard")}));
        dialogs.messages.clear();
        dialogs.fileDialogs.clear();
    }
    void openProject()
    {
        dialogs.answerFile(projectFile());
        click("SpeedButtonLoadTape");
        QApplication::processEvents();
    }
    QString projectFile() const { return path(QStringLiteral("show.orvproj")); }
    ProjectRead readBack() const { return ReadProjectFile(projectFile()); }
    bool marked()
    {
        QApplication::processEvents();
        return form->isWindowModified();
    }

    ShowProject saved;
};

TEST_F(ProjectFilesTest, OpenTakesAProjectWithItsShowTimelineAndCueGridAndSaysTheSongIsMissing)
{
    writeProject();
    dialogs.answerMessage(MessageButton::Ok); // the song is missing
    dialogs.answerMessage(MessageButton::No); // not found again now
    openProject();
    ASSERT_FALSE(dialogs.fileDialogs.isEmpty());
    EXPECT_EQ(dialogs.fileDialogs.first().name, QStringLiteral("OpenDialogTape"));
    EXPECT_TRUE(dialogs.fileDialogs.first().filter.startsWith(QStringLiteral("Шоу и проекты (*.alz *.ild *.orvproj)")))
        << dialogs.fileDialogs.first().filter.toStdString();
    EXPECT_EQ(LastKadr, 2);
    EXPECT_EQ(Kadr(2)[0], 3 * 65536 * 100);
    EXPECT_EQ(Document().fileName(), path(QStringLiteral("show.alz")));
    EXPECT_EQ(ShowTimeline().timeline(), saved.timeline);
    EXPECT_EQ(ShowTimeline().projectPath, projectFile());
    EXPECT_EQ(Cues().sheet().pad(1, 5)->command, QStringLiteral("cue.blackout"));
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Warning);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Песня не найдена: "))) << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(dialogs.messages[1].text, QStringLiteral("Указать, где песня теперь?"));
    EXPECT_FALSE(marked());
    // The recent files name the project first; it opens from there as well.
    QMenu* recent = Part<QMenu>(form, "MenuRecentFiles");
    ASSERT_TRUE(recent);
    ASSERT_TRUE(Commands().run(QStringLiteral("show.new"), {QStringLiteral("discard")}));
    EXPECT_TRUE(ShowTimeline().timeline().empty());
    QAction* first = recent->findChild<QAction*>(QStringLiteral("itemRecentFile1"));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->text().endsWith(projectFile())) << first->text().toStdString();
    // Opened again, the song is found where it is now: the project then has a change to save.
    dialogs.answerMessage(MessageButton::Ok);
    dialogs.answerMessage(MessageButton::Yes);
    dialogs.answerFile(path(QStringLiteral("found.wav")));
    first->trigger();
    EXPECT_EQ(dialogs.fileDialogs.last().name, QStringLiteral("OpenDialogSong"));
    EXPECT_TRUE(dialogs.fileDialogs.last().filter.contains(QStringLiteral("*.flac"))) << dialogs.fileDialogs.last().filter.toStdString();
    EXPECT_EQ(ShowTimeline().timeline().songPath, path(QStringLiteral("found.wav")));
    EXPECT_EQ(ShowTimeline().timeline().tracks, saved.timeline.tracks);
    EXPECT_TRUE(marked());
    click("SpeedButtonSaveTape");
    EXPECT_EQ(readBack().project.timeline.songPath, path(QStringLiteral("found.wav")));
    // The timeline window opens on it and draws its clip, the song missing.
    form->action(QStringLiteral("itemTimeline"))->trigger();
    TTimelineForm* window = TimelineWindow();
    ASSERT_TRUE(window->isVisible());
    window->view()->resize(900, 200);
    const QImage picture = window->view()->grab().toImage();
    EXPECT_FALSE(picture.isNull());
}

TEST_F(ProjectFilesTest, AProjectDroppedOnTheWindowOrGivenToOpenOpensAsOpenDoes)
{
    writeProject();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(projectFile())});
    const QPoint at = form->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form, &dropped);
    EXPECT_EQ(ShowTimeline().timeline(), saved.timeline);
    EXPECT_EQ(LastKadr, 2);

    ASSERT_TRUE(Commands().run(QStringLiteral("show.new"), {QStringLiteral("discard")}));
    form->OpenTapeFile(projectFile()); // the command line's road
    EXPECT_EQ(ShowTimeline().timeline(), saved.timeline);
    EXPECT_EQ(ShowTimeline().projectPath, projectFile());
}

TEST_F(ProjectFilesTest, TimelineAndCueGridEditsAreChangesToLoseThatSaveKeepsInTheProject)
{
    writeProject();
    openProject();
    ASSERT_FALSE(marked());
    const struct {
        const char* what;
        std::function<bool()> edit;
    } edits[] = {
        {"a clip", [] { return RunCommand("timeline.clip.add", {{"track", 0}, {"start", 5}, {"length", 1}, {"from", 1}, {"to", 1}}); }},
        {"a key", [] { return RunCommand("timeline.key.add", {{"lane", "beam.posY"}, {"time", 1}, {"value", 9}}); }},
        {"a pad", [] { return Commands().run(QStringLiteral("cue.capturePreset"), {1, 6}); }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.what);
        ASSERT_TRUE(e.edit());
        EXPECT_TRUE(marked());
        // Closing asks first; Cancel keeps the window and the edit.
        dialogs.answerMessage(MessageButton::Cancel);
        EXPECT_FALSE(form->close());
        ASSERT_FALSE(dialogs.messages.isEmpty());
        EXPECT_TRUE(dialogs.messages.last().text.contains(QStringLiteral("изменён"))) << dialogs.messages.last().text.toStdString();
        // Undone, nothing is left to lose; done again, Save keeps it in the project.
        form->action(QStringLiteral("N65"))->trigger();
        EXPECT_FALSE(marked());
        ASSERT_TRUE(ShowHistory().redo());
        EXPECT_TRUE(marked());
        click("SpeedButtonSaveTape");
        EXPECT_FALSE(marked());
        const ProjectRead read = readBack();
        ASSERT_TRUE(read.ok) << read.error.toStdString();
        EXPECT_EQ(read.project.timeline, ShowTimeline().timeline());
        EXPECT_EQ(read.project.cues, QJsonValue(CueSheetJson(Cues().sheet())));
    }
    EXPECT_EQ(Cues().sheet().pad(1, 6)->kind, CueKind::EffectPreset);
    // With a project open the grid has no file of its own beside the show.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("show.cues"))));
}

TEST_F(ProjectFilesTest, WithoutAProjectSaveOffersToKeepTheTimelineInOne)
{
    dialogs.answerFile(path(QStringLiteral("show.alz")));
    click("SpeedButtonSaveAsTape");
    ASSERT_TRUE(RunCommand("timeline.clip.add", {{"track", 0}, {"start", 0}, {"length", 1}, {"from", 0}, {"to", 0}}));
    EXPECT_TRUE(marked());
    dialogs.messages.clear();
    dialogs.fileDialogs.clear();
    dialogs.answerMessage(MessageButton::Yes);
    click("SpeedButtonSaveTape");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("Сохранить его как проект?")));
    // The project's dialog proposes a name beside the show.
    ASSERT_EQ(dialogs.fileDialogs.size(), 1);
    EXPECT_EQ(dialogs.fileDialogs[0].name, QStringLiteral("SaveDialogProject"));
    EXPECT_EQ(dialogs.fileDialogs[0].fileName, path(QStringLiteral("show.orvproj")));
    EXPECT_FALSE(QFile::exists(projectFile())); // cancelled
    EXPECT_TRUE(marked());
    dialogs.answerMessage(MessageButton::Yes);
    dialogs.answerFile(projectFile());
    click("SpeedButtonSaveTape");
    EXPECT_FALSE(marked());
    const ProjectRead read = readBack();
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.project.timeline, ShowTimeline().timeline());
    EXPECT_EQ(read.project.showPath, path(QStringLiteral("show.alz")));
}

TEST_F(ProjectFilesTest, ARecoveryCopyKeepsTheProjectsTimelineAndCueGrid)
{
    writeProject();
    openProject();
    ASSERT_TRUE(RunCommand("timeline.clip.add", {{"track", 0}, {"start", 5}, {"length", 1}, {"from", 1}, {"to", 1}}));
    ASSERT_TRUE(Commands().run(QStringLiteral("cue.capturePreset"), {2, 3}));
    const Timeline timeline = ShowTimeline().timeline();
    const CueSheet sheet = Cues().sheet();
    ASSERT_TRUE(form->WriteRecoveryCopy());
    // This editor holds its own copy; a copy of it under another editor's name is free to take.
    const QString copy = QFileInfo(OwnRecoveryCopyPath()).dir().filePath(QStringLiteral("orv-animator-recovery-1-test.copy"));
    ASSERT_TRUE(QFile::copy(OwnRecoveryCopyPath(), copy));
    QFile::remove(OwnRecoveryCopyPath());

    DestroyAppWindows();
    ResetLastingState();
    CreateAppWindows();
    form = BaseForm;
    ASSERT_TRUE(ShowTimeline().timeline().empty());
    dialogs.answerMessage(MessageButton::Yes);
    form->OfferRecoveryCopy();
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_EQ(ShowTimeline().timeline(), timeline);
    EXPECT_EQ(ShowTimeline().projectPath, projectFile());
    // (A preset's values come back by name, in the grid file's order.)
    EXPECT_EQ(CueSheetJson(Cues().sheet()), CueSheetJson(sheet));
    EXPECT_EQ(LastKadr, 2);
    EXPECT_TRUE(marked());
    // Save writes it where it came from.
    click("SpeedButtonSaveTape");
    EXPECT_FALSE(marked());
    EXPECT_EQ(readBack().project.timeline, timeline);
}

TEST_F(ProjectFilesTest, TheTimelineIsADockUnderTheStripThatKeepsItsPlace)
{
    form->show();
    form->action(QStringLiteral("itemTimeline"))->trigger();
    QDockWidget* dock = Part<QDockWidget>(form, "DockTimeline");
    ASSERT_TRUE(dock);
    ASSERT_TRUE(dock->isVisible());
    EXPECT_EQ(dock->widget(), TimelineWindow());
    EXPECT_FALSE(dock->isFloating());
    EXPECT_EQ(form->dockWidgetArea(dock), Qt::BottomDockWidgetArea);
    QWidget* strip = Part<QWidget>(form, "PaintBoxCinema");
    ASSERT_TRUE(strip);
    QApplication::processEvents();
    EXPECT_GE(dock->mapTo(form, QPoint(0, 0)).y(), strip->mapTo(form, QPoint(0, strip->height())).y());

    // Floated, it stays floated at the next start; docked back, docked.
    dock->setFloating(true);
    dock->setGeometry(120, 140, 800, 300);
    dock->setFloating(false);
    dock->setFloating(true);
    for (const bool floating : {true, false}) {
        SCOPED_TRACE(floating ? "floating" : "docked");
        DestroyAppWindows();
        CreateAppWindows();
        form = BaseForm;
        form->show();
        form->action(QStringLiteral("itemTimeline"))->trigger();
        dock = Part<QDockWidget>(form, "DockTimeline");
        ASSERT_TRUE(dock);
        EXPECT_TRUE(dock->isVisible());
        EXPECT_EQ(dock->isFloating(), floating);
        if (floating)
            dock->setFloating(false);
        else
            EXPECT_EQ(form->dockWidgetArea(dock), Qt::BottomDockWidgetArea);
    }
}

} // namespace
