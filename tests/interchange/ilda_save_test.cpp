// Save as in the four ILDA formats and Save of a show opened from ILDA, through
// the real window, and the round trips .alz -> .ild -> .alz and .ild -> show -> .ild.
#include "core/show_file.h"
#include "core/store.h"
#include "interchange/ilda_bytes.h"
#include "interchange/ilda_reader.h"
#include "support/app_fixture.h"

#include <QFile>

#include <climits>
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

// A show of four frames with coordinates that survive both files (multiples of
// 65,536, no Y of -2^31), colours and blanked jumps; frame 2 holds 2045 points.
void ColouredShow()
{
    const int lengs[4] = {0, 17, MaxPointIndex, 300};
    for (int k = 0; k < 4; ++k) {
        for (int j = 0; j <= lengs[k]; ++j) {
            Kadr(k)[2 * j] = ((j * 37 + k * 1001) % 65535 - 32768) * 65536;
            Kadr(k)[2 * j + 1] = ((j * 91 + k * 7) % 65535 - 32767) * 65536;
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
        EXPECT_EQ(form->TapeIldaFormat, c.format);
        const IldaFile back = readBack(written);
        ASSERT_EQ(back.frames.size(), 4u);
        for (int k = 0; k < 4; ++k) {
            ASSERT_EQ(int(back.frames[size_t(k)].points.size()), KadrLeng(k) + 1);
            EXPECT_EQ(back.frames[size_t(k)].format, c.format);
            EXPECT_EQ(back.frames[size_t(k)].name, "show_" + QByteArray::number(int(c.format)));
            EXPECT_EQ(back.frames[size_t(k)].company, "ORV");
            for (int j = 0; j <= KadrLeng(k); ++j) {
                const IldaPoint& p = back.frames[size_t(k)].points[size_t(j)];
                ASSERT_EQ(p.x * 65536, Kadr(k)[2 * j]) << k << " " << j;
                ASSERT_EQ(-p.y * 65536, Kadr(k)[2 * j + 1]) << k << " " << j;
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
    Kadr(1)[2] = -65535;
    Kadr(1)[3] = 65535 + 65536;
    Kadr(1)[LengSlot] = 1;
    Kadr(2)[LengSlot] = 5000;
    LastKadr = 2;
    saveAs(path(QStringLiteral("edges.ild")), Rgb2D);
    const IldaFile back = readBack(path(QStringLiteral("edges.ild")));
    ASSERT_EQ(back.frames.size(), 3u);
    ASSERT_EQ(back.frames[0].points.size(), 1u);
    EXPECT_EQ(back.frames[0].points[0], (IldaPoint{0, 0, 0, 0, 0, 0, true}));
    ASSERT_EQ(back.frames[1].points.size(), 2u);
    EXPECT_EQ(back.frames[1].points[0].x, -32768);
    EXPECT_EQ(back.frames[1].points[0].y, 32767); // -(-32768) clamps
    EXPECT_EQ(back.frames[1].points[1].x, 0);     // toward zero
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
        Kadr(0)[0] = 99 * 65536; // an edit, then Save under the same name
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
        EXPECT_EQ(form->SaveDialogTape.selectedFilter,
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
    EXPECT_EQ(form->TapeIldaFormat, IldaFormat::True2D);
    EXPECT_EQ(form->TitleFileName, path(QStringLiteral("first.ild")));
}

// .alz -> .ild -> .alz gives the same frames, through each ILDA format.
TEST_F(IldaSaveTest, ShowThroughIldaAndBackKeepsEveryFrame)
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
        saveAs(back, QStringLiteral("Лазерные шоу (*.alz)"));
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
                ASSERT_EQ(b[KadrBase(k) + s], a[KadrBase(k) + s]) << k << " " << s;
        }
    }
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
