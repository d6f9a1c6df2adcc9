// The laser output stops from outside: a MIDI note mapped to "output.stop"
// disarms a streaming output (blanked points, the close), without the
// permission to arm from outside, and never arms one.
#include "core/store.h"
#include "devices/laser_outputs.h"
#include "document/command_table.h"
#include "live/control_map.h"
#include "live/control_map_inputs.h"
#include "live/control_map_safety.h"
#include "support/app_fixture.h"
#include "support/idn_responder.h"
#include "ui/program_windows.h"
#include "ui/toolkit/controls.h"
#include "ui/windows/laser_output_form.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace {
// A simulated IDN unit on the network side and the program's real outputs on the other must both
// see a stop that came from a MIDI event. The test adds the unit by its address, arms, waits until
// stream packets arrive, then maps a note to the stop command and posts that note. Afterwards it
// checks the program's armed state and the close received by the unit.
class OutsideStop : public AppFixture {};

TEST_F(OutsideStop, AMidiNoteMappedToTheStopDisarmsAStreamingOutput)
{
    IdnResponder unit("Stage left");
    const auto control = [](const char* name) { return LaserOutputForm->findChild<QWidget*>(QString::fromLatin1(name)); };
    static_cast<QCheckBox*>(control("CheckBoxBroadcast"))->setChecked(false);
    static_cast<QLineEdit*>(control("EditAddress"))->setText(QString::fromStdString(unit.addressText()));
    static_cast<TSpeedButton*>(control("SpeedButtonAddAddress"))->click();
    ProgramOutputs->scanWaitMs = 150;
    static_cast<TSpeedButton*>(control("SpeedButtonScan"))->click();
    auto* list = static_cast<QListWidget*>(control("ListBoxDevices"));
    ASSERT_GE(list->count(), 1);
    list->setCurrentRow(list->count() - 1);
    ASSERT_EQ(ProgramOutputs->arm(), ArmRefusal::None);
    ASSERT_TRUE(unit.waitFor([&] { return unit.streamCount() > 2; }));

    EXPECT_FALSE(IsArmingCommand(QStringLiteral("output.stop")));
    EXPECT_FALSE(OutsideArmingAllowed());
    TheControlMap().add({{ControlSource::MidiNote, 1, 0}, ControlTarget::command(QStringLiteral("output.stop"))});
    // Read before the post, so the wait below tells this event from those applied earlier.
    const int64_t before = TheControlInputs().appliedEvents();
    TheControlInputs().postMidi({{ControlSource::MidiNote, 1, 0}, 127});
    ASSERT_TRUE(QTest::qWaitFor([&] { return TheControlInputs().appliedEvents() > before; }, 5000));
    EXPECT_FALSE(ProgramOutputs->armed());
    EXPECT_TRUE(unit.waitFor([&] { return unit.closeReceived(); }));
    // No refusal was counted, so the stop went through with the arming permission still off.
    EXPECT_EQ(TheControlMap().refusedCount(), 0);

    // Pressed again with nothing streaming: still only a stop.
    TheControlInputs().postMidi({{ControlSource::MidiNote, 1, 0}, 0});
    // The 0 before it is the note's release, which makes this 127 a fresh press.
    TheControlInputs().postMidi({{ControlSource::MidiNote, 1, 0}, 127});
    TheControlInputs().drain();
    EXPECT_FALSE(ProgramOutputs->armed());
}
} // namespace
