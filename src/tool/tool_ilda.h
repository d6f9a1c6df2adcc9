#pragma once
// The batch tool's road to the ILDA writer (files are read by document/show_open).

#include <QByteArray>
#include <QString>
#include <QStringList>

// The frames 0 .. LastKadr of the store as an ILDA file of the given format (0,
// 1, 4, 5), with the names the frames were read with; *losses gets what the
// file cannot keep of the show (points past the edge, colours a palette lacks).
bool EncodeStoreAsIlda(int format, const QString& path, QByteArray* bytes, QString* error, QStringList* losses = nullptr);
