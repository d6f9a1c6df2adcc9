#include "tool/show_facts.h"

#include "core/store.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

ShowFacts FactsOfStore()
{
    ShowFacts facts;
    // One bit for each of the 2^24 colours (2 MB): a set of millions of
    // distinct colours costs one memory access a point, not a tree walk. From
    // calloc, the pages come zeroed from the system, and only those that a
    // colour reaches are ever touched.
    constexpr size_t Words = (size_t(1) << 24) / 64;
    const std::unique_ptr<uint64_t[], decltype(&std::free)> seen(static_cast<uint64_t*>(std::calloc(Words, sizeof(uint64_t))),
                                                                 &std::free);
    if (!seen)
        throw std::bad_alloc();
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
            uint64_t& word = seen[rgb >> 6];
            const uint64_t bit = uint64_t(1) << (rgb & 63);
            facts.colours += (word & bit) == 0;
            word |= bit;
        }
    }
    return facts;
}
