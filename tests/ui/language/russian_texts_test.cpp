// Under Russian every caption, hint, title and menu text of every window is
// byte for byte the one recorded from the program before its texts went
// through translation (russian_texts.txt beside this file).
#include "support/app_fixture.h"
#include "support/visible_texts.h"

#include <QAction>
#include <QFile>
#include <QTextStream>

namespace {

const QString GoldenPath = QStringLiteral(ORV_SOURCE_DIR "/tests/ui/language/russian_texts.txt");

class RussianTextsTest : public AppFixture {};

std::map<QString, QString> ReadGolden()
{
    // An unreadable file gives an empty table, which the test reports through its own check for an
    // empty golden.
    std::map<QString, QString> table;
    QFile file(GoldenPath);
    if (!file.open(QIODevice::ReadOnly))
        return table;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const qsizetype a = line.indexOf(QLatin1Char('\t'));
        const qsizetype b = a < 0 ? -1 : line.indexOf(QLatin1Char('\t'), a + 1);
        // The key runs up to the second tab and keeps the first: "w\tc\tText" has tabs at 1 and 3,
        // giving key "w\tc" and value "Text". Lines with fewer than two tabs, such as the empty
        // piece after the last newline, are skipped.
        if (b > 0)
            table[line.left(b)] = line.mid(b + 1);
    }
    return table;
}

TEST_F(RussianTextsTest, EveryWindowShowsTheRecordedTexts)
{
    form->findChild<QAction*>(QStringLiteral("itemHelp"))->trigger(); // the guide window exists once opened
    const std::map<QString, QString> now = VisibleTextTable(CollectVisibleTexts(form));
    // Checked before recording too, so a nearly empty collection can't become the new golden.
    ASSERT_GT(now.size(), 300u);

    const QByteArray record = qgetenv("ORV_RECORD_RUSSIAN_TEXTS");
    // Record mode writes the current texts to the named file and returns without comparing. The
    // map is sorted by key, so repeated recordings keep the same line order.
    if (!record.isEmpty()) {
        QFile out(QString::fromLocal8Bit(record));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        for (const auto& [key, text] : now)
            out.write((key + QLatin1Char('\t') + text + QLatin1Char('\n')).toUtf8());
        return;
    }
    const std::map<QString, QString> golden = ReadGolden();
    ASSERT_FALSE(golden.empty()) << GoldenPath.toStdString();
    for (const auto& [key, text] : golden) {
        const auto found = now.find(key);
        if (found == now.end())
            ADD_FAILURE() << "missing: " << key.toStdString() << " = " << text.toStdString();
        else
            EXPECT_EQ(found->second.toStdString(), text.toStdString()) << key.toStdString();
    }
    // The first loop can't see keys that exist only in the window, so this one looks from the
    // other side.
    for (const auto& [key, text] : now) {
        if (!golden.count(key))
            ADD_FAILURE() << "new text not recorded: " << key.toStdString() << " = " << text.toStdString();
    }
}

} // namespace
