// The date an edition's folder path holds.
#include "archive/PathDate.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

TEST(PathDate, TheLastCalendarDateThePathHolds) {
    struct Case {
        const char* path;
        const char* date;
    };
    const Case cases[] = {
        {"archive/city-news/2026-12-10", "2026-12-10"},
        {"archive/city-news/20261210", "2026-12-10"},
        {"archive/city-news/2026/12/10", "2026-12-10"},
        {"news-2026-12-10-evening", "2026-12-10"},
        {"1999-01-01/paper/2026-12-10", "2026-12-10"},
        {"2024/02/29", "2024-02-29"},
        {"2000/02/29", "2000-02-29"},
        {"paper", ""},
        {"paper/2026-13-01", ""},
        {"paper/2023-02-29", ""},
        {"paper/1900/02/29", ""},
        {"paper/2026-04-31", ""},
        {"issue-120261210", ""},  // eight digits inside nine
        {"2026-12-100", ""},      // the day runs on
        {"0999-12-10", ""},       // not a year of print
        {"2026-12/10", ""},       // mixed separators
        {"2026/1/5", ""},         // one-digit month and day
    };
    for (const Case& c : cases) EXPECT_EQ(DateInPath(c.path), c.date) << c.path;
}

}  // namespace
}  // namespace kestrum
