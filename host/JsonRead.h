// A small JSON reader for the files kestrum writes and reads back (the archive's page
// records, report lines): the whole text parsed into values, strings kept as UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class JsonValue {
public:
    enum class Type { kNull, kBool, kNumber, kString, kArray, kObject };

    Type type = Type::kNull;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<JsonValue> items;                            // an array's
    std::vector<std::pair<std::string, JsonValue>> members;  // an object's, in the text's order

    bool IsNull() const { return type == Type::kNull; }
    // The member `key` of an object; null for anything else or a key it lacks.
    const JsonValue* Find(std::string_view key) const;
    // The member's value when it has the type asked for, else `otherwise`.
    std::string String(std::string_view key, std::string otherwise = {}) const;
    int64_t Integer(std::string_view key, int64_t otherwise = 0) const;
    bool Bool(std::string_view key, bool otherwise = false) const;
    // The member's items when it is an array, else none.
    const std::vector<JsonValue>& Items(std::string_view key) const;
};

// The value `text` holds, whitespace around it allowed; none when the text is not one
// whole JSON value or nests deeper than the reader goes.
std::optional<JsonValue> ParseJson(std::string_view text);
