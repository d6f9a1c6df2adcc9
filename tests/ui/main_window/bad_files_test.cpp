// Files that are not files, and saves that must keep what the old file had:
// every input command refuses a FIFO, a device or a socket at once (a FIFO must
// never make the window wait), a save never writes through one, keeps the old
// file's owner and mode, writes in place where the folder takes no new file, and
// takes file names that are not valid UTF-8.
#include "core/ini_file.h"
#include "core/safe_file.h"
#include "core/settings_slots.h"
#include "core/show_file.h"
#include "core/store.h"
#include "support/app_fixture.h"

#include <QElapsedTimer>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QScopeGuard>
#include <QUrl>
#include <QSettings>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Opens the FIFO's other end whenever someone waits to read it, so that a reader
// that blocks finishes (with nothing read) and the test fails instead of hanging.
// Anything at path but a FIFO is left alone.
class FifoWatchdog {
public:
    // The thread starts inside the constructor and looks at the path once, so the FIFO must
    // already exist by then. The thread keeps a pointer to this object, which therefore has to
    // stay where it was built.
    explicit FifoWatchdog(QByteArray path) : path_(std::move(path)), thread_([this] { run(); }) {}
    ~FifoWatchdog()
    {
        // The loop sees the flag after its current sleep, so the join takes about 20 ms at most.
        // Without the join, destroying a running std::thread would end the process.
        stop_ = true;
        thread_.join();
    }
    bool sawAWaitingReader() const { return released_; }

private:
    void run()
    {
        struct stat st {};
        // lstat doesn't follow links: given a link to a FIFO the thread ends at once and watches
        // nothing. Callers pass the FIFO's own path.
        const bool fifo = ::lstat(path_.constData(), &st) == 0 && S_ISFIFO(st.st_mode);
        while (fifo && !stop_) {
            // With O_NONBLOCK a write-only open of a FIFO fails at once while nobody reads it, so
            // the thread can poll and still notice stop_. When it succeeds, closing the descriptor
            // again gives the reader end of file.
            const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) { // only succeeds while a reader has the FIFO open
                released_ = true;
                ::close(fd);
            }
            ::usleep(20000);
        }
    }

    QByteArray path_;
    std::atomic<bool> stop_{false}, released_{false};
    // Declared last because members are initialised in this order: path_ and both flags must be
    // ready before the thread begins to use them.
    std::thread thread_;
};

enum class Kind { Fifo, Device, Socket };

// Puts a FIFO, a link to a device or a listening-less socket at path.
void MakeNotAFile(Kind kind, const QString& path)
{
    const QByteArray p = PathBytes(path);
    switch (kind) {
    case Kind::Fifo: ASSERT_EQ(::mkfifo(p.constData(), 0644), 0); break;
    // A read to the end of this device would never finish, so a command that merely opens and
    // reads it would hang or run out of memory.
    case Kind::Device: ASSERT_EQ(::symlink("/dev/zero", p.constData()), 0); break;
    case Kind::Socket: {
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // Strictly less leaves room for the terminating zero, which the zeroed addr already holds.
        // A very long temporary folder path fails here instead of overrunning sun_path.
        ASSERT_LT(size_t(p.size()), sizeof(addr.sun_path));
        std::memcpy(addr.sun_path, p.constData(), size_t(p.size()));
        ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        ::close(s);
        // Closing the descriptor doesn't remove the name that bind made, so the socket file stays
        // at path for the test.
        break;
    }
    }
}

QByteArray ReadBytes(const QString& path)
{
    QByteArray bytes;
    QString error;
    // A failed read is recorded but doesn't stop the caller, which then compares whatever bytes
    // came back.
    EXPECT_TRUE(ReadWholeFile(path, &bytes, &error)) << error.toStdString();
    return bytes;
}

void PutBytes(const QString& path, const QByteArray& bytes)
{
    QString error;
    ASSERT_TRUE(WriteWholeFile(path, bytes, &error)) << error.toStdString();
}

class BadFilesTest : public AppFixture {
protected:
    void knownShow()
    {
        // Each frame gets its own ramp, so swapped or lost frames show up: frame 2, slot 10 holds
        // (10 + 14) * 65536 = 1572864. The length slot is written after the ramp.
        for (int k = 0; k < 3; ++k) {
            for (int s = 0; s < 200; ++s)
                Kadr(k)[s] = (s + 7 * k) * 65536;
            Kadr(k)[LengSlot] = 99;
        }
        // LastKadr is an index, so 2 means three frames, 0 to 2.
        LastKadr = 2;
        TapeToMade(0);
    }
    // Finds the first error box since the list was last cleared, or null. The pointer leads into
    // dialogs.messages, so it must not be used after that list changes.
    const AskedMessage* error() const
    {
        for (const AskedMessage& m : dialogs.messages)
            if (m.kind == MessageKind::Error)
                return &m;
        return nullptr;
    }
};

struct InputCase {
    const char* command;
    const char* file;
};

TEST_F(BadFilesTest, EveryInputCommandRefusesAFifoADeviceAndASocketAtOnceNamingTheFile)
{
    // The first three commands get their file from the file dialog. The settings button asks for
    // none, so its entry has to carry the fixed settings name in the working folder.
    const InputCase commands[] = {{"open", "input.alz"},
                                  {"insert", "input.ilz"},
                                  {"effect", "input.fls"},
                                  {"settings", IniFileName}};
    for (Kind kind : {Kind::Fifo, Kind::Device, Kind::Socket}) {
        for (const InputCase& c : commands) {
            SCOPED_TRACE(std::string(c.command) + " kind " + std::to_string(int(kind)));
            const QString file = path(QString::fromLatin1(c.file));
            // mkfifo, symlink and bind all fail on a name that exists, so whatever is there goes
            // first.
            QFile::remove(file);
            MakeNotAFile(kind, file);
            knownShow();
            // The copy starts after the settings slots at the head of Tape, so only frame data is
            // compared.
            const std::vector<int32_t> before(Tape + SettingsSlotCount, Tape + TapeSlotCount);
            dialogs.messages.clear();

            QElapsedTimer clock;
            clock.start();
            {
                // The inner block ends the watchdog before the clock is read. It is built after
                // the special file, as its single look at the path requires.
                FifoWatchdog watchdog(PathBytes(file));
                const std::string command = c.command;
                if (command == "open") {
                    dialogs.answerMessage(MessageButton::Discard); // the changed show, if asked
                    dialogs.answerFile(file);
                    form->SpeedButtonLoadTapeClick();
                } else if (command == "insert") {
                    dialogs.answerFile(file);
                    form->SpeedButtonOpenInsertKadrClick();
                } else if (command == "effect") {
                    dialogs.answerFile(file);
                    form->SpeedButtonLoadEffectClick();
                } else {
                    find<TSpeedButton>(QStringLiteral("SpeedButtonLoadInitFile"))->click();
                }
                // Must be asked while the watchdog lives. A released reader would get an empty
                // file and might still report an error, so the error box alone doesn't prove that
                // nothing waited.
                EXPECT_FALSE(watchdog.sawAWaitingReader()) << "the command waited on the FIFO";
            }
            // The time limit also covers the device and the socket, for which the watchdog does
            // nothing.
            EXPECT_LT(clock.elapsed(), 2000);

            const AskedMessage* refusal = error();
            ASSERT_NE(refusal, nullptr) << "no error box";
            EXPECT_TRUE(refusal->text.contains(file)) << refusal->text.toStdString();
            // A refused input must leave the open show alone: the same frame data and the same
            // last frame.
            EXPECT_TRUE(std::equal(before.begin(), before.end(), Tape + SettingsSlotCount));
            EXPECT_EQ(LastKadr, 2);
            QFile::remove(file);
        }
    }
}

// A FIFO named like the settings file in the working folder at start-up.
class FifoSettingsAtStartUpTest : public BadFilesTest {
protected:
    void beforeStart() override
    {
        fifo = PathBytes(path(QString::fromLatin1(IniFileName)));
        // The FIFO comes first, then the watchdog that checks for it, then the clock, so that the
        // time measured in the test includes the start-up.
        ASSERT_EQ(::mkfifo(fifo.constData(), 0644), 0);
        watchdog = std::make_unique<FifoWatchdog>(fifo);
        clock.start();
    }
    QByteArray fifo;
    // Held by pointer because it can only be built once the FIFO exists, which is later than the
    // construction of the fixture.
    std::unique_ptr<FifoWatchdog> watchdog;
    QElapsedTimer clock;
};

TEST_F(FifoSettingsAtStartUpTest, TheWindowComesUpAndSaysWhichFileItRefused)
{
    ASSERT_NE(form, nullptr);
    EXPECT_LT(clock.elapsed(), 5000);
    // Read before reset(), which joins the thread and destroys the flag.
    EXPECT_FALSE(watchdog->sawAWaitingReader()) << "the start-up waited on the FIFO";
    watchdog.reset();
    const AskedMessage* refusal = error();
    ASSERT_NE(refusal, nullptr);
    EXPECT_TRUE(refusal->text.contains(path(QString::fromLatin1(IniFileName)))) << refusal->text.toStdString();
}

TEST_F(BadFilesTest, ASaveWritesNothingThroughAFifoOrADeviceAndFollowsALinkToAFile)
{
    knownShow();
    const QString fifo = path(QStringLiteral("fifo.alz"));
    MakeNotAFile(Kind::Fifo, fifo);
    const QString linkToFifo = path(QStringLiteral("link-to-fifo.alz"));
    // A relative link target is looked up from the link's own folder, so this reaches the FIFO
    // beside it.
    ASSERT_EQ(::symlink("fifo.alz", PathBytes(linkToFifo).constData()), 0);
    const QString linkToDevice = path(QStringLiteral("device.alz"));
    ASSERT_EQ(::symlink("/dev/null", PathBytes(linkToDevice).constData()), 0);
    // QDir::System is needed for FIFOs to be listed at all, and Hidden for temporary files whose
    // names start with a dot.
    const QStringList entriesBefore = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

    for (const QString& target : {fifo, linkToFifo, linkToDevice}) {
        SCOPED_TRACE(target.toStdString());
        dialogs.messages.clear();
        // Watches the FIFO itself and not target, because for a link the watchdog would stay idle.
        FifoWatchdog watchdog(PathBytes(fifo)); // a reader that waits would be let go
        dialogs.answerFile(target);
        dialogs.answerMessage(MessageButton::Yes); // replace the existing file
        form->SpeedButtonSaveAsTapeClick();
        const AskedMessage* refusal = error();
        ASSERT_NE(refusal, nullptr);
        EXPECT_TRUE(refusal->text.contains(target)) << refusal->text.toStdString();
        // A refused save must not take over the chosen name as the open file.
        EXPECT_EQ(form->TitleFileName, QStringLiteral("No Open File"));
    }
    struct stat st {};
    // A save that writes a new file and renames it over the target would leave a regular file
    // here, with nothing written through the FIFO. The type checks on the FIFO and the device link
    // catch that.
    ASSERT_EQ(::stat(PathBytes(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::lstat(PathBytes(linkToDevice).constData(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // No file was left beside them, temporary or not.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), entriesBefore);

    // A link to a regular file stays a link; the file it names gets the show.
    const QString real = path(QStringLiteral("real.alz"));
    PutBytes(real, "old");
    const QString link = path(QStringLiteral("link.alz"));
    ASSERT_EQ(::symlink("real.alz", PathBytes(link).constData()), 0);
    dialogs.answerFile(link);
    dialogs.answerMessage(MessageButton::Yes);
    form->SpeedButtonSaveAsTapeClick();
    ASSERT_EQ(::lstat(PathBytes(link).constData(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // Read by the real name: the show must have gone through the link into the file that held
    // "old".
    EXPECT_EQ(ReadBytes(real), EncodeShow(Tape, LastKadr));
}

TEST_F(BadFilesTest, ASaveKeepsTheOwnerGroupAndModeOfTheFileItReplaces)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user takes root";
    knownShow();
    const QString file = path(QStringLiteral("users.alz"));
    PutBytes(file, "the user's old show");
    const QByteArray native = PathBytes(file);
    ASSERT_EQ(::chown(native.constData(), 12345, 12346), 0);
    // After chown, because a change of owner can clear the set-ID bits.
    ASSERT_EQ(::chmod(native.constData(), 02640), 0); // set-group-ID, rw- r-- ---

    dialogs.answerFile(file);
    dialogs.answerMessage(MessageButton::Yes);
    form->SpeedButtonSaveAsTapeClick();

    EXPECT_EQ(error(), nullptr);
    struct stat st {};
    ASSERT_EQ(::stat(native.constData(), &st), 0);
    // Owner and group were given different numbers, so a save that mixed them up would fail one of
    // these two checks.
    EXPECT_EQ(st.st_uid, 12345u);
    EXPECT_EQ(st.st_gid, 12346u);
    // The mask keeps the permission, set-ID and sticky bits and drops the file type, which st_mode
    // also holds.
    EXPECT_EQ(st.st_mode & 07777, 02640u);
    EXPECT_EQ(ReadBytes(file), EncodeShow(Tape, LastKadr));
}

TEST_F(BadFilesTest, AWritableFileInAFolderThatTakesNoNewFileIsSavedInPlace)
{
    knownShow();
    const QString folder = path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(QStringLiteral("show.alz"));
    PutBytes(file, QByteArray(20000, 'o')); // longer than the new show: the rest must go
    struct stat before {};
    // The inode number is kept for later: equal numbers show that the file was written over and
    // not replaced by a new one.
    ASSERT_EQ(::stat(PathBytes(file).constData(), &before), 0);

    // Root writes into every folder: the save then runs as another user who owns
    // the file but not the folder.
    const bool root = ::geteuid() == 0;
    constexpr uid_t user = 65534;
    if (root) {
        // QTemporaryDir makes its folder for the owner alone. The other user needs search
        // permission on it to reach the file inside.
        ASSERT_EQ(::chmod(PathBytes(dir.path()).constData(), 0711), 0);
        ASSERT_EQ(::chmod(PathBytes(folder).constData(), 0755), 0);
        ASSERT_EQ(::chown(PathBytes(file).constData(), user, user), 0);
        // Changes the effective user only. The real user stays root, which is what lets the test
        // switch back after the save.
        ASSERT_EQ(::seteuid(user), 0);
    } else {
        // Without root, taking the write bit off the folder is enough: the file stays writable,
        // but no new file can be made beside it.
        ASSERT_EQ(::chmod(PathBytes(folder).constData(), 0555), 0);
    }
    dialogs.answerFile(file);
    dialogs.answerMessage(MessageButton::Yes);
    form->SpeedButtonSaveAsTapeClick();
    if (root) {
        // Must come before the chmod below and the checks, which need the rights over the folder
        // again.
        ASSERT_EQ(::seteuid(0), 0);
    }
    ::chmod(PathBytes(folder).constData(), 0755);

    // The streamed part runs only when the check has failed, so error() is not null when its text
    // is read.
    EXPECT_EQ(error(), nullptr) << error()->text.toStdString();
    EXPECT_EQ(ReadBytes(file), EncodeShow(Tape, LastKadr));
    struct stat after {};
    ASSERT_EQ(::stat(PathBytes(file).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino); // the same file, written over
    EXPECT_EQ(form->TitleFileName, file);
    // Neither a temporary nor a backup file may remain beside the show.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("show.alz")});
}

TEST_F(BadFilesTest, FileNamesThatAreNotUtf8OpenAndSave)
{
    knownShow();
    const QByteArray shown = EncodeShow(Tape, LastKadr);
    // Byte 0xff occurs in no valid UTF-8 text, so the name survives only if PathFromBytes and
    // PathBytes carry raw bytes both ways.
    const QString folder = PathFromBytes(PathBytes(dir.path()) + "/work\xff");
    ASSERT_EQ(::mkdir(PathBytes(folder).constData(), 0755), 0);
    const QString file = PathFromBytes(PathBytes(folder) + "/show\xfe.alz");
    const QByteArray savedName = PathBytes(folder) + "/saved\xff.alz";
    const QByteArray ildaName = PathBytes(folder) + "/saved\xff.ild";
    const QByteArray iniName = PathBytes(folder) + "/OrvAniBN.ini";
    // Qt sees no such names, so QTemporaryDir cannot remove them.
    const auto removeAll = qScopeGuard([&] {
        ::chdir(PathBytes(dir.path()).constData());
        // Names the test never got as far as creating just fail to unlink. The files go before
        // rmdir, which takes only an empty folder.
        for (const QByteArray& name : {PathBytes(file), savedName, ildaName, iniName})
            ::unlink(name.constData());
        ::rmdir(PathBytes(folder).constData());
    });
    PutBytes(file, shown);
    // Wipes the show in memory, so the last frame of 2 checked below can only come from the file.
    ClearFramesForNew();
    LastKadr = 0;

    dialogs.answerMessage(MessageButton::Discard); // the changed show, if asked
    dialogs.answerFile(file);
    form->SpeedButtonLoadTapeClick();
    EXPECT_EQ(error(), nullptr) << error()->text.toStdString();
    EXPECT_EQ(LastKadr, 2);
    EXPECT_EQ(form->TitleFileName, file);

    dialogs.answerFile(PathFromBytes(savedName));
    form->SpeedButtonSaveAsTapeClick();
    // Opened with the raw bytes and no path conversion. ReadBytes alone would also find the file
    // if saving and reading garbled the name in the same way.
    const int fd = ::open(savedName.constData(), O_RDONLY);
    ASSERT_GE(fd, 0) << "nothing saved under the name with byte 0xff";
    ::close(fd);
    EXPECT_EQ(ReadBytes(PathFromBytes(savedName)), shown);

    // An ILDA show under such a name opens again.
    dialogs.answerFile(PathFromBytes(ildaName), QStringLiteral("ILDA, 2D, цвет RGB (*.ild)"));
    form->SpeedButtonSaveAsTapeClick();
    ASSERT_EQ(::access(ildaName.constData(), F_OK), 0);
    ClearFramesForNew();
    LastKadr = 0;
    dialogs.answerMessage(MessageButton::Discard);
    dialogs.answerFile(PathFromBytes(ildaName));
    form->SpeedButtonLoadTapeClick();
    EXPECT_TRUE(dialogs.messages.isEmpty() || dialogs.messages.last().kind != MessageKind::Error)
        << dialogs.messages.last().text.toStdString();
    EXPECT_EQ(LastKadr, 2);
    // Frame 1 had length 99 before the save, so the frame lengths come through the ILDA file as
    // well.
    EXPECT_EQ(KadrLeng(1), 99);

    // The settings file in a working folder whose name is not UTF-8.
    ASSERT_EQ(::chdir(PathBytes(folder).constData()), 0);
    SettingsBlock[9] = 42;
    find<TSpeedButton>(QStringLiteral("SpeedButtonSaveIniFile"))->click();
    // Cleared between save and load, so the 42 checked below must have been read from the file.
    SettingsBlock[9] = 0;
    find<TSpeedButton>(QStringLiteral("SpeedButtonLoadInitFile"))->click();
    EXPECT_EQ(error(), nullptr) << error()->text.toStdString();
    EXPECT_EQ(SettingsBlock[9], 42);
    EXPECT_EQ(::access(iniName.constData(), F_OK), 0);
}

// A symbolic link loop named like the settings file gets the same box as any
// other thing that is not a file, at start and from the load button.
class LoopSettingsAtStartUpTest : public BadFilesTest {
protected:
    void beforeStart() override
    {
        const QByteArray ini = PathBytes(path(QString::fromLatin1(IniFileName)));
        // The link names itself, so any attempt to follow it ends with ELOOP.
        ASSERT_EQ(::symlink(IniFileName, ini.constData()), 0);
    }
};

TEST_F(LoopSettingsAtStartUpTest, TheBoxNamesTheFile)
{
    const QString ini = path(QString::fromLatin1(IniFileName));
    // The first pass checks the box left by the start-up. The second clears the list first, or the
    // old box would satisfy it again.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "start" : "load button");
        if (run == 1) {
            dialogs.messages.clear();
            find<TSpeedButton>(QStringLiteral("SpeedButtonLoadInitFile"))->click();
        }
        const AskedMessage* refusal = error();
        ASSERT_NE(refusal, nullptr);
        // The system's text for ELOOP is asked for at run time, so the check holds whatever
        // language it comes in.
        EXPECT_TRUE(refusal->text.contains(ini) && refusal->text.contains(qt_error_string(ELOOP)))
            << refusal->text.toStdString();
    }
}

// A show dropped on the window under such a name is opened.
TEST_F(BadFilesTest, AShowDroppedUnderANameThatIsNotUtf8Opens)
{
    knownShow();
    const QByteArray file = PathBytes(dir.path()) + "/dropped\xfe.alz";
    const auto removeFile = qScopeGuard([&] { ::unlink(file.constData()); });
    PutBytes(PathFromBytes(file), EncodeShow(Tape, LastKadr));
    ClearFramesForNew();
    LastKadr = 0;
    // Marks the cleared show as saved, since no answer is queued here for a question about unsaved
    // changes.
    form->MarkShowSaved();

    QMimeData data;
    // Percent-encoding turns the odd byte into plain ASCII and leaves the slashes:
    // "dropped\xfe.alz" becomes "dropped%FE.alz". The URL can then carry a byte that no valid text
    // could.
    data.setUrls({QUrl::fromEncoded("file://" + file.toPercentEncoding("/"))});
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form, &enter);
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form, &dropped);
    EXPECT_EQ(error(), nullptr) << error()->text.toStdString();
    // Compared as bytes, so the title must lead back to exactly the dropped name.
    EXPECT_EQ(PathBytes(form->TitleFileName), file);
    EXPECT_EQ(LastKadr, 2);
}

// The real executable given such a name, as an absolute path and relative to its
// working folder, opens that very file (it then heads the recent files, with its
// bytes).
TEST(BadFileNamesOnTheCommandLineTest, TheEditorOpensTheFileWhoseNameItIsGiven)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray folder = PathBytes(dir.path()) + "/work\xff";
    const QByteArray file = folder + "/show\xfe.alz";
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    // Declared after dir and so destroyed before it: the odd names are gone by the time
    // QTemporaryDir removes the rest.
    const auto removeAll = qScopeGuard([&] {
        ::unlink(file.constData());
        ::rmdir(folder.constData());
    });
    std::vector<int32_t> tape(TapeSlotCount, 0);
    // A show of frames 0 and 1, empty but for the length of frame 1.
    tape[KadrBase(1) + LengSlot] = 5;
    PutBytes(PathFromBytes(file), EncodeShow(tape.data(), 1));

    for (const QByteArray& argument : {file, QByteArray("show\xfe.alz")}) {
        SCOPED_TRACE(argument.toHex().toStdString());
        const QString config = dir.filePath(QStringLiteral("config"));
        // Wiped before each run, or the second could find the recent file that the first one
        // recorded.
        QDir(config).removeRecursively();
        QByteArrayList environment;
        for (char** e = environ; *e; ++e) {
            const QByteArray entry(*e);
            // The two variables are left out of the copy and added once below, so the editor can't
            // see an inherited value beside the new one.
            if (!entry.startsWith("QT_QPA_PLATFORM=") && !entry.startsWith("XDG_CONFIG_HOME="))
                environment << entry;
        }
        environment << "QT_QPA_PLATFORM=offscreen" << "XDG_CONFIG_HOME=" + QFile::encodeName(config);
        // Holds pointers into the strings of environment, which must not change from here until
        // execve.
        std::vector<char*> envp;
        for (QByteArray& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        QByteArray program(ORV_EDITOR_PATH);
        QByteArray operand = argument;
        char* argv[] = {program.data(), operand.data(), nullptr};
        // Everything the child needs is built before the fork. Between fork and execve it makes
        // only plain system calls, because other threads of the test might have held locks when it
        // was copied. If chdir or execve fails, it leaves with 127.
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::chdir(folder.constData()) == 0)
                ::execve(program.constData(), argv, envp.data());
            ::_exit(127);
        }
        ASSERT_GT(pid, 0);
        const QString settings = QDir(config).filePath(QStringLiteral("orv-animator/orv-animator.ini"));
        QVariantList recent;
        // Waits up to 100 times 100 ms, about ten seconds, and stops as soon as the editor has
        // written its recent files.
        for (int i = 0; i < 100 && recent.isEmpty(); ++i) {
            QThread::msleep(100);
            recent = QSettings(settings, QSettings::IniFormat).value(QStringLiteral("RecentFiles/Shows")).toList();
        }
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // SIGTERM must lead to an orderly exit with code 0. A process killed by the signal fails
        // WIFEXITED, and a failed start shows up as 127.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        ASSERT_FALSE(recent.isEmpty()) << "the file named on the command line was not opened";
        // The same absolute name is expected for both arguments, so the relative one must have
        // been resolved against the child's working folder.
        EXPECT_EQ(recent.first().toByteArray(), file);
    }
}

TEST_F(BadFilesTest, AWorkingFolderDeletedBeforeCloseIsNamedWithTheSystemsReason)
{
    const QString folder = path(QStringLiteral("gone"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The process enters the folder and then removes it, which leaves it with a working folder
    // that no longer has a path.
    ASSERT_TRUE(QDir::setCurrent(folder));
    ASSERT_TRUE(QDir().rmdir(folder));
    // Makes closing the window write the settings file, the step that has to fail here.
    SettingsBlock[Slot::SaveIniOnClose] = 1;
    dialogs.answerMessage(MessageButton::Discard); // the changed show, if asked
    form->close();
    // Back to a folder that exists before the checks and the teardown.
    QDir::setCurrent(dir.path());

    const AskedMessage* failure = error();
    ASSERT_NE(failure, nullptr);
    // The system can no longer tell the path of a deleted working folder, yet the box must still
    // show the full name.
    EXPECT_TRUE(failure->text.contains(QDir(folder).filePath(QString::fromLatin1(IniFileName))))
        << failure->text.toStdString();
    EXPECT_TRUE(failure->text.contains(qt_error_string(ENOENT))) << failure->text.toStdString();
}

} // namespace
