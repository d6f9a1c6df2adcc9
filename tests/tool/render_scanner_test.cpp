// orv-tool render --scanner through the real executable: the ILDA test
// pattern (written by orv-tool test-pattern) drawn as the scanners draw it.
// As the point rate rises the blue circle shrinks and the green square's
// corners round more, step by step; quicker scanners hold the circle out; the
// optimiser's dwell keeps corners sharp; a GIF holds the same picture; wrong
// options are refused.
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

int Tool(const QStringList& args, QString* err = nullptr)
{
    static QTemporaryDir noSettings;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), noSettings.path());
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ORV_TOOL_PATH), args);
    EXPECT_TRUE(process.waitForFinished(60000)) << args.join(' ').toStdString();
    if (err)
        *err = QString::fromUtf8(process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

constexpr int Side = 512;
constexpr double Square = 15000; // the pattern's square, half side, device units
constexpr double Circle = 16500; // its circle's radius

struct Drawn {
    double radius = 0;       // the blue circle's light-weighted mean radius, device units
    double cornerGap = 1e9;  // how near bright green comes to the square's corners
};

Drawn Measure(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const double unit = 65536.0 / image.width(); // device units a pixel
    const double c = image.width() / 2.0;
    Drawn d;
    double weight = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            const double dx = (x + 0.5 - c) * unit, dy = (c - y - 0.5) * unit;
            if (p.blue() > 40 && p.red() * 2 < p.blue() && p.green() * 2 < p.blue() && std::hypot(dx, dy) < 20000) {
                d.radius += std::hypot(dx, dy) * p.blue();
                weight += p.blue();
            }
            if (p.green() > 60 && p.red() * 2 < p.green() && p.blue() * 2 < p.green())
                for (const double sx : {-Square, Square})
                    for (const double sy : {-Square, Square})
                        d.cornerGap = std::min(d.cornerGap, std::hypot(dx - sx, dy - sy));
        }
    d.radius = weight > 0 ? d.radius / weight : 0;
    return d;
}

class RenderScannerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(Tool({QStringLiteral("test-pattern"), pattern}), 0);
    }
    Drawn draw(const QStringList& options)
    {
        const QString png = dir.filePath(QStringLiteral("out.png"));
        QString err;
        EXPECT_EQ(Tool(QStringList{QStringLiteral("render"), pattern, png, QStringLiteral("--force"),
                                   QStringLiteral("--size"), QString::number(Side), QStringLiteral("--scanner")}
                           + options,
                       &err),
                  0)
            << err.toStdString();
        const QImage image(png);
        EXPECT_EQ(image.size(), QSize(Side, Side));
        return Measure(image);
    }

    QTemporaryDir dir;
    QString pattern = dir.filePath(QStringLiteral("pattern.ild"));
};

TEST_F(RenderScannerTest, AFasterRateShrinksTheCircleAndRoundsTheCorners)
{
    // Played as it is, as the laser output plays the pattern.
    Drawn last{1e9, -1};
    for (const int rate : {12000, 20000, 30000, 45000}) {
        const Drawn d = draw({QStringLiteral("--as-is"), QStringLiteral("--rate"), QString::number(rate)});
        SCOPED_TRACE(rate);
        EXPECT_GT(d.radius, 0);
        EXPECT_LT(d.radius, last.radius) << "the circle shrinks";
        EXPECT_GT(d.cornerGap, last.cornerGap) << "the corners round more";
        EXPECT_LT(d.radius, Circle + 300) << "never drawn outside its points";
        if (rate == 12000)
            EXPECT_GT(d.radius, Square + 600) << "outside the square at 12 K";
        if (rate == 30000)
            EXPECT_NEAR(d.radius, Square, 600) << "the tuned scanners meet the square at 30 K";
        last = d;
    }
    const Drawn fast = draw({QStringLiteral("--as-is"), QStringLiteral("--rate"), QStringLiteral("30000")});
    // Quicker scanners (a shorter settling time) hold the circle out and the corners sharper at 30 K.
    const Drawn quick = draw({QStringLiteral("--as-is"), QStringLiteral("--rate"), QStringLiteral("30000"),
                              QStringLiteral("--settle"), QStringLiteral("0.15")});
    EXPECT_GT(quick.radius, fast.radius + 500);
    EXPECT_LT(quick.cornerGap, fast.cornerGap);

    // Through the optimiser the circle (40 points, no dwell) shrinks too, while
    // the dwell it adds at the square's corners keeps them sharp.
    const Drawn slowOptimised = draw({QStringLiteral("--rate"), QStringLiteral("12000")});
    const Drawn fastOptimised = draw({QStringLiteral("--rate"), QStringLiteral("30000")});
    EXPECT_GT(slowOptimised.radius - fastOptimised.radius, 300) << slowOptimised.radius << " " << fastOptimised.radius;
    EXPECT_LT(fastOptimised.cornerGap, fast.cornerGap);
}

TEST_F(RenderScannerTest, AGifHoldsTheSamePicture)
{
    const QString gif = dir.filePath(QStringLiteral("out.gif"));
    ASSERT_EQ(Tool({QStringLiteral("render"), pattern, gif, QStringLiteral("--size"), QString::number(Side),
                    QStringLiteral("--scanner"), QStringLiteral("--rate"), QStringLiteral("12000")}),
              0);
    const QImage image(gif);
    ASSERT_EQ(image.size(), QSize(Side, Side));
    const Drawn png = draw({QStringLiteral("--rate"), QStringLiteral("12000")});
    const Drawn fromGif = Measure(image);
    EXPECT_NEAR(fromGif.radius, png.radius, 300);
    EXPECT_NEAR(fromGif.cornerGap, png.cornerGap, 300);
}

TEST_F(RenderScannerTest, WrongOptionsAreRefused)
{
    const QString png = dir.filePath(QStringLiteral("x.png"));
    const struct {
        QStringList args;
        QString named;
    } cases[] = {
        {{png, QStringLiteral("--rate"), QStringLiteral("12000")}, QStringLiteral("--rate")},
        {{png, QStringLiteral("--settle"), QStringLiteral("1")}, QStringLiteral("--settle")},
        {{png, QStringLiteral("--as-is")}, QStringLiteral("--as-is")},
        {{dir.filePath(QStringLiteral("x.svg")), QStringLiteral("--scanner")}, QStringLiteral("--scanner")},
        {{png, QStringLiteral("--scanner"), QStringLiteral("--rate"), QStringLiteral("500")}, QStringLiteral("--rate")},
        {{png, QStringLiteral("--scanner"), QStringLiteral("--rate"), QStringLiteral("3e4")}, QStringLiteral("--rate")},
        {{png, QStringLiteral("--scanner"), QStringLiteral("--settle"), QStringLiteral("abc")}, QStringLiteral("--settle")},
        {{png, QStringLiteral("--scanner"), QStringLiteral("--settle"), QStringLiteral("nan")}, QStringLiteral("--settle")},
        {{png, QStringLiteral("--scanner"), QStringLiteral("--damping"), QStringLiteral("0")}, QStringLiteral("--damping")},
        {{png, QStringLiteral("--scanner"), QStringLiteral("--size"), QStringLiteral("5000")}, QStringLiteral("--size")},
    };
    for (const auto& c : cases) {
        QString err;
        EXPECT_EQ(Tool(QStringList{QStringLiteral("render"), pattern} + c.args, &err), 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(err.contains(c.named)) << err.toStdString();
        EXPECT_FALSE(QFile::exists(png));
    }
}

} // namespace
