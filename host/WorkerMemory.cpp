/*
 * Estimates each page worker's peak memory from its page file size, and limits the number of
 * parallel workers to what the system reports as available in /proc/meminfo.
 */
#include "WorkerMemory.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

// For example, an 8 MiB page needs 64 MiB plus 80 MiB, which is 144 MiB.
uint64_t WorkerMemory(uint64_t pageBytes) { return kWorkerBaseBytes + kWorkerBytesPerPageByte * pageBytes; }

unsigned WorkersThatFit(unsigned wanted, std::vector<uint64_t> pageBytes, uint64_t available) {
    if (available == 0) return wanted;
    // The worst moment: the largest pages all read at once.
    std::sort(pageBytes.begin(), pageBytes.end(), std::greater<>());
    unsigned fit = 0;
    uint64_t needed = 0;
    // Workers beyond the listed pages count only the base share. A worker is counted only while
    // the running total still fits.
    while (fit < wanted) {
        needed += WorkerMemory(fit < pageBytes.size() ? pageBytes[fit] : 0);
        if (needed > available) break;
        ++fit;
    }
    // One worker even when the largest page alone exceeds the memory.
    return std::max(fit, 1u);
}

uint64_t AvailableMemory() {
    constexpr std::string_view kKey = "MemAvailable:";  // then the amount in KiB
    std::ifstream meminfo("/proc/meminfo");
    for (std::string line; std::getline(meminfo, line);)
        if (line.starts_with(kKey)) return std::strtoull(line.c_str() + kKey.size(), nullptr, 10) * 1024;
    return 0;
}
