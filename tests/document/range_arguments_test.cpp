// The arguments of the range commands, run by id without a window: what names
// the fields' values (whole numbers, and the empty places the window leaves
// before the field it sends), and what names none and is refused before
// anything changes (text, a fraction, an infinity, an empty value).
#include "core/store.h"
#include "document/command_table.h"
#include "document/show_document.h"
#include "edit/undo_history.h"
#include "state/lasting_state.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {
struct Snapshot {
    std::vector<int32_t> slots;
    std::vector<PointAttr> attrs;
    int32_t last, current;
    ShowRange range;
    static Snapshot take()
    {
        return {{Kadr(0), Kadr(0) + 10 * KadrSlotCount},
                {KadrAttr(0), KadrAttr(0) + 10 * KadrAttrCount},
                LastKadr,
                CurrentKadr,
                Document().range()};
    }
    bool operator==(const Snapshot& o) const
    {
        return slots == o.slots && attrs == o.attrs && last == o.last && current == o.current
            && range.begin == o.range.begin && range.finish == o.range.finish
            && range.copyTarget == o.range.copyTarget;
    }
};

class RangeArgumentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLastingState();
        for (int k = 0; k <= 5; ++k) {
            Kadr(k)[0] = 1000 + k * k;
            Kadr(k)[1] = 2000 + k;
            Kadr(k)[2] = 7 * k + 1;
            Kadr(k)[3] = -3 * k - 5;
            Kadr(k)[LengSlot] = 1;
            KadrAttr(k)[0] = PackColour({1, 2, 3, false});
        }
        LastKadr = 5;
        CurrentKadr = 3;
        ASSERT_TRUE(Commands().run(QStringLiteral("range.set"), {1, 5, 6}));
        ShowHistory().clear();
    }
    void TearDown() override { ResetLastingState(); }
};

// Every command that takes the range fields' numbers.
const char* const RangeIds[] = {"range.set",         "range.reverse",       "range.copy",
                                "frame.repaint",     "range.morphLinear",   "range.morphHorizontal",
                                "range.morphVertical", "range.morphToPoint"};
// The transforms of the current frame, which take a frame index.
const char* const TransformIds[] = {"range.mirrorHorizontal", "range.mirrorVertical", "range.rotate90",
                                    "range.bigger",           "range.smaller",        "range.shiftLeft",
                                    "range.shiftRight",       "range.shiftUp",        "range.shiftDown"};

struct Refused {
    const char* what;
    CommandArgs args;
};
const std::vector<Refused>& RefusedArgs()
{
    static const std::vector<Refused> cases{
        {"a text", {QStringLiteral("x")}},
        {"a number with text after it", {QStringLiteral("3x")}},
        {"a fraction", {2.5}},
        {"a fraction as text", {QStringLiteral("2.5")}},
        {"an infinity", {std::numeric_limits<double>::infinity()}},
        {"a minus infinity", {-std::numeric_limits<double>::infinity()}},
        {"not a number", {std::nan("")}},
        {"an empty text", {QString()}},
        {"a truth value", {true}},
        {"an empty value", {QVariant()}},
        {"a whole begin and a text finish", {1, QStringLiteral("x")}},
        {"a kept begin and a fraction finish", {QVariant(), 4.5}},
        {"a kept begin and finish and an infinite target", {QVariant(), QVariant(), qInf()}},
        {"an empty last place", {2, QVariant()}},
        {"two empty places", {QVariant(), QVariant()}},
        {"a fourth argument", {1, 3, 4, 5}},
    };
    return cases;
}

// Refused: the store, the range and the history stay as they were, and no view is told.
TEST_F(RangeArgumentsTest, AnArgumentThatIsNoWholeNumberIsRefusedAndChangesNothing)
{
    const Snapshot start = Snapshot::take();
    QSignalSpy spy(&Document(), &ShowDocument::changed);
    for (const Refused& c : RefusedArgs()) {
        for (const char* id : RangeIds) {
            EXPECT_FALSE(Commands().run(QString::fromLatin1(id), c.args)) << id << " with " << c.what;
            EXPECT_TRUE(Snapshot::take() == start) << id << " with " << c.what;
        }
    }
    // A transform takes one frame index: the same refusals, and a second argument.
    std::vector<CommandArgs> transformArgs;
    for (const Refused& c : RefusedArgs())
        if (c.args.size() == 1)
            transformArgs.push_back(c.args);
    transformArgs.push_back({3, 4});
    for (const CommandArgs& args : transformArgs) {
        for (const char* id : TransformIds) {
            EXPECT_FALSE(Commands().run(QString::fromLatin1(id), args)) << id << " with " << args.size();
            EXPECT_TRUE(Snapshot::take() == start) << id;
        }
    }
    EXPECT_EQ(ShowHistory().undoCount(), 0);
    EXPECT_EQ(spy.count(), 0);
}

// What the window and a caller send: whole numbers (as numbers, whole doubles or
// digits) and empty places kept before the field given.
TEST_F(RangeArgumentsTest, WholeNumbersAndKeptPlacesSetTheFields)
{
    struct Accepted {
        CommandArgs args;
        ShowRange range;
    };
    const Accepted cases[] = {
        {{2}, {2, 5, 6}},
        {{QVariant(), 4}, {1, 4, 6}},                  // the window's typed finish
        {{QVariant(), QVariant(), 9}, {1, 5, 9}},      // the window's typed copy target
        {{2.0, 4.0}, {2, 4, 6}},                       // a whole double is a whole number
        {{QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("7")}, {2, 4, 7}},
        {{QVariant(), 4, QVariant(7)}, {1, 4, 7}},
    };
    for (const Accepted& c : cases) {
        ASSERT_TRUE(Commands().run(QStringLiteral("range.set"), {1, 5, 6}));
        EXPECT_TRUE(Commands().run(QStringLiteral("range.set"), c.args)) << c.args.size();
        const ShowRange r = Document().range();
        EXPECT_EQ(r.begin, c.range.begin);
        EXPECT_EQ(r.finish, c.range.finish);
        EXPECT_EQ(r.copyTarget, c.range.copyTarget);
    }
    // A range command given a kept place works on the fields as they stand for it.
    ASSERT_TRUE(Commands().run(QStringLiteral("range.set"), {1, 5, 6}));
    EXPECT_TRUE(Commands().run(QStringLiteral("range.reverse"), {QVariant(), 3}));
    EXPECT_EQ(Kadr(0)[0], 1004);
    EXPECT_EQ(Kadr(2)[0], 1000);
    EXPECT_EQ(Document().range().begin, 1);
    EXPECT_EQ(Document().range().finish, 3);
}
} // namespace
