/*
 * Parses JSON text into a JsonValue tree by recursive descent, and reads fields from objects with
 * defaults. Parser moves one cursor through the text. Value looks at the first non-space character
 * and passes to Object, Array, String, Number or a literal, and Whole accepts only when nothing
 * but whitespace follows. Containers nest at most kMaxDepth deep. The JsonValue accessors give the
 * caller's default when a key is missing or holds another type.
 */
#include "JsonRead.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kMaxDepth = 64;  // containers inside containers; our files nest a handful

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    bool Whole(JsonValue& value) {
        if (!Value(value, 0)) return false;
        SkipSpace();
        return at_ == text_.size();
    }

private:
    void SkipSpace() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }

    bool Take(char c) {
        SkipSpace();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    bool Word(std::string_view word) {
        // substr stops at the end of the text, so a word cut short there just fails to match.
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    bool Value(JsonValue& value, int depth) {
        SkipSpace();
        if (at_ >= text_.size()) return false;
        switch (text_[at_]) {
        case '{':
            value.type = JsonValue::Type::kObject;
            // depth counts open containers from 0 at the top value, so 64 nested containers parse
            // and a 65th fails.
            return depth < kMaxDepth && Object(value, depth + 1);
        case '[':
            value.type = JsonValue::Type::kArray;
            return depth < kMaxDepth && Array(value, depth + 1);
        case '"':
            value.type = JsonValue::Type::kString;
            return String(value.string);
        case 't':
            value.type = JsonValue::Type::kBool;
            value.boolean = true;
            return Word("true");
        case 'f':
            value.type = JsonValue::Type::kBool;
            return Word("false");
        case 'n':
            return Word("null");
        // Any other character is tried as a number; a stray character fails there.
        default:
            value.type = JsonValue::Type::kNumber;
            return Number(value.number);
        }
    }

    bool Object(JsonValue& value, int depth) {
        ++at_;
        // An empty object closes at once. Otherwise each member is a string key, ':' and a value,
        // with commas between, so a trailing comma fails when no string key follows.
        if (Take('}')) return true;
        do {
            std::pair<std::string, JsonValue> member;
            SkipSpace();
            if (at_ >= text_.size() || text_[at_] != '"' || !String(member.first) || !Take(':') ||
                !Value(member.second, depth))
                return false;
            value.members.push_back(std::move(member));
        } while (Take(','));
        return Take('}');
    }

    bool Array(JsonValue& value, int depth) {
        ++at_;
        // In "[1,]" the value after the comma begins at ']', goes to Number and fails.
        if (Take(']')) return true;
        do {
            value.items.emplace_back();
            if (!Value(value.items.back(), depth)) return false;
        } while (Take(','));
        return Take(']');
    }

    bool Number(double& number) {
        // JSON's grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
        size_t start = at_;
        auto digits = [&] {
            size_t from = at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
            return at_ > from;
        };
        if (at_ < text_.size() && text_[at_] == '-') ++at_;
        // A leading zero ends the integer part: in "01" only "0" is taken and the leftover "1"
        // fails the enclosing parse. A leading '+' fails because no digit follows.
        if (at_ < text_.size() && text_[at_] == '0')
            ++at_;
        else if (!digits())
            return false;
        // A '.' needs at least one digit after it, so "1." fails.
        if (at_ < text_.size() && text_[at_] == '.' && (++at_, !digits())) return false;
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
            if (!digits()) return false;
        }
        // The grammar has already checked the span, and from_chars converts exactly that span; a
        // value too large for a double fails.
        auto [end, error] = std::from_chars(text_.data() + start, text_.data() + at_, number);
        return error == std::errc() && end == text_.data() + at_ && std::isfinite(number);
    }

    bool Hex4(unsigned& code) {
        if (at_ + 4 > text_.size()) return false;
        const char* from = text_.data() + at_;
        // Only hex digits are accepted, so "12g4" stops early and fails. at_ moves on anyway, but
        // the failure ends the parse.
        auto [end, error] = std::from_chars(from, from + 4, code, 16);
        at_ += 4;
        return error == std::errc() && end == from + 4;
    }

    static void AppendUtf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // A \u escape, with the low half of a surrogate pair when one follows; a half
    // alone becomes U+FFFD.
    bool Escaped(std::string& out) {
        unsigned code = 0;
        if (!Hex4(code)) return false;
        if (code >= 0xD800 && code < 0xDC00 && text_.substr(at_, 2) == "\\u") {
            size_t back = at_;
            at_ += 2;
            unsigned low = 0;
            if (!Hex4(low)) return false;
            if (low >= 0xDC00 && low < 0xE000) {
                AppendUtf8(out, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
                return true;
            }
            // The second escape is not a low surrogate, so the cursor goes back and it is read as
            // its own escape, after the lone high half becomes U+FFFD.
            at_ = back;
        }
        AppendUtf8(out, code >= 0xD800 && code < 0xE000 ? 0xFFFD : code);
        return true;
    }

    bool String(std::string& out) {
        ++at_;
        while (at_ < text_.size()) {
            char c = text_[at_++];
            if (c == '"') return true;
            // Raw control characters inside a string are rejected; other bytes, those above 0x7F
            // included, are copied unchecked.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) return false;
            switch (text_[at_++]) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u':
                if (!Escaped(out)) return false;
                break;
            default:
                return false;
            }
        }
        return false;
    }

    std::string_view text_;
    size_t at_ = 0;
};

}  // namespace

const JsonValue* JsonValue::Find(std::string_view key) const {
    if (type != Type::kObject) return nullptr;
    // Linear search; with duplicate keys the first one wins.
    for (const auto& [name, value] : members)
        if (name == key) return &value;
    return nullptr;
}

std::string JsonValue::String(std::string_view key, std::string otherwise) const {
    const JsonValue* value = Find(key);
    return value && value->type == Type::kString ? value->string : otherwise;
}

int64_t JsonValue::Integer(std::string_view key, int64_t otherwise) const {
    constexpr double kLargest = 9007199254740992.0;  // 2^53: every integer up to it is exact
    const JsonValue* value = Find(key);
    // Past 2^53 a double no longer holds every integer, so larger magnitudes give `otherwise`. The
    // cast truncates a fraction toward zero, so 2.7 gives 2.
    if (!value || value->type != Type::kNumber || std::fabs(value->number) > kLargest) return otherwise;
    return static_cast<int64_t>(value->number);
}

bool JsonValue::Bool(std::string_view key, bool otherwise) const {
    const JsonValue* value = Find(key);
    return value && value->type == Type::kBool ? value->boolean : otherwise;
}

const std::vector<JsonValue>& JsonValue::Items(std::string_view key) const {
    // A missing or non-array key gives a shared empty vector, so callers can loop without
    // checking.
    static const std::vector<JsonValue> none;
    const JsonValue* value = Find(key);
    return value && value->type == Type::kArray ? value->items : none;
}

std::optional<JsonValue> ParseJson(std::string_view text) {
    JsonValue value;
    if (!Parser(text).Whole(value)) return std::nullopt;
    return value;
}
