/*
 * Converts between palette indices and colours in both directions. One function resolves an index
 * to a colour, with fallbacks for an index past the palette. For the other way, the constructor
 * gathers the distinct colours of all frames, settles on the default palette or one of its own,
 * and leaves a sorted table that indexOf searches.
 */
#include "interchange/ilda_palette.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

// The default palette of the IDTF, revision 011.
const std::array<IldaColour, IldaDefaultPaletteSize> IldaDefaultPalette{{
    {255, 0, 0},     {255, 16, 0},    {255, 32, 0},    {255, 48, 0},    {255, 64, 0},    {255, 80, 0},
    {255, 96, 0},    {255, 112, 0},   {255, 128, 0},   {255, 144, 0},   {255, 160, 0},   {255, 176, 0},
    {255, 192, 0},   {255, 208, 0},   {255, 224, 0},   {255, 240, 0},   {255, 255, 0},   {224, 255, 0},
    {192, 255, 0},   {160, 255, 0},   {128, 255, 0},   {96, 255, 0},    {64, 255, 0},    {32, 255, 0},
    {0, 255, 0},     {0, 255, 36},    {0, 255, 73},    {0, 255, 109},   {0, 255, 146},   {0, 255, 182},
    {0, 255, 219},   {0, 255, 255},   {0, 227, 255},   {0, 198, 255},   {0, 170, 255},   {0, 142, 255},
    {0, 113, 255},   {0, 85, 255},    {0, 56, 255},    {0, 28, 255},    {0, 0, 255},     {32, 0, 255},
    {64, 0, 255},    {96, 0, 255},    {128, 0, 255},   {160, 0, 255},   {192, 0, 255},   {224, 0, 255},
    {255, 0, 255},   {255, 32, 255},  {255, 64, 255},  {255, 96, 255},  {255, 128, 255}, {255, 160, 255},
    {255, 192, 255}, {255, 224, 255}, {255, 255, 255}, {255, 224, 224}, {255, 192, 192}, {255, 160, 160},
    {255, 128, 128}, {255, 96, 96},   {255, 64, 64},   {255, 32, 32},
}};

// The index must not be negative. With a palette of 10 colours, index 12 falls back to the default
// {255, 192, 0}, and an index past both gives white. The flag is only ever raised, so the caller
// clears it and can share it between calls.
IldaColour IldaIndexColour(const std::vector<IldaColour>& palette, int index, bool* pastPalette)
{
    const int size = palette.empty() ? IldaDefaultPaletteSize : int(palette.size());
    if (index < size)
        return palette.empty() ? IldaDefaultPalette[size_t(index)] : palette[size_t(index)];
    *pastPalette = true;
    if (index < IldaDefaultPaletteSize)
        return IldaDefaultPalette[size_t(index)];
    return {255, 255, 255};
}

namespace {

// One integer serves as both hash key and sort key: {255, 16, 0} becomes 0xFF1000.
constexpr uint32_t Pack(IldaColour c)
{
    return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
}

// The square root is left out, as only the order of distances matters. The largest value, 3 * 255
// * 255 = 195075, fits an int.
int Distance(IldaColour a, IldaColour b)
{
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// The strict comparison gives a tie to the lowest index. The result fits its byte only for
// palettes of up to 256 colours.
uint8_t Nearest(const IldaColour* palette, size_t size, IldaColour c)
{
    int best = std::numeric_limits<int>::max();
    size_t at = 0;
    for (size_t i = 0; i < size; ++i)
        if (const int d = Distance(palette[i], c); d < best) {
            best = d;
            at = i;
        }
    return uint8_t(at);
}

} // namespace

IldaPaletteChoice::IldaPaletteChoice(const std::vector<IldaFrame>& frames)
{
    std::unordered_map<uint32_t, int> seen; // colour -> first index among the colours met
    std::vector<IldaColour> met;
    const auto meet = [&](IldaColour c) {
        if (seen.try_emplace(Pack(c), int(met.size())).second)
            met.push_back(c);
    };
    // Blanked points count too, so their colours also take part in the choice.
    for (const IldaFrame& f : frames) {
        if (f.points.empty())
            meet({0, 0, 0}); // the writer's blanked centre point
        for (const IldaPoint& p : f.points)
            meet({p.r, p.g, p.b});
    }

    std::unordered_map<uint32_t, uint8_t> inDefault;
    // Counts down so that a colour listed twice would end with its lowest index.
    for (size_t i = IldaDefaultPalette.size(); i-- > 0;)
        inDefault[Pack(IldaDefaultPalette[i])] = uint8_t(i);
    // With no frames this is true and the default is taken. Black is not in the default, so a
    // single empty frame is enough to force an own palette.
    const bool allDefault = std::all_of(met.begin(), met.end(), [&](IldaColour c) { return inDefault.count(Pack(c)); });
    if (allDefault) {
        index_.assign(inDefault.begin(), inDefault.end());
    } else {
        // Colours keep the order they were met in. Those past the limit get no entry and are
        // mapped to the nearest one kept.
        own_.assign(met.begin(), met.begin() + std::min<size_t>(met.size(), IldaMaxPaletteSize));
        // A lone colour gets a second entry that differs from it: white beside black, black beside
        // anything else.
        if (own_.size() == 1)
            own_.push_back(own_[0] == IldaColour{0, 0, 0} ? IldaColour{255, 255, 255} : IldaColour{0, 0, 0});
        for (size_t i = 0; i < met.size(); ++i)
            index_.emplace_back(Pack(met[i]), i < own_.size() ? uint8_t(i) : Nearest(own_.data(), own_.size(), met[i]));
    }
    // The binary search in indexOf depends on this order.
    std::sort(index_.begin(), index_.end());
}

uint8_t IldaPaletteChoice::indexOf(IldaColour c) const
{
    const uint32_t key = Pack(c);
    // Index 0 makes this the smallest pair with the key, so the search cannot land past the
    // colour's entry.
    const auto it = std::lower_bound(index_.begin(), index_.end(), std::pair<uint32_t, uint8_t>(key, 0));
    if (it != index_.end() && it->first == key)
        return it->second;
    return own_.empty() ? Nearest(IldaDefaultPalette.data(), IldaDefaultPalette.size(), c)
                        : Nearest(own_.data(), own_.size(), c);
}
