#pragma once
// Whole-file reads and safe whole-file writes with an error text for the user.
#include <QByteArray>
#include <QString>

// Reads at most maxBytes (all when negative) of the file.
bool ReadWholeFile(const QString& path, QByteArray* bytes, QString* error, qint64 maxBytes = -1);
// Writes through QSaveFile: the target is replaced only by a complete file.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error);
