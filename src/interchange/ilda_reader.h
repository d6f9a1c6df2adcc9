#pragma once
// A lenient reader of ILDA files (formats 0, 1, 2, 4 and 5; format 3 sections
// are read past). Big-endian; every read is bounds-checked.
#include "interchange/ilda_model.h"

#include <QString>

enum class IldaRead {
    Loaded,             // *file holds at least one frame
    NotIlda,            // the bytes do not start with "ILDA"
    FirstFrameCutShort, // the file ends before its first frame is complete
    NoFrames,           // complete, but without a single frame
};

// Reads the bytes into *file (cleared first). A later section cut short keeps
// the complete frames before it and notes IldaQuirk::CutShort. A refusal says
// why and where in file->refusal.
IldaRead ReadIlda(const QByteArray& bytes, IldaFile* file);

// The bytes a caller reads first to learn whether a file can be ILDA at all.
inline constexpr qint64 IldaStartBytes = 32;

// What the first bytes of a file (at most IldaStartBytes of them) and its size
// already tell: the refusal the whole read would give (with *refusal set), or
// IldaRead::Loaded where the whole read may still take the file. So that a
// caller reads no gigabyte of something else. An empty head is an empty file.
IldaRead CheckIldaStart(const QByteArray& head, qint64 fileSize, IldaRefusal* refusal);

// The reason of a refusal in words, translated, with its byte offset and section.
QString IldaRefusalReason(const IldaRefusal& refusal);

const char* IldaReadName(IldaRead result);
