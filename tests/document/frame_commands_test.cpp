// The frame, range and strip commands run by id without a window, on a show of
// six frames of known points: the frames they leave, LastKadr, CurrentKadr, the
// range fields, the undo step they make, and undo back to the start.
#include "core/settings_slots.h"
#include "core/store.h"
#include "document/command_host.h"
#include "document/command_table.h"
#include "document/show_document.h"
#include "edit/undo_history.h"
#include "state/lasting_state.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace {
constexpr int Frames = 9; // the frames the table looks at: the show 0 .. 5, 6 empty, 7 a mark beyond the show, 8
constexpr int32_t Changed = std::numeric_limits<int32_t>::min(); // the frame's bytes differ from the start

int32_t StartX(int k) { return k <= 5 ? 1000 + k * k : k == 7 ? 1049 : 0; }

// Frames 0 .. 9 with their attributes, and the show's ends.
struct Snapshot {
    std::vector<int32_t> slots;
    std::vector<PointAttr> attrs;
    int32_t last, current;
    static Snapshot take()
    {
        Snapshot s{{Kadr(0), Kadr(0) + 10 * KadrSlotCount}, {KadrAttr(0), KadrAttr(0) + 10 * KadrAttrCount},
                   LastKadr, CurrentKadr};
        return s;
    }
    bool sameKadr(const Snapshot& o, int k) const
    {
        return std::equal(slots.begin() + k * KadrSlotCount, slots.begin() + (k + 1) * KadrSlotCount,
                          o.slots.begin() + k * KadrSlotCount)
            && std::equal(attrs.begin() + k * KadrAttrCount, attrs.begin() + (k + 1) * KadrAttrCount,
                          o.attrs.begin() + k * KadrAttrCount);
    }
    bool operator==(const Snapshot& o) const
    {
        return slots == o.slots && attrs == o.attrs && last == o.last && current == o.current;
    }
};

class FrameCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLastingState();
        // Frame k's first point is (1000 + k², 2000 + k); frame 7 lies beyond the show.
        for (int k : {0, 1, 2, 3, 4, 5, 7}) {
            Kadr(k)[0] = StartX(k);
            Kadr(k)[1] = 2000 + k;
            Kadr(k)[2] = 7 * k + 1; // a second point, so that a turn or a scale moves something
            Kadr(k)[3] = -3 * k - 5;
            Kadr(k)[LengSlot] = 1;
            KadrAttr(k)[0] = PackColour({1, 2, 3, false}); // not the drawing colour
        }
        LastKadr = 5;
        CurrentKadr = 3;
        SettingsBlock[Slot::FrameShiftStep] = 1;    // shifts of 1,000,000
        SettingsBlock[Slot::FrameSizeStep] = 10;    // 10 % bigger or smaller
        SettingsBlock[Slot::FrameRotateAngle] = 217; // 90 degrees
        ASSERT_TRUE(Commands().run(QStringLiteral("frame.copy"), {1})); // the clipboard holds frame 1
        ShowHistory().clear();
    }
    void TearDown() override { ResetLastingState(); }
};

struct Case {
    const char* id;
    CommandArgs args;
    std::vector<int32_t> x; // the first X of frames 0 .. 8, or Changed
    int32_t y3;             // the first Y of frame 3, or Changed
    int32_t last, current;
    ShowRange range;
    const char* undoName; // nullptr: no step
    bool choiceSpring = true;
};

const std::vector<int32_t> S = {1000, 1001, 1004, 1009, 1016, 1025, 0, 1049, 0};
std::vector<int32_t> With(std::vector<int32_t> x, std::initializer_list<std::pair<int, int32_t>> set)
{
    for (auto [k, v] : set)
        x[k] = v;
    return x;
}
constexpr ShowRange R0{1, 3, 4};
constexpr int32_t Y3 = 2003;
constexpr int32_t M = 1000000;
const char* const LastName = "Установить последний кадр ";

const std::vector<Case> Cases = {
    {"frame.copy", {}, S, Y3, 5, 3, R0, nullptr},
    {"frame.cut", {}, {1000, 1001, 1004, 1016, 1025, 0, 0, 1049, 0}, 2004, 4, 3, R0, "Вырезать"},
    {"frame.cut", {1}, S, Y3, 5, 3, R0, nullptr}, // the first two frames are copied, never removed
    {"frame.paste", {}, With(S, {{3, 1001}}), Changed, 5, 3, R0, "Заменить"},
    {"frame.paste", {5}, With(S, {{5, 1001}}), Y3, 5, 3, R0, "Заменить"},
    {"frame.pasteInsert", {}, {1000, 1001, 1004, 1001, 1009, 1016, 1025, 0, 0}, Changed, 6, 3, R0, "Вставить"},
    {"frame.clear", {}, With(S, {{3, 0}}), 0, 5, 3, R0, "Очистить"},
    {"frame.delete", {}, {1000, 1001, 1004, 1016, 1025, 0, 0, 1049, 0}, Changed, 4, 3, R0, "Удалить"},
    {"frame.delete", {0}, {1001, 1004, 1009, 1016, 1025, 0, 0, 1049, 0}, Changed, 4, 3, R0, "Удалить"},
    {"frame.duplicate", {}, {1000, 1001, 1004, 1009, 1009, 1016, 1025, 0, 0}, Y3, 6, 4, R0, "Дублировать кадр"},
    {"show.clearBeyondLast", {}, With(S, {{7, 0}}), Y3, 5, 3, R0, "Очистить всю ленту дальше последнего кадра "},
    {"frame.repaint", {}, {Changed, Changed, Changed, 1009, 1016, 1025, 0, 1049, 0}, Y3, 5, 3, R0, "Перекрасить"},
    {"range.mirrorHorizontal", {}, With(S, {{3, -1009}}), Y3, 5, 3, R0, "Горизонтальное зеркало "},
    {"range.mirrorVertical", {}, With(S, {{3, Changed}}), -2003, 5, 3, R0, "Вертикальное зеркало "},
    {"range.shiftLeft", {}, With(S, {{3, 1009 - M}}), Y3, 5, 3, R0, "Сдвинуть влево"},
    {"range.shiftRight", {}, With(S, {{3, 1009 + M}}), Y3, 5, 3, R0, "Сдвинуть вправо"},
    {"range.shiftUp", {}, With(S, {{3, Changed}}), 2003 - M, 5, 3, R0, "Сдвинуть вверх"},
    {"range.shiftDown", {}, With(S, {{3, Changed}}), 2003 + M, 5, 3, R0, "Сдвинуть вниз "},
    {"range.shiftLeft", {4}, With(S, {{4, 1016 - M}}), Y3, 5, 4, R0, "Сдвинуть влево"}, // selects frame 4 first
    {"range.rotate90", {}, With(S, {{3, Changed}}), Changed, 5, 3, R0, "Поворот кадра"},
    {"range.bigger", {}, With(S, {{3, Changed}}), Changed, 5, 3, R0, "Увеличить"},
    {"range.smaller", {}, With(S, {{3, Changed}}), Changed, 5, 3, R0, "Уменьшить "},
    {"range.reverse", {}, With(S, {{0, 1004}, {2, 1000}}), Y3, 5, 3, R0, "Перевернуть пленку "},
    // Typed 2 into B pushes F to 4 (the show to frame 4 of 1-based 4), F 5 then ends it at 5; T follows F.
    {"range.reverse", {2, 5}, {1000, 1016, 1009, 1004, 1001, 1025, 0, 1049, 0}, Changed, 4, 3, {2, 5, 6},
     "Перевернуть пленку "},
    {"range.copy", {}, {1000, 1001, 1004, 1000, 1001, 1004, 0, 1049, 0}, Changed, 5, 3, R0,
     "Копировать группу кадров"},
    {"range.copy", {1, 3, 7}, {1000, 1001, 1004, 1009, 1016, 1025, 1000, 1001, 1004}, Y3, 8, 6, {1, 3, 7},
     "Копировать группу кадров"},
    {"range.copy", {1, 3, 7}, {1000, 1001, 1004, 1009, 1016, 1025, 1000, 1001, 1004}, Y3, 8, 3, {1, 3, 7},
     "Копировать группу кадров", false}, // "К новому Кадру при копировании " off: the current frame stays
    {"range.morphLinear", {1, 5}, With(S, {{1, Changed}, {2, Changed}, {3, Changed}}), Changed, 4, 3, {1, 5, 6},
     "Морфинг"},
    {"range.morphHorizontal", {1, 5}, With(S, {{1, Changed}, {2, Changed}, {3, Changed}, {4, Changed}}), Changed, 4,
     3, {1, 5, 6}, "Морфинг"},
    {"range.morphVertical", {1, 5}, With(S, {{1, Changed}, {2, Changed}, {3, Changed}, {4, Changed}}), Changed, 4, 3,
     {1, 5, 6}, "Морфинг"},
    {"range.morphToPoint", {1, 5}, With(S, {{1, Changed}, {2, Changed}, {3, Changed}, {4, 0}}), Changed, 4, 3,
     {1, 5, 6}, "Морфинг"},
    {"range.set", {2}, S, Y3, 3, 3, {2, 4, 5}, LastName},
    {"range.set", {QVariant(), 5000}, S, Y3, MaxKadrIndex, 3, {1, 5000, 1090}, LastName}, // typed: any int
    {"frame.select", {2}, S, Y3, 5, 2, R0, nullptr},
    {"frame.select", {7}, S, Y3, 5, 7, R0, nullptr},
    {"frame.select", {4000}, S, Y3, 5, MaxKadrIndex, R0, nullptr},
    {"strip.toFirst", {}, S, Y3, 5, 0, R0, nullptr},
    {"strip.toLast", {}, S, Y3, 5, 5, R0, nullptr},
    {"strip.setLast", {7}, S, Y3, 7, 3, R0, LastName},
    {"strip.setLast", {-4}, S, Y3, 0, 3, R0, LastName},
    {"strip.markStart", {2}, S, Y3, 4, 3, {3, 5, 6}, LastName},
    {"strip.markFinish", {6}, S, Y3, 6, 3, {1, 7, 8}, LastName},
};

class FrameCommandTable : public FrameCommandsTest, public ::testing::WithParamInterface<Case> {};

TEST_P(FrameCommandTable, LeavesTheFramesEndsRangeAndStepItShouldAndUndoesToTheStart)
{
    const Case& c = GetParam();
    Document().setChoice(ShowChoice::SpringCopyGroup, c.choiceSpring);
    const Snapshot start = Snapshot::take();
    ASSERT_TRUE(Commands().run(QString::fromLatin1(c.id), c.args));
    const Snapshot end = Snapshot::take();
    for (int k = 0; k < Frames; ++k) {
        if (c.x[k] == Changed)
            EXPECT_FALSE(end.sameKadr(start, k)) << "frame " << k;
        else
            EXPECT_EQ(Kadr(k)[0], c.x[k]) << "frame " << k;
    }
    if (c.y3 == Changed)
        EXPECT_NE(Kadr(3)[1], 2003);
    else
        EXPECT_EQ(Kadr(3)[1], c.y3);
    EXPECT_EQ(LastKadr, c.last);
    EXPECT_EQ(CurrentKadr, c.current);
    EXPECT_EQ(Document().range(), c.range);
    if (!c.undoName) {
        EXPECT_EQ(ShowHistory().undoCount(), 0);
        return;
    }
    ASSERT_EQ(ShowHistory().undoCount(), 1) << "one command, one step";
    EXPECT_STREQ(ShowHistory().undoName(), c.undoName);
    ASSERT_TRUE(ShowHistory().undo());
    Snapshot undone = Snapshot::take();
    undone.current = start.current; // undo keeps CurrentKadr with the step: compare the frames and LastKadr
    EXPECT_TRUE(undone.slots == start.slots && undone.attrs == start.attrs && undone.last == start.last);
    ASSERT_TRUE(ShowHistory().redo());
    EXPECT_TRUE(Snapshot::take() == end);
}

INSTANTIATE_TEST_SUITE_P(Ids, FrameCommandTable, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             QString name = QString::fromLatin1(info.param.id) + QString::number(info.index);
                             name.remove(QLatin1Char('.'));
                             return name.toStdString();
                         });

// Refused: nothing changes, no step, no notification.
TEST_F(FrameCommandsTest, RefusalsLeaveTheStoreAsItWas)
{
    const Snapshot start = Snapshot::take();
    QSignalSpy spy(&Document(), &ShowDocument::changed);
    LastKadr = MaxKadrIndex; // the show fills the store
    EXPECT_FALSE(Commands().run(QStringLiteral("frame.pasteInsert")));
    EXPECT_FALSE(Commands().run(QStringLiteral("frame.duplicate")));
    LastKadr = 5;
    for (const auto& [id, args] : std::vector<std::pair<const char*, CommandArgs>>{
             {"frame.copy", {-1}}, {"frame.paste", {1000}}, {"frame.clear", {-1}}, {"frame.cut", {1000}},
             {"frame.delete", {-1}}, {"frame.duplicate", {MaxKadrIndex}}, {"frame.select", {QStringLiteral("x")}},
             {"range.set", {}}, {"range.mirrorHorizontal", {1000}},
             // An argument that is no whole number names no frame: never the current one instead.
             {"frame.clear", {QStringLiteral("x")}}, {"frame.cut", {2.5}}, {"frame.delete", {qInf()}},
             {"frame.paste", {QVariant()}}})
        EXPECT_FALSE(Commands().run(QString::fromLatin1(id), args)) << id;
    LastKadr = 0;
    EXPECT_FALSE(Commands().run(QStringLiteral("frame.delete"))) << "a show of one frame keeps it";
    LastKadr = 5;
    EXPECT_TRUE(Snapshot::take() == start);
    EXPECT_EQ(ShowHistory().undoCount(), 0);
    EXPECT_EQ(spy.count(), 0);
}

// A morph without a frame between its ends is refused and tells why, for every kind.
TEST_F(FrameCommandsTest, AMorphWithoutAFrameBetweenIsRefusedAndTold)
{
    ASSERT_TRUE(Commands().run(QStringLiteral("range.set"), {QVariant(), 1000})); // the show ends at frame 999
    for (int k = 997; k <= MaxKadrIndex; ++k)
        Kadr(k)[0] = k;
    const std::vector<int32_t> ends(Kadr(997), Kadr(997) + 3 * KadrSlotCount);
    CommandHost& host = Commands().host();
    for (const char* id : {"range.morphLinear", "range.morphHorizontal", "range.morphVertical", "range.morphToPoint"}) {
        host.messages.clear();
        const Snapshot start = Snapshot::take();
        EXPECT_FALSE(Commands().run(QString::fromLatin1(id), {999})) << id;
        EXPECT_EQ(host.messages,
                  QStringList{QStringLiteral("Невозможно выполнить морфинг,\n\rбез промежуточного кадра.")});
        EXPECT_TRUE(Snapshot::take() == start) << id;
        EXPECT_TRUE(std::equal(ends.begin(), ends.end(), Kadr(997))) << id;
    }
    host.messages.clear();
}

// Pasting waits for a copy or a cut; the paste hints name the frame last copied.
TEST_F(FrameCommandsTest, TheClipboardIsFilledByACopyOrACutAndNamesTheFrameCopied)
{
    ResetLastingState();
    EXPECT_FALSE(Document().clipboardFilled());
    EXPECT_FALSE(Commands().find(QStringLiteral("frame.paste"))->isEnabled());
    EXPECT_FALSE(Commands().run(QStringLiteral("frame.pasteInsert")));
    EXPECT_EQ(LastKadr, 0);

    QSignalSpy spy(&Document(), &ShowDocument::changed);
    Kadr(2)[0] = 77;
    ASSERT_TRUE(Commands().run(QStringLiteral("frame.cut"), {2}));
    EXPECT_TRUE(Document().clipboardFilled());
    EXPECT_FALSE(Document().clipboardSource()) << "a cut fills the clipboard without renaming it";
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).value<ShowChanges>().has(ShowPart::Clipboard));
    ASSERT_TRUE(Commands().run(QStringLiteral("frame.paste"), {0}));
    EXPECT_EQ(Kadr(0)[0], 77);

    ASSERT_TRUE(Commands().run(QStringLiteral("frame.copy"), {4}));
    EXPECT_EQ(Document().clipboardSource(), 4);
    ResetLastingState();
    EXPECT_FALSE(Document().clipboardFilled());
    EXPECT_FALSE(Document().clipboardSource());
}

// A command says what it changed in one notification: the frames it wrote, the
// current frame when it moved it, the range when the fields moved.
TEST_F(FrameCommandsTest, OneNotificationNamesWhatTheCommandChanged)
{
    QSignalSpy spy(&Document(), &ShowDocument::changed);
    ASSERT_TRUE(Commands().run(QStringLiteral("frame.duplicate")));
    ASSERT_EQ(spy.count(), 1);
    ShowChanges what = spy.takeFirst().at(0).value<ShowChanges>();
    EXPECT_TRUE(what.has(ShowPart::Frames) && what.has(ShowPart::Current) && what.has(ShowPart::History));
    EXPECT_EQ(what.firstKadr, 3);
    EXPECT_EQ(what.lastKadr, 7);
    EXPECT_FALSE(what.has(ShowPart::Range));

    ASSERT_TRUE(Commands().run(QStringLiteral("range.reverse"), {2, 5}));
    ASSERT_EQ(spy.count(), 1);
    what = spy.takeFirst().at(0).value<ShowChanges>();
    EXPECT_TRUE(what.has(ShowPart::Range) && what.has(ShowPart::Frames));
    EXPECT_FALSE(what.has(ShowPart::Current));
}
} // namespace
