#pragma once
// The settings file: 256 raw bytes, byte i the low 8 bits of settings slot i.
#include <QByteArray>
#include <QString>
#include <cstdint>

inline constexpr const char* IniFileName = "OrvAniBN.ini";
inline constexpr int IniFileSize = 256;

QByteArray EncodeIniBlock(const int32_t* settings);
// Sets slot i from byte i for the bytes the data holds (at most 256); the
// slots beyond a short file keep their values.
void ApplyIniBytes(const QByteArray& bytes, int32_t* settings);

enum class IniLoad { Loaded, Missing, ReadError };
// Reads the file at path into the settings; on Missing or ReadError nothing changes.
IniLoad LoadIniFile(const QString& path, int32_t* settings, QString* error);
// Writes the file through a safe save: the old file survives any failure.
bool SaveIniFile(const QString& path, const int32_t* settings, QString* error);
