#pragma once
// The batch tool reads every file kind into the store through the editor's own
// road (document/show_open), so every later step reads the frames where the
// editor keeps them.
#include "document/show_open.h"

#include <QString>

using ToolFormat = ShowKind;
using ToolQuirk = ShowQuirk;
using ToolLoad = ShowOpenResult;

// The file kind of a name by its suffix (case-insensitive); false for another suffix.
inline bool ToolFormatOfName(const QString& path, ToolFormat* format) { return ShowKindOfName(path, format); }

// Clears the store, then reads the file into it: a show into frames 0 .. LastKadr,
// a figure into frame 0. Without a settings block in the file the settings are
// the controls' design values. On refusal returns false with a reason that names
// the file; the store is then empty.
bool LoadIntoStore(const QString& path, ToolLoad* load, QString* error);
