// orv-tool through the real executable in a temporary folder: each subcommand
// on good and refused files, with its exit status, its message and its output.
#include "core/figure_file.h"
#include "interchange/ilda_writer.h"
#include "core/show_file.h"
#include "core/store.h"
#include "interchange/ilda_reader.h"
#include "state/lasting_state.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct ToolRun {
    int status = -1;
    QString out;
    QString err;
};

// The tool in a language's locale, without the user's kept language choice.
ToolRun Tool(const QStringList& args, const QString& locale = QStringLiteral("C.UTF-8"))
{
    static QTemporaryDir noSettings;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), locale);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), noSettings.path());
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ORV_TOOL_PATH), args);
    EXPECT_TRUE(process.waitForFinished(60000)) << args.join(' ').toStdString();
    return ToolRun{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
               QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Half way from the centre to the picture's edge, and a whole number of the
// show file's 65536-unit steps.
constexpr int32_t Unit = 7630 * 65536;

// The greenest pixel at p or next to it (a line at a pixel edge lights both).
int GreenNear(const QImage& image, QPoint p)
{
    int green = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            green = std::max(green, qGreen(image.pixel(p + QPoint(dx, dy))));
    return green;
}

class ToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ResetLastingState();
    }
    void TearDown() override { ResetLastingState(); }
    QString path(const QString& name) const { return dir.filePath(name); }

    // Frame 0: a square of 5 points (back to its start); frame 1: 2 points;
    // frame 2: 3 points. Settings slot 132 (the frame interval) is 7.
    QString MakeShow(const QString& name)
    {
        const int32_t square[5][2] = {{-Unit, -Unit}, {Unit, -Unit}, {Unit, Unit}, {-Unit, Unit}, {-Unit, -Unit}};
        for (int j = 0; j < 5; ++j) {
            Kadr(0)[2 * j] = square[j][0];
            Kadr(0)[2 * j + 1] = square[j][1];
        }
        Kadr(0)[LengSlot] = 4;
        Kadr(1)[0] = -2 * Unit;
        Kadr(1)[2] = 2 * Unit - 65536;
        Kadr(1)[LengSlot] = 1;
        Kadr(2)[5] = 3 * 65536;
        Kadr(2)[LengSlot] = 2;
        SettingsBlock[132] = 7;
        WriteAll(path(name), EncodeShow(Tape, 2));
        return path(name);
    }

    QTemporaryDir dir;
};

TEST_F(ToolTest, InfoTellsFramesPointsBoundsAndColoursAsTextAndJson)
{
    const QString show = MakeShow(QStringLiteral("show.alz"));
    const ToolRun text = Tool({QStringLiteral("info"), show});
    EXPECT_EQ(text.status, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.contains(QStringLiteral("кадров: 3")));
    EXPECT_TRUE(text.out.contains(QStringLiteral("точек в кадре: от 2 до 5, всего 10")));

    const ToolRun json = Tool({QStringLiteral("info"), QStringLiteral("--json"), show});
    ASSERT_EQ(json.status, 0);
    const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8()).array().at(0).toObject();
    EXPECT_EQ(o[QStringLiteral("format")].toString(), QStringLiteral("alz"));
    EXPECT_EQ(o[QStringLiteral("frames")].toInt(), 3);
    EXPECT_EQ(o[QStringLiteral("points")][QStringLiteral("total")].toInt(), 10);
    EXPECT_EQ(o[QStringLiteral("x")][QStringLiteral("min")].toDouble(), -2.0 * Unit);
    EXPECT_EQ(o[QStringLiteral("x")][QStringLiteral("max")].toDouble(), 2.0 * Unit - 65536);
    EXPECT_EQ(o[QStringLiteral("y")][QStringLiteral("max")].toDouble(), double(Unit));
    EXPECT_EQ(o[QStringLiteral("colours")].toInt(), 1);
    EXPECT_EQ(o[QStringLiteral("blanked")].toInt(), 0);
}

TEST_F(ToolTest, RefusedInputsAndUsageErrorsHaveTheirStatusAndNameTheFile)
{
    WriteAll(path(QStringLiteral("short.alz")), QByteArray(100, '\0'));
    WriteAll(path(QStringLiteral("bad.ilz")), QByteArray(10, '\0'));
    const QString good = MakeShow(QStringLiteral("good.alz"));
    struct Case {
        QStringList args;
        int status;
        QString inMessage;
    };
    const std::vector<Case> cases = {
        {{QStringLiteral("info"), path(QStringLiteral("short.alz"))}, 1, QStringLiteral("short.alz")},
        {{QStringLiteral("info"), path(QStringLiteral("missing.alz"))}, 1, QStringLiteral("missing.alz")},
        {{QStringLiteral("info"), path(QStringLiteral("bad.ilz"))}, 1, QStringLiteral("bad.ilz")},
        {{QStringLiteral("info"), path(QStringLiteral("show.txt"))}, 1, QStringLiteral("show.txt")},
        {{QStringLiteral("render"), path(QStringLiteral("short.alz")), path(QStringLiteral("a.png"))}, 1, QStringLiteral("short.alz")},
        {{QStringLiteral("convert"), good, path(QStringLiteral("one.ilz")), QStringLiteral("--frame"), QStringLiteral("9")}, 1, QStringLiteral("good.alz")},
        {{}, 2, QString()},
        {{QStringLiteral("paint")}, 2, QStringLiteral("paint")},
        {{QStringLiteral("info"), QStringLiteral("--colour"), good}, 2, QStringLiteral("colour")},
        {{QStringLiteral("convert"), good}, 2, QString()},
        {{QStringLiteral("convert"), good, path(QStringLiteral("x.alz")), QStringLiteral("--format"), QStringLiteral("3")}, 2, QStringLiteral("--format")},
        {{QStringLiteral("render"), good, path(QStringLiteral("x.bmp"))}, 2, QStringLiteral("x.bmp")},
        {{QStringLiteral("render"), good, path(QStringLiteral("x.png")), QStringLiteral("--size"), QStringLiteral("0")}, 2, QStringLiteral("--size")},
        {{QStringLiteral("render"), good, path(QStringLiteral("x.gif")), QStringLiteral("--all")}, 2, QStringLiteral("--all")},
    };
    for (const Case& c : cases) {
        const ToolRun run = Tool(c.args);
        EXPECT_EQ(run.status, c.status) << c.args.join(' ').toStdString() << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.inMessage)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << c.args.join(' ').toStdString();
    }
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("one.ilz"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("a.png"))));
}

TEST_F(ToolTest, ConvertWritesTheSameBytesAsTheEditorAndOverwritesOnlyWithForce)
{
    const QString show = MakeShow(QStringLiteral("show.alz"));
    const QByteArray frame2 = EncodeFigure(Kadr(1));
    const QString figure = path(QStringLiteral("frame.ilz"));
    ASSERT_EQ(Tool({QStringLiteral("convert"), show, figure, QStringLiteral("--frame"), QStringLiteral("2")}).status, 0);
    EXPECT_EQ(ReadAll(figure), frame2);

    // The show goes out again byte for byte.
    const QString copy = path(QStringLiteral("copy.alz"));
    ASSERT_EQ(Tool({QStringLiteral("convert"), show, copy}).status, 0);
    EXPECT_EQ(ReadAll(copy), ReadAll(show));

    // An existing output stays as it is without --force.
    WriteAll(figure, "keep");
    const ToolRun refused = Tool({QStringLiteral("convert"), show, figure});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("frame.ilz")));
    EXPECT_EQ(ReadAll(figure), QByteArray("keep"));
    ASSERT_EQ(Tool({QStringLiteral("convert"), show, figure, QStringLiteral("--force")}).status, 0);
    EXPECT_EQ(ReadAll(figure), EncodeFigure(Kadr(0)));
}

// The square of frame 0 at 200 px: its sides are lit in the start green, its
// inside and the ground are black.
TEST_F(ToolTest, RenderDrawsTheFrameAsTheSimulatorDoes)
{
    const QString show = MakeShow(QStringLiteral("show.alz"));
    const QString png = path(QStringLiteral("square.png"));
    const ToolRun run = Tool({QStringLiteral("render"), show, png, QStringLiteral("--size"), QStringLiteral("200")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QImage image(png);
    ASSERT_EQ(image.size(), QSize(200, 200));
    // Points at ±Unit lie at 50 and 150 px.
    for (const QPoint p : {QPoint(100, 50), QPoint(150, 100), QPoint(100, 150), QPoint(50, 100)})
        EXPECT_GT(GreenNear(image, p), 100) << p.x() << "," << p.y();
    for (const QPoint p : {QPoint(100, 100), QPoint(10, 10), QPoint(190, 100)})
        EXPECT_EQ(image.pixel(p), qRgb(0, 0, 0)) << p.x() << "," << p.y();

    const QString svg = path(QStringLiteral("square.svg"));
    ASSERT_EQ(Tool({QStringLiteral("render"), show, svg}).status, 0);
    EXPECT_TRUE(ReadAll(svg).contains("<svg"));

    // --all: a file per frame, numbered as the user counts frames.
    ASSERT_EQ(Tool({QStringLiteral("render"), show, path(QStringLiteral("f.png")), QStringLiteral("--all"),
                    QStringLiteral("--size"), QStringLiteral("64")}).status, 0);
    for (const char* name : {"f-0001.png", "f-0002.png", "f-0003.png"})
        EXPECT_EQ(QImage(path(QString::fromLatin1(name))).size(), QSize(64, 64)) << name;
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("f-0004.png"))));
}

// An ILDA square whose third point is blanked: the side that leads to it stays
// dark, the other three are lit in their points' colours.
TEST_F(ToolTest, RenderLeavesAMoveToABlankedPointDark)
{
    IldaFrame frame;
    frame.format = IldaFormat::True2D;
    const int16_t u = 16384; // half way from the centre to ILDA's edge, 32767
    frame.points = {IldaPoint{-u, -u, 0, 255, 0, 0, false}, IldaPoint{u, -u, 0, 255, 0, 0, false},
                    IldaPoint{u, u, 0, 0, 0, 255, true}, IldaPoint{-u, u, 0, 0, 0, 255, false}};
    const QString ild = path(QStringLiteral("square.ild"));
    WriteAll(ild, WriteIlda({frame}, IldaFormat::True2D, QStringLiteral("square")));
    const QString png = path(QStringLiteral("square.png"));
    const ToolRun run = Tool({QStringLiteral("render"), ild, png, QStringLiteral("--size"), QStringLiteral("200")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QImage image(png);
    // ILDA's Y points up, the picture's down: ILDA y = -u is the bottom side (y 150).
    const auto near = [&](QPoint p, int (*channel)(QRgb)) {
        int best = 0;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                best = std::max(best, channel(image.pixel(p + QPoint(dx, dy))));
        return best;
    };
    EXPECT_GT(near(QPoint(100, 150), qRed), 100);  // bottom: to point 1, red
    EXPECT_GT(near(QPoint(100, 50), qBlue), 100);  // top: to point 3, blue
    EXPECT_GT(near(QPoint(50, 100), qRed), 100);   // left: closing the loop to point 0, red
    EXPECT_EQ(near(QPoint(150, 100), qRed) + near(QPoint(150, 100), qGreen) + near(QPoint(150, 100), qBlue), 0)
        << "the move to the blanked point is drawn";
}

struct GifFacts {
    int frames = 0;
    int delayCs = -1;
};

GifFacts ReadGif(const QString& file)
{
    GifFacts facts;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(QFile::encodeName(file).constData(), &error);
    if (!gif || DGifSlurp(gif) != GIF_OK)
        return facts;
    facts.frames = gif->ImageCount;
    GraphicsControlBlock control;
    if (gif->ImageCount > 0 && DGifSavedExtensionToGCB(gif, 0, &control) == GIF_OK)
        facts.delayCs = control.DelayTime;
    DGifCloseFile(gif, &error);
    return facts;
}

TEST_F(ToolTest, GifHoldsEveryFrameAtTheShowsIntervalOrTheAskedRate)
{
    const QString show = MakeShow(QStringLiteral("show.alz"));
    const QString gif = path(QStringLiteral("show.gif"));
    ASSERT_EQ(Tool({QStringLiteral("render"), show, gif, QStringLiteral("--size"), QStringLiteral("64")}).status, 0);
    GifFacts facts = ReadGif(gif);
    EXPECT_EQ(facts.frames, 3);
    EXPECT_EQ(facts.delayCs, 7);
    ASSERT_EQ(Tool({QStringLiteral("render"), show, gif, QStringLiteral("--fps"), QStringLiteral("25"),
                    QStringLiteral("--size"), QStringLiteral("64"), QStringLiteral("--force")}).status, 0);
    facts = ReadGif(gif);
    EXPECT_EQ(facts.frames, 3);
    EXPECT_EQ(facts.delayCs, 4);
    // Qt's own reader sees the lit side in the first picture.
    const QImage first(gif);
    ASSERT_FALSE(first.isNull());
    EXPECT_GT(GreenNear(first, QPoint(32, 16)), 200);
}

TEST(ToolLanguage, AnEnglishLocaleGetsEnglishHelpAndErrorsAndCKeepsRussian)
{
    const ToolRun help = Tool({QStringLiteral("--help")}, QStringLiteral("en_US.UTF-8"));
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: orv-tool COMMAND [OPTIONS]"))) << help.out.toStdString();
    for (const QChar c : help.out)
        ASSERT_FALSE(c.unicode() >= 0x0400 && c.unicode() <= 0x04FF) << help.out.toStdString();

    const ToolRun wrong = Tool({QStringLiteral("frobnicate")}, QStringLiteral("de_DE.UTF-8"));
    EXPECT_EQ(wrong.status, 2);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("orv-tool: unknown command frobnicate"))) << wrong.err.toStdString();
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("Help: orv-tool --help")));

    const ToolRun russian = Tool({QStringLiteral("frobnicate")}, QStringLiteral("ru_RU.UTF-8"));
    EXPECT_TRUE(russian.err.contains(QStringLiteral("orv-tool: неизвестная команда frobnicate"))) << russian.err.toStdString();
    EXPECT_TRUE(Tool({QStringLiteral("--help")}).out.startsWith(QStringLiteral("Использование: orv-tool")));
}

} // namespace

// ILDA through the tool: convert writes what the editor's reader reads back,
// and info names the format and every quirk the reader tolerated.
TEST_F(ToolTest, ConvertsToIldaAndTellsTheQuirksOfAnIldaFile)
{
    const QString show = MakeShow(QStringLiteral("show.alz"));
    const QString ild = path(QStringLiteral("show.ild"));
    ASSERT_EQ(Tool({QStringLiteral("convert"), show, ild, QStringLiteral("--format"), QStringLiteral("1")}).status, 0);
    IldaFile file;
    ASSERT_EQ(ReadIlda(ReadAll(ild), &file), IldaRead::Loaded);
    ASSERT_EQ(file.frames.size(), 3u);
    EXPECT_EQ(file.frames[0].format, IldaFormat::Indexed2D);
    ASSERT_EQ(file.frames[0].points.size(), 5u);
    EXPECT_EQ(file.frames[0].points[1].x, 16385); // ILDA's 32767 is the picture's edge, 10^9
    EXPECT_EQ(file.frames[0].points[1].y, 16385); // Y turned: the show's -Unit is up

    // The same file without its end header, a frame numbered from 1 and back to .alz.
    QByteArray quirky = ReadAll(ild).chopped(32);
    quirky[27] = 1;
    WriteAll(path(QStringLiteral("quirky.ild")), quirky);
    const ToolRun info = Tool({QStringLiteral("info"), QStringLiteral("--json"), path(QStringLiteral("quirky.ild"))});
    ASSERT_EQ(info.status, 0) << info.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(info.out.toUtf8()).array().at(0).toObject();
    EXPECT_EQ(o[QStringLiteral("format")].toString(), QStringLiteral("ILDA, формат 1"));
    EXPECT_EQ(o[QStringLiteral("frames")].toInt(), 3);
    const QString quirks = o[QStringLiteral("quirks")].toVariant().toStringList().join(QLatin1Char('|'));
    EXPECT_TRUE(quirks.contains(QStringLiteral("no-end-header"))) << quirks.toStdString();
    EXPECT_TRUE(quirks.contains(QStringLiteral("frame-numbers-from-one"))) << quirks.toStdString();

    const QString back = path(QStringLiteral("back.alz"));
    ASSERT_EQ(Tool({QStringLiteral("convert"), ild, back}).status, 0);
    std::vector<int32_t> a(TapeSlotCount), b(TapeSlotCount);
    int32_t lastA = 0, lastB = 0;
    ASSERT_EQ(DecodeShow(ReadAll(show), a.data(), &lastA), ShowDecode::Loaded);
    ASSERT_EQ(DecodeShow(ReadAll(back), b.data(), &lastB), ShowDecode::Loaded);
    ASSERT_EQ(lastB, lastA);
    for (int k = 0; k <= lastA; ++k) {
        ASSERT_EQ(b[KadrBase(k) + LengSlot], a[KadrBase(k) + LengSlot]);
        // Within one step of the .alz file (ILDA's steps are finer), at the
        // picture's edge where a point lay past it.
        for (int s = 0; s <= 2 * a[KadrBase(k) + LengSlot] + 1; ++s)
            EXPECT_LE(std::abs(int64_t(b[KadrBase(k) + s]) - std::clamp(a[KadrBase(k) + s], -1000000000, 1000000000)), 65536)
                << k << " " << s;
    }
}
