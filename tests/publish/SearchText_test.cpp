// How search reads text and queries: folding that keeps offsets, UTF-8 that may be
// broken, and the words of a query.
#include "publish/GramTokenizer.h"
#include "publish/Query.h"
#include "publish/Text.h"

#include <gtest/gtest.h>

namespace kestrum::publish {
namespace {

// Each code point is folded alone, so every expected string has as many code points as its input:
// full-width forms map to ASCII, and the ideographic space becomes a plain space instead of being
// dropped.
TEST(SearchText, FoldsCaseAndWidthOneCharacterForOne) {
    struct Case {
        std::u32string in, out;
    };
    const Case cases[] = {
        {U"NEW York", U"new york"},
        {U"ＡＢＣ１２３", U"abc123"},      // full-width forms
        {U"ÉCOLE Ÿ Ł Ž", U"école ÿ ł ž"},  // Latin-1 and Extended-A, whose pairs swap parity
        {U"ΣΟΦΙΑ ДОМ ЁЖ", U"σοφια дом ёж"},
        {U"中文　字", U"中文 字"},  // ideographs kept, the ideographic space a space
    };
    for (const Case& c : cases) {
        std::u32string folded = c.in;
        for (char32_t& ch : folded) ch = FoldCodePoint(ch);
        EXPECT_EQ(folded, c.out);
    }
}

// Each byte of a sequence that cannot be decoded becomes its own U+FFFD, so a bad run of n bytes
// yields n replacements: two for the cut lead, two for the overlong form, three for the surrogate.
TEST(SearchText, ReadsBrokenUtf8AsOneReplacementPerByte) {
    EXPECT_EQ(DecodeUtf8("a\xE4\xB8\xAD"
                         "b"),
              U"a中b");
    EXPECT_EQ(DecodeUtf8("\xE4\xB8"), U"\uFFFD\uFFFD");            // cut short
    EXPECT_EQ(DecodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD");            // overlong '/'
    EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");  // a surrogate
    // U+20000 lies past the three-byte range, so this also checks the four-byte form.
    EXPECT_EQ(EncodeUtf8(U"a中𠀀"), "a\xE4\xB8\xAD\xF0\xA0\x80\x80");
    EXPECT_EQ(CollapseSpaces("  a \t\n b  "), "a b");
}

// Terms are lowercased and split on any run of spaces; a quoted phrase stays one term with inner
// spaces collapsed, an unclosed quote runs to the end, and empty quotes add nothing.
TEST(SearchQuery, SplitsWordsAndKeepsQuotedPhrases) {
    struct Case {
        const char* text;
        std::vector<std::u32string> terms;
    };
    const Case cases[] = {
        {"花展", {U"花展"}},
        {"  New   York ", {U"new", U"york"}},
        {"\"New  York\" times", {U"new york", U"times"}},
        {"\"open quote", {U"open quote"}},
        {"say \"\" nothing", {U"say", U"nothing"}},
    };
    for (const Case& c : cases) {
        Query query;
        std::string error;
        ASSERT_TRUE(ParseQuery(c.text, query, error)) << c.text << ": " << error;
        EXPECT_EQ(query.terms, c.terms) << c.text;
    }
    Query query;
    std::string error;
    // A query holding only an empty phrase has no term and is refused.
    EXPECT_FALSE(ParseQuery(" \"\" ", query, error));
    EXPECT_FALSE(ParseQuery(std::string(kMaxTermLength + 1, 'a'), query, error));
    std::string many;
    // The loop runs kMaxQueryTerms + 1 times, one word past the limit.
    for (size_t i = 0; i <= kMaxQueryTerms; ++i) many += "w ";
    EXPECT_FALSE(ParseQuery(many, query, error));
}

// Grams are quoted with any inner quote doubled and joined by AND: three-character a"b is one
// gram, 中 and ab are shorter and get * as prefixes, and four-character ab"d splits into ab" and
// b"d.
TEST(SearchQuery, MatchExpressionQuotesEveryGramAndSeeksShortTermsAsPrefixes) {
    Query query;
    query.terms = {U"a\"b", U"中", U"ab", U"ab\"d"};
    EXPECT_EQ(MatchExpression(query), "\"a\"\"b\" AND \"中\"* AND \"ab\"* AND \"ab\"\"\" AND \"b\"\"d\"");
}

// Terms under three characters stay one gram; longer ones give one gram per three-character
// window, so five characters give three.
TEST(SearchQuery, TermsBecomeOneGramOrAPhraseOfThreeCharacterGrams) {
    EXPECT_EQ(QueryGrams(U"中"), std::vector<std::string>{"中"});
    EXPECT_EQ(QueryGrams(U"中文"), std::vector<std::string>{"中文"});
    EXPECT_EQ(QueryGrams(U"abcde"), (std::vector<std::string>{"abc", "bcd", "cde"}));
}

}  // namespace
}  // namespace kestrum::publish
