#pragma once
// The owners of the state that outlives one command. Each subsystem registers,
// in the file that defines its state, how to bring that state back to its
// start-up values: the state and its reset are linked into a program together,
// and one call resets every owner the program holds, without a hand-kept list
// that a new subsystem could be missing from.
//
//   namespace { const LastingOwner registered("rotate scales", ResetRotateScales); }
#include <vector>

// When an owner's reset runs: the store first, then the subsystems (which do
// not depend on each other), then the owners that attach themselves to another
// owner's state (the document listens to the undo history).
enum class ResetStage { Store, Subsystem, Listener };

struct LastingOwnerEntry {
    const char* name; // what the owner is, for tests and messages
    void (*reset)();
    ResetStage stage;
};

class LastingOwner {
public:
    LastingOwner(const char* name, void (*reset)(), ResetStage stage = ResetStage::Subsystem);
};

// Every registered owner, by stage, in registration order within a stage.
std::vector<LastingOwnerEntry> LastingOwners();

// Runs every owner's reset, stage by stage.
void ResetLastingOwners();
