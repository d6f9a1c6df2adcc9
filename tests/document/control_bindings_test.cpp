// The bound controls' value commands without a window: each writes its slot
// (or choice, or value), refuses what its control could not show, makes one
// undo step of a drag, and keeps the couplings and the synchronisation rule.
#include "core/settings_slots.h"
#include "core/store.h"
#include "document/command_table.h"
#include "document/control_bindings.h"
#include "document/show_document.h"
#include "edit/undo_history.h"
#include "figures/dinamic_figura.h"
#include "figures/figure_page.h"
#include "output/effects_engine.h"
#include "state/lasting_state.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// Fixture for tests that work on shared globals: the settings block, the bound values, the
// document and the undo history. Its helpers run a binding's command through the command table and
// copy the whole block or every bound value, so that a test can compare all of it before and after
// instead of one slot.
class ControlBindingsTest : public ::testing::Test {
protected:
    // Reset on both sides of a test, because the slots are written directly as well as by
    // commands, and whatever is left there would become the next test's starting values.
    void SetUp() override { ResetLastingState(); }
    void TearDown() override { ResetLastingState(); }

    static bool run(const ControlBinding& b, QVariant v) { return Commands().run(QString::fromLatin1(b.command), {v}); }
    static std::vector<int32_t> block() { return std::vector<int32_t>(SettingsBlock, SettingsBlock + SettingsSlotCount); }
    static std::vector<int> values()
    {
        std::vector<int> v;
        for (int i = 0; i < int(ControlBindings().size()); ++i)
            v.push_back(Bound().value(i));
        return v;
    }
    // A value other than the binding's present one that no coupling holds back
    // (a movement speed stays at or below its level, 22 and 20 at the start).
    static int otherValue(int i)
    {
        // Goes to the far end of the range: a bar of 1 to 10 standing at 1 gives 10, one standing
        // at 10 gives 1. A movement speed gets its minimum instead, since its maximum could be cut
        // down to the level and the value read back would not be the one sent.
        const ControlBinding& b = ControlBindings()[size_t(i)];
        if (b.link == BoundLink::MoveSpeed)
            return b.min;
        return Bound().value(i) == b.max ? b.min : b.max;
    }
};
} // namespace

TEST_F(ControlBindingsTest, TheTableNamesEachControlAndCommandOnce)
{
    const auto& t = ControlBindings();
    ASSERT_GE(t.size(), 50u);
    for (int i = 0; i < int(t.size()); ++i) {
        const ControlBinding& b = t[size_t(i)];
        // Both lookups must lead back to the same index, the one Bound().value takes. If two
        // entries shared a name, the lookup could return only one index for it and the check would
        // fail for the other entry.
        EXPECT_EQ(BindingOfControl(QString::fromLatin1(b.control)), i) << b.control;
        EXPECT_EQ(BindingOfCommand(QString::fromLatin1(b.command)), i) << b.command;
        EXPECT_NE(Commands().find(QString::fromLatin1(b.command)), nullptr) << b.command;
        EXPECT_LE(b.min, b.form) << b.control;
        EXPECT_LE(b.form, b.max) << b.control;
        EXPECT_EQ(Bound().value(i), b.form) << b.control;
        if (b.hasSlot()) {
            EXPECT_TRUE(b.stepName) << b.control << ": a slot's change is an undo step";
            // Masking with 0xFF leaves only 0 to 255 unchanged; 256 would turn into 0 and fail. A
            // negative minimum is replaced by 0 here, so its slot form is not checked.
            for (int v : {std::max(b.min, 0), b.max}) // every item or position fits a byte
                EXPECT_EQ(b.slotOf(v) & 0xFF, b.slotOf(v)) << b.control;
        }
    }
}

TEST_F(ControlBindingsTest, EveryCommandRunsHeadlessAndWritesItsSlotOrValue)
{
    const auto& t = ControlBindings();
    for (int i = 0; i < int(t.size()); ++i) {
        const ControlBinding& b = t[size_t(i)];
        // Nothing is reset between bindings, so the value is picked from what the control holds
        // now, after the couplings of the commands before it.
        const int v = otherValue(i);
        // A new spy for each command, so the count below covers the signals of this command alone.
        QSignalSpy spy(&Document(), &ShowDocument::changed);
        ASSERT_TRUE(run(b, v)) << b.command << " " << v;
        EXPECT_EQ(Bound().value(i), v) << b.command;
        // A choice is kept by the document and not in a slot, so the slot and signal checks below
        // do not apply to it.
        if (b.isChoice()) {
            EXPECT_EQ(Document().choice(ShowChoice(b.choice)), v == 1) << b.command;
            continue;
        }
        if (b.hasSlot()) {
            EXPECT_EQ(SettingsBlock[b.slot], b.slotOf(v)) << b.command;
            ASSERT_EQ(spy.count(), 1) << b.command << ": one changed per command";
            // The first argument of the only emission; the count asserted above guarantees that
            // there is one to read.
            const auto what = spy.front().front().value<ShowChanges>();
            EXPECT_TRUE(what.hasSlot(b.slot)) << b.command;
            EXPECT_FALSE(what.firstSlot > what.lastSlot) << b.command << " names its slots, not the block";
        }
    }
    // The control was moved to 250 and the slot holds 255 - 250 = 5, so a high position is a low
    // number in the block.
    EXPECT_EQ(SettingsBlock[Slot::BeamSpeed], 255 - 250) << "the beam speed is kept reversed";
}

TEST_F(ControlBindingsTest, AValueItsControlCouldNotShowIsRefusedAndChangesNothing)
{
    const auto& t = ControlBindings();
    for (const ControlBinding& b : t) {
        // Block, shown values and undo count are all copied first: a refused command must not move
        // a coupled control or leave an empty undo step either.
        const std::vector<int32_t> before = block();
        const std::vector<int> shown = values();
        const int steps = ShowHistory().undoCount();
        const bool choice = b.isChoice() ? Document().choice(ShowChoice(b.choice)) : false;
        const QString id = QString::fromLatin1(b.command);
        // Out of range on both sides, a fraction, a string, a null value, no argument, two
        // arguments, infinity, and the maximum plus 2 to the power 32. The last one becomes the
        // valid maximum again if it is narrowed to 32 bits, so the range has to be checked before
        // the narrowing.
        const CommandArgs refused[] = {
            {b.min - 1}, {b.max + 1}, {b.min + 0.5}, {QStringLiteral("7")}, {QVariant()}, {}, {b.min, b.min},
            {std::numeric_limits<double>::infinity()}, {qlonglong(b.max) + (qlonglong(1) << 32)},
        };
        for (const CommandArgs& args : refused)
            EXPECT_FALSE(Commands().run(id, args)) << b.command << " " << args.size();
        EXPECT_EQ(block(), before) << b.command;
        EXPECT_EQ(values(), shown) << b.command;
        EXPECT_EQ(ShowHistory().undoCount(), steps) << b.command;
        if (b.isChoice())
            EXPECT_EQ(Document().choice(ShowChoice(b.choice)), choice) << b.command;
    }
    // A whole number in a double is whole: the range still decides.
    EXPECT_TRUE(Commands().run(QStringLiteral("beam.posX"), {200.0}));
    EXPECT_EQ(SettingsBlock[Slot::BeamPosX], 200);
}

TEST_F(ControlBindingsTest, ADragThroughEveryValueIsOneStepThatUndoesToTheStart)
{
    const auto& t = ControlBindings();
    for (int i = 0; i < int(t.size()); ++i) {
        const ControlBinding& b = t[size_t(i)];
        if (!b.stepName || b.kind != BoundKind::Bar || b.group == BoundGroup::Figure)
            continue; // the figure bars redraw a figure: their step is the figure page's test
        // The block as it stands before the first value of the drag; one undo has to bring back
        // exactly this, whatever slots the couplings changed on the way.
        const std::vector<int32_t> before = block();
        const int steps = ShowHistory().undoCount();
        for (int v = b.min; v <= b.max; ++v)
            ASSERT_TRUE(run(b, v)) << b.command;
        EXPECT_EQ(ShowHistory().undoCount(), steps + 1) << b.command;
        EXPECT_STREQ(ShowHistory().undoName(), b.stepName) << b.command;
        ASSERT_TRUE(ShowHistory().undo());
        EXPECT_EQ(block(), before) << b.command;
        // The history is emptied and the state reset so that the next control starts from the
        // starting values, and so that the count of 3 after the loop holds only the steps made
        // there.
        ShowHistory().clear();
        ResetLastingState();
    }
    // Two controls in a row are two steps, even of the same name.
    ASSERT_TRUE(Commands().run(QStringLiteral("beam.posX"), {10}));
    ASSERT_TRUE(Commands().run(QStringLiteral("beam.posY"), {10}));
    // The same control as two commands earlier, but posY came in between, so this does not join
    // the first posX step: three commands, three steps.
    ASSERT_TRUE(Commands().run(QStringLiteral("beam.posX"), {11}));
    EXPECT_EQ(ShowHistory().undoCount(), 3);
}

TEST_F(ControlBindingsTest, TheMovementSpeedsStayAtOrBelowTheirLevels)
{
    // Written straight into the block, so it makes no undo step and the count of 1 below belongs
    // to the level command alone.
    SettingsBlock[Slot::MoveLevelsLinked] = 1;
    ASSERT_TRUE(Commands().run(QStringLiteral("effects.move.levelX"), {5}));
    EXPECT_EQ(SettingsBlock[Slot::MoveLevelX], 5);
    EXPECT_EQ(SettingsBlock[Slot::MoveSpeedX], 5) << "the level pulls its speed down";
    EXPECT_EQ(SettingsBlock[Slot::MoveLevelY], 5) << "the linked level follows";
    EXPECT_EQ(SettingsBlock[Slot::MoveSpeedY], 5) << "and pulls its own speed";
    EXPECT_EQ(ShowHistory().undoCount(), 1) << "the couplings are in the one step";

    // The command succeeds although 50 is above the level of 5: a value inside the control's own
    // range is accepted and then held at the level, not refused.
    ASSERT_TRUE(Commands().run(QStringLiteral("effects.move.speedX"), {50}));
    EXPECT_EQ(SettingsBlock[Slot::MoveSpeedX], 5) << "a speed above its level stays at the level";
    EXPECT_EQ(Bound().value("ScrollBarMoveSpeedX"), 5);

    SettingsBlock[Slot::MoveLevelsLinked] = 0;
    // Raising the level to 60 leaves its speed at 5, as the read-back at the end shows: a level
    // pulls its speed down but never up.
    ASSERT_TRUE(Commands().run(QStringLiteral("effects.move.levelX"), {60}));
    EXPECT_EQ(SettingsBlock[Slot::MoveLevelY], 5) << "unlinked, the other level stays";

    SettingsBlock[Slot::SizeLevelsLinked] = 1;
    // Here Y drives X, while the movement levels above were driven from X, and the size levels
    // have a link flag of their own.
    ASSERT_TRUE(Commands().run(QStringLiteral("effects.size.levelY"), {44}));
    EXPECT_EQ(SettingsBlock[Slot::SizeLevelX], 44);

    EffectsInput in;
    ReadEffectBars(in);
    EXPECT_EQ(in.moveLevelX, 60);
    EXPECT_EQ(in.moveSpeedX, 5);
    EXPECT_EQ(in.sizeLevelX, 44);
    EXPECT_EQ(in.sizeLevelY, 44);
}

TEST_F(ControlBindingsTest, SynchronisingClampsIntoTheRangeAndWritesBackOnlyWhatMoved)
{
    const int speed = BindingOfControl(QStringLiteral("ScrollBarSpeedRotate")); // 1 .. 10, at 1
    // The rows run in order on one control without a reset, so each depends on what the row before
    // left showing. Both 0 and -3 clamp to 1, but 0 comes while 1 is already shown and stays in
    // the slot, whereas -3 comes after 10, so the shown value changes and 1 is written back.
    const struct {
        int32_t slot;
        int shown;
        int32_t kept;
    } cases[] = {
        {0, 1, 0},   // clamped to the value it shows: the slot keeps its 0
        {7, 7, 7},   // in range: taken
        {500, 10, 10}, // clamped to a new value: its command writes it back
        {-3, 1, 1},
    };
    for (const auto& c : cases) {
        SettingsBlock[Slot::RotateSpeed] = c.slot;
        SyncBoundControl(speed);
        EXPECT_EQ(Bound().value(speed), c.shown) << c.slot;
        EXPECT_EQ(SettingsBlock[Slot::RotateSpeed], c.kept) << c.slot;
    }
    // A check box shows 1 as ticked, anything else as not.
    const int move = BindingOfControl(QStringLiteral("CheckBoxSdwig"));
    SettingsBlock[Slot::MoveOn] = 5;
    SyncBoundControl(move);
    EXPECT_EQ(Bound().value(move), 0);
    EXPECT_EQ(SettingsBlock[Slot::MoveOn], 5);
    // The reversed beam speed reads its low byte.
    SettingsBlock[Slot::BeamSpeed] = 0x100 + 205;
    // The slot holds 461; its low byte is 205, and 255 - 205 gives the 50 that is shown.
    SyncBoundControl(BindingOfControl(QStringLiteral("ScrollBarBeamSpeed")));
    EXPECT_EQ(Bound().value("ScrollBarBeamSpeed"), 50);
    EXPECT_EQ(SettingsBlock[Slot::BeamSpeed], 0x100 + 205) << "it shows 50 already: the slot stays";
}

TEST_F(ControlBindingsTest, AFigureParameterRedrawsTheChosenFigureIntoTheCurrentFrame)
{
    SettingsBlock[Slot::FigureKind] = 1; // circle
    SettingsBlock[Slot::FigureSizesLinked] = 1;
    // Current and last frame are both set to 3, so the figure is drawn into frame 3, the one
    // examined below.
    CurrentKadr = 3;
    LastKadr = 3;
    ASSERT_TRUE(Commands().run(QStringLiteral("figure.sizeX"), {120}));
    EXPECT_EQ(SettingsBlock[Slot::FigureSizeX], 120);
    EXPECT_EQ(SettingsBlock[Slot::FigureSizeY], 120) << "the linked size follows";
    EXPECT_GT(KadrLeng(3), 0);
    // A copy, because Kadr gives a pointer to the frame itself and the undo changes what is there.
    std::vector<int32_t> drawn(Kadr(3), Kadr(3) + KadrSlotCount);
    ASSERT_TRUE(ShowHistory().undo());
    EXPECT_EQ(SettingsBlock[Slot::FigureSizeX], 0);
    EXPECT_EQ(SettingsBlock[Slot::FigureSizeY], 0);
    EXPECT_NE(std::vector<int32_t>(Kadr(3), Kadr(3) + KadrSlotCount), drawn) << "the step kept the frame";
}

namespace {
// The figure page's bar values in one row: density, sizes, inner, option,
// corners, then speed, lower and upper of each channel.
std::vector<int32_t> PageRow(const EffectSetup& s)
{
    // Six single values come first, then three for each channel, so channel c has its speed at 6 +
    // 3c, its lower at 7 + 3c and its upper at 8 + 3c. CornerLower in the test below relies on
    // this order.
    std::vector<int32_t> row{s.density, s.sizeX, s.sizeY, s.inner, s.option, s.corners};
    for (const DinamicChannelBars& c : s.channels)
        row.insert(row.end(), {c.speed, c.lower, c.upper});
    return row;
}

std::vector<int32_t> PageRow()
{
    return PageRow(FigurePageSetup());
}
} // namespace

// Without a window, each figure page bar's command sets one value of the
// figure page of its own, the one its binding reads and the effect file keeps.
TEST_F(ControlBindingsTest, EachFigurePageBarIsOneValueOfTheFigurePageThatTheEffectFileKeeps)
{
    QTemporaryDir dir;
    const auto& t = ControlBindings();
    // For each binding, the index in the page row of the value its bar changed; -1 means none
    // found yet, or a binding that is not a figure page bar.
    std::vector<int> fieldOf(t.size(), -1);
    constexpr int CornerLower = 6 + 3 * ChannelCorner + 1; // kept in the corner count's byte
    for (int i = 0; i < int(t.size()); ++i) {
        const ControlBinding& b = t[size_t(i)];
        if ((b.group != BoundGroup::Figure && b.group != BoundGroup::Dinamic) || b.kind != BoundKind::Bar)
            continue;
        SCOPED_TRACE(b.command);
        // Every bar starts from the reset page, so the difference between the two rows comes from
        // this one command.
        ResetLastingState();
        const std::vector<int32_t> before = PageRow();
        const int v = otherValue(i);
        ASSERT_TRUE(run(b, v));
        EXPECT_EQ(Bound().value(i), v);
        const std::vector<int32_t> after = PageRow();
        for (int f = 0; f < int(after.size()); ++f) {
            if (after[size_t(f)] == before[size_t(f)])
                continue;
            // Still -1 at the first difference; a second one finds the index already set and
            // fails.
            EXPECT_EQ(fieldOf[size_t(i)], -1) << "a second value changed: " << f;
            EXPECT_EQ(after[size_t(f)], v);
            fieldOf[size_t(i)] = f;
        }
        EXPECT_NE(fieldOf[size_t(i)], -1) << "no value of the figure page changed";

        const QString file = dir.filePath(QString::fromLatin1(b.command));
        ASSERT_TRUE(Commands().run(QStringLiteral("figure.saveSetup"), {file}));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Stops the test on a wrong size, because the decoder is given a bare pointer with no
        // length.
        ASSERT_EQ(bytes.size(), EffectFileSize);
        std::vector<int32_t> kept = PageRow(DecodeEffectSetup(reinterpret_cast<const uint8_t*>(bytes.constData())));
        // This value is taken from the page before comparing, since it has no byte of its own in
        // the file; all the others must come back from the file unchanged.
        kept[CornerLower] = after[CornerLower];
        EXPECT_EQ(kept, after) << "the effect file keeps the page";
    }
    std::vector<int> fields;
    for (int f : fieldOf)
        if (f >= 0)
            fields.push_back(f);
    // Sorted first because std::unique only finds equal neighbours. As many indices as the row has
    // values, with none repeated, means that bars and values match one to one.
    std::sort(fields.begin(), fields.end());
    EXPECT_EQ(fields.size(), PageRow().size()) << "every value of the page has its bar";
    EXPECT_EQ(std::unique(fields.begin(), fields.end()), fields.end()) << "no two bars share a value";
}
