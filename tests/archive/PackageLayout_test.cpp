// The package's names and identifiers: URL-safe identifiers, names and labels that are
// always UTF-8 whatever the disk holds.
#include "archive/PackageLayout.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

TEST(PackageLayout, IdentifiersKeepUnreservedCharactersAndSlashes) {
    struct Case {
        const char* path;
        const char* encoded;
    };
    const Case cases[] = {
        {"city-news/2026-12-10/manifest.json", "city-news/2026-12-10/manifest.json"},
        {"a b/c#d?e%f", "a%20b/c%23d%3Fe%25f"},
        {"A~_.-z09", "A~_.-z09"},
        {"\xE6\x96\xB0\xE9\x97\xBB/p", "%E6%96%B0%E9%97%BB/p"},
        {"\xB0\xA1", "%B0%A1"},
    };
    // Letters, digits, "~_.-" and "/" pass through; every other byte becomes % with two upper-case
    // hex digits, so a space gives %20 and each GBK or UTF-8 byte is encoded on its own.
    for (const Case& c : cases) EXPECT_EQ(PercentEncoded(c.path), c.encoded) << c.path;
    // The identifier is the base URL followed by the percent-encoded path.
    EXPECT_EQ(PackageId(kDefaultBaseUrl, "a b/x.json"), "http://127.0.0.1:8080/a%20b/x.json");
}

TEST(PackageLayout, NamesAndLabelsAreUtf8) {
    struct Case {
        const char* name;
        std::string text;
        std::string portable;
        std::string valid;
    };
    const Case cases[] = {
        {"UTF-8 as it is", "\xE6\x96\xB0 A1", "\xE6\x96\xB0 A1", "\xE6\x96\xB0 A1"},
        {"GBK bytes", "\xB0\xA1.ps", "%B0%A1.ps", "\xEF\xBF\xBD\xEF\xBF\xBD.ps"},
        {"a character cut short", "a\xE6\x96", "a%E6%96", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"an overlong slash", "\xC0\xAF", "%C0%AF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a surrogate", "\xED\xA0\x80", "%ED%A0%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"four bytes", "\xF0\x9F\x93\xB0", "\xF0\x9F\x93\xB0", "\xF0\x9F\x93\xB0"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "%F4%90%80%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    // PortableName keeps valid UTF-8 and percent-encodes the bytes of invalid sequences; ValidUtf8
    // puts one U+FFFD (EF BF BD) in place of each invalid byte, so the two GBK bytes B0 A1 give
    // two of them and the three-byte surrogate gives three.
    for (const Case& c : cases) {
        EXPECT_EQ(PortableName(c.text), c.portable) << c.name;
        EXPECT_EQ(ValidUtf8(c.text), c.valid) << c.name;
    }
}

}  // namespace
}  // namespace kestrum
