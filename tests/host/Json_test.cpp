// The JSON strings of the dump: any text escaped so that it reads back as it was.
#include "host/Json.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrum {
namespace {

struct EscapeCase {
    const char* name;
    std::string text;
    std::string json;
};

TEST(JsonWriterString, EscapesOnlyWhatJsonNeeds) {
    const EscapeCase cases[] = {
        {"plain text", "Page 1", "\"Page 1\""},
        {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
        {"line breaks and tab", "a\r\nb\tc", "\"a\\r\\nb\\tc\""},
        {"other control characters", std::string("\x01x\x1F", 3), "\"\\u0001x\\u001f\""},
        {"escapes at both ends", "\"middle\"", "\"\\\"middle\\\"\""},
        {"multibyte text untouched", "\xE4\xB8\xAD\xF0\x9D\x84\x9E\x7F", "\"\xE4\xB8\xAD\xF0\x9D\x84\x9E\x7F\""},
        {"NUL inside", std::string("a\0b", 3), "\"a\\u0000b\""},
    };
    for (const auto& c : cases) {
        std::string out;
        JsonWriter(out).String(c.text);
        EXPECT_EQ(out, c.json) << c.name;
    }
}

// Items are separated by commas with none after the last. -2147483648 is written whole, without a
// decimal point, and an empty object is written as {}.
TEST(JsonWriter, SeparatesItemsAndWritesIntegersWhole) {
    std::string out;
    JsonWriter json(out);
    json.BeginObject().Key("a").Integer(-2147483648LL).Key("b").BeginArray().Integer(0).Number(0.5).Null().EndArray();
    json.Key("c").BeginObject().EndObject().EndObject();
    EXPECT_EQ(out, "{\"a\":-2147483648,\"b\":[0,0.5,null],\"c\":{}}");
}

}  // namespace
}  // namespace kestrum
