#pragma once
// The program's own modules: shared libraries beside the program (in the build)
// or in its library folder (installed), opened only when first needed, so that
// the editor starts without the heavy libraries they link (aubio, FFmpeg and
// the codecs these bring). A module hands back plain data through one entry
// function; it never touches the store.
#include <QString>

// The entry function `entry` of module `module` (the file `<module>.so`),
// opened once and kept open; nullptr and a message naming the module when it
// cannot be found or opened or has no such entry.
using OwnModuleEntryFunction = void (*)();
OwnModuleEntryFunction OwnModuleEntry(const char* module, const char* entry, QString* error);
