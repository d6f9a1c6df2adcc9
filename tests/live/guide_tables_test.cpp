// The guide's tables of the outside control, read against the code in both
// languages: every OSC address of the table is one the check takes (with the
// values the table gives), every request the check knows has its row, and the
// DMX fixture's table has one row per channel of the profile, named as the
// profile names it.
#include "live/dmx_fixture.h"
#include "live/osc_message_check.h"

#include <lo/lo.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

QString Chapter(const char* language, const char* name)
{
    QFile f(QStringLiteral(ORV_SOURCE_DIR "/share/guide/%1/%2").arg(QLatin1String(language), QLatin1String(name)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    return QString::fromUtf8(f.readAll());
}

// The first cell of each table row that is an OSC address: `/orv/...`.
QStringList OscAddresses(const QString& text)
{
    QStringList out;
    const QRegularExpression row(QStringLiteral("^\\| `(/orv/[^`]*)`"), QRegularExpression::MultilineOption);
    for (auto m = row.globalMatch(text); m.hasNext();)
        out << m.next().captured(1);
    return out;
}

// The address with its placeholders filled: page 2, pad 5, a bound control or a command.
QByteArray Filled(QString address)
{
    const QRegularExpression placeholder(QStringLiteral("<([^>]*)>"));
    int n = 0;
    for (auto m = placeholder.match(address); m.hasMatch(); m = placeholder.match(address)) {
        QString with;
        if (address.startsWith(QLatin1String("/orv/cue/")))
            with = n++ == 0 ? QStringLiteral("2") : QStringLiteral("5");
        else if (address.startsWith(QLatin1String("/orv/effect/")))
            with = QStringLiteral("beam.posX");
        else
            with = QStringLiteral("view.refresh");
        address.replace(m.capturedStart(), m.capturedLength(), with);
    }
    return address.toUtf8();
}

std::vector<OscRequest> Check(const QByteArray& path, const char* types, int value, int* bad)
{
    lo_message m = lo_message_new();
    if (types[0] == 'i')
        lo_message_add_int32(m, value);
    size_t size = 0;
    void* bytes = lo_message_serialise(m, path.constData(), nullptr, &size);
    std::vector<OscRequest> out = CheckOscDatagram(bytes, size, bad);
    free(bytes);
    lo_message_free(m);
    return out;
}

TEST(GuideTables, EveryOscAddressOfTheTableIsTakenAndEveryRequestHasItsRow)
{
    for (const char* language : {"ru", "en"}) {
        SCOPED_TRACE(language);
        const QStringList addresses = OscAddresses(Chapter(language, "cues.md"));
        ASSERT_GE(addresses.size(), 11);
        std::set<OscAction> documented;
        for (const QString& a : addresses) {
            const QByteArray path = Filled(a);
            // Each row's address with no value, or with the one value a row with a value takes.
            const bool needsValue = a.startsWith(QLatin1String("/orv/effect/")) || a == QLatin1String("/orv/output/master");
            int bad = 0;
            const std::vector<OscRequest> r = Check(path, needsValue ? "i" : "", 1, &bad);
            ASSERT_EQ(r.size(), 1u) << path.constData();
            EXPECT_EQ(bad, 0) << path.constData();
            documented.insert(r[0].action);
            if (r[0].action == OscAction::Fire || r[0].action == OscAction::Release) {
                EXPECT_EQ(r[0].page, 2) << path.constData();
                EXPECT_EQ(r[0].pad, 5) << path.constData();
            }
        }
        for (OscAction a : {OscAction::Fire, OscAction::Release, OscAction::Effect, OscAction::Command,
                            OscAction::Blackout, OscAction::Master, OscAction::Stop, OscAction::Arm,
                            OscAction::Subscribe, OscAction::Unsubscribe, OscAction::Ping})
            EXPECT_TRUE(documented.count(a)) << "no row for request " << int(a);
        // An address the table does not give is refused.
        int bad = 0;
        EXPECT_TRUE(Check("/orv/output/everything", "", 0, &bad).empty());
        EXPECT_EQ(bad, 1);
    }
}

TEST(GuideTables, TheFixturesTableHasARowForEachChannelNamedAsTheProfile)
{
    const auto& profile = DmxFixtureProfile();
    for (const char* language : {"ru", "en"}) {
        SCOPED_TRACE(language);
        const QString text = Chapter(language, "external-control.md");
        std::map<int, QString> rows; // channel offset -> its row's text
        const QRegularExpression row(QStringLiteral("^\\| (\\+\\d+(?:, \\+\\d+)*) \\| ([^|]*)\\|"),
                                     QRegularExpression::MultilineOption);
        for (auto m = row.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            for (const QString& offset : match.captured(1).split(QStringLiteral(", ")))
                rows[offset.mid(1).toInt()] = match.captured(2).trimmed();
        }
        ASSERT_EQ(rows.size(), profile.size());
        for (int k = 0; k < int(profile.size()); ++k) {
            ASSERT_TRUE(rows.count(k)) << "no row for +" << k;
            if (QLatin1String(language) != QLatin1String("ru"))
                continue;
            // "Движение: уровень X" is the row "Движение: уровень X, Y" too.
            QString name = QString::fromUtf8(profile[size_t(k)].name);
            if (name.endsWith(QLatin1String(" X")) || name.endsWith(QLatin1String(" Y")))
                name.chop(2);
            EXPECT_TRUE(rows[k].startsWith(name)) << "+" << k << ": " << rows[k].toStdString() << " / "
                                                  << name.toStdString();
        }
    }
}

} // namespace
