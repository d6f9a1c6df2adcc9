#pragma once
// What the fast reader fuzzers share: the words of the input read one by one,
// independently of the run decoders under test, and a stop that libFuzzer reports.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

inline uint16_t InputWord(const uint8_t* data, int index)
{
    return uint16_t(data[2 * size_t(index)] | (data[2 * size_t(index) + 1] << 8));
}

#define FUZZ_CHECK(condition)                                                                                         \
    do {                                                                                                              \
        if (!(condition)) {                                                                                           \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);                       \
            std::abort();                                                                                             \
        }                                                                                                             \
    } while (0)
