#pragma once
// Whole-file reads and safe whole-file writes with an error text for the user,
// and the paths they take.
//
// A path is a QString; a file name that is not valid UTF-8 keeps each of its
// stray bytes as one code unit U+DC80 .. U+DCFF, so that it reaches the system
// unchanged (QFile would turn such a byte into U+FFFD and miss the file).
#include <QByteArray>
#include <QString>

// The bytes the system gets for path, and the path for bytes the system gave.
QByteArray PathBytes(const QString& path);
QString PathFromBytes(const QByteArray& bytes);

// True when something exists at path (a symbolic link counts by its target):
// false only when the system says nothing is there, so that a link loop or a
// folder that cannot be searched reaches the read that names the reason.
bool PathExists(const QString& path);
// name in the working folder, as an absolute path; a working folder that has been
// deleted is still named by the path it had.
QString WorkingFolderFile(const QString& name);

// Reads at most maxBytes (all when negative) of the file. Only a regular file (or
// a symbolic link to one) is opened: a FIFO, device, socket or folder is refused
// with a message that names it, before anything could wait on it.
bool ReadWholeFile(const QString& path, QByteArray* bytes, QString* error, qint64 maxBytes = -1);

// Writes the whole file or nothing. A symbolic link is followed; only a regular
// file is ever replaced (a FIFO, device, socket or folder in the target's place is
// refused and nothing is written). The new file is prepared next to the old one
// and renamed over it, keeping the old file's owner, group and permission bits
// where the process may set them. It is made without a name where the file
// system allows (a killed save leaves nothing), else under a temporary name
// that the next save in that folder removes. Where the folder takes no new file
// but the old file may be written, the bytes are written into it in place, once
// the room for them is reserved: a disk that cannot give it changes nothing.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error);
