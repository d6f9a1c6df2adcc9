#pragma once
// The standard 64-colour palette of indexed ILDA frames and the choice of a
// palette for colours that are not all in it.
#include "interchange/ilda_model.h"

#include <array>
#include <vector>

inline constexpr int IldaDefaultPaletteSize = 64;
inline constexpr int IldaMaxPaletteSize = 256;
extern const std::array<IldaColour, IldaDefaultPaletteSize> IldaDefaultPalette;

// The colour of index i in a file whose palette in use is palette (empty: the
// default one): an index past it takes the default palette's colour, and white
// past that too. Sets *pastPalette when the index was past the palette in use.
IldaColour IldaIndexColour(const std::vector<IldaColour>& palette, int index, bool* pastPalette);

// The palette an indexed file is written with, and each colour's index in it.
class IldaPaletteChoice {
public:
    // Every colour of every point of the frames (black for a frame without
    // points, written as a blanked point); palette() is empty when each one is
    // in the default palette, otherwise the first 256 colours met, and at least
    // 2 (the standard's smallest palette): a single colour gets black beside it,
    // or white where it is black.
    explicit IldaPaletteChoice(const std::vector<IldaFrame>& frames);
    const std::vector<IldaColour>& palette() const { return own_; }
    // The index of c: exact where the colour is in the palette, else the nearest.
    uint8_t indexOf(IldaColour c) const;

private:
    std::vector<IldaColour> own_;
    std::vector<std::pair<uint32_t, uint8_t>> index_; // packed colour -> index, sorted
};
