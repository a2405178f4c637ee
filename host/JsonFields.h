// The fields of a JSON object that nlohmann::json parsed, each as its type or, when it is
// missing or of another type, as the type's empty value: the records the host reads
// back (a run's report, an archive's jobs and results) are its own, and a field that is
// not as written reads as not there.
#pragma once

#include "FileNames.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

inline std::string StringField(const nlohmann::json& object, const char* key) {
    const auto value = object.find(key);
    return value != object.end() && value->is_string() ? value->get<std::string>() : std::string();
}

inline int64_t IntegerField(const nlohmann::json& object, const char* key) {
    const auto value = object.find(key);
    return value != object.end() && value->is_number_integer() ? value->get<int64_t>() : 0;
}

inline bool BoolField(const nlohmann::json& object, const char* key) {
    const auto value = object.find(key);
    return value != object.end() && value->is_boolean() && value->get<bool>();
}

// A file name written as EscapedName writes it, as its bytes.
inline std::string NameField(const nlohmann::json& object, const char* key) {
    return UnescapedName(StringField(object, key));
}

// The elements of an array field; none when it is missing or no array.
inline const nlohmann::json& ArrayField(const nlohmann::json& object, const char* key) {
    static const nlohmann::json kNone = nlohmann::json::array();
    const auto value = object.find(key);
    return value != object.end() && value->is_array() ? *value : kNone;
}
