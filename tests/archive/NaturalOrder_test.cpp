// Page and edition names in the order people number them.
#include "archive/NaturalOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kestrum {
namespace {

TEST(NaturalOrder, NumbersCompareByValue) {
    struct Case {
        const char* name;
        std::vector<std::string> sorted;
    };
    const Case cases[] = {
        {"page numbers", {"A1", "A2", "A10", "B1"}},
        {"numbers longer than any integer", {"p99999999999999999999", "p100000000000000000000"}},
        {"leading zeros: equal values in byte order", {"A02", "A2", "A3", "A010"}},
        {"a prefix first", {"A", "A1", "A1b"}},
        {"digits before letters, as bytes", {"1", "A"}},
        {"dates in folders", {"2026-12-9", "2026-12-10", "2027-1-1"}},
        {"bytes above 0x7F after ASCII", {"Z", "\xB0\xA1"}},
    };
    // Every ordered pair is checked, including each entry against itself, so NaturalLess must be
    // true exactly when i < j and false for equal entries.
    for (const Case& c : cases) {
        for (size_t i = 0; i < c.sorted.size(); ++i) {
            for (size_t j = 0; j < c.sorted.size(); ++j) {
                EXPECT_EQ(NaturalLess(c.sorted[i], c.sorted[j]), i < j)
                    << c.name << ": " << c.sorted[i] << " " << c.sorted[j];
            }
        }
    }
}

}  // namespace
}  // namespace kestrum
