// The editor's Open and orv-tool take one road to the store: for the same file
// the editor's window and the tool's process hold the same frames (written out
// as the same ILDA bytes) and name the same losses, each in its own words.
#include "core/store.h"
#include "interchange/ilda_bytes.h"
#include "interchange/ilda_names.h"
#include "interchange/ilda_store.h"
#include "interchange/ilda_writer.h"
#include "support/app_fixture.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace {

// The numbers a text says after the pattern's one group, in order.
QList<int> Numbers(const QString& text, const QString& pattern)
{
    QList<int> numbers;
    QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext())
        numbers << it.next().captured(1).toInt();
    return numbers;
}

class EditorToolOpenTest : public AppFixture {
protected:
    // orv-tool's store as ILDA format 5 bytes, and what it said on stderr.
    QByteArray toolFrames(const QString& in, QString* said)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("no-settings")));
        process.setProcessEnvironment(env);
        const QString out = path(QStringLiteral("out.ild"));
        process.start(QStringLiteral(ORV_TOOL_PATH),
                      {QStringLiteral("convert"), in, out, QStringLiteral("--format"), QStringLiteral("5"),
                       QStringLiteral("--force")});
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0);
        *said = QString::fromUtf8(process.readAllStandardError());
        QFile file(out);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The editor's store after Open of in, as the tool writes it, and the box it showed.
    QByteArray editorFrames(const QString& in, QString* shown)
    {
        form->MarkShowSaved();
        dialogs.answerFile(in);
        find<TSpeedButton>(QStringLiteral("SpeedButtonLoadTape"))->click();
        *shown = dialogs.messages.isEmpty() ? QString() : dialogs.messages.last().text;
        return WriteIlda(StoreToIlda(Tape, TapeAttr, LastKadr, ShowIldaNames()), IldaFormat::True2D,
                         QByteArrayLiteral("out"));
    }
};

TEST_F(EditorToolOpenTest, GiveTheSameFramesAndTheSameLossesForTheSameFile)
{
    // A written file of 1002 frames whose frame 6 has 3000 points, and a
    // LaserBoy file with frames of several formats, one of them too long.
    QByteArray written;
    for (int k = 0; k < 1002; ++k) {
        std::vector<IldaRec> points(static_cast<size_t>(k == 5 ? 3000 : 3));
        for (size_t i = 0; i < points.size(); ++i)
            points[i] = {int16_t(int(i) * 9 - 13000), int16_t(k), 0, uint8_t(k), 200, 255};
        written += IldaFrameBytes(5, points, k, 1002);
    }
    written += IldaEndBytes(1002);
    const QString writtenPath = path(QStringLiteral("long.ild"));
    {
        QFile file(writtenPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(written);
    }
    QStringList files{writtenPath};
    if (QFile::exists(QStringLiteral("/usr/share/laserboy/ild/formatt.ild")))
        files << QStringLiteral("/usr/share/laserboy/ild/formatt.ild");
    for (const QString& in : files) {
        SCOPED_TRACE(in.toStdString());
        QString shown, said;
        const QByteArray editor = editorFrames(in, &shown);
        const QByteArray tool = toolFrames(in, &said);
        ASSERT_FALSE(tool.isEmpty()) << said.toStdString();
        EXPECT_EQ(editor, tool);
        // The frames past the 1000th and the reduced frames, as each says them.
        EXPECT_EQ(Numbers(shown, QStringLiteral("остальные (\\d+) пропущены")),
                  Numbers(said, QStringLiteral("больше 1000 кадров, (\\d+) кадров")));
        const QList<int> reduced = Numbers(shown, QStringLiteral("Кадров длиннее 2045 точек: (\\d+)"));
        EXPECT_EQ(reduced.value(0), int(said.count(QStringLiteral("потеря: кадр "))));
        EXPECT_GT(reduced.value(0), 0);
    }
}

} // namespace
