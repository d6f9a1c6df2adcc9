// Files from outside the dialogs: the command line of the real executable, a
// drop on the window and the recent-files menu.
#include "core/app_settings.h"
#include "core/figure_file.h"
#include "core/show_file.h"
#include "core/store.h"
#include "support/app_fixture.h"
#include "ui/views/film_strip.h"
#include "support/window_parts.h"

#include <QAction>
#include <QCoreApplication>
#include <QDropEvent>
#include <QThread>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QSettings>
#include <QUrl>

#include <csignal>

namespace {

// Returns nothing because the ASSERT macros need a void function. A failed assertion leaves only
// this helper: the test is marked failed but the caller goes on. The local QFile closes on return,
// so the bytes are on disk before a caller opens the path.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A show of lastKadr + 1 frames; frame k has k + 1 points.
QByteArray ShowBytes(int lastKadr)
{
    // The array spans the whole store, whatever the show's length, because KadrBase(k) indexes
    // into the full layout. Slots not set below stay zero, settings included.
    std::vector<int32_t> tape(TapeSlotCount, 0);
    for (int k = 0; k <= lastKadr; ++k)
        tape[KadrBase(k) + LengSlot] = k;
    // EncodeShow takes the index of the last frame, not a count: ShowBytes(4) fills length slots 0
    // to 4 in frames 0 to 4 and passes 4.
    return EncodeShow(tape.data(), lastKadr);
}

class LaunchTest : public AppFixture {
protected:
    // The frame count doubles as a mark of identity: tests give shows different lastKadr values
    // and then tell from LastKadr which one is open. The path comes back even if the write failed.
    QString show(const QString& name, int lastKadr)
    {
        WriteFile(path(name), ShowBytes(lastKadr));
        return path(name);
    }
    // Plays a drag as enter, move and drop, all sent to the window itself, so the window has to
    // work out from the position what lies under the pointer. sendEvent returns after the
    // handling, so the mime data on the stack outlives its use. The drop is sent whether or not
    // the enter and move were accepted.
    void drop(const QString& file, QPoint at)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form, &move);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form, &dropped);
    }
    // The centre of the strip in the window's coordinates, since drop() sends its positions
    // relative to the window and not to the strip.
    QPoint overStrip() const
    {
        return find<TFilmStrip>(QStringLiteral("PaintBoxCinema"))->mapTo(form, find<TFilmStrip>(QStringLiteral("PaintBoxCinema"))->rect().center());
    }
};

TEST_F(LaunchTest, OpenTapeFileOpensAsOpenDoesAndRefusesWithItsMessage)
{
    const QString good = show(QStringLiteral("good.alz"), 4);
    form->OpenTapeFile(good);
    EXPECT_EQ(LastKadr, 4);
    EXPECT_EQ(form->TitleFileName, good);
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // A refused file must cost nothing: the five frames and the title of the good show have to
    // survive it, with exactly one message.
    WriteFile(path(QStringLiteral("bad.alz")), QByteArray(100, '\0'));
    form->OpenTapeFile(path(QStringLiteral("bad.alz")));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.first().text, QStringLiteral("Файл имеет другой формат!"));
    EXPECT_EQ(LastKadr, 4);
    EXPECT_EQ(form->TitleFileName, good);
}

// With the settings file ./run gives a first start (read again on Open), a file
// refused on the command line leaves the new show without changes: New and
// closing then ask nothing.
class LaunchWithShippedIniTest : public LaunchTest {
protected:
    void beforeStart() override
    {
        // QFile::copy does not overwrite, so this also fails if the test's directory already holds
        // a file of that name.
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/share/OrvAniBN.ini"),
                                path(QStringLiteral("OrvAniBN.ini"))));
    }
};

TEST_F(LaunchWithShippedIniTest, ARefusedFileLeavesTheNewShowWithoutChanges)
{
    WriteFile(path(QStringLiteral("zeros.alz")), QByteArray(100, '\0'));
    WriteFile(path(QStringLiteral("text.ild")), QByteArray("not an ILDA file at all, only text"));
    // Three ways to be refused: no such file, a hundred zero bytes, and plain text under another
    // extension. The messages are cleared for each name, so a count of 1 after the open is the
    // refusal, and a count still at 1 after New means that no question was added.
    for (const char* name : {"missing.alz", "zeros.alz", "text.ild"}) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(form->ShowModified());
        dialogs.messages.clear();
        form->OpenTapeFile(path(QString::fromLatin1(name)));
        EXPECT_EQ(dialogs.messages.size(), 1); // the refusal
        EXPECT_FALSE(form->ShowModified());
        form->SpeedButtonNewTapeClick();
        EXPECT_EQ(dialogs.messages.size(), 1); // New asked nothing
    }
    // Open's own dialog too, refused or cancelled.
    dialogs.answerFile(path(QStringLiteral("zeros.alz")));
    // The file answer is set before the click because the dialog is asked during it. An empty
    // optional plays the user cancelling.
    form->SpeedButtonLoadTapeClick();
    EXPECT_FALSE(form->ShowModified());
    dialogs.answerFile(std::nullopt);
    form->SpeedButtonLoadTapeClick();
    EXPECT_FALSE(form->ShowModified());
    // Another refusal just before closing, so that close() is tested straight after one. Its
    // message is cleared first, and whatever is in the list afterwards comes from close().
    form->OpenTapeFile(path(QStringLiteral("missing.alz")));
    dialogs.messages.clear();
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(LaunchTest, ModifiedShowAsksBeforeADroppedShowReplacesIt)
{
    const QString file = show(QStringLiteral("dropped.alz"), 2);
    // Written straight into the store, without a command or an undo step.
    Kadr(0)[0] = 12345; // a change to lose
    dialogs.answerMessage(MessageButton::Cancel);
    // Cancel must keep both the single frame and its changed value. The same drop answered with
    // Discard then brings in the three-frame show, so LastKadr goes from 0 to 2.
    drop(file, QPoint(10, 10));
    EXPECT_EQ(LastKadr, 0);
    EXPECT_EQ(Kadr(0)[0], 12345);
    dialogs.answerMessage(MessageButton::Discard);
    drop(file, QPoint(10, 10));
    EXPECT_EQ(LastKadr, 2);
    EXPECT_EQ(form->TitleFileName, file);
}

TEST_F(LaunchTest, AFrameFileDroppedOnTheStripGoesInAndElsewhereNot)
{
    std::vector<int32_t> frame(KadrSlotCount, 0);
    // Coordinates are scaled by 65536, so this puts point 0 at x = 7. The length slot of 5 stands
    // for six points.
    frame[0] = 7 * 65536;
    frame[LengSlot] = 5;
    const QString figure = path(QStringLiteral("one.ilz"));
    WriteFile(figure, EncodeFigure(frame.data()));
    // Marks the show as saved, so no question about changes can come between the drop and the
    // frame.
    form->MarkShowSaved();
    drop(figure, QPoint(5, form->height() - 5)); // the status bar: not the strip
    EXPECT_EQ(KadrLeng(CurrentKadr), 0);
    drop(figure, overStrip());
    EXPECT_EQ(KadrLeng(0), 5);
    EXPECT_EQ(Kadr(0)[0], 7 * 65536);
}

// Show i has i + 1 frames, so LastKadr equal to 8 identifies files[8]. Nine opens against a limit
// of eight push out files[0], the oldest.
TEST_F(LaunchTest, RecentFilesKeepTheLastEightNewestFirstAndDropAGoneFile)
{
    std::vector<QString> files;
    for (int i = 0; i < 9; ++i) {
        files.push_back(show(QStringLiteral("show%1.alz").arg(i), i));
        form->OpenTapeFile(files.back());
    }
    QStringList recent = form->RecentFiles();
    ASSERT_EQ(recent.size(), 8);
    EXPECT_EQ(recent.first(), files[8]);
    EXPECT_FALSE(recent.contains(files[0]));
    // A save puts its file first too.
    dialogs.answerFile(path(QStringLiteral("saved.alz")));
    form->SaveTapeAs();
    // The list is now saved, files[8], files[7] and so on down to files[2]. Menu items count from
    // 1, so itemRecentFile2 is files[8].
    EXPECT_EQ(form->RecentFiles().first(), path(QStringLiteral("saved.alz")));

    // The menu opens an entry; an entry whose file is gone goes with a message.
    QAction* second = Part<QMenu>(form, "MenuRecentFiles")->findChild<QAction*>(QStringLiteral("itemRecentFile2"));
    ASSERT_NE(second, nullptr);
    second->trigger();
    EXPECT_EQ(form->TitleFileName, files[8]);
    EXPECT_EQ(LastKadr, 8);
    QFile::remove(files[7]);
    // Opening files[8] moved it to the front, which gives files[8], saved, files[7]: the third
    // item is now the deleted file. The action is looked up again after that change of order.
    QAction* gone = Part<QMenu>(form, "MenuRecentFiles")->findChild<QAction*>(QStringLiteral("itemRecentFile3"));
    ASSERT_NE(gone, nullptr);
    gone->trigger();
    // The count covers the whole test, so the nine opens, the save and the reopening must have
    // shown no message either.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.first().text.contains(QStringLiteral("show7.alz")));
    EXPECT_FALSE(form->RecentFiles().contains(files[7]));
    EXPECT_EQ(form->TitleFileName, files[8]);
}

// The real executable: --version and --help answer without a window system, a
// wrong option is refused, and a show named on the command line is opened (it
// then heads the recent files in the program's settings).
TEST(LaunchProcessTest, TheEditorAnswersItsOptionsAndOpensTheFileItIsGiven)
{
    // Serves as both working directory and configuration home, which keeps the user's own settings
    // out of the test and removes everything at its end.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")); // no display: --help must not need one
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
    const auto run = [&](const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(ORV_EDITOR_PATH), args);
        // An EXPECT and not an ASSERT, because the lambda returns a value. Both output streams are
        // joined below, so the checks do not depend on which one the text went to.
        EXPECT_TRUE(p.waitForFinished(20000));
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()));
    };
    const auto version = run({QStringLiteral("--version")});
    EXPECT_EQ(version.first, 0);
    EXPECT_TRUE(version.second.contains(QStringLiteral("orv-animator"))) << version.second.toStdString();
    const auto help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.first, 0);
    EXPECT_TRUE(help.second.contains(QStringLiteral("ФАЙЛ"))) << help.second.toStdString();
    EXPECT_NE(run({QStringLiteral("--colour")}).first, 0);

    const QString file = dir.filePath(QStringLiteral("start.alz"));
    WriteFile(file, ShowBytes(3));
    // From here a window is really built, and the offscreen platform lets that happen without a
    // display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess editor;
    editor.setProcessEnvironment(env);
    editor.setWorkingDirectory(dir.path());
    editor.start(QStringLiteral(ORV_EDITOR_PATH), {file});
    ASSERT_TRUE(editor.waitForStarted());
    const QString settings = dir.filePath(QStringLiteral("orv-animator/orv-animator.ini"));
    QStringList recent;
    // Polls for up to 100 * 100 ms = 10 seconds and stops as soon as the list has an entry. A new
    // QSettings object on each pass picks up what the editor has written since.
    for (int i = 0; i < 100 && recent.isEmpty(); ++i) {
        QThread::msleep(100);
        recent = QSettings(settings, QSettings::IniFormat).value(QStringLiteral("RecentFiles/Shows")).toStringList();
    }
    ::kill(pid_t(editor.processId()), SIGTERM);
    EXPECT_TRUE(editor.waitForFinished(20000));
    // Exit code 0 after SIGTERM asks for an orderly end of the program, not just for its death.
    EXPECT_EQ(editor.exitCode(), 0);
    // Checked only after the editor has been stopped, so a failure here cannot skip the shutdown.
    ASSERT_FALSE(recent.isEmpty()) << "the file named on the command line was not opened";
    EXPECT_EQ(recent.first(), file);
}

} // namespace
