// Every save of the program against a failing disk: a folder where nothing can be
// written, a target that cannot be replaced, and a write that fails half way.
// The old file stays as it was, the show in memory is unchanged, and the message
// names the file and the reason.
#include "core/ini_file.h"
#include "core/store.h"
#include "support/app_fixture.h"

#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// The values index the name table in Name, so a new entry or a changed order must be made in both
// places.
enum class Save { Show, Figure, Effect, Ini };
enum class Fault { ReadOnlyFolder, TargetIsAFolder, WriteFailsHalfWay };

// One test run: which save is tried and what makes it fail.
struct Case {
    Save save;
    Fault fault;
};

// Builds the readable suffix of each test, so Save::Ini with Fault::TargetIsAFolder becomes
// "IniTargetIsAFolder". GoogleTest needs these names unique and free of spaces.
std::string Name(const ::testing::TestParamInfo<Case>& info)
{
    static const char* saves[] = {"Show", "Figure", "Effect", "Ini"};
    static const char* faults[] = {"ReadOnlyFolder", "TargetIsAFolder", "WriteFailsHalfWay"};
    return std::string(saves[int(info.param.save)]) + faults[int(info.param.fault)];
}

// Writes past this many bytes fail (the disk is full), also for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // By default, passing the file size limit raises SIGXFSZ and ends the process. With the
        // signal ignored, the write returns an error that the save has to handle.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor may
        // raise the soft one again without privileges.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

private:
    rlimit old_{};
};

class SaveFaultsTest : public AppFixture, public ::testing::WithParamInterface<Case> {
protected:
    QString fileName() const
    {
        switch (GetParam().save) {
        case Save::Show: return QStringLiteral("show.alz");
        case Save::Figure: return QStringLiteral("figure.ilz");
        case Save::Effect: return QStringLiteral("setup.fls");
        case Save::Ini: return QString::fromLatin1(IniFileName);
        }
        return {};
    }

    // Runs the save into folder; the INI file is always written into the working folder.
    void runSave(const QString& folder)
    {
        const QString target = QDir(folder).filePath(fileName());
        switch (GetParam().save) {
        case Save::Show:
            dialogs.answerFile(target);
            dialogs.answerMessage(MessageButton::Yes);
            form->SpeedButtonSaveAsTapeClick();
            break;
        case Save::Figure:
            dialogs.answerFile(target);
            form->SpeedButtonSavePicClick();
            break;
        case Save::Effect:
            dialogs.answerFile(target);
            form->SaveDinamicFigura();
            break;
        // SaveIniBlock takes no path, so the folder is chosen through the working directory, which
        // is put back afterwards because it belongs to the whole process.
        case Save::Ini: {
            const QString previous = QDir::currentPath();
            QDir::setCurrent(folder);
            form->SaveIniBlock();
            QDir::setCurrent(previous);
            break;
        }
        }
    }
};

TEST_P(SaveFaultsTest, FailedSaveKeepsTheOldFileAndTheShowAndNamesTheFile)
{
    // Three distinct frames of 400 points, two coordinates each, fill slots 0 to 799. The length
    // slot holds the index of the last point, hence 399. The largest value, 801 * 65536 =
    // 52494336, fits in 32 bits.
    for (int k = 0; k < 3; ++k) {
        for (int s = 0; s < 800; ++s)
            Kadr(k)[s] = (s + k) * 65536;
        Kadr(k)[LengSlot] = 399;
    }
    LastKadr = 2;
    TapeToMade(0);
    // Taken after TapeToMade, so that whatever the setup does to the tape is already part of the
    // baseline.
    const std::vector<int32_t> tapeBefore(Tape, Tape + TapeSlotCount);
    const QString titleBefore = form->windowTitle();
    const QByteArray oldContent("an older file that must survive");

    QString folder;
    switch (GetParam().fault) {
    case Fault::ReadOnlyFolder:
        // Permission bits do not stop root, so a locked folder would let the save succeed there.
        if (geteuid() == 0) {
            folder = QStringLiteral("/proc/1"); // nobody, root included, creates files there
        } else {
            folder = path(QStringLiteral("locked"));
            QDir().mkpath(folder);
            QFile old(QDir(folder).filePath(fileName()));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(oldContent);
            old.close();
            // A file the user may write is saved in place even here: this one may not be written.
            QFile::setPermissions(old.fileName(), QFileDevice::ReadOwner);
            // Without write permission on the folder no new file can be created or renamed into
            // it; the execute bit still lets the old file be reached.
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        break;
    case Fault::TargetIsAFolder:
        folder = path(QStringLiteral("work"));
        // The last path component is the target's own name, so a directory stands where the file
        // should go.
        QDir().mkpath(QDir(folder).filePath(fileName()));
        break;
    case Fault::WriteFailsHalfWay: {
        folder = path(QStringLiteral("full"));
        QDir().mkpath(folder);
        // Closed at the end of this block, so the 31 bytes of old content are on file before the
        // size limit applies.
        QFile old(QDir(folder).filePath(fileName()));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(oldContent);
        break;
    }
    }

    dialogs.messages.clear();
    if (GetParam().fault == Fault::WriteFailsHalfWay) {
        // The limit covers the whole process, so it lives just for this block and is lifted before
        // the checks run.
        FileSizeLimit limit(100);
        runSave(folder);
    } else {
        runSave(folder);
    }
    // Gives the owner write access again, without which the locked folder's contents could not be
    // removed by an ordinary user.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const QString target = QDir(folder).filePath(fileName());
    if (GetParam().fault == Fault::TargetIsAFolder) {
        EXPECT_TRUE(QFileInfo(target).isDir());
    } else if (QFileInfo::exists(target) && !target.startsWith(QStringLiteral("/proc"))) {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), oldContent);
    }
    // The leading settings slots are left out of the comparison; everything after them, the frames
    // included, must match.
    EXPECT_TRUE(std::equal(tapeBefore.begin() + SettingsSlotCount, tapeBefore.end(), Tape + SettingsSlotCount));
    EXPECT_EQ(LastKadr, 2);
    EXPECT_EQ(form->windowTitle(), titleBefore);
    // A failed save must not adopt the chosen name as the open file.
    EXPECT_EQ(form->TitleFileName, QStringLiteral("No Open File"));

    // Searches by kind because a confirmation may come before the error.
    const auto error = std::find_if(dialogs.messages.begin(), dialogs.messages.end(),
                                    [](const AskedMessage& m) { return m.kind == MessageKind::Error; });
    ASSERT_NE(error, dialogs.messages.end()) << "no error box";
    // If "show.alz" starts at index 20, the length check below needs more than 20 + 8 + 2 = 30
    // characters, so text must follow the name and two separating characters.
    EXPECT_TRUE(error->text.contains(fileName())) << error->text.toStdString();
    // The reason follows the file name.
    EXPECT_GT(error->text.size(), error->text.indexOf(fileName()) + fileName().size() + 2) << error->text.toStdString();
}

// Four saves times three faults, twelve cases, each listed once.
INSTANTIATE_TEST_SUITE_P(
    EverySave, SaveFaultsTest,
    ::testing::Values(Case{Save::Show, Fault::ReadOnlyFolder}, Case{Save::Show, Fault::TargetIsAFolder},
                      Case{Save::Show, Fault::WriteFailsHalfWay}, Case{Save::Figure, Fault::ReadOnlyFolder},
                      Case{Save::Figure, Fault::TargetIsAFolder}, Case{Save::Figure, Fault::WriteFailsHalfWay},
                      Case{Save::Effect, Fault::ReadOnlyFolder}, Case{Save::Effect, Fault::TargetIsAFolder},
                      Case{Save::Effect, Fault::WriteFailsHalfWay}, Case{Save::Ini, Fault::ReadOnlyFolder},
                      Case{Save::Ini, Fault::TargetIsAFolder}, Case{Save::Ini, Fault::WriteFailsHalfWay}),
    Name);

} // namespace
