// The user guide: opened from the "?" button and from Справка → Справка, a
// window beside the main window that shows the bundled guide with its pictures.
#include "support/app_fixture.h"
#include "ui/windows/guide_form.h"
#include "support/window_parts.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QWindow>

#include <functional>

namespace {

using GuideTest = AppFixture;

// Collects the names links can jump to. They sit on the character formats of text fragments, and
// one fragment may carry several, so every fragment of each block is visited.
QSet<QString> AnchorNames(const QTextDocument* doc)
{
    QSet<QString> names;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            for (const QString& name : it.fragment().charFormat().anchorNames())
                names.insert(name);
    return names;
}

TEST_F(GuideTest, OpensFromTheButtonAndTheMenuItemAsOneWindowAboveTheMainWindow)
{
    const std::function<void(TBaseForm*)> ways[] = {
        [](TBaseForm* f) { Part<TSpeedButton>(f, "SpeedButtonColor")->click(); },
        [](TBaseForm* f) { f->action(QStringLiteral("itemHelp"))->trigger(); },
    };
    // Showing the main window gives it the native handle that the guide's transient parent is
    // compared with below.
    form->show();
    EXPECT_EQ(GuideForm, nullptr); // made on first use only
    TGuideForm* first = nullptr;
    for (const auto& open : ways) {
        open(form);
        ASSERT_NE(GuideForm, nullptr);
        // The first pass stores the window; the second must find the same object, so closing may
        // only hide it.
        if (!first)
            first = GuideForm;
        EXPECT_EQ(GuideForm, first);
        EXPECT_TRUE(GuideForm->isVisible());
        EXPECT_FALSE(GuideForm->isModal());
        EXPECT_EQ(GuideForm->windowTitle(), QStringLiteral("Справка"));
        // The transient parent is what tells the window system to keep the guide above the main
        // window.
        EXPECT_EQ(GuideForm->windowHandle()->transientParent(), form->windowHandle());
        EXPECT_TRUE(form->isEnabled()); // the main window keeps working beside it
        GuideForm->close();
        EXPECT_FALSE(GuideForm->isVisible());
    }
    EXPECT_TRUE(dialogs.modals.isEmpty());
    EXPECT_EQ(form->action(QStringLiteral("itemHelp"))->shortcut(), QKeySequence(QKeySequence::HelpContents));
}

TEST_F(GuideTest, ShowsTheGuideWithEveryPictureAndEverySectionLinkResolves)
{
    Part<TSpeedButton>(form, "SpeedButtonColor")->click();
    ASSERT_NE(GuideForm, nullptr);
    auto* browser = GuideForm->findChild<QTextBrowser*>(QStringLiteral("TextBrowserGuide"));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->source(), QUrl(QStringLiteral("qrc:/guide/ru/guide.md")));
    QTextDocument* doc = browser->document();
    const QString text = doc->toPlainText();
    // The last entry is a word stem, so it matches whatever ending the guide uses.
    for (const char* topic : {"Фигуры", "Лента", "Морфинг", "PLAY", "Вращение", "Сохранить", "жёстк"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(topic), Qt::CaseInsensitive)) << topic;

    int pictures = 0;
    QStringList links;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat()) {
                const QString name = f.toImageFormat().name();
                // The resource may be held as a QImage or a QPixmap; value() gives a null one for
                // a type that doesn't fit, so a picture is missing only if both are null.
                const QVariant image = doc->resource(QTextDocument::ImageResource, QUrl(name));
                EXPECT_FALSE(image.value<QImage>().isNull() && image.value<QPixmap>().isNull()) << name.toStdString();
                ++pictures;
            }
            // Only links within the guide start with #. The sign is cut off because anchor names
            // lack it: "#лента" is looked up as "лента".
            if (f.isAnchor() && f.anchorHref().startsWith(QLatin1Char('#')))
                links << f.anchorHref().mid(1);
        }
    }
    EXPECT_GE(pictures, 8);
    // Without a link the loop below would check nothing and still pass.
    ASSERT_FALSE(links.isEmpty());
    const QSet<QString> anchors = AnchorNames(doc);
    for (const QString& link : links)
        EXPECT_TRUE(anchors.contains(link)) << "no section for #" << link.toStdString();
}

// Headings are trimmed and lower-cased, punctuation is dropped and spaces become hyphens. "Шаг 1:
// фигура" loses its colon and gives "шаг-1-фигура"; a link in the guide has to spell the anchor
// the same way.
TEST(GuideAnchors, NamedAsTheWebNamesThem)
{
    const struct {
        const char* heading;
        const char* anchor;
    } cases[] = {
        {"Кадры и лента", "кадры-и-лента"},
        {"Сохранение, открытие и файлы", "сохранение-открытие-и-файлы"},
        {"Шаг 1: фигура", "шаг-1-фигура"},
        {"  Эффекты «вживую»  ", "эффекты-вживую"},
        {"PLAY и скорость", "play-и-скорость"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HeadingAnchor(QString::fromUtf8(c.heading)), QString::fromUtf8(c.anchor)) << c.heading;
}

TEST(GuideSource, EachLanguageFallsBackToTheRussianGuide)
{
    EXPECT_EQ(TGuideForm::GuideSource(QStringLiteral("ru")), QUrl(QStringLiteral("qrc:/guide/ru/guide.md")));
    // "xx" plays a language without a guide of its own and must get the very address that "ru"
    // gets.
    EXPECT_EQ(TGuideForm::GuideSource(QStringLiteral("xx")), QUrl(QStringLiteral("qrc:/guide/ru/guide.md")));
    // QFile takes the ":/" form of a resource path and QUrl the "qrc:/" form; both name the same
    // bundled file, so this proves that the fallback exists.
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/guide/ru/guide.md")));
}

} // namespace
