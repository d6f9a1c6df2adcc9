// A save that fails part way never replaces the old file.
#include "core/safe_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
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
