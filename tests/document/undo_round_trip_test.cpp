// Random sequences of commands run by id, then undone to the start and redone
// to the end: every command that changes the store is one step of the history,
// and the steps together give back exactly the bytes they took.
#include "core/store.h"
#include "document/command_table.h"
#include "document/control_bindings.h"
#include "document/show_document.h"
#include "edit/undo_history.h"
#include "state/lasting_state.h"

#include <QColor>
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Everything a step may change: the store's slots, the attributes and both indices.
struct StoreBytes {
    std::vector<int32_t> tape;
    std::vector<PointAttr> attrs;
    int32_t last = 0, current = 0;

    static StoreBytes now()
    {
        StoreBytes b;
        b.tape.assign(Tape, Tape + TapeSlotCount);
        b.attrs.assign(TapeAttr, TapeAttr + TapeAttrCount);
        b.last = LastKadr;
        b.current = CurrentKadr;
        return b;
    }
    bool operator==(const StoreBytes& o) const
    {
        return last == o.last && current == o.current && tape == o.tape
            && std::memcmp(attrs.data(), o.attrs.data(), attrs.size() * sizeof(PointAttr)) == 0;
    }
    // The first differing place, for the failure message.
    std::string firstDifference(const StoreBytes& o) const
    {
        if (last != o.last)
            return "LastKadr " + std::to_string(last) + " vs " + std::to_string(o.last);
        if (current != o.current)
            return "CurrentKadr " + std::to_string(current) + " vs " + std::to_string(o.current);
        for (size_t i = 0; i < tape.size(); ++i)
            if (tape[i] != o.tape[i])
                return "Tape[" + std::to_string(i) + "]";
        return "an attribute";
    }
};

// Six frames of distinct points, the third one current.
void FixtureShow()
{
    for (int k = 0; k < 6; ++k) {
        const int points = 20 + 7 * k;
        for (int p = 0; p < points; ++p) {
            Kadr(k)[2 * p] = (p * 37 + k * 1000) * 100000;
            Kadr(k)[2 * p + 1] = (p * 53 - k * 700) * 100000;
        }
        Kadr(k)[LengSlot] = points - 1;
    }
    LastKadr = 5;
    CurrentKadr = 2;
    TapeToMade(CurrentKadr);
}

// Every command that runs on the store alone: not those of files, windows,
// playback or the laser, and not undo and redo themselves.
std::vector<QString> RoundTripCommands()
{
    const QStringList skipped = {QStringLiteral("show.new"), QStringLiteral("show.open"), QStringLiteral("show.save"),
                                 QStringLiteral("show.saveAs"), QStringLiteral("frame.openInsert"),
                                 QStringLiteral("frame.save"), QStringLiteral("settings.load"),
                                 QStringLiteral("settings.save"), QStringLiteral("figure.saveSetup"),
                                 QStringLiteral("figure.loadSetup"), QStringLiteral("options.loadIni"),
                                 QStringLiteral("options.saveIni"), QStringLiteral("edit.undo"),
                                 QStringLiteral("edit.redo")};
    const QStringList skippedKinds = {QStringLiteral("window."), QStringLiteral("app."), QStringLiteral("playback.start"),
                                      QStringLiteral("playback.stop"), QStringLiteral("output.")};
    std::vector<QString> ids;
    for (const Command& c : Commands().all()) {
        if (!c.run || skipped.contains(c.id))
            continue;
        if (std::any_of(skippedKinds.begin(), skippedKinds.end(), [&](const QString& k) { return c.id.startsWith(k); }))
            continue;
        ids.push_back(c.id);
    }
    return ids;
}

// A value command takes a whole value of its range (now and then one outside
// it, which it must refuse without a trace); a frame command sometimes names
// a frame, the colour command a colour; the others run as their controls do.
CommandArgs RandomArgs(const QString& id, std::mt19937& random)
{
    const int binding = BindingOfCommand(id);
    if (binding >= 0) {
        const ControlBinding& b = ControlBindings()[size_t(binding)];
        if (random() % 10 == 0)
            return {b.max + 1 + int(random() % 5)};
        return {b.min + int(random() % uint32_t(b.max - b.min + 1))};
    }
    if (id == QLatin1String("figure.colour"))
        return {QColor(int(random() % 256), int(random() % 256), int(random() % 256))};
    if (id.startsWith(QLatin1String("frame.")) && random() % 3 == 0)
        return {int(random() % 8)};
    return {};
}

class UndoRoundTripTest : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override
    {
        ResetLastingState();
        FixtureShow();
        Document().history().clear();
    }
    void TearDown() override { ResetLastingState(); }
};

} // namespace

TEST_P(UndoRoundTripTest, UndoAllGivesTheStartAndRedoAllTheEnd)
{
    const unsigned seed = GetParam();
    std::printf("seed %u\n", seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const std::vector<QString> ids = RoundTripCommands();
    ASSERT_FALSE(ids.empty());

    const StoreBytes start = StoreBytes::now();
    QStringList ran;
    for (int i = 0; i < 60; ++i) {
        const QString& id = ids[random() % ids.size()];
        const CommandArgs args = RandomArgs(id, random);
        Commands().run(id, args);
        ran << id + (args.isEmpty() ? QString() : QLatin1Char('(') + args.first().toString() + QLatin1Char(')'));
    }
    const StoreBytes end = StoreBytes::now();
    const std::string sequence = ran.join(QLatin1Char(' ')).toStdString();
    ASSERT_LE(Document().history().undoCount(), UndoHistory::MaxSteps);
    EXPECT_GE(Document().history().undoCount(), 10) << "the sequence changed the show: " << sequence;
    EXPECT_FALSE(end == start);

    while (Document().history().undo()) {
    }
    const StoreBytes undone = StoreBytes::now();
    EXPECT_TRUE(undone == start) << undone.firstDifference(start) << " after " << sequence;
    while (Document().history().redo()) {
    }
    const StoreBytes redone = StoreBytes::now();
    EXPECT_TRUE(redone == end) << redone.firstDifference(end) << " after " << sequence;
}

INSTANTIATE_TEST_SUITE_P(Seeds, UndoRoundTripTest, ::testing::Values(1u, 2u, 3u, 17u, 2026u));
