// The English interface: no window, menu, hint or message box holds a Cyrillic
// letter, no caption is wider than its control, and the language comes from
// --lang, the Options window's choice or the locale.
#include "core/app_settings.h"
#include "core/language.h"
#include "support/app_fixture.h"
#include "support/visible_texts.h"
#include "ui/toolkit/controls.h"
#include "ui/windows/form_tools.h"
#include "ui/windows/guide_form.h"
#include "support/window_parts.h"

#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTextBrowser>

namespace {

// Starts the program with the English texts installed, walks through its windows, messages and
// dialogs, and looks for letters of the Cyrillic block or captions that do not fit. The message
// cases provoke each box on purpose and read what the fixture's dialogs recorded. The later tests
// turn to how the language is chosen: from the locale's name, from the stored option, and from the
// command line of the real editor, run as a separate process.
bool HasCyrillic(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF)
            return true;
    return false;
}

class EnglishTest : public AppFixture {
protected:
    // Installed before the fixture starts the program, so that the windows take their captions in
    // English as they are built.
    void beforeStart() override { InstallLanguage(QStringLiteral("en")); }
    // The windows are taken down first and the translation after them. It must not stay installed,
    // because other tests in this program expect Russian.
    void TearDown() override
    {
        AppFixture::TearDown();
        RemoveLanguage();
    }
    void trigger(const char* name) { form->findChild<QAction*>(QString::fromLatin1(name))->trigger(); }
    void click(const char* name) { find<TSpeedButton>(QString::fromLatin1(name))->click(); }
    // Makes a file with the given bytes in the test's folder and returns its path. The file is
    // closed when the function ends, so the bytes are on disk before a dialog hands the path on.
    QString write(const char* name, const QByteArray& bytes)
    {
        QFile file(path(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
};

TEST_F(EnglishTest, NoWindowMenuOrHintHoldsACyrillicLetter)
{
    trigger("itemHelp");
    click("SpeedButtonCucle"); // the status line and panels after a command
    const std::vector<VisibleText> texts = CollectVisibleTexts(form);
    // Guards the loop below: an empty or short collection would otherwise pass without having
    // checked much.
    ASSERT_GT(texts.size(), 300u);
    for (const VisibleText& t : texts)
        EXPECT_FALSE(HasCyrillic(t.text)) << t.key.toStdString() << " " << t.property.toStdString() << ": "
                                          << t.text.toStdString();
    EXPECT_EQ(find<QMenu>(QStringLiteral("MenuFile"))->title(), QStringLiteral("File"));
    // The leading space is part of the status text.
    EXPECT_EQ(find<QLabel>(QStringLiteral("StatusPanel6"))->text(), QStringLiteral(" Making a circle"));
}

TEST_F(EnglishTest, MessageBoxesAndFileDialogsAreEnglish)
{
    // Three kinds of input: an empty file that only has to exist, text that is no show, and an
    // effect file of three bytes, too short to load.
    const QString existing = write("existing.alz", QByteArray());
    const QString garbage = write("garbage.alz", QByteArray("not a show at all"));
    const QString shortEffect = write("short.fls", QByteArray(3, '\1'));
    // Each case sets up one situation that must bring at least one message box. The answers are
    // queued before the action, since the dialogs ask for them while it runs.
    const struct {
        const char* what;
        std::function<void()> run;
    } cases[] = {
        {"open a missing show", [&] { dialogs.answerFile(path(QStringLiteral("absent.alz"))); trigger("itemOpenTape"); }},
        {"open a file of another format", [&] { dialogs.answerFile(garbage); trigger("itemOpenTape"); }},
        {"save over an existing file", [&] { dialogs.answerFile(existing); dialogs.answerMessage(MessageButton::No); trigger("itemSaveAsTape"); }},
        {"new with unsaved changes", [&] { click("SpeedButtonCucle"); dialogs.answerMessage(MessageButton::Cancel); trigger("itemNewTape"); }},
        {"double click on the strip", [&] { form->PaintBoxCinemaDblClick(); }},
        {"load a short effect file", [&] { dialogs.answerFile(shortEffect); click("SpeedButtonLoadEffect"); }},
        {"save into a missing folder", [&] { dialogs.answerFile(path(QStringLiteral("no/such/folder/show.alz"))); trigger("itemSaveAsTape"); }},
        {"save colours to .alz", [&] {
             // The frame gets a red star while the current colour is then changed to blue, so the
             // colour in the frame differs from the one in force at the save.
             dialogs.answerColour(QColor(255, 0, 0));
             click("SpeedButtonFigureColour");
             click("SpeedButtonStars"); // a red star in the current frame
             click("SpeedButtonOffMade");
             dialogs.answerColour(QColor(0, 0, 255)); // blue from now on: the star would come back blue
             click("SpeedButtonFigureColour");
             dialogs.answerFile(path(QStringLiteral("coloured.alz")));
             dialogs.answerMessage(MessageButton::No);
             trigger("itemSaveAsTape");
         }},
        {"morph without a frame between", [&] {
             // From 999 to 1000 there is no whole number between, so the morph has no frame to
             // fill.
             find<TSpinEdit>(QStringLiteral("SpinEditCrossFinish"))->setValue(1000);
             find<TSpinEdit>(QStringLiteral("SpinEditCrossBegin"))->typeText(QStringLiteral("999"));
             click("SpeedButtonMorfingLinear");
         }},
        {"a recent file that is gone", [&] {
             // The show is saved first so that it enters the list of recent files as its first
             // item; only then is it deleted and chosen from the menu.
             const QString gone = path(QStringLiteral("gone.alz"));
             dialogs.answerFile(gone);
             form->SaveTapeAs();
             QFile::remove(gone);
             Part<QMenu>(form, "MenuRecentFiles")->findChild<QAction*>(QStringLiteral("itemRecentFile1"))->trigger();
         }},
        {"the recovery copy at start", [&] {
             // The copy exists, so it is offered, but its content is no show, so the Yes leads on
             // to reading a file that cannot be loaded.
             const QString copy = TBaseForm::RecoveryCopyPath();
             QFile file(copy);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("not a show");
             file.close();
             dialogs.answerMessage(MessageButton::Yes);
             form->OfferRecoveryCopy();
         }},
    };
    for (const auto& c : cases) {
        // The recorded messages pile up over all cases; starting from this count, each case
        // answers only for its own, and its name appears in the failure text.
        const qsizetype before = dialogs.messages.size();
        c.run();
        ASSERT_GT(dialogs.messages.size(), before) << c.what << ": no message box";
        for (qsizetype i = before; i < dialogs.messages.size(); ++i)
            EXPECT_FALSE(HasCyrillic(dialogs.messages[i].text)) << c.what << ": " << dialogs.messages[i].text.toStdString();
    }
    ASSERT_FALSE(dialogs.fileDialogs.isEmpty());
    for (const FileDialog& d : dialogs.fileDialogs)
        EXPECT_FALSE(HasCyrillic(QtFilter(d.filter))) << QtFilter(d.filter).toStdString();
    // The first recorded dialog belongs to the first case, opening a missing show, so this is the
    // full list offered when opening.
    EXPECT_EQ(QtFilter(dialogs.fileDialogs.first().filter),
              QStringLiteral("Shows and projects (*.alz *.ild *.orvproj);;All shows (*.alz *.ild);;Laser shows (*.alz);;"
                             "ILDA files (*.ild);;Show projects (*.orvproj);;All files (*)"));
}

// The save dialog's English filter names still choose the ILDA format they name.
TEST_F(EnglishTest, AnEnglishSaveFilterWritesItsIldaFormat)
{
    click("SpeedButtonCucle");
    const QString file = path(QStringLiteral("show.ild"));
    // The second argument is the filter picked in the dialog. The ending .ild alone does not say
    // which ILDA format is meant, so the English name must lead to it.
    dialogs.answerFile(file, QStringLiteral("ILDA, 3D, palette (*.ild)"));
    trigger("itemSaveAsTape");
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray header = written.read(8);
    ASSERT_EQ(header.size(), 8);
    EXPECT_EQ(header.left(4), QByteArray("ILDA"));
    // In an ILDA header the eighth byte, index 7, holds the format code.
    EXPECT_EQ(int(header[7]), 0) << "format 0: 3D with palette indices";
}

// The width a control's caption needs beside what it has: check boxes and
// radio buttons add their indicator, group boxes their frame.
int NeededWidth(QWidget* w, const QString& text)
{
    const int advance = w->fontMetrics().horizontalAdvance(text);
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        const bool check = qobject_cast<QCheckBox*>(w) != nullptr;
        // The style is asked for its own measures, which may differ between the two kinds. With a
        // text of 60, an indicator of 16 and a gap of 6 pixels the control needs 82.
        return advance + w->style()->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, nullptr, w)
               + w->style()->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
    }
    if (qobject_cast<QGroupBox*>(w))
        return advance + 8;
    return advance;
}

TEST_F(EnglishTest, NoCaptionIsWiderThanItsControl)
{
    // Both windows must be shown, since the check compares real widths and those are settled only
    // when the layouts have run.
    form->show();
    FormTools->show();
    // Every page shown once, so the layouts inside have placed their controls.
    for (QTabWidget* pages : form->findChildren<QTabWidget*>()) {
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            // Lets the pending layout events of this page run before the next one takes its place.
            QCoreApplication::processEvents();
        }
    }
    for (const VisibleText& t : CollectVisibleTexts(form)) {
        // The owner may be something other than a widget, such as a menu action; the cast then
        // gives null and the text is passed over. Hints and other properties are left out too, as
        // they take no room in the control.
        auto* w = qobject_cast<QWidget*>(t.owner);
        if (!w || !(t.property == QLatin1String("text") || t.property == QLatin1String("title")))
            continue;
        // A button counts only if it has no icon.
        const bool caption = qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)
                             || qobject_cast<QGroupBox*>(w)
                             || (qobject_cast<QAbstractButton*>(w) && static_cast<QAbstractButton*>(w)->icon().isNull());
        if (!caption || w->isWindow())
            continue;
        // A label that wraps its words may be narrower than its text on one line.
        if (auto* label = qobject_cast<QLabel*>(w); label && label->wordWrap())
            continue;
        if (w->parentWidget() && w->parentWidget()->inherits("QStatusBar"))
            continue; // the status panels grow with their text
        // Lines are measured one by one, because a caption of several lines needs only the width
        // of its longest.
        for (const QString& line : t.text.split(QLatin1Char('\n')))
            EXPECT_LE(NeededWidth(w, line), w->width()) << t.key.toStdString() << ": \"" << line.toStdString() << "\"";
        // Nor is the control cut off by the widget it sits in.
        if (QWidget* parent = w->parentWidget(); parent && !parent->inherits("QToolBar")) {
            // QRect::right() is the last pixel inside, left + width - 1. A control 40 wide at 60
            // ends at 99, which just fits a parent of 100.
            EXPECT_LE(w->geometry().right(), parent->width() - 1) << t.key.toStdString() << " leaves its parent";
        }
    }
}

TEST_F(EnglishTest, TheGuideOpensInEnglish)
{
    trigger("itemHelp");
    ASSERT_NE(GuideForm, nullptr);
    EXPECT_EQ(GuideForm->findChild<QTextBrowser*>(QStringLiteral("TextBrowserGuide"))->source(),
              QUrl(QStringLiteral("qrc:/guide/en/guide.md")));
}

TEST(LanguageChoice, LocaleNamesGiveTheirLanguage)
{
    // An empty name, C and POSIX count as no choice and give Russian, as do the Russian locales.
    // The other names listed give English, Ukrainian included.
    const struct {
        const char* locale;
        const char* language;
    } cases[] = {{"", "ru"},           {"C", "ru"},          {"C.UTF-8", "ru"}, {"POSIX", "ru"},
                 {"ru_RU.UTF-8", "ru"}, {"ru", "ru"},         {"en_US.UTF-8", "en"}, {"en_GB", "en"},
                 {"de_DE.UTF-8", "en"}, {"uk_UA.UTF-8", "en"}};
    for (const auto& c : cases)
        EXPECT_EQ(LanguageOfLocale(QString::fromLatin1(c.locale)), QString::fromLatin1(c.language)) << c.locale;
}

class LanguageChoiceTest : public AppFixture {};

TEST_F(LanguageChoiceTest, OptionsChoiceIsKeptAndTheCommandLineWins)
{
    auto* group = FormTools->findChild<TRadioGroup*>(QStringLiteral("RadioGroupLanguage"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->itemIndex(), 0); // as the system, on a first start
    EXPECT_TRUE(group->title().contains(QStringLiteral("со следующего запуска")));

    // Item 2 stores English, item 1 Russian, and item 0 stores nothing but removes the key, so the
    // system's locale decides again.
    group->item(2)->click();
    EXPECT_EQ(AppSettings().value(QLatin1String(LanguageSettingsKey)).toString(), QStringLiteral("en"));
    EXPECT_EQ(StartLanguage(QString()), QStringLiteral("en"));
    // An explicit language wins although English is stored at this point.
    EXPECT_EQ(StartLanguage(QStringLiteral("ru")), QStringLiteral("ru"));
    EXPECT_EQ(CurrentLanguage(), QStringLiteral("ru")); // from the next start only
    group->item(1)->click();
    EXPECT_EQ(StartLanguage(QString()), QStringLiteral("ru"));
    group->item(0)->click();
    EXPECT_FALSE(AppSettings().contains(QLatin1String(LanguageSettingsKey)));

    EXPECT_EQ(LanguageFromOption(QStringLiteral("EN")), QStringLiteral("en"));
    // A language the program does not have gives an empty string, while the letter case of a known
    // one does not matter.
    EXPECT_EQ(LanguageFromOption(QStringLiteral("de")), QString());
}

// The real editor: --lang answers in its language before any window exists.
struct EditorRun {
    int code;
    QString out;
    QString err;
};
// Runs the built editor to its end and returns its exit code and both outputs. LC_ALL overrides
// the other locale variables, so the machine's own language cannot affect the result, and the
// offscreen platform lets it run without a display.
EditorRun RunEditor(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ORV_EDITOR_PATH), args);
    p.waitForFinished(20000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

TEST(EditorCommandLine, LangChoosesTheLanguageOfTheHelpAndIsChecked)
{
    // The locale here is C, which by itself means Russian, so the English help can come only from
    // the option.
    const EditorRun english = RunEditor({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--help")});
    EXPECT_EQ(english.code, 0);
    EXPECT_TRUE(english.out.contains(QStringLiteral("editor and player for laser shows"))) << english.out.toStdString();
    EXPECT_FALSE(HasCyrillic(english.out)) << english.out.toStdString();

    // The value is joined with an equals sign here and given as a separate argument above; both
    // spellings must work.
    const EditorRun russian = RunEditor({QStringLiteral("--lang=ru"), QStringLiteral("--help")});
    EXPECT_TRUE(russian.out.contains(QStringLiteral("редактор и проигрыватель лазерных шоу"))) << russian.out.toStdString();

    const EditorRun plain = RunEditor({QStringLiteral("--help")}); // the C locale keeps Russian
    EXPECT_TRUE(plain.out.contains(QStringLiteral("редактор и проигрыватель лазерных шоу")));

    const EditorRun wrong = RunEditor({QStringLiteral("--lang"), QStringLiteral("de"), QStringLiteral("--help")});
    // The wrong language is reported even though help was asked for as well. The message is in
    // Russian because no valid choice replaced the default.
    EXPECT_EQ(wrong.code, 2);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("--lang принимает ru или en"))) << wrong.err.toStdString();
}

} // namespace
