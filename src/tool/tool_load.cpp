#include "tool/tool_load.h"

#include "core/ini_file.h"
#include "core/store.h"
#include "state/lasting_state.h"

#include <QFile>

namespace {

void ApplyDesignSettings()
{
    QFile file(QStringLiteral(":/orv-tool/OrvAniBN.ini"));
    if (file.open(QIODevice::ReadOnly))
        ApplyIniBytes(file.readAll(), SettingsBlock);
}

} // namespace

bool LoadIntoStore(const QString& path, ToolLoad* load, QString* error)
{
    // The store starts zeroed with the process; only a second file needs the
    // clear (a fresh process would otherwise fault in 48 MB of pages to zero them).
    static bool storeUsed = false;
    if (storeUsed)
        ResetLastingState();
    storeUsed = true;
    *load = OpenShow(path, ShowOpener::Tool);
    if (!load->loaded) {
        *error = load->reason;
        return false;
    }
    if (!load->hasSettings)
        ApplyDesignSettings();
    return true;
}
