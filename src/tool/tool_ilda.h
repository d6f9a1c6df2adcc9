#pragma once
// The batch tool's road to the ILDA reader and writer.
#include "tool/tool_load.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reads the first bytes of an ILDA file: false, with a reason that names the file,
// when they already show that it cannot load (before a read of the whole file).
bool IldaFileMayLoad(const QString& path, QString* error);
// Reads ILDA bytes into the store as the editor's Open does; fills the format
// name, the format to write back, the tolerated quirks and what the store lost
// of the file.
bool LoadIldaIntoStore(const QByteArray& bytes, const QString& path, ToolLoad* load, QString* error);
// The frames 0 .. LastKadr of the store as an ILDA file of the given format (0,
// 1, 4, 5), with the names the frames were read with; *losses gets what the
// file cannot keep of the show (points past the edge, colours a palette lacks).
bool EncodeStoreAsIlda(int format, const QString& path, QByteArray* bytes, QString* error, QStringList* losses = nullptr);
