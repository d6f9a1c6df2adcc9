#pragma once
// Every piece of state that outlives one command, brought back to its start-up
// values in one call (tests start from here).
void ResetLastingState();
