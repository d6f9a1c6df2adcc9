// Where the file dialogs start for the names they propose.
#include "ui/toolkit/dialogs.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(FileDialogs, StartInTheWorkingDirectoryForTheDefaultNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const QString cwd = QDir::currentPath();
    const struct {
        QString fileName;
        QString start;
    } cases[] = {
        {QStringLiteral(".\\anima001.alz"), cwd + QStringLiteral("/anima001.alz")},
        {QStringLiteral(".\\image001.ilz"), cwd + QStringLiteral("/image001.ilz")},
        {QStringLiteral(".\\*.alz"), cwd},
        {QStringLiteral(".\\*.ilz"), cwd},
        {QStringLiteral("/srv/shows/night.alz"), QStringLiteral("/srv/shows/night.alz")}, // a path chosen before
    };
    for (const auto& c : cases)
        EXPECT_EQ(DialogStartPath(c.fileName), c.start) << c.fileName.toStdString();
    QDir::setCurrent(previous);
}
