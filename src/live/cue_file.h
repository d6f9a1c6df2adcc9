#pragma once
// The cue grid's own file beside the show ("show.alz" → "show.cues"): JSON
// with a format name and a version. A file of another format, a newer
// version, or a value outside the grid is refused as a whole with a message
// that says why; the sheet is then left as it was.
#include "live/cue_grid.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

inline constexpr int CueFileVersion = 1;

// The cue file that belongs beside a show file (empty for an empty name).
QString CueFileBeside(const QString& showPath);

QByteArray WriteCueSheet(const CueSheet& sheet);
// The same as a JSON value, for a file that holds the grid among other parts (a show project).
QJsonObject CueSheetJson(const CueSheet& sheet);
bool ReadCueSheetJson(const QJsonValue& value, CueSheet* sheet, QString* why);
// Reads a sheet; false with the reason (translated, "CueGrid") in why.
bool ReadCueSheet(const QByteArray& bytes, CueSheet* sheet, QString* why);
