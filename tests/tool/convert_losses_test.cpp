// orv-tool convert says on stderr every loss it made, one line each, and with
// --strict refuses any loss with exit status 1 and nothing written: through the
// real executable, on ILDA files and shows the test writes.
#include "core/show_file.h"
#include "core/store.h"
#include "interchange/ilda_bytes.h"
#include "state/lasting_state.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace {

// What one run of the tool left behind. The status stays -1 unless the process exited normally, so
// a crash cannot pass for the refusal's 1.
struct ConvertRun {
    int status = -1;
    QStringList errLines;
};

ConvertRun Convert(const QStringList& args)
{
    // An empty settings folder shared by all runs, so the settings of whoever runs the tests
    // cannot change the outcome.
    static QTemporaryDir noSettings;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The expected lines are Russian, so the language is fixed here instead of being taken from
    // the machine.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), noSettings.path());
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ORV_TOOL_PATH), QStringList{QStringLiteral("convert")} + args);
    EXPECT_TRUE(process.waitForFinished(60000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // Skipping empty parts drops the one after the final line break, so the lists compare line for
    // line.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            err.split(QLatin1Char('\n'), Qt::SkipEmptyParts)};
}

// Returns void because ASSERT_TRUE needs it; a failure leaves this helper but not the test calling
// it. The file closes as it goes out of scope, so the tool finds it complete.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// One blanked point, then lit ones. The colour number i % colours is spread over two bytes, so
// more than 256 colours stay distinct: with 300, a palette of 256 leaves out the 44 the palette
// case expects.
std::vector<IldaRec> Line(int points, int z = 0, int colours = 1)
{
    std::vector<IldaRec> out;
    // x starts over every 3000 points to stay within 16 bits: the furthest is -30000 + 20 * 2999 =
    // 29980.
    for (int i = 0; i < points; ++i)
        out.push_back({int16_t(-30000 + 20 * (i % 3000)), int16_t(i % 2 * 5), int16_t(z), uint8_t(i % colours),
                       uint8_t(i % colours / 256), 7, i == 0});
    return out;
}

// 2000 strokes of a blanked arrival and two lit points: 4000 ends do not fit.
std::vector<IldaRec> ManyStrokes()
{
    // Three points a stroke make 6000. The case expects 978 strokes dropped, so 1022 stay, and
    // their two ends each take 2044 of the 2045 points.
    std::vector<IldaRec> out;
    for (int i = 0; i < 2000; ++i) {
        const int16_t x = int16_t(-30000 + 30 * i), y = int16_t(-20000 + (i * 37) % 40000);
        out.push_back({x, y, 0, 0, 0, 0, true});
        out.push_back({int16_t(x + 5), y, 0, 255, 255, 255});
        out.push_back({int16_t(x + 10 + i % 100), y, 0, 255, 255, 255});
    }
    return out;
}

// An .alz show of one frame with a point past the picture's right edge (1.3 × 10^9).
QByteArray ShowPastTheEdge()
{
    // The frame is built in the shared store, so it is reset before, for a clean frame, and after,
    // once the bytes are taken.
    ResetLastingState();
    // 1,310,720,000 still fits in 32 bits. Both x values set here are multiples of 65536, the step
    // of an .alz file, so the same show can be written back to .alz without loss.
    Kadr(0)[0] = 20000 * 65536;
    Kadr(0)[2] = -65536;
    // The slot holds the index of the last point, so 1 means two points.
    Kadr(0)[LengSlot] = 1;
    const QByteArray bytes = EncodeShow(Tape, 0);
    ResetLastingState();
    return bytes;
}

} // namespace

struct LossCase {
    const char* name;
    // A function and not ready bytes: the input is made when the test runs, so ShowPastTheEdge
    // does not touch the shared store while the cases are being set up.
    QByteArray (*input)();
    const char* inputName;
    const char* outputName;
    QStringList options;
    QStringList losses; // the lines on stderr, in order
};

// GoogleTest finds this by the type of its argument and shows the case's name instead of a dump of
// its bytes. It has to stay in the same namespace as LossCase.
void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

// Each case gets a new folder, so an output file found there was written by that case.
class ConvertLosses : public ::testing::TestWithParam<LossCase> {
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_P(ConvertLosses, SaysEachLossAndStrictRefusesAnyWithNothingWritten)
{
    const LossCase& c = GetParam();
    WriteAll(path(c.inputName), c.input());
    const QStringList args = QStringList{path(c.inputName), path(c.outputName)} + c.options;

    QStringList said;
    for (const QString& loss : c.losses)
        said << QStringLiteral("orv-tool: ") + loss;

    // Strict goes first, while the folder holds no output. After the lenient run the file would
    // exist anyway and its absence could not be checked.
    const ConvertRun strict = Convert(args + QStringList{QStringLiteral("--strict")});
    // With nothing lost, strict must act as a plain conversion: status 0, silence and a written
    // file. The lenient run is then left out.
    if (c.losses.isEmpty()) {
        EXPECT_EQ(strict.status, 0) << strict.errLines.join('\n').toStdString();
        EXPECT_TRUE(strict.errLines.isEmpty()) << strict.errLines.join('\n').toStdString();
        EXPECT_TRUE(QFile::exists(path(c.outputName)));
        return;
    }
    EXPECT_EQ(strict.status, 1);
    EXPECT_FALSE(QFile::exists(path(c.outputName))) << "--strict writes nothing";
    // Strict still names each loss, in the same order, and adds the refusal as the last line.
    EXPECT_EQ(strict.errLines,
              said + QStringList{QStringLiteral("orv-tool: --strict: файл %1 не записан, потому что при переводе есть потери")
                                     .arg(path(c.outputName))});

    const ConvertRun lenient = Convert(args);
    EXPECT_EQ(lenient.status, 0);
    EXPECT_TRUE(QFile::exists(path(c.outputName)));
    EXPECT_EQ(lenient.errLines, said);
}

// No name generator is given, so the tests are numbered in this order and a new case put in the
// middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Files, ConvertLosses,
    ::testing::Values(
        LossCase{"IldaToIldaLosesNothing",
                 [] { return IldaFrameBytes(5, Line(300)) + IldaEndBytes(); }, "in.ild", "out.ild", {}, {}},
        LossCase{"FramesPast1000AReducedFrameAndZ",
                 [] {
                     QByteArray b;
                     // Frames count from 0 here and from 1 in the messages, so k == 1 is reported
                     // as frame 2. Both odd frames lie among the first 1000, which are read; 1000
                     // .. 1002 are the 3 left out.
                     for (int k = 0; k < 1003; ++k)
                         b += IldaFrameBytes(4, Line(k == 1 ? 3000 : 2, k == 5 ? 17 : 0), k, 1003);
                     return b + IldaEndBytes(1003);
                 },
                 "long.ild", "out.ild", {},
                 {QStringLiteral("потеря: в файле больше 1000 кадров, 3 кадров после 1000-го не прочитаны"),
                  QStringLiteral("потеря: кадр 2: 3000 точек сокращены до 2045"),
                  QStringLiteral("потеря: координата Z отброшена (шоу двумерное)")}},
        LossCase{"WholeStrokesDropped",
                 [] { return IldaFrameBytes(5, ManyStrokes()) + IldaEndBytes(); }, "strokes.ild", "out.ild", {},
                 {QStringLiteral("потеря: кадр 1: 6000 точек сокращены до 2045, не уместились и отброшены штрихов: 978")}},
        LossCase{"ColoursMovedToAPalette",
                 [] { return IldaFrameBytes(5, Line(600, 0, 300)) + IldaEndBytes(); }, "colours.ild", "out.ild",
                 {QStringLiteral("--format"), QStringLiteral("1")},
                 {QStringLiteral("потеря: цветов, которых нет в палитре файла: 44, они заменены ближайшими")}},
        LossCase{"PointsPastTheEdgeOfAShow", ShowPastTheEdge, "wide.alz", "out.ild", {},
                 {QStringLiteral("потеря: точек за краем картинки: 1, в файле ILDA они прижаты к краю")}},
        LossCase{"IldaToAlzLosesColoursAndFineCoordinates",
                 [] { return IldaFrameBytes(5, Line(300, 0, 2)) + IldaEndBytes(); }, "in.ild", "out.alz", {},
                 {QStringLiteral("внимание: цвета и гашение в файле .alz не сохраняются"),
                  QStringLiteral("потеря: файл хранит координаты с шагом 65 536 единиц, координаты 300 точек огрублены до него")}},
        LossCase{"AShowToAlzLosesNothing", ShowPastTheEdge, "wide.alz", "out.alz", {}, {}}));
