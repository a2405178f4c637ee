// How many pages are read side by side: the largest pages, all at once, must fit the
// memory available (64 MiB and 10 times its page's size a worker).
#include "host/WorkerMemory.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;

TEST(WorkersThatFit, TheLargestPagesTogetherFitTheMemory) {
    const struct {
        const char* name;
        unsigned wanted;
        std::vector<uint64_t> pages;
        uint64_t available;
        unsigned fit;
    } cases[] = {
        // 4 MiB pages need 64 + 40 = 104 MiB each: three fit 400 MiB (312), four do not (416).
        {"as many as fit", 8, std::vector<uint64_t>(10, 4 * kMiB), 400 * kMiB, 3},
        {"as many as asked", 2, std::vector<uint64_t>(10, 4 * kMiB), 400 * kMiB, 2},
        // 100 MiB (1 064 MiB) and 10 MiB (164 MiB): the large one and three small fit 1 600 MiB
        // (1 556), a fourth small one does not (1 720).
        {"the largest first", 8, {10 * kMiB, 100 * kMiB, 10 * kMiB, 10 * kMiB, 10 * kMiB}, 1600 * kMiB, 4},
        {"one even when it does not fit", 4, {1000 * kMiB}, 100 * kMiB, 1},
        {"a worker past the pages listed takes 64 MiB", 4, {0}, 200 * kMiB, 3},
        {"memory unknown", 6, {1000 * kMiB}, 0, 6},
    };
    for (const auto& c : cases) EXPECT_EQ(WorkersThatFit(c.wanted, c.pages, c.available), c.fit) << c.name;
}

}  // namespace
}  // namespace kestrum
