/*
 * Checks EditDistance, where swapping two neighbouring letters costs one edit, and Nearest, which
 * offers the closest word of a list or nothing.
 */
#include "cli/Nearest.h"

#include <gtest/gtest.h>

namespace {

TEST(Nearest, CountsEditsWithASwapAsOne) {
    const struct {
        const char* a;
        const char* b;
        size_t edits;
    } cases[] = {
        {"format", "format", 0}, {"fromat", "format", 1}, {"dumb", "dump", 1},
        {"", "json", 4},         {"jobs", "job", 1},      {"render", "dump", 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EditDistance(c.a, c.b), c.edits) << c.a << " " << c.b;
        // Each pair is checked both ways round, so the distance must come out the same in either
        // order.
        EXPECT_EQ(EditDistance(c.b, c.a), c.edits) << c.b << " " << c.a;
    }
}

TEST(Nearest, OffersOnlyAWordCloseEnough) {
    const std::vector<std::string> words = {"dump", "render", "dib", "view"};
    EXPECT_EQ(Nearest("dumb", words), "dump");
    EXPECT_EQ(Nearest("rendr", words), "render");
    // "diff" is two edits from "dib" (f to b, then drop an f) and is still offered.
    EXPECT_EQ(Nearest("diff", words), "dib");
    EXPECT_EQ(Nearest("frobnicate", words), std::nullopt);
    // An empty word list yields no suggestion.
    EXPECT_EQ(Nearest("x", {}), std::nullopt);
}

}  // namespace
