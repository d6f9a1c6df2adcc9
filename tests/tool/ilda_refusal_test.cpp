// orv-tool on ILDA files it refuses, through the real executable: the message
// names the file and says why and where; a huge file that is no ILDA file is
// refused from its first bytes.
#include "interchange/ilda_bytes.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

struct InfoRun {
    int status = -1;
    QString err;
};

InfoRun ToolInfo(const QString& file)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ORV_TOOL_PATH), {QStringLiteral("info"), file});
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

TEST(ToolIldaRefusal, NamesTheFileAndSaysWhyAndWhere)
{
    QTemporaryDir dir;
    const std::vector<IldaRec> frame{{1, 2, 0, 255, 0, 0}, {3, 4, 0, 0, 255, 0}};
    const struct {
        const char* name;
        QByteArray bytes;
        qint64 size; // the file made this long by a hole; 0: as written
        const char* reason;
    } cases[] = {
        {"zeros.ild", QByteArray(32, '\0'), qint64(4) << 30, "в байте 0 нет подписи «ILDA», с которой начинается файл ILDA"},
        {"cut.ild", IldaFrameBytes(5, frame).left(40), 0, "раздел 1 в байте 0 (формат 5): 2 записей требуют 48 байт, осталось 40"},
        {"palette.ild", IldaPaletteBytes({{{1, 2, 3}}, {{4, 5, 6}}}) + IldaEndBytes(), 0,
         "в файле нет ни одного кадра (разделов: 2, до байта 38)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        if (c.size > 0)
            ASSERT_EQ(::truncate(QFile::encodeName(file).constData(), c.size), 0);
        const InfoRun run = ToolInfo(file);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.contains(QStringLiteral("Файл %1 имеет другой формат: %2").arg(file, QString::fromUtf8(c.reason))))
            << run.err.toStdString();
    }
}
