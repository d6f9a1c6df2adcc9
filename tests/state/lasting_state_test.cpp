// One reset brings every owner of lasting state back to its start: each
// subsystem's state is dirtied as a run of the editor leaves it, then a single
// ResetLastingState must undo all of it. The table names every owner the
// program registers, so an owner added without a row here fails the test.
#include "core/drawing_colour.h"
#include "core/lasting_owners.h"
#include "core/store.h"
#include "document/control_bindings.h"
#include "document/show_document.h"
#include "edit/rotate_xy.h"
#include "edit/undo_history.h"
#include "figures/dinamic_figura.h"
#include "figures/figures.h"
#include "interchange/ilda_names.h"
#include "live/control_map.h"
#include "live/control_map_inputs.h"
#include "live/cue_grid.h"
#include "live/cue_remote_arming.h"
#include "live/osc_server.h"
#include "output/effects_engine.h"
#include "output/simulator_cache.h"
#include "state/lasting_state.h"
#include "timeline/show_player.h"
#include "timeline/timeline_model.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

// Pairs, for each owner of lasting state, a function that disturbs it with one that tells whether
// it is at its start, and runs all pairs around a single reset. The first test dirties the rows in
// table order without resetting between them, so the state of earlier rows is still disturbed when
// a later one is checked. The other tests compare the table with the registered owners and check
// the order of registration and the link from undo history to document.
struct OwnerCase {
    const char* owner; // the name it registers under
    void (*dirty)();
    bool (*atStart)();
};

const OwnerCase Owners[] = {
    {"store",
     [] {
         // The writes favour the far ends of the arrays, so a reset that clears only the frames in
         // use, or stops one slot short, is caught.
         Tape[KadrBase(7) + 3] = 11;
         Tape[TapeSlotCount - 1] = 12; // a spare slot past frame 999
         UndoTape[UndoSlotCount - 1] = 13;
         MadeBuffer[BufferSlotCount - 1] = 14;
         JobBuffer[5] = 15;
         UsbBuffer[LengSlot] = 16;
         KadrClipboard[0] = 17;
         KadrAttr(999)[KadrAttrCount - 1] = 18;
         UndoAttr[1] = 19;
         MadeAttr[2] = JobAttr[3] = UsbAttr[4] = ClipboardAttr[5] = 20;
         CurrentKadr = 7;
         LastKadr = 9;
     },
     [] {
         // The length comes from the array type through std::begin and std::end, so this takes
         // real arrays and would not compile for a bare pointer.
         const auto zero = [](const auto& a) { return std::all_of(std::begin(a), std::end(a), [](auto v) { return v == 0; }); };
         return zero(Tape) && zero(UndoTape) && zero(MadeBuffer) && zero(JobBuffer) && zero(UsbBuffer)
                && zero(KadrClipboard) && zero(TapeAttr) && zero(UndoAttr) && zero(MadeAttr) && zero(JobAttr)
                && zero(UsbAttr) && zero(ClipboardAttr) && CurrentKadr == 0 && LastKadr == 0;
     }},
    {"drawing colour", [] { DrawingAttr = EncodeAttr(PointColour{1, 2, 3, false}); },
     [] { return DrawingAttr == EncodeAttr(StartColour); }},
    {"rotate scales",
     [] {
         // Both scales start at 1, so a reset that merely zeroed them would fail this row.
         RotateScaleX = 2.5L;
         RotateScaleY = -1.0L;
     },
     [] { return RotateScaleX == 1.0L && RotateScaleY == 1.0L; }},
    {"undo history",
     [] {
         // Two steps with different values, 0 to 1 and then 1 to 2, so that each one really
         // changes the frame. Undoing one leaves a step on either side, and both counts have
         // something to lose.
         for (int32_t v : {1, 2}) {
             UndoStep step("test");
             step.kadr(0);
             Kadr(0)[0] = v;
         }
         ShowHistory().undo();
     },
     [] { return ShowHistory().undoCount() == 0 && ShowHistory().redoCount() == 0; }},
    {"figures",
     [] {
         PointCursor = 300;
         DinamicCountdown[DinamicChannelCount - 1] = 4;
         DinamicRising[0] = 1;
         EffectBlock[EffectFileSize - 1] = 9;
     },
     [] {
         const auto zero = [](const auto& a) { return std::all_of(std::begin(a), std::end(a), [](auto v) { return v == 0; }); };
         return PointCursor == 0 && zero(DinamicCountdown) && zero(DinamicRising) && zero(EffectBlock);
     }},
    {"effects engine",
     [] {
         // The offsets start at 1, not 0. The check below names that number besides comparing with
         // a default-constructed state, which alone would accept whatever the default is.
         MoveOffsetX = MoveOffsetY = -19;
         MoveRisingX = MoveRisingY = 1;
         EffectAngle = 270;
         SwingFalling = 1;
         SizeLevelX = SizeLevelY = 55;
         SizeFallingX = SizeFallingY = 1;
     },
     [] { return EffectsEngine == EffectsEngineState{} && MoveOffsetX == 1 && MoveOffsetY == 1; }},
    {"simulator cache",
     [] {
         UsbBuffer[0] = 5;
         // Leng 3 compares slots 0 to 2, and the 5 in slot 0 differs from the zeroed cache, so the
         // tick redraws and fills both cache and picture.
         UsbBuffer[LengSlot] = 3;
         SimulatorRefreshTick();
         // Must come after the tick, because its redraw sets the count back to 0.
         ++SimulatorTicks;
         ForceSimulatorRedraw();
         // Written directly, since a frame with Leng 3 does not reach the last attribute.
         SimulatorAttrCache[FramePointCount - 1] = 1;
     },
     [] {
         const auto zero = [](const auto& a) { return std::all_of(std::begin(a), std::end(a), [](auto v) { return v == 0; }); };
         return zero(SimulatorCache) && zero(SimulatorAttrCache) && SimulatorTicks == 0
                && SamePicture(SimulatorPicture, SimulatorPictureData{}) && SimulatorPicture.Vertex[0] == 0.0f;
     }},
    {"ILDA names", [] { ShowIldaNames().push_back({"frame", "maker"}); }, [] { return ShowIldaNames().empty(); }},
    {"arming from outside", [] { AllowArmingFromOutside(true); }, [] { return !ArmingFromOutsideAllowed(); }},
    {"cue grid", [] { Cues().setMaster(40); }, [] { return Cues().master() == 100 && !Cues().blackout(); }},
    {"control map", [] { TheControlMap().learn(ControlTarget::command(QStringLiteral("frame.copy"))); },
     [] { return !TheControlMap().learning() && TheControlMap().mappings().empty(); }},
    {"control inputs",
     [] {
         DmxReceiverSettings s;
         s.address = QStringLiteral("127.0.0.1");
         s.artnetPort = s.sacnPort = 0; // free ports of the loopback address
         // The receiver has to be running afterwards or the test stops at this row, so the row
         // depends on the loopback sockets opening.
         TheControlInputs().startDmx(s);
     },
     [] { return !TheControlInputs().dmxReceiver().running() && !TheControlInputs().midiOpen(); }},
    {"osc server", [] { Osc().start(0, QStringLiteral("127.0.0.1")); }, [] { return !Osc().running(); }},
    {"timeline", [] { ShowTimeline().edit().songPath = QStringLiteral("/tmp/song.wav"); },
     [] { return ShowTimeline().timeline().songPath.isEmpty(); }},
    {"show player", [] { Player().start(); }, [] { return !Player().playing(); }},
    {"show document",
     [] {
         Document().setFileName(QStringLiteral("/tmp/show.alz"));
         Document().setIldaFormat(IldaFormat::True2D);
         // Flipped rather than set, so the row differs from the start whichever way a choice
         // begins: InsertKadr starts off, Repeat starts on.
         Document().setChoice(ShowChoice::InsertKadr, !Document().choice(ShowChoice::InsertKadr));
         Document().setChoice(ShowChoice::Repeat, !Document().choice(ShowChoice::Repeat));
         for (int b = 0; b < int(ControlBindings().size()); ++b) // the values the document holds for its controls
             if (!ControlBindings()[b].isChoice())
                 Bound().keep(b, ControlBindings()[b].form == ControlBindings()[b].max ? ControlBindings()[b].min
                                                                                        : ControlBindings()[b].max);
     },
     [] {
         // Choices are skipped here because they are read through Document().choice below.
         for (int b = 0; b < int(ControlBindings().size()); ++b)
             if (!ControlBindings()[b].isChoice() && Bound().value(b) != ControlBindings()[b].form)
                 return false;
         return Document().fileName().isEmpty() && !Document().ildaFormat()
                && !Document().choice(ShowChoice::InsertKadr) && Document().choice(ShowChoice::Repeat)
                && Document().choice(ShowChoice::SpringCopyGroup);
     }},
};

class LastingStateTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLastingState(); }
    // Rows leave a receiver, a server and a player running. This stops them for the tests that
    // follow, even when a failed ASSERT ends the body early.
    void TearDown() override { ResetLastingState(); }
};

TEST_F(LastingStateTest, OneResetBringsEveryOwnerBackToItsStart)
{
    for (const OwnerCase& c : Owners) {
        // Also fails when the dirty run of an earlier row has spilled into this owner.
        ASSERT_TRUE(c.atStart()) << c.owner << " is not at its start after a reset";
        c.dirty();
        // Shows that atStart can fail at all; otherwise the final check would pass without a
        // reset.
        ASSERT_FALSE(c.atStart()) << c.owner << ": the dirty run changes nothing the test looks at";
    }
    ResetLastingState();
    for (const OwnerCase& c : Owners)
        EXPECT_TRUE(c.atStart()) << c.owner;
}

TEST_F(LastingStateTest, EveryRegisteredOwnerHasARowAndEveryRowIsRegistered)
{
    // A multiset keeps duplicates, so a name registered twice but listed once does not match.
    // Order plays no part.
    std::multiset<std::string> registered;
    for (const LastingOwnerEntry& owner : LastingOwners())
        registered.insert(owner.name);
    std::multiset<std::string> rows;
    for (const OwnerCase& c : Owners)
        rows.insert(c.owner);
    EXPECT_EQ(registered, rows);
}

TEST_F(LastingStateTest, TheStoreIsResetFirstAndTheDocumentListensToTheHistoryAfterwards)
{
    const std::vector<LastingOwnerEntry> owners = LastingOwners();
    // front() and back() are undefined on an empty vector, so the test has to stop here.
    ASSERT_FALSE(owners.empty());
    EXPECT_STREQ(owners.front().name, "store");
    EXPECT_STREQ(owners.back().name, "show document");

    ResetLastingState();
    // Created after the reset, so that signals sent during the reset are not counted.
    QSignalSpy spy(&Document(), &ShowDocument::changed);
    {
        // The step ends with this block, so its change is complete before the spy is read. The
        // store was just zeroed, which makes writing 1 a real change.
        UndoStep step("test");
        step.kadr(0);
        Kadr(0)[0] = 1;
    }
    ASSERT_FALSE(spy.isEmpty()) << "the undo history no longer tells the document";
    // Looks at the last signal only, whose first argument must name the history among the changed
    // parts.
    EXPECT_TRUE(spy.back().at(0).value<ShowChanges>().has(ShowPart::History));
}

} // namespace
