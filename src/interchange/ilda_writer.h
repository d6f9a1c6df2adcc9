#pragma once
// Writes ILDA files of format 0, 1, 4 or 5: a header and the records of every
// frame, one palette section first where an indexed file needs its own, and the
// end header.
#include "interchange/ilda_model.h"

#include <QString>

// name goes into every header's name field (its first 8 bytes, cut at a
// character), "ORV" into the company field. A frame without points is written as
// one blanked point at the centre (a header of no records would end the file);
// a frame holds at most 65,535 records, the file at most 65,535 frames.
QByteArray WriteIlda(const std::vector<IldaFrame>& frames, IldaFormat format, const QString& name);

// The bytes of the 8-byte name field for a name: UTF-8, cut at a character.
QByteArray IldaNameField(const QString& name);
