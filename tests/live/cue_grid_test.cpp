// The cue grid below the windows: modes, presets, undo, its file, the output gate.
#include "core/store.h"
#include "document/command_host.h"
#include "document/command_table.h"
#include "document/control_bindings.h"
#include "edit/undo_history.h"
#include "live/cue_commands.h"
#include "live/cue_file.h"
#include "live/cue_grid.h"
#include "live/control_map.h"
#include "live/control_map_inputs.h"
#include "live/cue_output_gate.h"
#include "state/lasting_state.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

// Drives the cue grid the way the operator's windows and inputs do, mostly by running commands by
// name through Commands(), and checks what that leaves behind: lit pads, the sheet, the undo
// history, files on disk and the colours of the output points. The grid, the command table, the
// history and the control map are reached through global accessors, so the tests share them. The
// fixture therefore resets the state before and after a test and registers the cue commands before
// the body runs. Pages and pads count from 1, eight pages of 64 pads.
class CueGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset here as well as in TearDown, so a test neither inherits lit pads, blackout or
        // master from what ran before it nor passes its own on.
        ResetLastingState();
        RegisterCueCommands(Commands());
    }
    void TearDown() override { ResetLastingState(); }

    // Two calls with the same arguments give equal cues, so the file tests compare a cue read back
    // with a freshly made one. The group matters to the solo tests; the others leave it at 0.
    static Cue CommandCue(PadMode mode, int group = 0)
    {
        Cue c;
        c.kind = CueKind::Command;
        c.command = QStringLiteral("view.refresh");
        c.mode = mode;
        c.group = group;
        return c;
    }
    // The first binding of the effect tabs, and a value of its range that differs from its form.
    static int EffectBinding()
    {
        // The index found is also the number Bound().value() takes, so a caller can use it for
        // both the binding and its current value.
        const auto& b = ControlBindings();
        for (int i = 0; i < int(b.size()); ++i)
            if (b[size_t(i)].group == BoundGroup::Effects && b[size_t(i)].kind == BoundKind::Bar)
                return i;
        // The caller must check for this before indexing: cast to size_t, -1 would point far past
        // the end of the bindings.
        return -1;
    }
};

TEST_F(CueGridTest, ModesLightAndPutOutPadsAsTheOperatorExpects)
{
    // pads 1, 2: solo group 1; pad 3 flash; pad 4 toggle; pad 5 solo group 2
    Cues().setCue(1, 1, CommandCue(PadMode::Solo, 1), "t");
    Cues().setCue(1, 2, CommandCue(PadMode::Solo, 1), "t");
    Cues().setCue(1, 3, CommandCue(PadMode::Flash), "t");
    Cues().setCue(1, 4, CommandCue(PadMode::Toggle), "t");
    Cues().setCue(2, 5, CommandCue(PadMode::Solo, 2), "t");
    // A row holds one action and the complete list of pads lit after it, ordered by page and then
    // pad.
    struct Step {
        const char* what;
        int pad;
        bool fire; // else release
        std::vector<std::pair<int, int>> lit;
    };
    // The rows run in order on one grid, each starting from what the row before left lit. Pad 2
    // stays lit through the flash and toggle rows, which also shows that those modes leave a solo
    // pad alone.
    const Step steps[] = {
        {"solo lights", 1, true, {{1, 1}}},
        {"other solo of the group puts it out", 2, true, {{1, 2}}},
        {"a release leaves solo lit", 2, false, {{1, 2}}},
        {"flash lights while held", 3, true, {{1, 2}, {1, 3}}},
        {"flash goes out on release", 3, false, {{1, 2}}},
        {"toggle lights", 4, true, {{1, 2}, {1, 4}}},
        {"a release leaves a toggle lit", 4, false, {{1, 2}, {1, 4}}},
        {"toggle's second fire puts it out", 4, true, {{1, 2}}},
        {"solo of another group leaves group 1", 105, true, {{1, 2}, {2, 5}}},
    };
    for (const Step& s : steps) {
        // Numbers above 100 mean page 2: 105 becomes page 2, pad 5, while 3 stays page 1, pad 3.
        const int page = s.pad > 100 ? 2 : 1, pad = s.pad > 100 ? s.pad - 100 : s.pad;
        Commands().run(s.fire ? QStringLiteral("cue.fire") : QStringLiteral("cue.release"), {page, pad});
        // The whole list is compared, so a pad that is lit wrongly fails the row just as a missing
        // one does.
        EXPECT_EQ(Cues().litPads(), s.lit) << s.what;
    }
    // velocity 0 is a release (a MIDI note off)
    Commands().run(QStringLiteral("cue.fire"), {1, 3});
    EXPECT_TRUE(Cues().lit(1, 3));
    // The command still succeeds with velocity 0; it is the flash pad going out that shows it was
    // taken as a release.
    EXPECT_TRUE(Commands().run(QStringLiteral("cue.fire"), {1, 3, 0}));
    EXPECT_FALSE(Cues().lit(1, 3));
}

TEST_F(CueGridTest, NumbersOutsideTheGridOrNotWholeAreRefused)
{
    // Pad 1/1 is filled so that rows such as {1.5, 1} or {1, 1, 0.5} can fail only for their
    // numbers: rounded or cut to whole ones they would light this toggle.
    Cues().setCue(1, 1, CommandCue(PadMode::Toggle), "t");
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // Covers too few arguments, both sides of the page range (0 and 9) and of the pad range (0 and
    // 65), fractions, NaN, infinity, text, a page too large for a 32-bit int, and a velocity that
    // is not a whole number.
    const CommandArgs refused[] = {
        {},          {1},          {0, 1},       {9, 1},   {1, 0},        {1, 65},         {-1, 1},
        {1.5, 1},    {nan, 1},     {1, inf},     {QStringLiteral("x"), 1}, {qlonglong(1) << 40, 1},
        {1, 1, nan}, {1, 1, 0.5},  {1, 2}, // an empty pad
    };
    for (const CommandArgs& args : refused) {
        EXPECT_FALSE(Commands().run(QStringLiteral("cue.fire"), args)) << QVariant(args).toString().toStdString();
        EXPECT_TRUE(Cues().litPads().empty());
    }
    EXPECT_FALSE(Commands().run(QStringLiteral("cue.clear"), {1, 65}));
    EXPECT_FALSE(Commands().run(QStringLiteral("cue.blackout"), {2}));
    // NaN has no nearest end of the range to clamp to, so it is refused, unlike the numbers below.
    EXPECT_FALSE(Commands().run(QStringLiteral("cue.master"), {nan}));
    // out of range master values are clamped
    EXPECT_TRUE(Commands().run(QStringLiteral("cue.master"), {250}));
    // 250 ends at 100, and -5 below ends at 0; in both cases the command reports success.
    EXPECT_EQ(Cues().master(), 100);
    EXPECT_TRUE(Commands().run(QStringLiteral("cue.master"), {-5}));
    EXPECT_EQ(Cues().master(), 0);
}

TEST_F(CueGridTest, AFlashPresetGivesTheControlsBackOnRelease)
{
    const int b = EffectBinding();
    ASSERT_GE(b, 0);
    const ControlBinding& binding = ControlBindings()[size_t(b)];
    const int before = Bound().value(b);
    // Picks an end of the range that is not the current value: the maximum, or the minimum when
    // the control already stands at the maximum.
    const int other = before == binding.max ? binding.min : binding.max;
    // The control is moved to the other value, captured into the pad, then moved back, so that
    // firing the preset has a visible change to make.
    Commands().run(QString::fromLatin1(binding.command), {other});
    ASSERT_TRUE(Commands().run(QStringLiteral("cue.capturePreset"), {3, 7}));
    Commands().run(QString::fromLatin1(binding.command), {before});
    // Works on a copy and puts it back with setCue, keeping the captured values and changing only
    // the mode to flash, since it is the release that must restore the controls.
    Cue cue = *Cues().sheet().pad(3, 7);
    ASSERT_EQ(cue.kind, CueKind::EffectPreset);
    cue.mode = PadMode::Flash;
    Cues().setCue(3, 7, cue, "t");

    ASSERT_TRUE(Commands().run(QStringLiteral("cue.fire"), {3, 7}));
    EXPECT_EQ(Bound().value(b), other);
    // The slot holds the value in the binding's own stored form, so it is compared with
    // slotOf(other) and not with other itself.
    if (binding.hasSlot()) {
        EXPECT_EQ(SettingsBlock[binding.slot], binding.slotOf(other));
    }
    ASSERT_TRUE(Commands().run(QStringLiteral("cue.release"), {3, 7}));
    EXPECT_EQ(Bound().value(b), before);
}

TEST_F(CueGridTest, EveryEditIsAStepOfUndo)
{
    QTemporaryDir dir;
    const QString frameFile = dir.filePath(QStringLiteral("star.ilz"));
    // An empty file is enough here: the load is accepted though there is no frame in it.
    QFile f(frameFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Starts the count from nothing, so the two steps found below are the load and the clear.
    ShowHistory().clear();
    ASSERT_TRUE(Commands().run(QStringLiteral("cue.load"), {1, 12, frameFile}));
    EXPECT_EQ(Cues().sheet().pad(1, 12)->kind, CueKind::FrameFile);
    // The caption of a cue without a name of its own is the file's name without folder and ending.
    EXPECT_EQ(CueCaption(*Cues().sheet().pad(1, 12)), QStringLiteral("star"));
    ASSERT_TRUE(Commands().run(QStringLiteral("cue.clear"), {1, 12}));
    EXPECT_EQ(ShowHistory().undoCount(), 2);
    EXPECT_STREQ(ShowHistory().undoName(), "Очистить кнопку");

    int heard = 0;
    QObject listener; // goes with the test, and its connection with it
    // Connected after the load and the clear, so only undo and redo are counted. The listener is
    // declared after the counter and so destroyed before it, which keeps the lambda from writing
    // to a counter that is gone.
    QObject::connect(&Cues(), &CueGrid::sheetChanged, &listener, [&heard] { ++heard; });
    ASSERT_TRUE(Commands().run(QStringLiteral("edit.undo")));
    // The first undo takes back the clear and the frame file returns; the second takes back the
    // load and leaves the pad empty.
    EXPECT_EQ(Cues().sheet().pad(1, 12)->kind, CueKind::FrameFile);
    ASSERT_TRUE(Commands().run(QStringLiteral("edit.undo")));
    EXPECT_TRUE(Cues().sheet().pad(1, 12)->empty());
    ASSERT_TRUE(Commands().run(QStringLiteral("edit.redo")));
    EXPECT_EQ(Cues().sheet().pad(1, 12)->file, QFileInfo(frameFile).absoluteFilePath());
    // Two undos and one redo, each announced once.
    EXPECT_EQ(heard, 3);
    // a file of another kind is refused, and no step is made
    EXPECT_FALSE(Commands().run(QStringLiteral("cue.load"), {1, 13, dir.filePath(QStringLiteral("a.txt"))}));
    EXPECT_FALSE(Commands().run(QStringLiteral("cue.load"), {1, 13, dir.filePath(QStringLiteral("missing.fls"))}));
    // Two steps made, two undone and one redone leave one to undo; a refused load that made a step
    // would raise this to 2.
    EXPECT_EQ(ShowHistory().undoCount(), 1);
}

TEST_F(CueGridTest, TheFileKeepsEveryKindOfCueAndRefusesBadFiles)
{
    CueSheet sheet;
    // The pages array counts from 0 while pad() counts from 1, so this names page 1.
    sheet.pages[0].name = QStringLiteral("Вступление");
    Cue frames;
    frames.kind = CueKind::Frames;
    frames.firstKadr = 3;
    frames.lastKadr = 40;
    frames.speed = 12;
    frames.loop = true;
    frames.mode = PadMode::Flash;
    *sheet.pad(1, 1) = frames;
    Cue fls;
    fls.kind = CueKind::FigureSetup;
    fls.file = QStringLiteral("/shows/spiral.fls");
    fls.name = QStringLiteral("Спираль");
    fls.mode = PadMode::Solo;
    fls.group = 2;
    *sheet.pad(2, 64) = fls;
    Cue preset;
    preset.kind = CueKind::EffectPreset;
    preset.preset = {{QStringLiteral("beam.posX"), -40}, {QStringLiteral("effects.rotate.speed"), 7}};
    *sheet.pad(8, 33) = preset;
    Cue section;
    section.kind = CueKind::TimelineSection;
    section.fromSeconds = 12.5;
    section.toSeconds = 30.25;
    *sheet.pad(4, 4) = section;
    Cue command = CommandCue(PadMode::Toggle);
    command.args = {QVariant(3), QVariant(QStringLiteral("a"))};
    *sheet.pad(5, 9) = command;

    CueSheet back;
    QString why;
    ASSERT_TRUE(ReadCueSheet(WriteCueSheet(sheet), &back, &why)) << why.toStdString();
    EXPECT_EQ(back.pages[0].name, sheet.pages[0].name);
    for (const auto& [page, pad] : std::vector<std::pair<int, int>>{{1, 1}, {2, 64}, {4, 4}, {8, 33}})
        EXPECT_EQ(*back.pad(page, pad), *sheet.pad(page, pad)) << page << "/" << pad;
    EXPECT_EQ(back.pad(5, 9)->command, command.command);
    EXPECT_EQ(back.pad(5, 9)->args.size(), 2);

    // The cases go from the outside in: not JSON, another format, no version, a newer version,
    // then a page, a pad, a kind, a frame range and a section with its end before its start. The
    // reason is only a part of the message to look for.
    const struct {
        const char* bytes;
        const char* reason;
    } bad[] = {
        {"not json", "Это не файл пульта"},
        {R"({"format":"other","version":1})", "Это не файл пульта"},
        {R"({"format":"orv-cues"})", "без версии"},
        {R"({"format":"orv-cues","version":2})", "более новой программой"},
        {R"({"format":"orv-cues","version":1,"pages":[{"page":9,"pads":[]}]})", "страница вне пульта"},
        {R"({"format":"orv-cues","version":1,"pages":[{"page":1,"pads":[{"pad":65,"kind":"empty"}]}]})", "кнопка вне"},
        {R"({"format":"orv-cues","version":1,"pages":[{"page":1,"pads":[{"pad":1,"kind":"laser"}]}]})", "неверная кнопка 1"},
        {R"({"format":"orv-cues","version":1,"pages":[{"page":1,"pads":[{"pad":1,"kind":"frames","first":5,"last":2000,"speed":1}]}]})",
         "неверная кнопка 1"},
        {R"({"format":"orv-cues","version":1,"pages":[{"page":1,"pads":[{"pad":2,"kind":"section","from":5,"to":1}]}]})",
         "неверная кнопка 2"},
    };
    for (const auto& b : bad) {
        // Starts as a full copy of the sheet, so a reader that filled its target before finding
        // the fault would be caught by the comparison at the end.
        CueSheet kept = sheet;
        // Cleared so that the message of the case before cannot satisfy the check for this one.
        why.clear();
        EXPECT_FALSE(ReadCueSheet(QByteArray(b.bytes), &kept, &why)) << b.bytes;
        EXPECT_TRUE(why.contains(QString::fromUtf8(b.reason))) << b.bytes << " → " << why.toStdString();
        EXPECT_EQ(kept, sheet);
    }
}

TEST_F(CueGridTest, TheGridIsSavedBesideTheShowAndABadFileLeavesItAsItWas)
{
    QTemporaryDir dir;
    const QString show = dir.filePath(QStringLiteral("gig.alz"));
    EXPECT_EQ(CueFileBeside(show), dir.filePath(QStringLiteral("gig.cues")));
    Cues().setCue(2, 3, CommandCue(PadMode::Flash), "t");
    ASSERT_TRUE(Commands().run(QStringLiteral("cue.saveFile"), {CueFileBeside(show)}));
    // Emptied so that the cue found after opening can only have come from the file.
    Cues().reset();
    ASSERT_TRUE(Commands().run(QStringLiteral("cue.openFile"), {CueFileBeside(show)}));
    EXPECT_EQ(*Cues().sheet().pad(2, 3), CommandCue(PadMode::Flash));

    const QString broken = dir.filePath(QStringLiteral("broken.cues"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"format":"orv-cues","version":7})");
    f.close();
    // Cleared so that the single message counted below belongs to this refusal.
    Commands().host().messages.clear();
    EXPECT_FALSE(Commands().run(QStringLiteral("cue.openFile"), {broken}));
    ASSERT_EQ(Commands().host().messages.size(), 1);
    EXPECT_TRUE(Commands().host().messages[0].contains(QStringLiteral("broken.cues")));
    // The cue opened from the good file is still there after the broken one was refused.
    EXPECT_EQ(*Cues().sheet().pad(2, 3), CommandCue(PadMode::Flash));
}

TEST_F(CueGridTest, BlackoutBlanksAndTheMasterDimsTheOutputFrame)
{
    const PointColour lit{200, 100, 50, false};
    // Master 50 halves each colour: 200, 100, 50 become 100, 50, 25. Master 0 and blackout set the
    // blank flag instead and leave the colours as they were, and blackout wins over a master of
    // 30.
    const struct {
        bool blackout;
        int master;
        PointColour expected;
    } cases[] = {
        {false, 100, lit},
        {false, 50, {100, 50, 25, false}},
        {false, 0, {200, 100, 50, true}},
        {true, 100, {200, 100, 50, true}},
        {true, 30, {200, 100, 50, true}},
    };
    for (const auto& c : cases) {
        Commands().run(QStringLiteral("cue.blackout"), {c.blackout ? 1 : 0});
        Commands().run(QStringLiteral("cue.master"), {c.master});
        PointAttr attr[3] = {EncodeAttr(lit), EncodeAttr(lit), EncodeAttr(lit)};
        // Here 2 is a count and gates entries 0 and 1; the third is there to show where the gate
        // stops.
        GateOutputAttrs(2, attr);
        EXPECT_EQ(DecodeAttr(attr[0]), c.expected) << c.blackout << " " << c.master;
        EXPECT_EQ(DecodeAttr(attr[1]), c.expected);
        EXPECT_EQ(DecodeAttr(attr[2]), lit); // beyond the count nothing is touched
    }
}

// A blackout or master changed between ticks (a MIDI note, a DMX channel)
// gates the last tick's frame again from its own colours and hands it over at
// once; inside a tick, or once the frame changed, the tick hands it over.
TEST_F(CueGridTest, AGateChangedBetweenTicksReachesTheOutputAtOnceFromTheTicksColours)
{
    int handedOver = 0;
    SetGateHandOver([&] { ++handedOver; });
    // The callback refers to a local counter, so it must be taken out before the counter goes.
    // This object is declared after the counter and is therefore destroyed first.
    struct Forget {
        ~Forget() { SetGateHandOver({}); }
    } forget; // also when an assertion ends the test early
    const PointColour lit{200, 100, 50, false};
    // Plays one tick in the order the gate needs: open it, write the frame as the engine would,
    // then close it. The colours written in between are the ones later gate changes start from.
    const auto tick = [&] {
        LiveTickBeforeEffects();
        // Unlike the count given to GateOutputAttrs, this is the index of the last point, so 2
        // means three points.
        UsbBuffer[LengSlot] = 2; // the engine's frame: points 0 .. 2
        for (int i = 0; i < 3; ++i)
            UsbAttr[i] = EncodeAttr(lit);
        UsbAttr[3] = EncodeAttr(PointColour{1, 2, 3, false}); // past the frame
        LiveTickAfterEffects();
    };
    tick();
    // Each row starts from the state the row before left, but its colours come from the tick. At
    // master 25, 50 gives 12.5, cut to 12; taken from the already dimmed 100, 50, 25 the result
    // would be 25, 12, 6.
    const struct {
        bool blackout;
        int master;
        PointColour expected;
    } steps[] = {
        {true, 100, {200, 100, 50, true}},
        {false, 100, lit},                // back to the tick's colours, not the blanked ones
        {false, 50, {100, 50, 25, false}},
        {false, 25, {50, 25, 12, false}}, // a quarter of the tick's colours, not of the dimmed ones
        {true, 25, {200, 100, 50, true}}, // blanked, its colours left as they were
        {false, 100, lit},
    };
    // Starts at 0 although a tick has already run, so the tick itself must not call the hand-over
    // callback.
    int expectedHandOvers = 0;
    for (const auto& step : steps) {
        // Compared before the setter runs, since only a real change hands the frame over. The last
        // row changes both blackout and master and so adds two, which makes seven for the table.
        const bool changes = step.blackout != Cues().blackout();
        Cues().setBlackout(step.blackout);
        expectedHandOvers += changes;
        const bool masterChanges = step.master != Cues().master();
        Cues().setMaster(step.master);
        expectedHandOvers += masterChanges;
        EXPECT_EQ(handedOver, expectedHandOvers) << step.blackout << " " << step.master;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(DecodeAttr(UsbAttr[i]), step.expected)
                << step.blackout << " " << step.master << " point " << i;
        EXPECT_EQ(DecodeAttr(UsbAttr[3]), (PointColour{1, 2, 3, false})); // nothing past the frame
    }
    // Inside a tick the tick gates what it hands over itself.
    LiveTickBeforeEffects();
    Cues().setBlackout(true);
    EXPECT_EQ(handedOver, expectedHandOvers);
    LiveTickAfterEffects();
    // The tick has closed with blackout on, so switching it off is a change between ticks again
    // and adds one hand-over.
    Cues().setBlackout(false);
    EXPECT_EQ(handedOver, ++expectedHandOvers);
    // A frame changed since the tick (its length) waits for the next tick.
    UsbBuffer[LengSlot] = 1;
    // The length no longer matches the frame the tick left, so its remembered colours must not be
    // laid over the new one.
    Cues().setBlackout(true);
    EXPECT_EQ(handedOver, expectedHandOvers);
    SetGateHandOver({});
    Cues().setBlackout(false);
    EXPECT_EQ(handedOver, expectedHandOvers);
}

TEST_F(CueGridTest, APadRunsItsCommandButNeverAnotherPad)
{
    Cue fire = CommandCue(PadMode::Toggle);
    fire.command = QStringLiteral("cue.fire");
    // The pad would fire itself; refusing a pad command on a pad keeps this from running in a
    // circle.
    fire.args = {1, 1};
    Cues().setCue(1, 1, fire, "t");
    EXPECT_FALSE(Commands().run(QStringLiteral("cue.fire"), {1, 1}));
    Cue blackout = CommandCue(PadMode::Toggle);
    blackout.command = QStringLiteral("frame.select");
    blackout.args = {5};
    Cues().setCue(1, 2, blackout, "t");
    EXPECT_TRUE(Commands().run(QStringLiteral("cue.fire"), {1, 2}));
    EXPECT_EQ(CurrentKadr, 5);
    // a timeline section waits for the timeline's command
    Cue section;
    section.kind = CueKind::TimelineSection;
    section.toSeconds = 3;
    Cues().setCue(1, 3, section, "t");
    // The outcome follows the command table: the fire succeeds if timeline.playSection is
    // registered and is refused if not, so the test holds in both cases.
    EXPECT_EQ(Commands().run(QStringLiteral("cue.fire"), {1, 3}),
              Commands().find(QStringLiteral("timeline.playSection")) != nullptr);
}

} // namespace

namespace {

TEST_F(CueGridTest, TheGridFollowsTheShowItIsSavedAndOpenedWith)
{
    QTemporaryDir dir;
    const QString show = dir.filePath(QStringLiteral("gig.alz"));
    Cues().setCue(4, 9, CommandCue(PadMode::Solo, 3), "t");
    // No cue command is run here: saving the show must write gig.cues beside gig.alz by itself.
    ASSERT_TRUE(Commands().run(QStringLiteral("show.saveAs"), {show}));
    ASSERT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("gig.cues"))));
    Cues().reset();
    ASSERT_TRUE(Commands().run(QStringLiteral("show.open"), {show, QStringLiteral("discard")}));
    EXPECT_EQ(*Cues().sheet().pad(4, 9), CommandCue(PadMode::Solo, 3));
    // a show without a grid beside it leaves the grid as it is
    const QString other = dir.filePath(QStringLiteral("other.alz"));
    // Only the show is copied, so other.alz has no cue file next to it.
    ASSERT_TRUE(QFile::copy(show, other));
    ASSERT_TRUE(Commands().run(QStringLiteral("show.open"), {other, QStringLiteral("discard")}));
    EXPECT_EQ(*Cues().sheet().pad(4, 9), CommandCue(PadMode::Solo, 3));
    // an empty grid is not written beside a show that has none
    Cues().reset();
    // Saves to the show opened last, other.alz, which is why other.cues is the file that must not
    // appear.
    ASSERT_TRUE(Commands().run(QStringLiteral("show.save")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("other.cues"))));
}

} // namespace

namespace {
// A MIDI note mapped to a pad fires the grid's pad (the map counts from 0, the
// grid from 1), and the pad's light goes back to the note: lit while the flash
// pad is held, dark when it is let go.
TEST_F(CueGridTest, AMappedNoteFiresItsPadAndThePadsLightGoesBackToTheNote)
{
    TheControlInputs(); // there, as when the user turned MIDI on in the control map window
    Cues().setCue(1, 1, CommandCue(PadMode::Flash), "t");
    Cues().setCue(2, 3, CommandCue(PadMode::Flash), "t");
    TheControlMap().add({{ControlSource::MidiNote, 1, 36}, ControlTarget::cuePad(0, 0)});
    // Page 1 and pad 2 counted from 0 are page 2, pad 3 of the grid.
    TheControlMap().add({{ControlSource::MidiNote, 1, 37}, ControlTarget::cuePad(1, 2)});
    // Empties the feedback queue, so each call gives only the messages sent since the one before.
    const auto feedback = [] {
        std::vector<std::array<int, 3>> got;
        MidiFeedback f;
        while (TheControlInputs().feedback().pop(f))
            got.push_back({f.channel, f.note, f.velocity});
        return got;
    };
    ASSERT_TRUE(TheControlMap().apply({{ControlSource::MidiNote, 1, 37}, 100}));
    EXPECT_TRUE(Cues().lit(2, 3));
    EXPECT_FALSE(Cues().lit(1, 1));
    // A lit pad answers with 127 whatever the note's own velocity was, here 100 and further down
    // 90. The list holds one message, so the other mapped pad sent nothing.
    EXPECT_EQ(feedback(), (std::vector<std::array<int, 3>>{{1, 37, 127}}));
    // Value 0 counts as handled too: it releases the flash pad, and the note gets velocity 0 back.
    ASSERT_TRUE(TheControlMap().apply({{ControlSource::MidiNote, 1, 37}, 0})); // let go
    EXPECT_FALSE(Cues().lit(2, 3));
    EXPECT_EQ(feedback(), (std::vector<std::array<int, 3>>{{1, 37, 0}}));
    ASSERT_TRUE(TheControlMap().apply({{ControlSource::MidiNote, 1, 36}, 90}));
    EXPECT_TRUE(Cues().lit(1, 1));
    EXPECT_EQ(feedback(), (std::vector<std::array<int, 3>>{{1, 36, 127}}));
}
} // namespace
