/*
 * Gives projects a way to write and read the cue grid, and a digest of its JSON by which the
 * document can notice changes.
 */
#include "live/cue_project.h"

#include "document/show_document.h"
#include "live/cue_file.h"
#include "live/cue_grid.h"
#include "timeline/project_commands.h"

#include <QJsonDocument>

namespace {

uint64_t SheetDigest()
{
    const QByteArray bytes = QJsonDocument(CueSheetJson(Cues().sheet())).toJson(QJsonDocument::Compact);
    uint64_t h = 14695981039346656037ull; // FNV-1a
    for (const char c : bytes) {
        h ^= uint8_t(c);
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace

void JoinCueGridToProjects()
{
    ProjectCuesPart part;
    part.write = [] { return QJsonValue(CueSheetJson(Cues().sheet())); };
    part.read = [](const QJsonValue& value, QString* why) {
        CueSheet sheet;
        // A project without a cue part is accepted and leaves the sheet empty, which clears the
        // grid.
        if (!value.isUndefined() && !value.isNull() && !ReadCueSheetJson(value, &sheet, why))
            return false;
        // setSheet records a step even for an equal sheet, hence the comparison.
        if (sheet != Cues().sheet())
            Cues().setSheet(sheet, QT_TRANSLATE_NOOP("CueGrid", "Открыть файл пульта"));
        return true;
    };
    SetProjectCuesPart(std::move(part));
    Document().addSavedPart(SheetDigest);
}
