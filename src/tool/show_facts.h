#pragma once
// What orv-tool info tells of the show in the store.
#include <climits>
#include <cstdint>

struct ShowFacts {
    int frames = 0;
    int fewestPoints = INT_MAX;
    int mostPoints = 0;
    long long totalPoints = 0;
    int32_t minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
    int colours = 0;
    long long blanked = 0;
};

// Frames 0 .. LastKadr of the store; a frame holds points 0 .. Leng.
ShowFacts FactsOfStore();
