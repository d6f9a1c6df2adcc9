// Where the file dialogs start for the names they propose, and what a save dialog reports.
#include "support/scripted_dialogs.h"
#include "ui/toolkit/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Exercises the dialog helpers with nobody at the screen, in three tests that share no state. The
// first hands proposed names straight to DialogStartPath and compares the resulting paths. The
// second lets ShowMessage open a real message box and answers it from a timer callback queued
// beforehand. The third queues scripted answers and reads what ExecuteSave leaves in the
// FileDialog it was given.
TEST(FileDialogs, StartInTheWorkingDirectoryForTheDefaultNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    // Read back instead of reusing dir.path(), because the system may report the directory with
    // symbolic links resolved, and the expected paths are built from this spelling.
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
    // The working directory belongs to the whole process, so later tests would inherit it. The
    // loop uses EXPECT, which carries on after a mismatch, so this line is still reached.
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
        // Queued before ShowMessage, which does not return until the box is answered; the callback
        // fires from the event loop that runs meanwhile.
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

// A save dialog reports the filter chosen; a name without an extension takes
// that filter's (the dialog's default where the filter has none).
TEST(FileDialogs, SaveTakesTheChosenFiltersExtensionAndKeepsTheFilter)
{
    ScriptedDialogs dialogs;
    struct Case {
        QString answer, filter, expectedPath, expectedFilter;
    };
    const QString ild = QStringLiteral("ILDA, 2D, палитра (*.ild)");
    const QString alz = QStringLiteral("Лазерные шоу (*.alz)");
    const Case cases[] = {
        {QStringLiteral("/tmp/show"), ild, QStringLiteral("/tmp/show.ild"), ild},
        {QStringLiteral("/tmp/show.txt"), ild, QStringLiteral("/tmp/show.txt"), ild},
        {QStringLiteral("/tmp/show"), QString(), QStringLiteral("/tmp/show.alz"), alz}, // the filter shown first
        {QStringLiteral("/tmp/show"), QStringLiteral("Все файлы (*)"), QStringLiteral("/tmp/show.alz"),
         QStringLiteral("Все файлы (*)")},
    };
    for (const Case& c : cases) {
        // Built anew for each case because ExecuteSave writes the path and filter back into it,
        // and one case's filter would otherwise carry into the next.
        FileDialog d{QStringLiteral("SaveDialogTape"), QStringLiteral("Лазерные шоу (*.alz)|*.alz|ILDA, 2D, палитра (*.ild)|*.ild"),
                     QStringLiteral("alz"), QStringLiteral(".\\anima001.alz"), alz};
        dialogs.answerFile(c.answer, c.filter);
        ASSERT_TRUE(ExecuteSave(nullptr, d));
        EXPECT_EQ(d.fileName, c.expectedPath) << c.answer.toStdString();
        EXPECT_EQ(d.selectedFilter, c.expectedFilter);
    }
    FileDialog d{QStringLiteral("SaveDialogTape"), QString(), QStringLiteral("alz"), QString(), ild};
    // The scripted filter differs from the starting one, so a cancel that still copied it would
    // show up below.
    dialogs.answerFile(std::nullopt, alz); // cancelled: nothing changes
    EXPECT_FALSE(ExecuteSave(nullptr, d));
    EXPECT_EQ(d.selectedFilter, ild);
}
