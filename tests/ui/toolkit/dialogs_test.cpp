// Where the file dialogs start for the names they propose.
#include "ui/toolkit/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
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

// Qt's own message box gives back the button that was pressed, Esc and the
// box's close control being Cancel.
TEST(MessageBoxes, TheQuestionBeforeLosingChangesAnswersEachButton)
{
    const QList<MessageButton> buttons{MessageButton::Save, MessageButton::Discard, MessageButton::Cancel};
    const struct {
        QMessageBox::StandardButton press; // NoButton: Esc
        MessageButton answer;
    } cases[] = {
        {QMessageBox::Save, MessageButton::Save},
        {QMessageBox::Discard, MessageButton::Discard},
        {QMessageBox::Cancel, MessageButton::Cancel},
        {QMessageBox::NoButton, MessageButton::Cancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.press));
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            shown = box->buttons().size() == 3;
            if (c.press == QMessageBox::NoButton)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(c.press)->click();
        });
        EXPECT_EQ(ShowMessage(nullptr, MessageKind::Confirmation, QStringLiteral("?"), buttons), c.answer);
        EXPECT_TRUE(shown);
    }
}
