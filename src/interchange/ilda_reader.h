#pragma once
// A lenient reader of ILDA files (formats 0, 1, 2, 4 and 5; format 3 sections
// are read past). Big-endian; every read is bounds-checked.
#include "interchange/ilda_model.h"

enum class IldaRead {
    Loaded,             // *file holds at least one frame
    NotIlda,            // the bytes do not start with "ILDA"
    FirstFrameCutShort, // the file ends before its first frame is complete
    NoFrames,           // complete, but without a single frame
};

// Reads the bytes into *file (cleared first). A later section cut short keeps
// the complete frames before it and notes IldaQuirk::CutShort.
IldaRead ReadIlda(const QByteArray& bytes, IldaFile* file);

const char* IldaReadName(IldaRead result);
