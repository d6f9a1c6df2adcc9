#include "tool/show_facts.h"

#include "core/store.h"

#include <algorithm>
#include <bit>
#include <memory>

ShowFacts FactsOfStore()
{
    ShowFacts facts;
    // One bit for each of the 2^24 colours (2 MB): a set of millions of
    // distinct colours costs one memory access a point, not a tree walk.
    constexpr size_t Words = (size_t(1) << 24) / 64;
    const std::unique_ptr<uint64_t[]> seen(new uint64_t[Words]());
    facts.frames = ClampKadr(LastKadr) + 1;
    for (int k = 0; k < facts.frames; ++k) {
        const int32_t* kadr = Kadr(k);
        const PointAttr* attrs = KadrAttr(k);
        const int32_t leng = kadr[LengSlot];
        const int points = (leng < 0 ? 0 : BoundedLeng(leng)) + 1;
        facts.fewestPoints = std::min(facts.fewestPoints, points);
        facts.mostPoints = std::max(facts.mostPoints, points);
        facts.totalPoints += points;
        // Two passes: the bounds vectorise on their own, the colours are lookups.
        int32_t minX = facts.minX, maxX = facts.maxX, minY = facts.minY, maxY = facts.maxY;
        for (int j = 0; j < points; ++j) {
            minX = std::min(minX, kadr[2 * j]);
            maxX = std::max(maxX, kadr[2 * j]);
            minY = std::min(minY, kadr[2 * j + 1]);
            maxY = std::max(maxY, kadr[2 * j + 1]);
        }
        facts.minX = minX;
        facts.maxX = maxX;
        facts.minY = minY;
        facts.maxY = maxY;
        for (int j = 0; j < points; ++j) {
            const PointColour c = DecodeAttr(attrs[j]);
            if (c.blanked) {
                ++facts.blanked;
                continue;
            }
            const uint32_t rgb = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
            seen[rgb >> 6] |= uint64_t(1) << (rgb & 63);
        }
    }
    for (size_t w = 0; w < Words; ++w)
        facts.colours += std::popcount(seen[w]);
    return facts;
}
