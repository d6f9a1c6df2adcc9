// The one road that opens a show, below the windows: for each file kind what
// lands in the store, what the reader tolerated and lost, and each refusal with
// its text, for the editor and for orv-tool.
#include "core/figure_file.h"
#include "core/show_file.h"
#include "core/store.h"
#include "document/show_open.h"
#include "interchange/ilda_bytes.h"
#include "interchange/ilda_names.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

const QString LaserBoyFile = QStringLiteral("/usr/share/laserboy/ild/formatt.ild");

// An ILDA frame of n points on a line, lit white.
std::vector<IldaRec> Line(int n)
{
    // X climbs by 7 from -10000, so no two points coincide. The longest line used here, 3000
    // points, ends at 2999 * 7 - 10000 = 10993, well inside int16_t; past 6110 points the cast
    // would no longer hold the value.
    std::vector<IldaRec> points(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        points[size_t(i)] = {int16_t(i * 7 - 10000), int16_t(i), 0, 255, 255, 255};
    return points;
}

// Each frame has 3 points except bigFrame, which gets 3000, more than the 2045 a frame keeps. The
// default of -1 matches no k, so all frames stay short.
QByteArray IldaFrames(int frames, int bigFrame = -1)
{
    QByteArray bytes;
    for (int k = 0; k < frames; ++k)
        bytes += IldaFrameBytes(5, Line(k == bigFrame ? 3000 : 3), k, frames);
    return bytes + IldaEndBytes(frames);
}

// One file and what one opener should make of it. In a refused case kind, frames, losses and
// quirkKeys are not looked at, because the test returns after checking the reason and the store.
struct Case {
    const char* name;
    QByteArray bytes;       // written under name; a null array: no file
    ShowOpener opener;
    ShowRefusal refusal;
    // Compared as the start of the real reason, so a text ending in ": " leaves the detail after
    // it open.
    QString reason;         // %1 stands for the file's path
    ShowKind kind;
    int frames;
    std::vector<ShowLoss> losses;
    // Each key must be among the reported quirks, but others may be there too; losses, by
    // contrast, must match exactly and in order.
    QStringList quirkKeys;
};

// GoogleTest finds this by argument lookup when it prints a parameter. The opener is added because
// most files appear twice under the same name, once for each opener.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name << (c.opener == ShowOpener::Editor ? " (editor)" : " (tool)"); }

std::vector<Case> Cases()
{
    // ShowFileSize takes the index of the last frame, not a count: 2 gives a file of three frames.
    const QByteArray threeFrames(int(ShowFileSize(2)), '\x01');
    const QByteArray past1000(int(ShowMaxBytes + 8192), '\x01');
    const QByteArray figure(int(FigureFileBytes), '\x02');
    const QString wrongEditor = QStringLiteral("Файл имеет другой формат!");
    const QString wrongTool = QStringLiteral("Файл %1 имеет другой формат!");
    using L = ShowLoss;
    // The ILDA expectations follow from the bytes built: 1002 frames lose 2 past the 1000 kept,
    // and frame 5 is reported with its 3000 points. In cut.ild a frame takes 32 + 3 * 8 = 56
    // bytes, so the cut at 132 keeps two whole frames and 20 bytes of the third one's header, and
    // two frames are loaded.
    return {
        {"three.alz", threeFrames, ShowOpener::Editor, ShowRefusal::None, {}, ShowKind::Show, 3, {}, {}},
        {"three.alz", threeFrames, ShowOpener::Tool, ShowRefusal::None, {}, ShowKind::Show, 3, {}, {}},
        {"past.alz", past1000, ShowOpener::Editor, ShowRefusal::None, {}, ShowKind::Show, 1000, {{L::FramesPast1000, -1}},
         {"frames-past-1000"}},
        {"past.alz", past1000, ShowOpener::Tool, ShowRefusal::None, {}, ShowKind::Show, 1000, {{L::FramesPast1000, -1}},
         {"frames-past-1000"}},
        {"frame.ilz", figure, ShowOpener::Tool, ShowRefusal::None, {}, ShowKind::Figure, 1, {}, {}},
        // The editor's Open holds shows: a frame file is too short for one.
        {"frame.ilz", figure, ShowOpener::Editor, ShowRefusal::WrongFormat, wrongEditor, ShowKind::Show, 0, {}, {}},
        {"short.alz", QByteArray(100, '\0'), ShowOpener::Editor, ShowRefusal::WrongFormat, wrongEditor, ShowKind::Show, 0, {}, {}},
        {"short.alz", QByteArray(100, '\0'), ShowOpener::Tool, ShowRefusal::WrongFormat, wrongTool, ShowKind::Show, 0, {}, {}},
        {"past.ild", IldaFrames(1002, 5), ShowOpener::Tool, ShowRefusal::None, {}, ShowKind::Ilda, 1000,
         {{L::FramesPast1000, 2}, {L::FrameReduced, 0, 5, 3000}}, {"frames-past-1000", "frames-reduced"}},
        {"past.ild", IldaFrames(1002, 5), ShowOpener::Editor, ShowRefusal::None, {}, ShowKind::Ilda, 1000,
         {{L::FramesPast1000, 2}, {L::FrameReduced, 0, 5, 3000}}, {"frames-past-1000", "frames-reduced"}},
        {"cut.ild", IldaFrames(3).left(2 * (32 + 3 * 8) + 20), ShowOpener::Editor, ShowRefusal::None, {}, ShowKind::Ilda, 2,
         {{L::CutShort, 2}}, {"cut-short"}},
        {"text.ild", QByteArray("this is no ILDA file at all, only words"), ShowOpener::Editor, ShowRefusal::WrongFormat,
         wrongEditor + QStringLiteral("\n%1: "), ShowKind::Show, 0, {}, {}},
        {"text.ild", QByteArray("this is no ILDA file at all, only words"), ShowOpener::Tool, ShowRefusal::WrongFormat,
         QStringLiteral("Файл %1 имеет другой формат: "), ShowKind::Show, 0, {}, {}},
        {"missing.alz", QByteArray(), ShowOpener::Editor, ShowRefusal::Unreadable, QStringLiteral("Не удалось открыть файл %1: "), ShowKind::Show, 0, {}, {}},
        {"notes.txt", QByteArray("a"), ShowOpener::Tool, ShowRefusal::UnknownKind,
         QStringLiteral("Файл %1: неизвестный вид файла (ожидается .alz, .ilz или .ild)"), ShowKind::Show, 0, {}, {}},
    };
}

class ShowOpenTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        // The store, LastKadr and the ILDA names are globals that outlive a test. Names left by an
        // earlier ILDA case would break the check that other kinds leave none.
        ResetStore();
        LastKadr = 0;
        ShowIldaNames().clear();
    }
    QTemporaryDir dir;
};

TEST_P(ShowOpenTest, ReadsTheFileIntoTheStoreOrRefusesItLeavingTheStore)
{
    const Case& c = GetParam();
    const QString path = dir.filePath(QLatin1String(c.name));
    // Only a null array means no file; an empty but non-null one would still be written. The QFile
    // closes at the end of this block, so its buffered bytes are on disk before OpenShow reads the
    // path.
    if (!c.bytes.isNull()) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(c.bytes), c.bytes.size());
    }
    // A show already in the store, which a refusal must leave as it was.
    Kadr(0)[0] = 12345;
    Kadr(0)[LengSlot] = 0;
    // A mark past the end of the short shows: if opening one cleared only the frames it fills,
    // this 3 would survive and the last check of the test would find it.
    Kadr(7)[LengSlot] = 3;
    LastKadr = 7;
    const std::vector<int32_t> before(Tape, Tape + TapeSlotCount);

    const ShowOpenResult result = OpenShow(path, c.opener);

    EXPECT_EQ(result.refusal, c.refusal);
    EXPECT_EQ(result.loaded, c.refusal == ShowRefusal::None);
    if (!result.loaded) {
        // The path is put in only where the text has a place for it, since QString::arg without a
        // marker prints a warning. Native separators match the form the reason shows.
        const QString reason = c.reason.contains(QLatin1String("%1")) ? c.reason.arg(QDir::toNativeSeparators(path)) : c.reason;
        EXPECT_TRUE(result.reason.startsWith(reason)) << result.reason.toStdString();
        EXPECT_EQ(LastKadr, 7);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), Tape)) << "a refusal touched the store";
        return;
    }
    EXPECT_EQ(result.kind, c.kind);
    EXPECT_EQ(result.frames, c.frames);
    // LastKadr is an index, so a show of 3 frames leaves 2 and a full one of 1000 leaves 999.
    EXPECT_EQ(LastKadr, c.frames - 1);
    EXPECT_EQ(result.losses, c.losses);
    QStringList keys;
    for (const ShowQuirk& q : result.quirks)
        keys << q.key;
    for (const QString& key : c.quirkKeys)
        EXPECT_TRUE(keys.contains(key)) << key.toStdString() << " not in " << keys.join(u' ').toStdString();
    EXPECT_EQ(result.hasSettings, c.kind == ShowKind::Show);
    EXPECT_EQ(ShowIldaNames().size(), c.kind == ShowKind::Ilda ? size_t(c.frames) : size_t(0));
    // Nothing of the old show is left past the new one's last frame.
    if (c.frames < 8) {
        EXPECT_EQ(Kadr(7)[LengSlot], 0);
    }
}

// No name generator is given, so the tests are numbered by their place in the list, and a case put
// in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Files, ShowOpenTest, ::testing::ValuesIn(Cases()));

// A real file of another program: both openers read the same frames and the
// same losses from it, and the texts of each say them.
TEST(ShowOpenLaserBoyTest, BothOpenersReadTheSameFramesQuirksAndLosses)
{
    if (!QFile::exists(LaserBoyFile))
        GTEST_SKIP() << "LaserBoy's files are not installed";
    ResetStore();
    const ShowOpenResult editor = OpenShow(LaserBoyFile, ShowOpener::Editor);
    ASSERT_TRUE(editor.loaded) << editor.reason.toStdString();
    // Copied because the second opening overwrites the same global arrays.
    const std::vector<int32_t> editorTape(Tape, Tape + TapeSlotCount);
    const std::vector<PointAttr> editorAttr(TapeAttr, TapeAttr + TapeAttrCount);
    // Without this reset, frames left by the editor's opening could make the comparison pass even
    // if the tool's opening wrote less.
    ResetStore();
    const ShowOpenResult tool = OpenShow(LaserBoyFile, ShowOpener::Tool);
    ASSERT_TRUE(tool.loaded) << tool.reason.toStdString();
    EXPECT_TRUE(std::equal(editorTape.begin(), editorTape.end(), Tape));
    EXPECT_TRUE(std::equal(editorAttr.begin(), editorAttr.end(), TapeAttr));
    EXPECT_EQ(editor.frames, 3);
    EXPECT_EQ(editor.losses, tool.losses);
    // Its one frame of more than 2045 points, and the Z of its 3D frames.
    ASSERT_EQ(editor.losses.size(), 2u);
    EXPECT_EQ(editor.losses[0].kind, ShowLoss::FrameReduced);
    EXPECT_EQ(editor.losses[1].kind, ShowLoss::ZDropped);
    EXPECT_TRUE(editor.ildaMixedFormats);
    // The editor's notice speaks only of the shortened frame, though two losses were recorded; the
    // tool prints a line for each, in the order of the list.
    EXPECT_EQ(editor.lossNotice(LaserBoyFile), QStringLiteral("Кадров длиннее 2045 точек: 1, их точки прорежены до 2045."));
    ASSERT_EQ(tool.lossLines().size(), 2);
    EXPECT_TRUE(tool.lossLines()[0].startsWith(QStringLiteral("потеря: кадр ")));
    EXPECT_EQ(tool.lossLines()[1], QStringLiteral("потеря: координата Z отброшена (шоу двумерное)"));
}

} // namespace
