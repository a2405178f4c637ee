// How many pages may be read side by side without running the machine out of memory:
// a documented estimate of what one page's worker needs at its peak, set against the
// memory the system says is available when the run starts.
#pragma once

#include <cstdint>
#include <vector>

// A worker's own share (the program, its libraries and fonts, a small proof) ...
constexpr uint64_t kWorkerBaseBytes = uint64_t{64} << 20;
// ... and what reading a page takes beyond it, per byte of the page file: the peak of
// `kestrum dump` on a dense page is about 7 times the page's size, the process included
// (59 MB for the 8.5 MB page's ALTO, 633 MB for a 97 MB page's JSON), since the printed
// lines are read a block at a time; the rest is headroom for denser pages.
constexpr uint64_t kWorkerBytesPerPageByte = 10;

uint64_t WorkerMemory(uint64_t pageBytes);

// The most workers, up to `wanted` and at least 1, that the largest pages of the run
// (their sizes in bytes) fit into `available` bytes together; `wanted` when
// `available` is 0 (unknown).
unsigned WorkersThatFit(unsigned wanted, std::vector<uint64_t> pageBytes, uint64_t available);

// The memory available for new work (MemAvailable of /proc/meminfo), 0 when unknown.
uint64_t AvailableMemory();
