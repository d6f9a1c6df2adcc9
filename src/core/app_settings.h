#pragma once
// The program's own settings (drawing colour, window places, recent files, the
// laser output, the language): an INI file apart from the 256-byte settings
// block, in the user's configuration folder.
#include <QSettings>
#include <QString>

QSettings& AppSettings();
QString AppSettingsFile();
// Points the settings at another file (tests, a portable start); the next
// AppSettings() reads it.
void SetAppSettingsFile(const QString& path);
