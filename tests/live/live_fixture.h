#pragma once
// A fresh program state for each live-control test, and stand-ins that record
// the calls of commands the cue grid and the laser output own (a test of the
// control map only needs to see that the right command ran with the right
// arguments).
#include "document/command_table.h"
#include "live/control_map_safety.h"
#include "state/lasting_state.h"

#include <QString>
#include <QVariant>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

struct RecordedCall {
    QString id;
    QVariantList args;
};

inline std::vector<RecordedCall>& RecordedCalls()
{
    static std::vector<RecordedCall> calls;
    return calls;
}

// Registers (or re-registers) a command that records its calls and succeeds.
inline void StandIn(const char* id)
{
    Command c;
    c.id = QString::fromLatin1(id);
    const QString name = c.id;
    c.run = [name](const CommandArgs& args) {
        RecordedCalls().push_back({name, args});
        return true;
    };
    Commands().add(std::move(c));
}

class LiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLastingState();
        RecordedCalls().clear();
        for (const char* id : {"cue.fire", "cue.release", "cue.blackout", "cue.master", "output.arm"})
            StandIn(id);
    }
    void TearDown() override { ResetLastingState(); }
};
