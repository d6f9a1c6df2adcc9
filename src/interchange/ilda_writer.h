#pragma once
// Writes ILDA files of format 0, 1, 4 or 5: a header and the records of every
// frame, one palette section first where an indexed file needs its own, and the
// end header.
#include "interchange/ilda_model.h"

#include <QString>

// Each frame header carries the frame's own name and company (from a file read
// before); a frame without a name gets name, without a company "ORV", and so do
// the palette and end headers. Names are written in ASCII (IldaNameField). A
// frame without points is written as one blanked point at the centre (a header
// of no records would end the file); a frame holds at most 65,535 records, the
// file at most 65,535 frames.
QByteArray WriteIlda(const std::vector<IldaFrame>& frames, IldaFormat format, const QString& name);

// The bytes of an 8-byte name field, in ASCII as readers of the format expect:
// each character (or, of bytes from a file, each byte) outside printable ASCII
// is written as one '?'; at most the first 8.
QByteArray IldaNameField(const QString& name);
QByteArray IldaNameField(const QByteArray& bytes);
