// orv-tool and the files around it: an input another program shortens while the
// tool reads it, and file names that are not UTF-8, passed in argv as raw bytes.
#include "core/show_file.h"
#include "core/store.h"
#include "state/lasting_state.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

void PutBigEndian16(QByteArray* bytes, int value)
{
    bytes->append(char(value >> 8 & 0xff));
    bytes->append(char(value & 0xff));
}

// frames ILDA format 5 frames of 2045 points each and an end header.
QByteArray LongIlda(int frames)
{
    constexpr int Points = 2045;
    QByteArray bytes;
    bytes.reserve(qsizetype(frames + 1) * (32 + 8 * Points));
    const auto header = [&](int count, int number) {
        bytes.append("ILDA\0\0\0\5name    company ", 24);
        PutBigEndian16(&bytes, count);
        PutBigEndian16(&bytes, number);
        PutBigEndian16(&bytes, frames);
        bytes.append("\0\0", 2);
    };
    for (int f = 0; f < frames; ++f) {
        header(Points, f);
        for (int j = 0; j < Points; ++j) {
            PutBigEndian16(&bytes, j * 29 - 30000);
            PutBigEndian16(&bytes, f * 7 - 3000);
            bytes.append(char(j == Points - 1 ? 0x80 : 0));
            bytes.append(char(j), 1).append(char(f), 1).append(char(j >> 8), 1);
        }
    }
    header(0, 0);
    return bytes;
}

TEST(ToolFilesTest, AnInputShortenedWhileTheToolReadsItIsRefusedWithExit1NotASignal)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("shrinking.ild"));
    const QByteArray bytes = LongIlda(2000); // 32 MB: the tool reads it for tens of milliseconds
    int refused = 0;
    // The file is cut to nothing at a range of moments after the tool starts:
    // before, during and after its read (each run is bounded by the wait).
    for (int delayMs = 0; delayMs <= 60; delayMs += 10) {
        {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(out.write(bytes), bytes.size());
        }
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(ORV_TOOL_PATH), {QStringLiteral("info"), file});
        ASSERT_TRUE(tool.waitForStarted(10000));
        QThread::msleep(delayMs);
        ASSERT_EQ(::truncate(QFile::encodeName(file).constData(), 0), 0);
        ASSERT_TRUE(tool.waitForFinished(60000)) << delayMs;
        const QString err = QString::fromUtf8(tool.readAllStandardError());
        ASSERT_EQ(tool.exitStatus(), QProcess::NormalExit) << "killed by a signal after " << delayMs << " ms";
        ASSERT_TRUE(tool.exitCode() == 0 || tool.exitCode() == 1) << tool.exitCode();
        if (tool.exitCode() == 1) {
            ++refused;
            EXPECT_TRUE(err.contains(QStringLiteral("shrinking.ild"))) << err.toStdString();
        }
    }
    EXPECT_GT(refused, 0) << "no cut came while the tool read: the test no longer checks what it should";
}

struct RawRun {
    int status = -1; // the exit status, -1 for a signal
    QByteArray err;
};

// Runs orv-tool with argv made of the given bytes (QProcess would re-encode them).
RawRun ToolWithRawArgs(const std::vector<QByteArray>& args, const QString& errFile)
{
    std::vector<QByteArray> all{QByteArray(ORV_TOOL_PATH)};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (QByteArray& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray errName = QFile::encodeName(errFile);
    posix_spawn_file_actions_addopen(&actions, 2, errName.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int started = posix_spawn(&pid, ORV_TOOL_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    RawRun run;
    if (started != 0)
        return run;
    int wstatus = 0;
    if (::waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus))
        run.status = WEXITSTATUS(wstatus);
    QFile err(errFile);
    if (err.open(QIODevice::ReadOnly))
        run.err = err.readAll();
    return run;
}

std::set<QByteArray> NamesIn(const QByteArray& folder)
{
    std::set<QByteArray> names;
    if (DIR* d = ::opendir(folder.constData())) {
        while (const dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.insert(QByteArray(e->d_name));
        ::closedir(d);
    }
    return names;
}

bool WriteRaw(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool whole = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && whole;
}

TEST(ToolFilesTest, NamesThatAreNotUtf8KeepTheirBytesFromArgvToTheFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path()) + "/files";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    ResetLastingState();
    Kadr(0)[LengSlot] = 3;
    Kadr(1)[LengSlot] = 1;
    const QByteArray show = EncodeShow(Tape, 1);
    ResetLastingState();
    const QByteArray in = folder + "/show\xff.alz";
    ASSERT_TRUE(WriteRaw(in, show));
    const QString errFile = dir.filePath(QStringLiteral("err.txt"));

    EXPECT_EQ(ToolWithRawArgs({"info", in}, errFile).status, 0);

    const QByteArray ild = folder + "/out\xff\xfe.ild";
    const QByteArray png = folder + "/pic\xff.png";
    const QByteArray back = folder + "/back\xe9.alz"; // a Latin-1 name
    const RawRun toIlda = ToolWithRawArgs({"convert", in, ild}, errFile);
    EXPECT_EQ(toIlda.status, 0) << toIlda.err.toStdString();
    EXPECT_EQ(ToolWithRawArgs({"convert", ild, back}, errFile).status, 0);
    EXPECT_EQ(ToolWithRawArgs({"render", in, png}, errFile).status, 0);
    EXPECT_EQ(NamesIn(folder), (std::set<QByteArray>{"show\xff.alz", "out\xff\xfe.ild", "pic\xff.png", "back\xe9.alz"}));

    // An existing output with such a name is seen as existing, and kept.
    EXPECT_EQ(ToolWithRawArgs({"convert", in, ild}, errFile).status, 1);
    // A name that is missing is missing: not another file that looks alike.
    const RawRun missing = ToolWithRawArgs({"info", folder + "/show\xfe.alz"}, errFile);
    EXPECT_EQ(missing.status, 1) << missing.err.toStdString();

    for (const QByteArray& name : NamesIn(folder)) // QTemporaryDir cannot name them
        ::unlink((folder + '/' + name).constData());
    ::rmdir(folder.constData());
}

} // namespace
