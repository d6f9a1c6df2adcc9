// Save as in the four ILDA formats and Save of a show opened from ILDA, through
// the real window, and the round trips .alz -> .ild -> .alz and .ild -> show -> .ild.
#include "core/show_file.h"
#include "core/store.h"
#include "document/show_document.h"
#include "interchange/ilda_bytes.h"
#include "interchange/ilda_names.h"
#include "interchange/ilda_reader.h"
#include "interchange/ilda_store.h"
#include "support/app_fixture.h"
#include "ui/main_window/files_area.h"

#include <QFile>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

const QString Rgb2D = QStringLiteral("ILDA, 2D, цвет RGB (*.ild)");
const QString Rgb3D = QStringLiteral("ILDA, 3D, цвет RGB (*.ild)");
const QString Palette2D = QStringLiteral("ILDA, 2D, палитра (*.ild)");
const QString Palette3D = QStringLiteral("ILDA, 3D, палитра (*.ild)");

struct FilterCase {
    QString filter;
    IldaFormat format;
};
const std::vector<FilterCase> Filters{{Rgb2D, IldaFormat::True2D},
                                      {Rgb3D, IldaFormat::True3D},
                                      {Palette2D, IldaFormat::Indexed2D},
                                      {Palette3D, IldaFormat::Indexed3D}};

// The show's coordinate of an ILDA coordinate (ILDA's 32767 is the picture's
// edge, 10^9), and the ILDA coordinate of a show coordinate, clamped to ±32767.
int32_t Show(int v)
{
    return int32_t(std::lround(v * 1e9 / 32767.0));
}
int Ilda(int32_t s)
{
    return int(std::clamp<long>(std::lround(s * 32767.0 / 1e9), -32767, 32767));
}

// A show of four frames with coordinates across the whole picture, colours and
// blanked jumps; frame 2 holds 2045 points.
void ColouredShow()
{
    const int lengs[4] = {0, 17, MaxPointIndex, 300};
    for (int k = 0; k < 4; ++k) {
        for (int j = 0; j <= lengs[k]; ++j) {
            Kadr(k)[2 * j] = ((j * 37 + k * 1001) % 65535 - 32768) * 30517;
            Kadr(k)[2 * j + 1] = ((j * 91 + k * 7) % 65535 - 32767) * 30519;
            const int c = j % 50; // 200 colours in all
            KadrAttr(k)[j] = EncodeAttr({uint8_t(c * 3 + k), uint8_t(255 - c), uint8_t(k * 60), j % 9 == 4});
        }
        Kadr(k)[LengSlot] = lengs[k];
    }
    LastKadr = 3;
}

} // namespace

class IldaSaveTest : public AppFixture {
protected:
    void saveAs(const QString& file, const QString& filter)
    {
        dialogs.answerFile(file, filter);
        dialogs.answerMessage(MessageButton::Yes); // replace an existing file
        find<TSpeedButton>(QStringLiteral("SpeedButtonSaveAsTape"))->click();
    }
    void open(const QString& file)
    {
        dialogs.answerFile(file);
        find<TSpeedButton>(QStringLiteral("SpeedButtonLoadTape"))->click();
    }
    IldaFile readBack(const QString& file)
    {
        IldaFile back;
        EXPECT_EQ(ReadIlda(ReadFile(file), &back), IldaRead::Loaded) << file.toStdString();
        return back;
    }
};

TEST_F(IldaSaveTest, SaveAsWritesTheFormatOfTheChosenFilterWithTheShowsPointsColoursAndBlanking)
{
    ColouredShow();
    for (const FilterCase& c : Filters) {
        SCOPED_TRACE(c.filter.toStdString());
        dialogs.messages.clear();
        const QString file = path(QStringLiteral("show_%1").arg(int(c.format))); // no extension: the filter's
        saveAs(file, c.filter);
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.value(0).text.toStdString();
        const QString written = file + QStringLiteral(".ild");
        EXPECT_EQ(form->TitleFileName, written);
        EXPECT_EQ(Document().ildaFormat(), c.format);
        const IldaFile back = readBack(written);
        ASSERT_EQ(back.frames.size(), 4u);
        for (int k = 0; k < 4; ++k) {
            ASSERT_EQ(int(back.frames[size_t(k)].points.size()), KadrLeng(k) + 1);
            EXPECT_EQ(back.frames[size_t(k)].format, c.format);
            EXPECT_EQ(back.frames[size_t(k)].name, "show_" + QByteArray::number(int(c.format)));
            EXPECT_EQ(back.frames[size_t(k)].company, "ORV");
            for (int j = 0; j <= KadrLeng(k); ++j) {
                const IldaPoint& p = back.frames[size_t(k)].points[size_t(j)];
                ASSERT_EQ(p.x, Ilda(Kadr(k)[2 * j])) << k << " " << j;
                ASSERT_EQ(p.y, -Ilda(Kadr(k)[2 * j + 1])) << k << " " << j;
                const PointColour colour = DecodeAttr(KadrAttr(k)[j]);
                // The indexed formats too: their palette holds the show's 200 colours.
                ASSERT_EQ((PointColour{p.r, p.g, p.b, p.blanked}), colour) << k << " " << j;
            }
        }
    }
    // Save as proposes the ILDA filter last chosen.
    dialogs.fileDialogs.clear();
    saveAs(path(QStringLiteral("again.ild")), {});
    ASSERT_EQ(dialogs.fileDialogs.size(), 1);
    EXPECT_EQ(dialogs.fileDialogs[0].selectedFilter, Palette3D);
    EXPECT_EQ(readBack(path(QStringLiteral("again.ild"))).frames.at(0).format, IldaFormat::Indexed3D);
}

TEST_F(IldaSaveTest, ShowsEdgesAreWrittenAsTheirIldaCounterparts)
{
    // An empty frame (Leng below 0), a Leng past the frame, and the coordinates
    // without an exact counterpart.
    Kadr(0)[LengSlot] = -5;
    Kadr(1)[0] = INT32_MIN;
    Kadr(1)[1] = INT32_MIN;
    Kadr(1)[2] = -45778; // just past -1.5 ILDA units
    Kadr(1)[3] = 45777;  // just under 1.5 ILDA units
    Kadr(1)[LengSlot] = 1;
    Kadr(2)[LengSlot] = 5000;
    LastKadr = 2;
    saveAs(path(QStringLiteral("edges.ild")), Rgb2D);
    const IldaFile back = readBack(path(QStringLiteral("edges.ild")));
    ASSERT_EQ(back.frames.size(), 3u);
    ASSERT_EQ(back.frames[0].points.size(), 1u);
    EXPECT_EQ(back.frames[0].points[0], (IldaPoint{0, 0, 0, 0, 0, 0, true}));
    ASSERT_EQ(back.frames[1].points.size(), 2u);
    EXPECT_EQ(back.frames[1].points[0].x, -32767); // past the edge: at the edge, never -32768
    EXPECT_EQ(back.frames[1].points[0].y, 32767);
    EXPECT_EQ(back.frames[1].points[1].x, -2); // to the nearest, halves away from zero
    EXPECT_EQ(back.frames[1].points[1].y, -1);
    EXPECT_EQ(back.frames[2].points.size(), size_t(FramePointCount));
}

TEST_F(IldaSaveTest, SaveWritesAShowOpenedFromIldaInTheFormatItWasReadIn)
{
    const std::vector<IldaRec> points{{1, 2, 3, 10, 20, 30}, {4, 5, 6, 0, 255, 0, true}};
    struct Case {
        const char* what;
        QByteArray bytes;
        int format;
    };
    const std::vector<Case> cases{
        {"format 0", IldaFrameBytes(0, points) + IldaEndBytes(), 0},
        {"format 1", IldaFrameBytes(1, points) + IldaEndBytes(), 1},
        {"format 4", IldaFrameBytes(4, points) + IldaEndBytes(), 4},
        {"format 5", IldaFrameBytes(5, points) + IldaEndBytes(), 5},
        {"formats mixed", IldaFrameBytes(1, points, 0, 2) + IldaFrameBytes(4, points, 1, 2) + IldaEndBytes(2), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QStringLiteral("opened.ild"));
        WriteFile(file, c.bytes);
        open(file);
        ASSERT_TRUE(dialogs.messages.isEmpty());
        Kadr(0)[0] = Show(99); // an edit, then Save under the same name
        find<TSpeedButton>(QStringLiteral("SpeedButtonSaveTape"))->click();
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.value(0).text.toStdString();
        EXPECT_FALSE(form->ShowModified());
        const QByteArray saved = ReadFile(file);
        ASSERT_GE(saved.size(), 8);
        IldaFile back;
        ASSERT_EQ(ReadIlda(saved, &back), IldaRead::Loaded);
        EXPECT_EQ(int(back.frames[0].format), c.format);
        EXPECT_EQ(back.frames[0].points[0].x, 99);
        // Save as proposes the filter of that format.
        EXPECT_EQ(form->filesArea().dialog(QStringLiteral("SaveDialogTape"))->selectedFilter,
                  c.format == 5 ? Rgb2D : c.format == 4 ? Rgb3D : c.format == 1 ? Palette2D : Palette3D);
    }
}

TEST_F(IldaSaveTest, FailedSaveAsKeepsTheFormatSaveWrites)
{
    ColouredShow();
    saveAs(path(QStringLiteral("first.ild")), Rgb2D);
    dialogs.messages.clear();
    saveAs(path(QStringLiteral("no/such/folder/x.alz")), QStringLiteral("Лазерные шоу (*.alz)"));
    ASSERT_FALSE(dialogs.messages.isEmpty()); // the colours warning first, answered Yes
    EXPECT_EQ(dialogs.messages.back().kind, MessageKind::Error);
    EXPECT_EQ(Document().ildaFormat(), IldaFormat::True2D);
    EXPECT_EQ(form->TitleFileName, path(QStringLiteral("first.ild")));
}

// .alz -> .ild -> .alz gives the same frames, through each ILDA format, each
// point at most one step of the .alz file (65,536 units, about 2 ILDA units)
// from where it was, and the save as .alz says so first.
TEST_F(IldaSaveTest, ShowThroughIldaAndBackKeepsEveryFrameWithinOneAlzStep)
{
    const QString alz = path(QStringLiteral("start.alz"));
    ColouredShow();
    for (int k = 0; k < 4; ++k) // .alz keeps no colours: the show as .alz opens it
        std::fill_n(KadrAttr(k), KadrAttrCount, 0);
    saveAs(alz, {});
    const QByteArray first = ReadFile(alz);
    for (const FilterCase& c : Filters) {
        SCOPED_TRACE(c.filter.toStdString());
        dialogs.messages.clear();
        open(alz);
        saveAs(path(QStringLiteral("middle.ild")), c.filter);
        open(path(QStringLiteral("middle.ild")));
        for (const AskedMessage& m : dialogs.messages)
            ASSERT_NE(m.kind, MessageKind::Error) << m.text.toStdString();
        const QString back = path(QStringLiteral("back.alz"));
        dialogs.messages.clear();
        saveAs(back, QStringLiteral("Лазерные шоу (*.alz)"));
        ASSERT_FALSE(dialogs.messages.isEmpty());
        EXPECT_EQ(dialogs.messages.back().text,
                  QStringLiteral("Точки из файла ILDA сдвинутся к шагу координат файла .alz (около 2 единиц ILDA). Сохранить?"));
        static std::vector<int32_t> a(TapeSlotCount), b(TapeSlotCount);
        int32_t lastA = -1, lastB = -1;
        ASSERT_EQ(DecodeShow(first, a.data(), &lastA), ShowDecode::Loaded);
        ASSERT_EQ(DecodeShow(ReadFile(back), b.data(), &lastB), ShowDecode::Loaded);
        ASSERT_EQ(lastA, 3);
        ASSERT_EQ(lastB, lastA);
        for (int k = 0; k <= lastA; ++k) {
            const int32_t leng = a[KadrBase(k) + LengSlot];
            ASSERT_EQ(b[KadrBase(k) + LengSlot], leng) << k;
            for (int s = 0; s < 2 * (leng + 1); ++s)
                ASSERT_LE(std::abs(int64_t(b[KadrBase(k) + s]) - a[KadrBase(k) + s]), 65536) << k << " " << s;
        }
    }
}

// ILDA -> show -> ILDA keeps every coordinate: 33 frames that hold each of the
// 65,536 values as an X and as a Y, through Open and Save as. Only -32768, which
// the writer never writes, comes back as -32767.
TEST_F(IldaSaveTest, EveryIldaCoordinateComesBackAsItWas)
{
    QByteArray original;
    std::vector<int> values;
    for (int v = -32768; v <= 32767; ++v)
        values.push_back(v);
    const int frames = int(values.size() + MaxPointIndex) / FramePointCount;
    for (int k = 0; k < frames; ++k) {
        std::vector<IldaRec> points;
        for (size_t i = size_t(k) * FramePointCount; i < std::min(values.size(), size_t(k + 1) * FramePointCount); ++i)
            points.push_back({int16_t(values[i]), int16_t(values[values.size() - 1 - i]), 0, 1, 2, 3});
        original += IldaFrameBytes(5, points, k, frames);
    }
    WriteFile(path(QStringLiteral("all.ild")), original + IldaEndBytes(frames));
    open(path(QStringLiteral("all.ild")));
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.value(0).text.toStdString();
    saveAs(path(QStringLiteral("all-back.ild")), Rgb2D);
    const IldaFile x = readBack(path(QStringLiteral("all.ild")));
    const IldaFile y = readBack(path(QStringLiteral("all-back.ild")));
    ASSERT_EQ(y.frames.size(), size_t(frames));
    int compared = 0;
    for (size_t k = 0; k < x.frames.size(); ++k) {
        ASSERT_EQ(y.frames[k].points.size(), x.frames[k].points.size());
        for (size_t i = 0; i < x.frames[k].points.size(); ++i, ++compared) {
            const IldaPoint& a = x.frames[k].points[i];
            const IldaPoint& b = y.frames[k].points[i];
            ASSERT_EQ(b.x, a.x == -32768 ? -32767 : a.x) << k << " " << i;
            ASSERT_EQ(b.y, a.y == -32768 ? -32767 : a.y) << k << " " << i;
        }
    }
    EXPECT_EQ(compared, 65536);
}

// .ild (format 5) -> show -> .ild gives the same points, colours and blanking.
TEST_F(IldaSaveTest, IldaThroughTheShowAndBackKeepsPointsColoursAndBlanking)
{
    std::vector<IldaRec> a, b;
    for (int i = 0; i < 700; ++i)
        a.push_back({int16_t(i * 93 - 32000), int16_t(32767 - i * 41), 0, uint8_t(i), uint8_t(i * 5), uint8_t(255 - i),
                     i % 11 == 0});
    for (int i = 0; i < 5; ++i)
        b.push_back({int16_t(-i), int16_t(i), 0, 0, 0, 0, true});
    const QByteArray original = IldaFrameBytes(5, a, 0, 2) + IldaFrameBytes(5, b, 1, 2) + IldaEndBytes(2);
    WriteFile(path(QStringLiteral("orig.ild")), original);
    open(path(QStringLiteral("orig.ild")));
    saveAs(path(QStringLiteral("copy.ild")), Rgb2D);
    const IldaFile x = readBack(path(QStringLiteral("orig.ild")));
    const IldaFile y = readBack(path(QStringLiteral("copy.ild")));
    ASSERT_EQ(y.frames.size(), x.frames.size());
    for (size_t k = 0; k < x.frames.size(); ++k)
        EXPECT_EQ(y.frames[k].points, x.frames[k].points) << k;
}

// Frames read from ILDA hand their own name and company fields to the writer;
// New and Open of an .alz file forget them.
TEST_F(IldaSaveTest, FramesReadFromIldaHandTheirNamesToTheWriter)
{
    const std::vector<IldaRec> points{{1, 2, 0, 10, 20, 30}, {4, 5, 0, 0, 255, 0, true}};
    QByteArray first = IldaFrameBytes(5, points, 0, 2), second = IldaFrameBytes(5, points, 1, 2);
    first.replace(8, 16, QByteArray("intro\0\0\0Acme\0\0\0\0", 16));
    second.replace(8, 16, QByteArray("tunnel01LaserCo.", 16));
    WriteFile(path(QStringLiteral("named.ild")), first + second + IldaEndBytes(2));
    open(path(QStringLiteral("named.ild")));
    ASSERT_TRUE(dialogs.messages.isEmpty());
    const auto namesOfTheSave = [] {
        std::vector<std::pair<QByteArray, QByteArray>> names;
        for (const IldaFrame& f : StoreToIlda(Tape, TapeAttr, LastKadr, ShowIldaNames()))
            names.emplace_back(f.name, f.company);
        return names;
    };
    using Names = std::vector<std::pair<QByteArray, QByteArray>>;
    EXPECT_EQ(namesOfTheSave(), (Names{{"intro", "Acme"}, {"tunnel01", "LaserCo."}}));

    find<TSpeedButton>(QStringLiteral("SpeedButtonNewTape"))->click();
    EXPECT_EQ(namesOfTheSave(), (Names{{"", ""}}));

    open(path(QStringLiteral("named.ild")));
    saveAs(path(QStringLiteral("named.alz")), QStringLiteral("Лазерные шоу (*.alz)"));
    open(path(QStringLiteral("named.alz")));
    EXPECT_EQ(namesOfTheSave(), (Names{{"", ""}, {"", ""}}));
}
