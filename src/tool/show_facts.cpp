#include "tool/show_facts.h"

#include "core/store.h"

#include <algorithm>
#include <set>

ShowFacts FactsOfStore()
{
    ShowFacts facts;
    std::set<uint32_t> colours;
    uint32_t lastColour = 0; // runs of one colour are the rule: look each run up once
    facts.frames = ClampKadr(LastKadr) + 1;
    for (int k = 0; k < facts.frames; ++k) {
        const int32_t* kadr = Kadr(k);
        const PointAttr* attrs = KadrAttr(k);
        const int32_t leng = kadr[LengSlot];
        const int points = (leng < 0 ? 0 : BoundedLeng(leng)) + 1;
        facts.fewestPoints = std::min(facts.fewestPoints, points);
        facts.mostPoints = std::max(facts.mostPoints, points);
        facts.totalPoints += points;
        for (int j = 0; j < points; ++j) {
            facts.minX = std::min(facts.minX, kadr[2 * j]);
            facts.maxX = std::max(facts.maxX, kadr[2 * j]);
            facts.minY = std::min(facts.minY, kadr[2 * j + 1]);
            facts.maxY = std::max(facts.maxY, kadr[2 * j + 1]);
            const PointColour c = DecodeAttr(attrs[j]);
            if (c.blanked)
                ++facts.blanked;
            else if (const uint32_t rgb = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; rgb != lastColour || colours.empty())
                colours.insert(lastColour = rgb);
        }
    }
    facts.colours = int(colours.size());
    return facts;
}
