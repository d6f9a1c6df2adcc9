// The control map: which inputs it takes, how a value reaches a target, learning,
// feedback, the safety of arming from outside, and its file.
#include "live_fixture.h"

#include <vector>

#include "core/settings_slots.h"
#include "core/store.h"
#include "document/control_bindings.h"
#include "live/control_map.h"
#include "live/control_map_inputs.h"
#include "live/control_map_safety.h"

namespace {
using S = ControlSource;

// Feeds hand-built control events to a ControlMap and judges it by what comes out: the return
// value of apply, the calls the fixture records, the values of bound controls and the map's own
// counters. Map() pairs an input with a target for add(). Most tests build a local map, so
// mappings do not leak between them, while the last one goes through the shared TheControlMap()
// and TheControlInputs(). Order matters within a test, because a map remembers which inputs are
// held and the recorded calls pile up.
ControlMapping Map(ControlInput in, ControlTarget t)
{
    return {in, std::move(t)};
}

// The cases sit on both sides of each limit: MIDI channels 1 to 16 with numbers up to 127, DMX
// universes 0 to 63999 with channels 1 to 512. MIDI numbers and DMX universes start at 0, DMX
// channels at 1.
TEST_F(LiveTest, ControlMapTakesOnlyInputsInsideTheirRanges)
{
    struct Case {
        ControlInput in;
        bool valid;
    } cases[] = {
        {{S::MidiNote, 1, 0}, true},     {{S::MidiNote, 16, 127}, true}, {{S::MidiNote, 0, 10}, false},
        {{S::MidiNote, 17, 10}, false},  {{S::MidiCc, 1, 128}, false},   {{S::MidiCc, 1, -1}, false},
        {{S::Dmx, 0, 1}, true},          {{S::Dmx, 63999, 512}, true},   {{S::Dmx, 64000, 1}, false},
        {{S::Dmx, -1, 1}, false},        {{S::Dmx, 1, 0}, false},        {{S::Dmx, 1, 513}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DescribeInput(c.in).toStdString());
        // A new map for each case, so a mapping accepted earlier cannot answer for a refused one.
        ControlMap map;
        // add() gives the index of the mapping, or a negative number when it refuses the input.
        EXPECT_EQ(map.add(Map(c.in, ControlTarget::cuePad(0, 0))) >= 0, c.valid);
        // An event of an input out of range maps to nothing, and nothing runs.
        EXPECT_FALSE(map.apply({c.in, 100}) && !c.valid);
    }
    EXPECT_TRUE(RecordedCalls().size() <= 6u);
}

// A MIDI value spans 0 to 127 and a DMX value 0 to 255, each stretched linearly from the target's
// low to its high. With low 200 and high 100, DMX 128 gives 200 - 100 × 128 / 255 = 149.8, which
// lands on 150.
TEST_F(LiveTest, ControlMapScalesAnInputOverTheControlsRangeAndClampsWhatIsOutside)
{
    ControlMap map;
    auto rotate = ControlTarget::control(QStringLiteral("effects.rotate.speed"));
    ASSERT_TRUE(rotate);
    auto beam = ControlTarget::control(QStringLiteral("beam.posX"));
    ASSERT_TRUE(beam);
    beam->low = 200; // a part of the range, upside down
    beam->high = 100;
    ASSERT_GE(map.add(Map({S::MidiCc, 1, 7}, *rotate)), 0);
    ASSERT_GE(map.add(Map({S::Dmx, 3, 10}, *beam)), 0);
    const int rotateBinding = BindingOfCommand(QStringLiteral("effects.rotate.speed"));
    // The expected ends come from the binding table, so the test follows a change of the control's
    // range.
    const ControlBinding& rb = ControlBindings()[size_t(rotateBinding)];
    struct Case {
        ControlInput in;
        int value;
        const char* control;
        int expected;
        bool clamped;
    } cases[] = {
        {{S::MidiCc, 1, 7}, 0, "ScrollBarSpeedRotate", rb.min, false},
        {{S::MidiCc, 1, 7}, 127, "ScrollBarSpeedRotate", rb.max, false},
        {{S::MidiCc, 1, 7}, 300, "ScrollBarSpeedRotate", rb.max, true},
        {{S::MidiCc, 1, 7}, -5, "ScrollBarSpeedRotate", rb.min, true},
        {{S::Dmx, 3, 10}, 0, "ScrollBarBeemPosX", 200, false},
        {{S::Dmx, 3, 10}, 255, "ScrollBarBeemPosX", 100, false},
        {{S::Dmx, 3, 10}, 128, "ScrollBarBeemPosX", 150, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The counter is a running total, so each case looks at its growth.
        const int64_t before = map.clampedCount();
        EXPECT_TRUE(map.apply({c.in, c.value}));
        EXPECT_EQ(Bound().value(c.control), c.expected);
        EXPECT_EQ(map.clampedCount() - before, c.clamped ? 1 : 0);
    }
    // The beam position's slot holds what the bar shows.
    EXPECT_EQ(SettingsBlock[Slot::BeamPosX], 150);
    // All the events so far found their mapping, the clamped ones included; clamping is not
    // counted as unmapped.
    EXPECT_EQ(map.unmappedCount(), 0);
    EXPECT_FALSE(map.apply({{S::MidiCc, 2, 7}, 64})); // another channel
    EXPECT_EQ(map.unmappedCount(), 1);
}

TEST_F(LiveTest, ControlMapRunsCommandsOnThePressSwitchesOnBothEdgesAndPadsFireAndRelease)
{
    ControlMap map;
    map.add(Map({S::MidiNote, 1, 36}, ControlTarget::cuePad(2, 5)));
    map.add(Map({S::MidiNote, 1, 37}, ControlTarget::command(QStringLiteral("cue.master"), {40})));
    ControlTarget blackout = ControlTarget::command(QStringLiteral("cue.blackout"));
    // As a plain command the target would run on the press alone; as a Switch it runs on both
    // edges and passes the new state as its argument.
    blackout.kind = TargetKind::Switch;
    map.add(Map({S::Dmx, 0, 5}, blackout));
    const std::pair<ControlEvent, bool> events[] = {
        {{{S::MidiNote, 1, 36}, 100}, true},  // fire with its velocity
        {{{S::MidiNote, 1, 36}, 110}, false}, // still held
        {{{S::MidiNote, 1, 36}, 0}, true},    // release
        {{{S::MidiNote, 1, 37}, 90}, true},   {{{S::MidiNote, 1, 37}, 0}, false},
        {{{S::MidiNote, 1, 37}, 30}, false},  // below half way is no press
        {{{S::Dmx, 0, 5}, 255}, true},        {{{S::Dmx, 0, 5}, 200}, false},
        {{{S::Dmx, 0, 5}, 10}, true},
    };
    // apply() returns whether the event ran something, so a repeated value on a held input and the
    // release of a plain command both give false.
    for (const auto& [event, runs] : events)
        EXPECT_EQ(map.apply(event), runs) << DescribeInput(event.input).toStdString() << " " << event.value;
    const auto& calls = RecordedCalls();
    // One call for each event marked true, in the order of the events: fire, release, master,
    // blackout on, blackout off.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].id, QStringLiteral("cue.fire"));
    EXPECT_EQ(calls[0].args, (QVariantList{3, 6, 100})); // the map counts from 0, the grid from 1
    EXPECT_EQ(calls[1].id, QStringLiteral("cue.release"));
    EXPECT_EQ(calls[1].args, (QVariantList{3, 6}));
    EXPECT_EQ(calls[2].args, (QVariantList{40}));
    EXPECT_EQ(calls[3].args, (QVariantList{true}));
    EXPECT_EQ(calls[4].args, (QVariantList{false}));
}

TEST_F(LiveTest, ControlMapArmsFromOutsideOnlyWhenTheUserAllowedItAndBlackoutAlwaysRuns)
{
    EXPECT_FALSE(OutsideArmingAllowed()); // off at every start
    // These commands can start or restore output, so they count as arming; the stopping ones below
    // must not, or an outside input could be kept from going dark.
    for (const char* id : {"output.arm", "laser.arm", "output.beam", "output.reconnect"})
        EXPECT_TRUE(IsArmingCommand(QString::fromLatin1(id))) << id;
    for (const char* id : {"cue.blackout", "output.stop", "playback.stop", "cue.fire"})
        EXPECT_FALSE(IsArmingCommand(QString::fromLatin1(id))) << id;

    ControlMap map;
    map.add(Map({S::MidiNote, 1, 1}, ControlTarget::command(QStringLiteral("output.arm"))));
    map.add(Map({S::MidiNote, 1, 2}, ControlTarget::command(QStringLiteral("cue.blackout"), {true})));
    EXPECT_FALSE(map.apply({{S::MidiNote, 1, 1}, 127}));
    // A refusal has its own counter: the input is mapped, yet the command does not run and leaves
    // no recorded call.
    EXPECT_EQ(map.refusedCount(), 1);
    EXPECT_TRUE(map.apply({{S::MidiNote, 1, 2}, 127}));
    ASSERT_EQ(RecordedCalls().size(), 1u);
    EXPECT_EQ(RecordedCalls()[0].id, QStringLiteral("cue.blackout"));

    SetOutsideArmingAllowed(true);
    // Brings the note back to 0 first, so that the next 127 is a new press even if the refused one
    // left the note held.
    map.apply({{S::MidiNote, 1, 1}, 0});
    EXPECT_TRUE(map.apply({{S::MidiNote, 1, 1}, 127}));
    EXPECT_EQ(RecordedCalls().back().id, QStringLiteral("output.arm"));
    // The permission is part of the lasting state, and a reset takes it away again.
    ResetLastingState();
    EXPECT_FALSE(OutsideArmingAllowed());
}

TEST_F(LiveTest, ControlMapLearnsFromTheNextPressAndMapsNothingElse)
{
    ControlMap map;
    // Starts at a value that is no index, so a signal that never came cannot pass for index 0.
    int learnedAt = -2;
    QObject::connect(&map, &ControlMap::learned, [&](int at) { learnedAt = at; });
    map.learn(ControlTarget::cuePad(0, 3));
    EXPECT_TRUE(map.learning());
    EXPECT_FALSE(map.apply({{S::MidiNote, 2, 40}, 0})); // a release teaches nothing
    EXPECT_TRUE(map.learning());
    EXPECT_TRUE(map.apply({{S::MidiNote, 2, 41}, 99}));
    EXPECT_FALSE(map.learning());
    // The signal carries the position of the new mapping, here the first in an empty map.
    EXPECT_EQ(learnedAt, 0);
    EXPECT_TRUE(RecordedCalls().empty()); // the teaching press fires nothing
    ASSERT_EQ(map.mappings().size(), 1u);
    EXPECT_EQ(map.mappings()[0].input, (ControlInput{S::MidiNote, 2, 41}));
    // Learning again on the same input moves it to the new target.
    map.learn(*ControlTarget::control(QStringLiteral("beam.rotate")));
    map.apply({{S::MidiNote, 2, 41}, 99});
    ASSERT_EQ(map.mappings().size(), 1u);
    EXPECT_EQ(map.mappings()[0].target.kind, TargetKind::Control);
    // A target no binding has is not learnt.
    ControlTarget unknown;
    // Filled in by hand, because ControlTarget::control() returns a result that has to be checked
    // before use and the test needs a target with an unknown id.
    unknown.kind = TargetKind::Control;
    unknown.id = QStringLiteral("effects.nothing");
    map.learn(unknown);
    // learn() turns the target down at once instead of waiting for a press it could not map.
    EXPECT_FALSE(map.learning());
}

// Feedback comes in the order the mappings were added, one message per note on that note's own
// channel. Velocity 127 lights the pad and 0 darkens it.
TEST_F(LiveTest, ControlMapFeedsBackAPadsStateToEveryNoteMappedToIt)
{
    ControlMap map;
    map.add(Map({S::MidiNote, 1, 36}, ControlTarget::cuePad(0, 1)));
    map.add(Map({S::MidiNote, 10, 60}, ControlTarget::cuePad(0, 1)));
    map.add(Map({S::MidiCc, 1, 36}, ControlTarget::cuePad(0, 1))); // no note to light
    map.add(Map({S::MidiNote, 1, 37}, ControlTarget::cuePad(0, 2)));
    const auto lit = map.padFeedback(0, 1, true);
    // Two of the four mappings answer: the CC has the right pad but is no note, and note 37
    // belongs to pad 2.
    ASSERT_EQ(lit.size(), 2u);
    EXPECT_EQ(lit[0].channel, 1);
    EXPECT_EQ(lit[0].note, 36);
    EXPECT_EQ(lit[0].velocity, 127);
    EXPECT_EQ(lit[1].channel, 10);
    EXPECT_EQ(map.padFeedback(0, 1, false)[1].velocity, 0);
    // The page counts as well as the pad: pad 1 on page 1 has no mapping although pad 1 on page 0
    // has two.
    EXPECT_TRUE(map.padFeedback(1, 1, true).empty());
}

// The four mappings cover a pad, a control, a command with an argument and a switch, with several
// inputs at the ends of their ranges. Their saved text is then damaged to make the bad files, so a
// change in how save() writes its keys or spacing breaks the searches below.
TEST_F(LiveTest, ControlMapFileKeepsEveryKindOfMappingAndRefusesABadFileWhole)
{
    ControlMap map;
    map.add(Map({S::MidiNote, 1, 36}, ControlTarget::cuePad(3, 7)));
    map.add(Map({S::MidiCc, 16, 127}, *ControlTarget::control(QStringLiteral("effects.move.levelX"))));
    map.add(Map({S::Dmx, 63999, 512}, ControlTarget::command(QStringLiteral("show.open"), {QStringLiteral("a.alz")})));
    ControlTarget sw = ControlTarget::command(QStringLiteral("cue.blackout"));
    sw.kind = TargetKind::Switch;
    map.add(Map({S::Dmx, 0, 1}, sw));
    const QByteArray file = map.save();
    ControlMap read;
    QString why;
    ASSERT_TRUE(read.load(file, &why)) << why.toStdString();
    EXPECT_EQ(read.mappings(), map.mappings());

    // Changes the first match only. The check on the position catches a pattern the file no longer
    // contains, which would otherwise leave that case without its intended damage.
    const auto with = [&](const char* from, const char* to) {
        QByteArray bad = file;
        const int at = bad.indexOf(from);
        EXPECT_GE(at, 0) << from;
        return bad.replace(at, qsizetype(qstrlen(from)), to);
    };
    // All but the first are the good file with a small change, so a refusal can be traced to that
    // change. The last turns CC 127 on channel 16 into note 36 on channel 1, the input the first
    // mapping already has.
    const QByteArray bad[] = {
        QByteArray("not json"),
        with("\"version\": 1", "\"version\": 2"),
        with("\"version\": 1", "\"version\": 0.5"),
        with("orv-control-map", "something-else"),
        with("\"channel\": 16", "\"channel\": 17"),
        with("\"number\": 512", "\"number\": 513"),
        with("\"number\": 512", "\"number\": \"512\""),
        with("\"page\": 3", "\"page\": -1"),
        with("\"kind\": \"pad\"", "\"kind\": \"rocket\""),
        with("\"source\": \"cc\"", "\"source\": \"osc\""),
        with("effects.move.levelX", "effects.move.nothing"),
        with("\"number\": 127", "\"number\": 36").replace("\"cc\"", "\"note\"").replace("\"channel\": 16", "\"channel\": 1"), // two mappings of one note
    };
    for (const QByteArray& b : bad) {
        SCOPED_TRACE(b.toStdString());
        ControlMap target;
        // A mapping is put in beforehand so that a load which clears the map or fills it halfway
        // before failing would show.
        target.add(Map({S::MidiNote, 5, 5}, ControlTarget::cuePad(0, 0)));
        QString reason;
        EXPECT_FALSE(target.load(b, &reason));
        EXPECT_FALSE(reason.isEmpty());
        ASSERT_EQ(target.mappings().size(), 1u); // untouched
    }
}
} // namespace

// A target that runs an event loop of its own (a dialog) may let the inputs be
// drained again from inside: every event waiting is still applied once, in order.
TEST_F(LiveTest, InputsDrainedFromInsideATargetApplyEveryEventOnceInOrder)
{
    std::vector<int> seen;
    Command c;
    c.id = QStringLiteral("test.nested");
    c.run = [&](const CommandArgs& args) {
        // Noted before the nested drain. If it came after, events applied from inside would be
        // written down first and the order would look reversed.
        seen.push_back(args.value(0).toInt());
        TheControlInputs().drain(); // as a modal dialog's loop would
        return true;
    };
    Commands().add(c);
    // Each note passes its own number as the argument, so seen tells which event ran and when.
    for (int note = 60; note < 64; ++note)
        TheControlMap().add({{ControlSource::MidiNote, 1, note}, ControlTarget::command(QStringLiteral("test.nested"), {note})});
    for (int note = 60; note < 64; ++note)
        TheControlInputs().postMidi({{ControlSource::MidiNote, 1, note}, 127});
    // The outer drain meets note 60, whose command drains again while 61 to 63 still wait.
    // Whichever level applies them, none may be lost, repeated or overtaken.
    TheControlInputs().drain();
    EXPECT_EQ(seen, (std::vector<int>{60, 61, 62, 63}));
    // The command's function holds a reference to the local seen, so it is replaced by an empty
    // one before the test returns.
    Commands().setRun(QStringLiteral("test.nested"), {});
}
