#pragma once
// How many of the whole memory pages inside [first, first + bytes) the system
// holds in memory (mincore); SIZE_MAX when it cannot tell.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

inline size_t ResidentPages(const void* first, size_t bytes)
{
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(first) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(first) + bytes) & ~(page - 1);
    std::vector<unsigned char> resident((end - begin) / page);
    if (mincore(reinterpret_cast<void*>(begin), end - begin, resident.data()) != 0)
        return SIZE_MAX;
    return size_t(std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }));
}
