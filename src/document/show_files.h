#pragma once
// The show's files without a window: the question before changes would be
// lost, the one write of every show save, and the program's settings file.
// Questions, errors and status texts go to Commands().host().
#include "document/command_table.h"
#include "interchange/ilda_model.h"

#include <QString>

#include <optional>

// The argument that lets show.new and show.open drop the show's changes
// without asking: Commands().run("show.new", {ArgDiscard}),
// Commands().run("show.open", {path, ArgDiscard}).
inline const QString ArgDiscard = QStringLiteral("discard");

// A show project (.orvproj) names a show and holds its timeline; Open hands
// such a file to the project's command, registered by the timeline's layer.
bool IsShowProjectPath(const QString& path);
inline constexpr const char* OpenProjectCommand = "timeline.project.open";

// Before a command would lose the show's changes: true when there are none,
// the arguments say discard, or the host answers Discard, or Save and the save
// succeeded.
bool MayDropChanges(const CommandArgs& args = {});

// Writes the show to path, as .alz or in the ILDA format given; a failure
// leaves any old file as it was and tells the host. On success the show is
// marked saved and the path goes first in the recent shows.
bool SaveShowTo(const QString& path, std::optional<IldaFormat> format);
// Save under the document's file name; Save as (with the host's dialog) while none is known.
bool SaveShow();

// The settings file beside the program (OrvAniBN.ini) into and from the settings block.
void LoadSettingsFile();
void SaveSettingsFile();
