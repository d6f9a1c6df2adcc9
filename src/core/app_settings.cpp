/*
 * Hands out one shared QSettings object, made on the first AppSettings() call from the path
 * AppSettingsFile() gives. SetAppSettingsFile writes out and destroys that object, so a reference
 * from AppSettings() must not be kept across it.
 */
#include "core/app_settings.h"

#include <QStandardPaths>

#include <memory>

namespace {
QString& SettingsPath()
{
    static QString path;
    return path;
}
std::unique_ptr<QSettings>& SettingsObject()
{
    static std::unique_ptr<QSettings> settings;
    return settings;
}
} // namespace

QString AppSettingsFile()
{
    // An empty path stands for the default, so setting an empty one goes back to it.
    if (SettingsPath().isEmpty())
        SettingsPath() = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                         + QStringLiteral("/orv-animator/orv-animator.ini");
    return SettingsPath();
}

void SetAppSettingsFile(const QString& path)
{
    if (SettingsObject())
        SettingsObject()->sync();
    SettingsObject().reset();
    SettingsPath() = path;
}

QSettings& AppSettings()
{
    if (!SettingsObject())
        SettingsObject() = std::make_unique<QSettings>(AppSettingsFile(), QSettings::IniFormat);
    return *SettingsObject();
}
