/*
 * Moves the settings block to and from its file, one byte per slot. Loading reads into a buffer of
 * its own and applies it only once the read has succeeded.
 */
#include "core/ini_file.h"

#include "core/safe_file.h"

QByteArray EncodeIniBlock(const int32_t* settings)
{
    QByteArray bytes(IniFileSize, '\0');
    // Higher bits are lost: 300 is stored as 44, and -1 as 255.
    for (int i = 0; i < IniFileSize; ++i)
        bytes[i] = char(uint8_t(settings[i] & 0xFF));
    return bytes;
}

void ApplyIniBytes(const QByteArray& bytes, int32_t* settings)
{
    const int n = std::min<int>(bytes.size(), IniFileSize);
    // Through uint8_t, so a byte of 0xFF gives 255 and not -1.
    for (int i = 0; i < n; ++i)
        settings[i] = uint8_t(bytes[i]);
}

IniLoad LoadIniFile(const QString& path, int32_t* settings, QString* error)
{
    if (!PathExists(path))
        return IniLoad::Missing;
    QByteArray bytes;
    if (!ReadWholeFile(path, &bytes, error, IniFileSize)) // the bytes after the 256th are never read
        return IniLoad::ReadError;
    ApplyIniBytes(bytes, settings);
    return IniLoad::Loaded;
}

bool SaveIniFile(const QString& path, const int32_t* settings, QString* error)
{
    return WriteWholeFile(path, EncodeIniBlock(settings), error);
}
