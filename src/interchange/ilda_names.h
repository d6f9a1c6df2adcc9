#pragma once
// The name and company fields the frames of an ILDA file came with, kept beside
// the show's frames (the store has no room for names) so that a save as ILDA
// writes them back: frame k of the show was read with entry k. Open of an ILDA
// file fills the table, New and Open of any other file empty it; commands that
// move frames leave it as it is, so the names follow the frame numbers.
#include <QByteArray>

#include <vector>

struct IldaNames {
    QByteArray name;    // up to 8 bytes, as read
    QByteArray company; // up to 8 bytes, as read
};

// The table of the show in the store.
std::vector<IldaNames>& ShowIldaNames();
