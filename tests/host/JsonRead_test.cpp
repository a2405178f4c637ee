// The JSON reader reads back what the JSON writer writes, and refuses what is not JSON.
#include "host/Json.h"
#include "host/JsonRead.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrum {
namespace {

// The writer builds an object holding a string with control characters and high bytes, an integer
// that needs more than 32 bits, 0.1, a bool, a null and a nested list. Parsing it must succeed and
// give back every value. The number is compared exactly, so 0.1 has to round-trip bit for bit.
TEST(JsonRead, ReadsBackWhatTheWriterWrites) {
    const std::string text = "a\"b\\c\n\t\x01 \xE6\x96\xB0 \xF0\x9F\x93\xB0 \xB0\xA1";
    std::string json;
    JsonWriter writer(json);
    writer.BeginObject().Key("text").String(text).Key("n").Integer(-1234567890123).Key("x").Number(0.1);
    writer.Key("yes").Bool(true).Key("none").Null().Key("list").BeginArray().Integer(1).BeginObject().EndObject();
    writer.BeginArray().EndArray().EndArray().EndObject();
    std::optional<JsonValue> value = ParseJson(json);
    ASSERT_TRUE(value) << json;
    EXPECT_EQ(value->String("text"), text);
    EXPECT_EQ(value->Integer("n"), -1234567890123);
    EXPECT_EQ(value->Find("x")->number, 0.1);
    EXPECT_TRUE(value->Bool("yes"));
    EXPECT_TRUE(value->Find("none")->IsNull());
    // The list's three items are 1, an empty object and an empty array.
    ASSERT_EQ(value->Items("list").size(), 3u);
    EXPECT_EQ(value->Items("list")[1].type, JsonValue::Type::kObject);
    // Asked for the wrong type or a missing key, the getters give the default.
    EXPECT_EQ(value->String("n", "none"), "none");
    EXPECT_EQ(value->Integer("text", 7), 7);
    EXPECT_TRUE(value->Items("missing").empty());
}

// Each case is a lone JSON string. An escaped surrogate pair becomes one character. An unpaired
// high or low surrogate, or a high one followed by a non-surrogate, becomes the same three-byte
// replacement, and the character after it is kept.
TEST(JsonRead, EscapesAsJsonWritesThem) {
    struct Case {
        const char* json;
        std::string text;
    };
    const Case cases[] = {
        {R"("\u0041\u00e9\u4e2d")", "A\xC3\xA9\xE4\xB8\xAD"},
        {R"("\ud83d\udcf0")", "\xF0\x9F\x93\xB0"},
        {R"("\ud83d")", "\xEF\xBF\xBD"},
        {R"("\udcf0x")", "\xEF\xBF\xBDx"},
        {R"("\ud83d\u0041")",
         "\xEF\xBF\xBD"
         "A"},
        {R"("\/\b\f\r")", "/\b\f\r"},
    };
    for (const Case& c : cases) {
        std::optional<JsonValue> value = ParseJson(c.json);
        ASSERT_TRUE(value) << c.json;
        EXPECT_EQ(value->string, c.text) << c.json;
    }
}

TEST(JsonRead, RefusesWhatIsNotOneWholeValue) {
    // Nesting 65 levels deep must be refused while 64 is accepted, so the depth limit is 64.
    const std::string deep = std::string(65, '[') + std::string(65, ']');
    const std::string deepEnough = std::string(64, '[') + std::string(64, ']');
    // The cases are unfinished objects and strings, trailing commas, missing separators, bad or
    // short escapes, a raw line break inside a string, a leading zero, incomplete numbers, partial
    // literals, content after the value, NaN and an exponent too large.
    const char* const cases[] = {
        "",    "{",        "{\"a\":1",  "{\"a\" 1}", "{\"a\":1,}", "[1,]", "[1 2]", "{1:2}",
        "\"a", "\"a\\x\"", "\"\\u12\"", "\"a\nb\"",  "01",         "1.",   ".5",    "-",
        "1e",  "tru",      "nul",       "1 2",       "[] x",       "NaN",  "1e999",
    };
    for (const char* c : cases) EXPECT_FALSE(ParseJson(c)) << c;
    EXPECT_FALSE(ParseJson(deep));
    EXPECT_TRUE(ParseJson(deepEnough));
    // Whitespace is allowed around the value and between tokens.
    EXPECT_TRUE(ParseJson(" \t\r\n[ 1 , -0.5e+2 , \"\" ] \n"));
}

}  // namespace
}  // namespace kestrum
