// Qt's own file dialogs and message boxes as the program shows them: every
// file dialog offers all files after its own filter and proposes its name, and
// with Qt's translations loaded their texts are Russian like the rest.
#include "support/app_fixture.h"
#include "ui/application.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>

#include <functional>

namespace {

// Compares the filters, proposed names and button texts of Qt's own dialogs with the expected
// Russian ones. The filter conversion is tested as a plain function, while the fixture tests run
// with Qt's translator installed and the scripted dialog service taken out. For file dialogs,
// showAndCancel starts a polling timer and then runs a form command; the timer reads the dialog
// while the command is waiting on it and rejects it, which lets the command return. The message
// box is only built and read, not shown.
TEST(QtFilters, AllFilesFollowTheDialogsOwnFilter)
{
    // Input is label and pattern pairs split by a bar; output is Qt's list split by double
    // semicolons. The pattern is added in brackets when the label has no bracketed one: the second
    // label gains "(*.ilz)", and so does the third, whose bare "*.fls" does not count, while the
    // first stays as it is.
    const struct {
        const char* filter;
        const char* qt;
    } cases[] = {
        {"Лазерные шоу (*.alz)|*.alz", "Лазерные шоу (*.alz);;Все файлы (*)"},
        {"Лазерные фигуры|*.ilz", "Лазерные фигуры (*.ilz);;Все файлы (*)"},
        {"Файлы Динамических изменений *.fls|*.fls", "Файлы Динамических изменений *.fls (*.fls);;Все файлы (*)"},
        {"Шоу|*.alz|Все файлы (*)|*", "Шоу (*.alz);;Все файлы (*)"}, // offered once
    };
    for (const auto& c : cases)
        EXPECT_EQ(QtFilter(QString::fromUtf8(c.filter)), QString::fromUtf8(c.qt)) << c.filter;
}

// Button texts carry an ampersand before the shortcut letter, and its place depends on the
// translation, so it is dropped before comparing.
QString Plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// What the real file dialog showed before it was cancelled.
struct Shown {
    QStringList filters;
    // The first selected file, or an empty string when the dialog has none selected.
    QString proposed;
    QStringList buttons;
};

class QtDialogsTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // Null when no translation could be installed, which the tests assert against before
        // comparing texts. The fixture owns the translator and deletes it in TearDown.
        translator = InstallQtTranslations();
        SetDialogService(nullptr); // Qt's own dialogs
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the scripted service goes back in and the translator comes out
        // before the base fixture is torn down.
        SetDialogService(&dialogs);
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        AppFixture::TearDown();
    }

    // Runs the command, reads the file dialog it opens and cancels it.
    Shown showAndCancel(const std::function<void()>& command)
    {
        Shown shown;
        // The command blocks while its dialog is open, so the reading has to happen from a timer
        // that fires inside the dialog's own event loop.
        auto* poll = new QTimer(form);
        poll->setInterval(5);
        int ticks = 0;
        // shown and ticks are captured by reference, which holds because the timer is deleted
        // before this function returns. poll is captured by value.
        QObject::connect(poll, &QTimer::timeout, [&shown, &ticks, poll] {
            QFileDialog* dialog = nullptr;
            // Looks for a visible file dialog among all top-level windows, so one that exists but
            // is hidden is not taken for the one just opened.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
                    dialog = d;
            if (!dialog) {
                if (++ticks > 600) { // 3 s without the dialog: whatever is modal goes, the test fails
                    poll->stop();
                    ADD_FAILURE() << "no file dialog appeared";
                    // Rejecting whatever dialog is modal lets the command return instead of
                    // blocking the whole run; shown then stays empty.
                    if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                        modal->reject();
                }
                return;
            }
            // Stopped before the dialog is read and closed, so no later tick can handle it a
            // second time and append its buttons again.
            poll->stop();
            shown.filters = dialog->nameFilters();
            shown.proposed = dialog->selectedFiles().value(0);
            for (const QPushButton* b : dialog->findChild<QDialogButtonBox*>()->findChildren<QPushButton*>())
                shown.buttons << Plain(b->text());
            dialog->reject();
        });
        poll->start();
        // Returns only once the timer has rejected the dialog, so shown is filled by the time it
        // is handed back.
        command();
        delete poll;
        return shown;
    }

    QTranslator* translator = nullptr;
};

TEST_F(QtDialogsTest, EveryFileDialogOffersAllFilesAndProposesItsName)
{
    ASSERT_NE(translator, nullptr) << "Qt's Russian translation is missing (qt6-translations-l10n)";
    const QString cwd = QDir::currentPath();
    const struct {
        const char* name;
        std::function<void(TBaseForm*)> command;
        QStringList ownFilters;
        const char* proposed; // in the working folder; empty for an open dialog
        const char* accept;
    } cases[] = {
        {"Open", [](TBaseForm* f) { f->SpeedButtonLoadTapeClick(); },
         {QStringLiteral("Шоу и проекты (*.alz *.ild *.orvproj)"), QStringLiteral("Все шоу (*.alz *.ild)"),
          QStringLiteral("Лазерные шоу (*.alz)"), QStringLiteral("Файлы ILDA (*.ild)"), QStringLiteral("Проекты шоу (*.orvproj)")},
         "", "Открыть"},
        {"Save as", [](TBaseForm* f) { f->SpeedButtonSaveAsTapeClick(); },
         {QStringLiteral("Лазерные шоу (*.alz)"), QStringLiteral("ILDA, 2D, цвет RGB (*.ild)"),
          QStringLiteral("ILDA, 3D, цвет RGB (*.ild)"), QStringLiteral("ILDA, 2D, палитра (*.ild)"),
          QStringLiteral("ILDA, 3D, палитра (*.ild)"), QStringLiteral("Карта SD: ILDA, палитра 64 цвета, имена 8.3 (*.ild)")},
         "anima001.alz", "Сохранить"},
        {"Insert a frame", [](TBaseForm* f) { f->SpeedButtonOpenInsertKadrClick(); },
         {QStringLiteral("Лазерные фигуры (*.ilz)")}, "", "Открыть"},
        {"Save a frame", [](TBaseForm* f) { f->SpeedButtonSavePicClick(); }, {QStringLiteral("Лазерные фигуры (*.ilz)")},
         "image001.ilz", "Сохранить"},
        {"Load an effect", [](TBaseForm* f) { f->SpeedButtonLoadEffectClick(); },
         {QStringLiteral("Файлы Динамических изменений *.fls (*.fls)")}, "", "Открыть"},
        {"Save an effect", [](TBaseForm* f) { f->SpeedButtonSaveeffectClick(); },
         {QStringLiteral("Файлы Динамических изменений *.fls (*.fls)")}, "effect001.fls", "Сохранить"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Shown shown = showAndCancel([&] { c.command(form); });
        // Compares the whole list, so order and count matter too: inserting a frame must give
        // exactly two entries, its own filter and then the one for all files.
        EXPECT_EQ(shown.filters, c.ownFilters + QStringList{QStringLiteral("Все файлы (*)")});
        if (*c.proposed) {
            EXPECT_EQ(shown.proposed, cwd + QLatin1Char('/') + QString::fromLatin1(c.proposed));
        }
        // Only membership is checked here, so the order of the buttons and any further ones do not
        // matter.
        EXPECT_TRUE(shown.buttons.contains(QString::fromUtf8(c.accept))) << shown.buttons.join(u',').toStdString();
        EXPECT_TRUE(shown.buttons.contains(QStringLiteral("Отмена"))) << shown.buttons.join(u',').toStdString();
    }
}

TEST_F(QtDialogsTest, MessageBoxButtonsSpeakRussian)
{
    ASSERT_NE(translator, nullptr);
    // Must be built after SetUp has installed the translator, since the standard buttons take
    // their texts when they are created.
    QMessageBox box(form);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok);
    EXPECT_EQ(Plain(box.button(QMessageBox::Yes)->text()), QStringLiteral("Да"));
    EXPECT_EQ(Plain(box.button(QMessageBox::No)->text()), QStringLiteral("Нет"));
    EXPECT_EQ(Plain(box.button(QMessageBox::Cancel)->text()), QStringLiteral("Отмена"));
}

} // namespace
