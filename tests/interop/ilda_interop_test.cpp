// The program's ILDA files beside other programs': every ILDA file of Debian's
// laserboy-indep opens through the real window, and the independent reader
// (@laser-dac/ilda-reader) reads the same frames, points, colours and blank
// flags from those files and from every file the program exports.
#include "core/store.h"
#include "interchange/ilda_drawing.h"
#include "interchange/ilda_palette.h"
#include "interchange/ilda_reader.h"
#include "interop/node_ilda_reader.h"
#include "support/app_fixture.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>

#include <vector>

namespace {

const QString LaserBoyFolder = QStringLiteral("/usr/share/laserboy/ild");
// The one laserboy file with a format 3 section, which the independent reader cannot read.
const QString ColourTableFile = QStringLiteral("formatt.ild");

// The ILDA coordinate of a show coordinate: ILDA's 32767 is the picture's edge,
// 10^9; the writer clamps to ±32767, a file's own -32768 is read as just past the edge.
int IldaOf(int32_t s, bool clamped)
{
    const long v = std::lround(s * 32767.0 / 1e9);
    return int(clamped ? std::clamp<long>(v, -32767, 32767) : v);
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Whether the independent reader's point is the show's point j of frame k.
::testing::AssertionResult SamePoint(const NodePoint& n, int k, int j, bool trueColour,
                                     const std::vector<std::array<int, 3>>& palette, bool last)
{
    const int x = IldaOf(Kadr(k)[2 * j], true), y = -IldaOf(Kadr(k)[2 * j + 1], true);
    const PointColour c = DecodeAttr(KadrAttr(k)[j]);
    const auto fail = [&](const char* what) {
        return ::testing::AssertionFailure() << what << " of frame " << k << " point " << j << ": node (" << n.x << ", "
                                             << n.y << ", " << n.r << ", " << n.g << ", " << n.b << ", flags " << n.flags
                                             << ", index " << n.index << "), show (" << x << ", " << y << ", " << int(c.r)
                                             << ", " << int(c.g) << ", " << int(c.b) << ", " << c.blanked << ")";
    };
    if (n.x != NodeCoordinate(x) || n.y != NodeCoordinate(y))
        return fail("coordinates");
    if (n.flags != (c.blanked ? 1 : 0) + (last ? 2 : 0))
        return fail("flags");
    std::array<int, 3> colour{n.r, n.g, n.b};
    if (!trueColour) {
        if (n.index < 0)
            return fail("index");
        if (palette.empty()) {
            const IldaColour d = IldaDefaultPalette.at(size_t(n.index));
            colour = {d.r, d.g, d.b};
        } else {
            colour = palette.at(size_t(n.index));
        }
    }
    if (colour != std::array<int, 3>{c.r, c.g, c.b})
        return fail("colour");
    return ::testing::AssertionSuccess();
}

} // namespace

class IldaInteropTest : public AppFixture {
protected:
    void open(const QString& file)
    {
        dialogs.answerFile(file);
        find<TSpeedButton>(QStringLiteral("SpeedButtonLoadTape"))->click();
    }
    void saveAs(const QString& file, const QString& filter)
    {
        dialogs.answerFile(file, filter);
        find<TSpeedButton>(QStringLiteral("SpeedButtonSaveAsTape"))->click();
    }
    // The exported file, read by the independent reader, is the show in the store.
    void expectNodeReadsTheShow(const QString& file, int format)
    {
        QString error;
        const std::vector<NodeSection> sections = ReadWithNode(file, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        std::vector<std::array<int, 3>> palette;
        if (!sections.empty() && sections[0].type == 2)
            palette = sections[0].colors;
        const std::vector<const NodeSection*> frames = NodeFrames(sections);
        ASSERT_EQ(int(frames.size()), LastKadr + 1);
        const bool trueColour = format == 4 || format == 5;
        for (int k = 0; k <= LastKadr; ++k) {
            const NodeSection& f = *frames[size_t(k)];
            ASSERT_EQ(f.type, format);
            ASSERT_EQ(f.company, QStringLiteral("ORV"));
            ASSERT_EQ(f.count, KadrLeng(k) + 1) << k;
            for (int j = 0; j <= KadrLeng(k); ++j)
                ASSERT_TRUE(SamePoint(f.points[size_t(j)], k, j, trueColour, palette, j == KadrLeng(k)));
        }
    }
};

TEST_F(IldaInteropTest, EveryLaserBoyFileOpensWithTheFramesAndPointsTheOtherReaderReads)
{
    const QStringList files = QDir(LaserBoyFolder).entryList({QStringLiteral("*.ild")}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 10) << "Debian's laserboy-indep is not installed (tools/deps.sh installs it)";
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const QString file = QDir(LaserBoyFolder).filePath(name);
        dialogs.messages.clear();
        open(file);
        if (name == ColourTableFile) { // its last frame is reduced, and the box says so
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Кадров длиннее 2045 точек: 1, их точки прорежены до 2045."));
        } else {
            ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.value(0).text.toStdString();
        }
        EXPECT_EQ(form->TitleFileName, file);
        // Every point lies on the picture (ILDA's ±32767 is its edge, ±10^9;
        // a -32768 just past it).
        for (int k = 0; k <= LastKadr; ++k)
            for (int s = 0; s < 2 * (KadrLeng(k) + 1); ++s)
                ASSERT_LE(std::abs(int64_t(Kadr(k)[s])), 1000030519) << k << " " << s;
        IldaFile ours;
        ASSERT_EQ(ReadIlda(ReadFile(file), &ours), IldaRead::Loaded);
        ASSERT_EQ(LastKadr + 1, int(ours.frames.size()));
        if (name == ColourTableFile) {
            // Our own reading: a frame, a palette, a frame, a palette, the
            // colour table read past, and a frame of 3120 points reduced to fit.
            ASSERT_EQ(ours.frames.size(), 3u);
            EXPECT_TRUE(ours.has(IldaQuirk::ColourTableSkipped));
            EXPECT_EQ(KadrLeng(0), 510);
            EXPECT_EQ(KadrLeng(1), 701);
            EXPECT_EQ(ours.frames[2].points.size(), 3120u);
            EXPECT_EQ(KadrLeng(2), MaxPointIndex);
            // The reduced frame draws within a pixel of the file's at 512 px.
            std::vector<DrawnPoint> stored;
            for (int j = 0; j <= KadrLeng(2); ++j)
                stored.push_back({Kadr(2)[2 * j] / 1e9, -Kadr(2)[2 * j + 1] / 1e9, !DecodeAttr(KadrAttr(2)[j]).blanked});
            EXPECT_LE(PixelDistance(DrawingOf(ours.frames[2].points), stored, 512), 1);
            EXPECT_EQ(DotCount(stored), DotCount(DrawingOf(ours.frames[2].points)));
            continue;
        }
        QString error;
        const std::vector<NodeSection> sections = ReadWithNode(file, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const std::vector<const NodeSection*> frames = NodeFrames(sections);
        ASSERT_EQ(frames.size(), ours.frames.size());
        for (int k = 0; k <= LastKadr; ++k) {
            const NodeSection& f = *frames[size_t(k)];
            ASSERT_EQ(f.count, KadrLeng(k) + 1) << k;
            for (int j = 0; j <= KadrLeng(k); ++j) {
                const NodePoint& n = f.points[size_t(j)];
                const int x = IldaOf(Kadr(k)[2 * j], false), y = -IldaOf(Kadr(k)[2 * j + 1], false);
                ASSERT_EQ(n.x, NodeCoordinate(x)) << k << " " << j;
                ASSERT_EQ(n.y, NodeCoordinate(y)) << k << " " << j;
                ASSERT_EQ(n.flags & 1, DecodeAttr(KadrAttr(k)[j]).blanked ? 1 : 0) << k << " " << j;
            }
        }
    }
}

// A show with colours and blanked jumps, exported in each format.
TEST_F(IldaInteropTest, EveryExportFormatReadsBackPointByPoint)
{
    const int lengs[5] = {0, 17, 300, MaxPointIndex, -1};
    for (int k = 0; k < 5; ++k) {
        for (int j = 0; j <= lengs[k]; ++j) {
            // Across the whole picture and a little past its edges, between the ILDA steps.
            Kadr(k)[2 * j] = ((j * 37 + k * 1001) % 65536 - 32768) * 30519 + j % 3 * 5000;
            Kadr(k)[2 * j + 1] = ((j * 91 + k * 7) % 65535 - 32767) * 30519 - j % 5 * 7000;
            const int c = j % 40;
            KadrAttr(k)[j] = EncodeAttr({uint8_t(c * 6), uint8_t(255 - c), uint8_t(k * 50), j % 9 == 4});
        }
        Kadr(k)[LengSlot] = lengs[k];
    }
    LastKadr = 4;
    const struct {
        QString filter;
        int format;
    } cases[] = {{QStringLiteral("ILDA, 2D, цвет RGB (*.ild)"), 5},
                 {QStringLiteral("ILDA, 3D, цвет RGB (*.ild)"), 4},
                 {QStringLiteral("ILDA, 2D, палитра (*.ild)"), 1},
                 {QStringLiteral("ILDA, 3D, палитра (*.ild)"), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const QString file = path(QStringLiteral("export%1.ild").arg(c.format));
        saveAs(file, c.filter);
        ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.value(0).text.toStdString();
        Kadr(4)[LengSlot] = 0; // the empty frame is written as one blanked point at the centre
        Kadr(4)[0] = Kadr(4)[1] = 0;
        const PointAttr before = KadrAttr(4)[0];
        KadrAttr(4)[0] = EncodeAttr({0, 0, 0, true});
        expectNodeReadsTheShow(file, c.format);
        Kadr(4)[LengSlot] = -1;
        KadrAttr(4)[0] = before;
    }
}

// Colours all in the default palette: the indexed files carry no palette of their own.
TEST_F(IldaInteropTest, DefaultPaletteExportReadsBack)
{
    for (int j = 0; j <= 63; ++j) {
        Kadr(0)[2 * j] = j * 100 * 30519;
        Kadr(0)[2 * j + 1] = -j * 50 * 30519;
        const IldaColour d = IldaDefaultPalette[size_t(j)];
        KadrAttr(0)[j] = EncodeAttr({d.r, d.g, d.b, j % 4 == 0});
    }
    Kadr(0)[LengSlot] = 63;
    LastKadr = 0;
    const QString file = path(QStringLiteral("default.ild"));
    saveAs(file, QStringLiteral("ILDA, 2D, палитра (*.ild)"));
    ASSERT_EQ(ReadFile(file)[7], char(1)); // no palette section first
    expectNodeReadsTheShow(file, 1);
}

// A full show: 1000 frames of 2045 points, 16 MB of format 5.
TEST_F(IldaInteropTest, ThousandFramesOf2045PointsReadBackPointByPoint)
{
    for (int k = 0; k < KadrCount; ++k) {
        for (int j = 0; j <= MaxPointIndex; ++j) {
            Kadr(k)[2 * j] = int32_t(((j * 131 + k * 17) % 65536 - 32768) * 30519);
            Kadr(k)[2 * j + 1] = int32_t(((j * 61 + k * 3) % 65535 - 32767) * 30519);
            KadrAttr(k)[j] = EncodeAttr({uint8_t(j), uint8_t(k), uint8_t(j + k), (j + k) % 13 == 0});
        }
        Kadr(k)[LengSlot] = MaxPointIndex;
    }
    LastKadr = MaxKadrIndex;
    const QString file = path(QStringLiteral("full.ild"));
    saveAs(file, QStringLiteral("ILDA, 2D, цвет RGB (*.ild)"));
    ASSERT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(QFileInfo(file).size(), 1000 * (32 + 2045 * 8) + 32);
    expectNodeReadsTheShow(file, 5);
}
