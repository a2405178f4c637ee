/*
 * Converts text between UTF-8 and UTF-16 and tests bytes for well-formed UTF-8. Utf8SequenceAt
 * decodes one sequence and is the only validator: Utf8ToUtf16 and IsUtf8 both step through input
 * with it. Utf16ToUtf8 pairs surrogates itself.
 */
#include "platform/Utf.h"

#include <cstdint>

namespace kestrum {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

// Written into a buffer sized for the worst case rather than appended character by
// character: every text and HTML string of a page comes this way.
std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    // Each UTF-16 unit gives at most 3 bytes, and a surrogate pair gives 4 bytes from two units,
    // so the buffer can never overrun.
    out.resize(utf16.size() * 3);
    char* o = out.data();
    const size_t n = utf16.size();
    for (size_t i = 0; i < n; ++i) {
        char32_t c = utf16[i];
        if (c < 0x80) {
            *o++ = static_cast<char>(c);
            continue;
        }
        if (IsHighSurrogate(c) && i + 1 < n && IsLowSurrogate(utf16[i + 1])) {
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            // A high surrogate with no low one after it, or a low one on its own, is written as
            // U+FFFD in 3 bytes.
            c = kReplacement;
        }
        if (c < 0x800) {
            *o++ = static_cast<char>(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *o++ = static_cast<char>(0xE0 | (c >> 12));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        } else {
            *o++ = static_cast<char>(0xF0 | (c >> 18));
            *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        *o++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    // Trims the worst-case buffer down to the bytes actually written.
    out.resize(static_cast<size_t>(o - out.data()));
    return out;
}

size_t Utf8SequenceAt(std::string_view bytes, size_t at, char32_t& code) {
    // The caller must pass at < bytes.size(), because this byte is read without a check.
    const auto b = static_cast<unsigned char>(bytes[at]);
    size_t length = 0;
    char32_t least = 0;
    code = 0;
    if (b < 0x80) {
        code = b;
        return 1;
    }
    // 0xC0 and 0xC1 are left out because they can only begin overlong two-byte forms.
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        code = b & 0x1F;
        least = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        code = b & 0x0F;
        least = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        code = b & 0x07;
        least = 0x10000;
    }
    // Lead bytes 0x80–0xC1 and 0xF5–0xFF leave length at 0.
    if (length == 0 || at + length > bytes.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        const auto t = static_cast<unsigned char>(bytes[at + k]);
        if ((t & 0xC0) != 0x80) return 0;
        code = (code << 6) | (t & 0x3F);
    }
    // Rejects overlong forms: E0 80 80 decodes to 0, which is below 0x800.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // A sequence of n bytes gives at most n units, so the output never grows past this.
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t c;
        const size_t length = Utf8SequenceAt(utf8, i, c);
        if (length == 0) {
            out += static_cast<char16_t>(kReplacement);
            // Advancing by one byte lets decoding resynchronise on the next lead byte.
            ++i;
            continue;
        }
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            c -= 0x10000;
            // Example: 0x1F600 - 0x10000 = 0xF600 gives D83D, then DE00.
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        }
        i += length;
    }
    return out;
}

bool IsUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        char32_t c;
        const size_t length = Utf8SequenceAt(bytes, i, c);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

}  // namespace kestrum
