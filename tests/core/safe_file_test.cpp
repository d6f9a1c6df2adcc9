// A save that fails part way never replaces the old file.
#include "core/safe_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(SafeFile, AWriteThatRunsOutOfRoomKeepsTheOldFileAndSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("show.alz"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    for (int size : {256, 8192, 8704, 100000}) {
        rlimit limit = old;
        limit.rlim_cur = 100; // the disk takes 100 bytes, then is full
        setrlimit(RLIMIT_FSIZE, &limit);
        QString error;
        const bool ok = WriteWholeFile(path, QByteArray(size, 'x'), &error);
        setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_FALSE(ok) << size;
        EXPECT_TRUE(error.contains(QStringLiteral("show.alz"))) << error.toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("old")) << size;
    }
    QString error;
    EXPECT_TRUE(WriteWholeFile(path, QByteArray(8704, 'y'), &error));
    EXPECT_EQ(QFileInfo(path).size(), 8704);
}

// Every byte string a file name may hold comes back from its path unchanged;
// valid UTF-8 reads as the text it spells.
TEST(SafeFile, PathsKeepEveryByteOfAFileName)
{
    const struct {
        QByteArray name;
        bool utf8;
    } cases[] = {
        {"plain.alz", true},
        {"\xd0\xbf\xd0\xbe\xd0\xba\xd0\xb0\xd0\xb7.alz", true}, // Cyrillic
        {"\xf0\x9f\x98\x80 emoji", true},                      // four bytes
        {"\xf4\x8f\xbf\xbf", true},                            // U+10FFFF, the last code point
        {"\xed\xb3\xbf", false},                                // U+DCFF spelt in UTF-8: a surrogate
        {"a\xff" "b", false},                                   // a byte no UTF-8 has
        {"\xc3", false},                                        // a sequence cut short at the end
        {"\xc3(", false},                                       // ... and in the middle
        {"\xc0\x80", false},                                    // an overlong NUL
        {"\xe0\x80\xaf", false},                                // an overlong '/'
        {"\xed\xa0\x80", false},                                // an encoded surrogate
        {"\xf4\x90\x80\x80", false},                            // past U+10FFFF
        {"\xfe\xfe\xff\x80\xbf", false},                        // stray bytes side by side
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toHex().toStdString());
        const QString path = PathFromBytes(c.name);
        EXPECT_EQ(PathBytes(path), c.name);
        if (c.utf8) {
            EXPECT_EQ(path, QString::fromUtf8(c.name));
        }
    }
}

// A file its user may not write stays as it is, though its folder takes new files.
TEST(SafeFile, AFileTheUserMayNotWriteIsNotReplaced)
{
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QString path = dir.filePath(QStringLiteral("read-only.alz"));
    QString error;
    ASSERT_TRUE(WriteWholeFile(path, "old", &error));
    const QByteArray native = QFile::encodeName(path);
    ASSERT_EQ(::chmod(native.constData(), 0444), 0);
    const bool root = ::geteuid() == 0; // root writes every file: the save runs as the file's owner
    if (root) {
        ASSERT_EQ(::chown(native.constData(), 65534, 65534), 0);
        ASSERT_EQ(::seteuid(65534), 0);
    }
    const bool saved = WriteWholeFile(path, "new", &error);
    if (root) {
        ASSERT_EQ(::seteuid(0), 0);
    }
    EXPECT_FALSE(saved);
    EXPECT_TRUE(error.contains(path) && error.contains(qt_error_string(EACCES))) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("read-only.alz")});
}

namespace {

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Runs work in a child process and returns what it reported: "ok", a failure,
// or "skip: ..." where the child could not set itself up.
template <class Work> std::string InChild(Work work)
{
    int out[2];
    if (::pipe(out) != 0)
        return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        const std::string report = work();
        (void)!::write(out[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(out[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, size_t(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return report.empty() ? "the child ended without a report" : report;
}

std::string ReadNative(const QByteArray& path)
{
    QByteArray bytes;
    QString error;
    return ReadWholeFile(PathFromBytes(path), &bytes, &error) ? bytes.toStdString() : "unreadable";
}

} // namespace

// A save in place on a full disk: a real small tmpfs, mounted in a mount
// namespace of a child of its own, with a file that its user may write in a
// folder that takes no new file from that user.
TEST(SafeFile, ASaveInPlaceOnAFullDiskKeepsTheOldFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small disk takes root";
    QTemporaryDir dir;
    const QByteArray disk = QFile::encodeName(dir.filePath(QStringLiteral("disk")));
    ASSERT_EQ(::mkdir(disk.constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0711), 0);
    const std::string report = InChild([&]() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", disk.constData(), "tmpfs", 0, "size=256k,mode=0755") != 0)
            return std::string("skip: no tmpfs of our own: ") + std::strerror(errno);
        const QByteArray file = disk + "/show.alz";
        const std::string old(3000, 'o');
        if (!WriteWholeFile(PathFromBytes(file), QByteArray::fromStdString(old), nullptr)
            || ::chown(file.constData(), 65534, 65534) != 0)
            return "cannot set up the old file";
        // The rest of the disk taken, all but a few blocks.
        const int filler = ::open((disk + "/filler").constData(), O_WRONLY | O_CREAT, 0600);
        const QByteArray block(4096, 'f');
        while (::write(filler, block.constData(), size_t(block.size())) == block.size()) {
        }
        ::ftruncate(filler, ::lseek(filler, 0, SEEK_CUR) - 4 * 4096);
        ::close(filler);
        struct stat before {};
        ::stat(file.constData(), &before);

        if (::seteuid(65534) != 0)
            return "no seteuid";
        QString error;
        const bool saved = WriteWholeFile(PathFromBytes(file), QByteArray(100000, 'n'), &error);
        const std::string afterFailure = ReadNative(file);
        const bool small = WriteWholeFile(PathFromBytes(file), QByteArray(2000, 's'), nullptr);
        (void)!::seteuid(0);
        struct stat after {};
        ::stat(file.constData(), &after);
        if (saved)
            return "a save larger than the free room succeeded";
        if (!error.contains(qt_error_string(ENOSPC)))
            return "the reason is not the full disk: " + error.toStdString();
        if (afterFailure != old)
            return "the old file was changed: " + std::to_string(afterFailure.size()) + " bytes";
        if (!small)
            return "a save that fits failed";
        if (ReadNative(file) != std::string(2000, 's') || after.st_ino != before.st_ino)
            return "the save that fits was not written in place";
        return "ok";
    });
    if (report.rfind("skip", 0) == 0)
        GTEST_SKIP() << report;
    EXPECT_EQ(report, "ok");
}

// The same save with the room refused before the first byte: the old file keeps
// every byte, and its length.
TEST(SafeFile, ASaveInPlaceThatGetsNoRoomChangesNothing)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.filePath(QStringLiteral("locked")));
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0711), 0);
    const QByteArray file = folder + "/show.alz";
    const QByteArray old(3000, 'o');
    ASSERT_TRUE(WriteWholeFile(PathFromBytes(file), old, nullptr));
    const std::string report = InChild([&]() -> std::string {
        // Root writes into every folder: the save runs as the file's owner, who may not.
        if (::geteuid() == 0) {
            if (::chown(file.constData(), 65534, 65534) != 0 || ::seteuid(65534) != 0)
                return "no other user";
        } else if (::chmod(folder.constData(), 0555) != 0) {
            return "cannot lock the folder";
        }
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 5000; // the disk takes 5000 bytes of this file
        setrlimit(RLIMIT_FSIZE, &limit);
        QString error;
        if (WriteWholeFile(PathFromBytes(file), QByteArray(8704, 'n'), &error))
            return "the save succeeded";
        if (!error.contains(QStringLiteral("show.alz")))
            return "the message names no file: " + error.toStdString();
        return "ok";
    });
    ::chmod(folder.constData(), 0755);
    EXPECT_EQ(report, "ok");
    EXPECT_TRUE(ReadNative(file) == old.toStdString()) << "the old file was changed";
    EXPECT_EQ(Entries(QFile::decodeName(folder)).join(' ').toStdString(), "show.alz");
}

// A save killed at any moment leaves no temporary file behind, and a
// temporary file that a killed save did leave goes at the next save in its
// folder, while one a running save holds stays. The saving child is stopped
// first, so the folder is seen as the kill finds it: only between the link and
// the rename, an instant, does the new file have a name of its own (the child
// then goes on, and is stopped again later).
TEST(SafeFile, ASaveKilledHalfWayLeavesNothingBehind)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("show.alz"));
    const auto onlyTheShow = [&] {
        const QStringList left = Entries(dir.path());
        return left.isEmpty() || left == QStringList{QStringLiteral("show.alz")};
    };
    int kills = 0;
    for (int attempt = 0; attempt < 40 && kills < 6; ++attempt) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const QByteArray big(16 << 20, 'b');
            for (;;)
                WriteWholeFile(file, big, nullptr);
        }
        ::usleep(useconds_t(5000 + 4000 * (attempt % 8)));
        ::kill(pid, SIGSTOP);
        int status = 0;
        ::waitpid(pid, &status, WUNTRACED);
        const bool betweenLinkAndRename = !onlyTheShow();
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        if (betweenLinkAndRename) {
            // Left by this kill in the instant of the link: the next save removes it.
            ASSERT_TRUE(WriteWholeFile(file, "clean", nullptr));
        } else {
            ++kills;
        }
        EXPECT_TRUE(onlyTheShow()) << Entries(dir.path()).join(' ').toStdString();
    }
    EXPECT_EQ(kills, 6);

    // What a save where no unnamed file can be made leaves when killed.
    const QString stale = dir.filePath(QStringLiteral(".show.alz.orv-save.k1ll3d"));
    const QString held = dir.filePath(QStringLiteral(".other.alz.orv-save.busy"));
    const QString users = dir.filePath(QStringLiteral(".show.alz.mine"));
    for (const QString& name : {stale, held, users}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const int holder = ::open(QFile::encodeName(held).constData(), O_RDONLY);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    ASSERT_TRUE(WriteWholeFile(file, "new", nullptr));
    ::close(holder);
    EXPECT_EQ(Entries(dir.path()).join(' ').toStdString(), ".other.alz.orv-save.busy .show.alz.mine show.alz");
}
