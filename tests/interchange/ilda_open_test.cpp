// Open of ILDA files through the real window: what real files do and is
// tolerated, what is refused, and the box that says what a file lost; each case a
// small file the test writes.
#include "core/store.h"
#include "document/show_document.h"
#include "interchange/ilda_bytes.h"
#include "interchange/ilda_drawing.h"
#include "interchange/ilda_reader.h"
#include "support/app_fixture.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <vector>

namespace {

const QString WrongFormat = QStringLiteral("Файл имеет другой формат!");

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Two frames: a red point, a blanked jump and a blue point; then two white points.
const std::vector<IldaRec> Frame0{{100, 200, 0, 255, 0, 0}, {-300, 400, 0, 0, 0, 0, true}, {500, -600, 0, 0, 0, 255}};
const std::vector<IldaRec> Frame1{{1, 2, 0, 255, 255, 255}, {3, 4, 0, 255, 255, 255}};

QByteArray TwoFrames(int total = 2, int firstNumber = 0)
{
    return IldaFrameBytes(5, Frame0, firstNumber, total) + IldaFrameBytes(5, Frame1, firstNumber + 1, total);
}

// The show's coordinate of an ILDA coordinate: ILDA's 32767 is the picture's edge, 10^9.
int32_t Show(int v)
{
    return int32_t(std::lround(v * 1e9 / 32767.0));
}

PointColour ColourOf(int k, int j)
{
    return DecodeAttr(KadrAttr(k)[j]);
}

struct Point {
    int32_t x, y;
    PointColour c;
};

void ExpectFrame(int k, const std::vector<Point>& points)
{
    SCOPED_TRACE(k);
    ASSERT_EQ(KadrLeng(k), int(points.size()) - 1);
    for (size_t j = 0; j < points.size(); ++j) {
        EXPECT_EQ(Kadr(k)[2 * j], points[j].x) << j;
        EXPECT_EQ(Kadr(k)[2 * j + 1], points[j].y) << j;
        EXPECT_EQ(ColourOf(k, int(j)), points[j].c) << j;
    }
}

// Frame 0 of TwoFrames in the show: ILDA's full range is the picture's, Y turned.
void ExpectFrame0()
{
    ExpectFrame(0, {{3051851, -6103702, {255, 0, 0, false}},
                    {Show(-300), -Show(400), {0, 0, 0, true}},
                    {Show(500), Show(600), {0, 0, 255, false}}});
}

// Frames 0 and 1 of TwoFrames in the show.
void ExpectTwoFrames()
{
    ExpectFrame0();
    ExpectFrame(1, {{30519, -61037, {255, 255, 255, false}}, {Show(3), -Show(4), {255, 255, 255, false}}});
    EXPECT_EQ(LastKadr, 1);
}

QByteArray Poke(QByteArray b, qsizetype at, char value)
{
    b[at] = value;
    return b;
}

} // namespace

class IldaOpenTest : public AppFixture {
protected:
    // Opens the bytes as name through the Open button.
    void open(const QByteArray& bytes, const QString& name = QStringLiteral("in.ild"))
    {
        WriteFile(path(name), bytes);
        dialogs.answerFile(path(name));
        find<TSpeedButton>(QStringLiteral("SpeedButtonLoadTape"))->click();
    }
    // A known show of three frames with colours, frame 1 current.
    void knownShow()
    {
        for (int k = 0; k < 3; ++k) {
            for (int s = 0; s < 40; ++s)
                Kadr(k)[s] = (k + 1) * 1000000 + s;
            Kadr(k)[LengSlot] = 19;
            KadrAttr(k)[3] = EncodeAttr({1, 2, 3, true});
        }
        LastKadr = 2;
        CurrentKadr = 1;
        savedTape.assign(Tape, Tape + TapeSlotCount);
        savedAttr.assign(TapeAttr, TapeAttr + TapeAttrCount);
        form->MarkShowSaved(); // Open asks nothing first
    }
    bool showUnchanged() const
    {
        return std::equal(savedTape.begin(), savedTape.end(), Tape)
            && std::equal(savedAttr.begin(), savedAttr.end(), TapeAttr) && LastKadr == 2;
    }
    std::vector<int32_t> savedTape;
    std::vector<PointAttr> savedAttr;
};

TEST_F(IldaOpenTest, OpenFilterOffersIldaBesideShows)
{
    open(TwoFrames() + IldaEndBytes(2));
    ASSERT_EQ(dialogs.fileDialogs.size(), 1);
    EXPECT_EQ(dialogs.fileDialogs[0].filter,
              QStringLiteral("Шоу и проекты (*.alz *.ild *.orvproj)|*.alz;*.ild;*.orvproj|Все шоу (*.alz *.ild)|*.alz;*.ild|"
                             "Лазерные шоу (*.alz)|*.alz|Файлы ILDA (*.ild)|*.ild|Проекты шоу (*.orvproj)|*.orvproj"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    ExpectTwoFrames();
    EXPECT_EQ(CurrentKadr, 0);
    EXPECT_EQ(form->TitleFileName, path(QStringLiteral("in.ild")));
    EXPECT_EQ(form->windowTitle(), TBaseForm::TitlePrefix + path(QStringLiteral("in.ild")) + QStringLiteral("[*]"));
    EXPECT_EQ(MadeBuffer[0], Show(100)); // the working frame is frame 0
    EXPECT_EQ(DecodeAttr(MadeAttr[1]), (PointColour{0, 0, 0, true}));
}

TEST_F(IldaOpenTest, KeepsTheSettingsBlockAndClearsTheFramesPastTheFile)
{
    SettingsBlock[7] = 1234;
    knownShow();
    open(TwoFrames() + IldaEndBytes(2));
    EXPECT_EQ(SettingsBlock[7], 1234);
    ExpectTwoFrames();
    EXPECT_EQ(KadrLeng(2), 0);
    EXPECT_EQ(Kadr(2)[0], 0);
    EXPECT_EQ(KadrAttr(2)[3], 0u);
    EXPECT_EQ(Kadr(0)[6], 0); // past the last point of a frame from the file
    EXPECT_EQ(KadrAttr(0)[3], 0u);
}

// Every quirk of real files that is tolerated: the frames load, no message is
// shown, and the reader notes what it met.
TEST_F(IldaOpenTest, ToleratesWhatRealFilesDo)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        std::optional<IldaQuirk> quirk;
        std::function<void()> expect = ExpectTwoFrames;
    };
    const QByteArray two = TwoFrames();
    const qsizetype frame1 = 32 + 3 * 8;
    std::vector<IldaRec> lastBitMissing = Frame0, lastBitEarly = Frame0, reservedBits = Frame0, minimum = Frame0;
    lastBitMissing[2].status = 0;
    lastBitEarly[0].status = 0x80;
    reservedBits[0].status = 0x3F;
    minimum[0].x = -32768;
    minimum[0].y = -32768;
    const auto minimumExpect = [] {
        EXPECT_EQ(Kadr(0)[0], -1000030519); // just past the picture's edge
        EXPECT_EQ(Kadr(0)[1], 1000030519);
    };
    std::vector<IldaRec> blank = Frame1;
    blank[0].blanked = blank[1].blanked = true;
    const auto blankExpect = [] {
        ASSERT_EQ(KadrLeng(1), 1);
        EXPECT_TRUE(ColourOf(1, 0).blanked);
        EXPECT_TRUE(ColourOf(1, 1).blanked);
    };
    std::vector<IldaRec> threeD = Frame0;
    threeD[0].z = 1234;
    QByteArray title = two;
    title.replace(8, 16, "A_TITLE_OF_16_CH");

    const std::vector<Case> cases{
        {"no end header", two, IldaQuirk::NoEndHeader},
        {"wrong total frames", TwoFrames(7) + IldaEndBytes(7), IldaQuirk::WrongTotalFrames},
        {"bytes after the end header", two + IldaEndBytes(2) + "trailing junk", IldaQuirk::TrailingBytes},
        {"bytes between sections", two.left(frame1) + "junk!" + two.mid(frame1) + IldaEndBytes(2),
         IldaQuirk::TrailingBytes},
        {"last-point bit missing", IldaFrameBytes(5, lastBitMissing, 0, 2) + IldaFrameBytes(5, Frame1, 1, 2) + IldaEndBytes(2),
         IldaQuirk::LastPointBitMissing},
        {"last-point bit mid-frame", IldaFrameBytes(5, lastBitEarly, 0, 2) + IldaFrameBytes(5, Frame1, 1, 2) + IldaEndBytes(2),
         IldaQuirk::LastPointBitMidFrame},
        {"reserved status bits", IldaFrameBytes(5, reservedBits, 0, 2) + IldaFrameBytes(5, Frame1, 1, 2) + IldaEndBytes(2),
         IldaQuirk::ReservedStatusBits},
        {"reserved header bytes", Poke(Poke(Poke(two, 4, 1), 6, 3), 31, 9) + IldaEndBytes(2),
         IldaQuirk::ReservedHeaderBytes},
        {"a title across name and company", title + IldaEndBytes(2), std::nullopt},
        {"-32768 coordinates", IldaFrameBytes(5, minimum, 0, 2) + IldaFrameBytes(5, Frame1, 1, 2) + IldaEndBytes(2),
         IldaQuirk::MinimumCoordinate, minimumExpect},
        {"an all-blank frame", IldaFrameBytes(5, Frame0, 0, 2) + IldaFrameBytes(5, blank, 1, 2) + IldaEndBytes(2),
         IldaQuirk::AllBlankFrame, blankExpect},
        {"frame numbers from 1", TwoFrames(2, 1) + IldaEndBytes(2), IldaQuirk::FrameNumbersFromOne},
        {"3D, Z dropped", IldaFrameBytes(4, threeD, 0, 2) + IldaFrameBytes(4, Frame1, 1, 2) + IldaEndBytes(2),
         std::nullopt},
        {"a format 3 section", IldaFrameBytes(5, Frame0, 0, 2) + IldaHeader(3, 2) + QByteArray(6, 'I')
                                   + IldaFrameBytes(5, Frame1, 1, 2) + IldaEndBytes(2),
         IldaQuirk::ColourTableSkipped},
        {"a section of format 9", IldaFrameBytes(5, Frame0, 0, 2) + IldaHeader(9, 2) + "what is this"
                                      + IldaFrameBytes(5, Frame1, 1, 2) + IldaEndBytes(2),
         IldaQuirk::UnknownSection},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.messages.clear();
        open(c.bytes);
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.value(0).text.toStdString();
        c.expect();
        IldaFile file;
        ASSERT_EQ(ReadIlda(c.bytes, &file), IldaRead::Loaded);
        if (c.quirk) {
            ASSERT_EQ(file.quirks.size(), 1u) << IldaQuirkName(file.quirks[0].quirk);
            EXPECT_EQ(file.quirks[0].quirk, *c.quirk) << IldaQuirkName(file.quirks[0].quirk);
        } else {
            EXPECT_TRUE(file.quirks.empty()) << IldaQuirkName(file.quirks[0].quirk);
        }
    }
}

TEST_F(IldaOpenTest, IndexedFramesTakeTheLastPaletteBeforeThemAndTheDefaultPastIt)
{
    // A palette of two colours, then a frame using index 1, index 5 (past it: the
    // default palette's orange) and 70 (past both: white); then a frame without
    // palette before it in a second file uses the default palette.
    const QByteArray withPalette = IldaPaletteBytes({{{10, 20, 30}}, {{40, 50, 60}}})
        + IldaFrameBytes(1, {{0, 0, 0, 0, 0, 0, false, 1}, {1, 1, 0, 0, 0, 0, false, 5}, {2, 2, 0, 0, 0, 0, false, 70}})
        + IldaEndBytes();
    open(withPalette);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    ASSERT_EQ(KadrLeng(0), 2);
    EXPECT_EQ(ColourOf(0, 0), (PointColour{40, 50, 60, false}));
    EXPECT_EQ(ColourOf(0, 1), (PointColour{255, 80, 0, false}));
    EXPECT_EQ(ColourOf(0, 2), (PointColour{255, 255, 255, false}));
    IldaFile file;
    ASSERT_EQ(ReadIlda(withPalette, &file), IldaRead::Loaded);
    ASSERT_EQ(file.quirks.size(), 1u);
    EXPECT_EQ(file.quirks[0].quirk, IldaQuirk::IndexPastPalette);
    EXPECT_EQ(file.quirks[0].count, 2);

    open(IldaFrameBytes(0, {{5, 6, 7, 0, 0, 0, true, 24}, {8, 9, 10, 0, 0, 0, false, 40}}) + IldaEndBytes());
    EXPECT_EQ(ColourOf(0, 0), (PointColour{0, 255, 0, true}));
    EXPECT_EQ(ColourOf(0, 1), (PointColour{0, 0, 255, false}));
    EXPECT_EQ(Kadr(0)[3], -Show(9));
}

// A refused file changes nothing and says so with one message.
TEST_F(IldaOpenTest, RefusesWhatIsNoIldaOrEndsInItsFirstFrame)
{
    const QByteArray two = TwoFrames() + IldaEndBytes(2);
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"empty", QByteArray()},
        {"another signature", QByteArray("ILDX") + two.mid(4)},
        {"a show file named .ild", QByteArray(8704, '\x80')},
        {"header cut short", two.left(20)},
        {"first frame cut short", two.left(32 + 2 * 8 + 3)},
        {"palette cut short before the first frame", IldaPaletteBytes({{{1, 2, 3}}, {{4, 5, 6}}}).left(36)},
        {"no frame at all", IldaPaletteBytes({{{1, 2, 3}}}) + IldaEndBytes()},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        knownShow();
        Document().setFileName(QStringLiteral("before.alz"));
        dialogs.messages.clear();
        open(bytes);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Error);
        // The box names the file and the reason (the reasons: ilda_reader_test.cpp).
        EXPECT_TRUE(dialogs.messages[0].text.startsWith(WrongFormat + QLatin1Char('\n')
                                                        + QDir::toNativeSeparators(path(QStringLiteral("in.ild"))) + ": "))
            << dialogs.messages[0].text.toStdString();
        EXPECT_TRUE(showUnchanged());
        EXPECT_EQ(Document().fileName(), QStringLiteral("before.alz"));
    }
}

// What the show lost of a file is said once, in a box after Open.
TEST_F(IldaOpenTest, LaterSectionCutShortKeepsTheCompleteFramesAndSaysSoInABox)
{
    const QByteArray two = TwoFrames();
    open(two.left(two.size() - 3));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Файл %1 обрывается: загружены полные кадры до обрыва (1).").arg(path(QStringLiteral("in.ild"))));
    EXPECT_EQ(LastKadr, 0);
    ExpectFrame0();
    open(two + IldaEndBytes(2), QStringLiteral("whole.ild"));
    EXPECT_EQ(dialogs.messages.size(), 1) << "a whole file says nothing";
}

TEST_F(IldaOpenTest, MoreThan1000FramesKeepsTheFirst1000AndSaysHowManyWentInABox)
{
    QByteArray bytes;
    for (int k = 0; k < 1003; ++k)
        bytes += IldaFrameBytes(5, {{int16_t(k), 0, 0, 9, 9, 9}}, k, 1003);
    open(bytes + IldaEndBytes(1003));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Файл %1 длиннее 1000 кадров: загружены первые 1000, остальные 3 пропущены.")
                  .arg(path(QStringLiteral("in.ild"))));
    EXPECT_EQ(LastKadr, MaxKadrIndex);
    EXPECT_EQ(Kadr(999)[0], Show(999));
}

namespace {

std::vector<IldaRec> Records(const std::vector<IldaPoint>& points)
{
    std::vector<IldaRec> out;
    out.reserve(points.size());
    for (const IldaPoint& p : points)
        out.push_back({p.x, p.y, 0, p.r, p.g, p.b, p.blanked});
    return out;
}

// Frame k of the show as a drawing in the picture's units.
std::vector<DrawnPoint> StoredDrawing(int k)
{
    std::vector<DrawnPoint> out;
    for (int j = 0; j <= KadrLeng(k); ++j)
        out.push_back({Kadr(k)[2 * j] / 1e9, -Kadr(k)[2 * j + 1] / 1e9, !DecodeAttr(KadrAttr(k)[j]).blanked});
    return out;
}

} // namespace

// Frames of more points than the store holds, through Open: each keeps its
// drawing within a pixel at 512 px and every dot, where its strokes' ends fit;
// the box counts the frames and the strokes that went whole.
TEST_F(IldaOpenTest, LongFramesKeepTheirDrawingAndTheBoxCountsWhatWent)
{
    using namespace ilda_frames;
    std::vector<IldaPoint> dots; // 2100 points: a circle and 20 dots
    AddCircle(dots, 1979, 20000);
    for (int i = 0; i < 20; ++i)
        AddDot(dots, -25000 + 2500 * i, 25000 - 1000 * (i % 3), 4);
    const std::vector<IldaPoint> strokes1000 = Strokes(1000, 8), strokes2000 = Strokes(2000, 8);
    std::vector<IldaPoint> huge = Strokes(6112, 8);
    while (huge.size() < 55014)
        huge.push_back(Dark(0, 0));
    const std::vector<std::vector<IldaPoint>> frames{dots, strokes1000, strokes2000, huge};
    QByteArray bytes;
    for (size_t k = 0; k < frames.size(); ++k)
        bytes += IldaFrameBytes(5, Records(frames[k]), int(k), 5);
    open(bytes + IldaFrameBytes(5, Frame1, 4, 5) + IldaEndBytes(5));

    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Кадров длиннее 2045 точек: 4, их точки прорежены до 2045.\n"
                             "Штрихов, которые не уместились в кадр даже по концам и отброшены: 6068."));
    ASSERT_EQ(LastKadr, 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_GE(KadrLeng(k), MaxPointIndex - 1) << k;
    EXPECT_EQ(DotCount(StoredDrawing(0)), 20);
    EXPECT_LE(PixelDistance(DrawingOf(dots), StoredDrawing(0), 512), 1);
    EXPECT_LE(PixelDistance(DrawingOf(strokes1000), StoredDrawing(1), 512), 1);
    EXPECT_EQ(StrokeStarts(StoredDrawing(1)).size(), 1000u);
    EXPECT_EQ(StrokeStarts(StoredDrawing(2)).size(), 1022u);
    const Raster was(DrawingOf(huge), 512), is(StoredDrawing(3), 512);
    EXPECT_GT(is.count(), 10000) << "the 55,014-point frame is not black";
    EXPECT_LE(is.farthestFrom(was, 2), 1);
    ExpectFrame(4, {{30519, -61037, {255, 255, 255, false}}, {Show(3), -Show(4), {255, 255, 255, false}}});
}

TEST_F(IldaOpenTest, AnAlzFileStillOpensAsAShow)
{
    // The .alz path is decided by the name: a show file opens as before.
    std::vector<int32_t> tape(TapeSlotCount, 0);
    tape[KadrBase(0) + LengSlot] = 3;
    tape[KadrBase(0)] = 7 * 65536;
    QByteArray show(8704, '\0');
    for (int i = 0; i < 4352; ++i) {
        show[2 * i] = 0;
        show[2 * i + 1] = char(0x80);
    }
    show[2 * (256 + LengSlot)] = 3;
    open(show, QStringLiteral("show.alz"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(KadrLeng(0), 3);
    EXPECT_FALSE(Document().ildaFormat().has_value());
}
