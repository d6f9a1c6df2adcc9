// The English guide tells all that the Russian one does: the same sections, the
// same pictures in the same places, tables of the same rows.
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

QString Guide(const char* language)
{
    QFile file(QStringLiteral(ORV_SOURCE_DIR "/share/guide/") + QLatin1String(language) + QStringLiteral("/guide.md"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << language;
    return QString::fromUtf8(file.readAll());
}

// What the two languages share: the level of each heading, each picture file,
// and each table row (as a row), in their order.
QStringList Skeleton(const QString& guide)
{
    QStringList skeleton;
    static const QRegularExpression picture(QStringLiteral("\\]\\((images/[^)]+)\\)"));
    for (const QString& line : guide.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('#')))
            skeleton << line.left(line.indexOf(QLatin1Char(' ')));
        else if (line.startsWith(QLatin1Char('|')))
            skeleton << QStringLiteral("row");
        for (auto m = picture.globalMatch(line); m.hasNext();)
            skeleton << m.next().captured(1);
    }
    return skeleton;
}

TEST(GuideLanguages, TheEnglishGuideHasEverySectionPictureAndTableRowOfTheRussianOne)
{
    const QString russian = Guide("ru");
    const QString english = Guide("en");
    EXPECT_EQ(Skeleton(english), Skeleton(russian));
    // Every list item and paragraph translated: about as many words (English
    // takes more words than Russian for the same text).
    const auto words = [](const QString& text) { return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size(); };
    EXPECT_GE(words(english), words(russian));
}

} // namespace
