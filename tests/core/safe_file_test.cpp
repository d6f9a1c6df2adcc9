// A save that fails part way never replaces the old file.
#include "core/safe_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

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
