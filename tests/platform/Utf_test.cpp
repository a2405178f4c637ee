// The one UTF-8/UTF-16 converter of the component and the hosts: every length, and
// broken input turned into U+FFFD without losing the rest.
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrum {
namespace {

// Shared by name so a failing case in the table below reports which one it is.
struct Utf8Case {
    const char* name;
    std::u16string utf16;
    std::string utf8;
};

TEST(Utf16ToUtf8, EveryLengthAndBrokenSurrogates) {
    // The broken cases show one U+FFFD for each unpaired surrogate. In the last case only the
    // first of two high surrogates is unpaired, and the second still joins the low one into a
    // four-byte sequence.
    const Utf8Case cases[] = {
        {"ASCII", u"Page A01", "Page A01"},
        {"two and three bytes", u"\u00E9\u4E2D\u6587\uFF01", "\xC3\xA9\xE4\xB8\xAD\xE6\x96\x87\xEF\xBC\x81"},
        {"a surrogate pair", u"a\U0001D11Eb",
         "a\xF0\x9D\x84\x9E"
         "b"},
        {"a low surrogate alone", std::u16string{u'a', 0xDC00, u'b'},
         "a\xEF\xBF\xBD"
         "b"},
        {"a high surrogate before a character", std::u16string{0xD800, u'b'},
         "\xEF\xBF\xBD"
         "b"},
        {"a high surrogate at the end", std::u16string{u'a', 0xDBFF}, "a\xEF\xBF\xBD"},
        {"two high surrogates before a low one", std::u16string{0xD834, 0xD834, 0xDD1E},
         "\xEF\xBF\xBD\xF0\x9D\x84\x9E"},
        {"empty", u"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.name;
}

TEST(Utf8ToUtf16, WellFormedAndBrokenSequences) {
    struct Case {
        std::string utf8;
        std::u16string wide;
    };
    const Case valid[] = {
        {"a\xC3\xA9\xE5\xAE\x8B\xF0\x9F\x98\x80", u"a\u00E9宋\U0001F600"},
        {"", u""},
    };
    // Well-formed text must come back unchanged when converted both ways.
    for (const auto& c : valid) {
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.wide);
        EXPECT_EQ(Utf16ToUtf8(c.wide), c.utf8);
    }
    // Each byte of an ill-formed sequence becomes its own U+FFFD, and what follows is still read.
    // The cut-off pair gives two, the overlong form two, the encoded surrogate three, and the lead
    // byte past U+10FFFF four.
    const Case brokenUtf8[] = {
        {"a\xE5\xAE", u"a\uFFFD\uFFFD"},  // cut off
        {"\xC0\xAF"
         "b",
         u"\uFFFD\uFFFDb"},                                 // overlong '/'
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"\x80z", u"\uFFFDz"},
    };
    for (const auto& c : brokenUtf8) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.wide);
    }
    // Unpaired surrogates in the middle and at the end are each replaced while the letters between
    // them survive.
    EXPECT_EQ(Utf16ToUtf8(std::u16string{u'a', 0xD800, u'b', 0xDC00}),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
}

// Only complete, well-formed sequences pass; a sequence cut off at the end fails.
TEST(IsUtf8, WholeSequencesOnly) {
    EXPECT_TRUE(IsUtf8("a\xC3\xA9\xF0\x9F\x98\x80"));
    EXPECT_TRUE(IsUtf8("\xCD\xBC\xC6\xAC"));  // GBK bytes that happen to be UTF-8 as well
    EXPECT_FALSE(IsUtf8("\xD6\xD0\xCE\xC4"));
    EXPECT_FALSE(IsUtf8("a\xE5\xAE"));
}

}  // namespace
}  // namespace kestrum
