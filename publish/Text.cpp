/*
 * Decodes and encodes UTF-8 and folds code points for search. Each fold maps one code point to
 * one, so positions stay the same. Malformed input never stops decoding: each bad byte becomes one
 * replacement character.
 */
#include "publish/Text.h"

#include "platform/Utf.h"

namespace kestrum::publish {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Latin Extended-A pairs capitals and small letters as even/odd code points, except in
// the stretch U+0139..U+0148 and U+0179..U+017E, where the capital is the odd one.
char32_t FoldLatinExtendedA(char32_t c) {
    // These have no simple one-to-one partner inside the block and are left as they are; U+0178
    // folds to U+00FF, outside it.
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    if (c == 0x178) return 0xFF;
    bool capitalIsOdd = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    bool odd = c & 1;
    // Example: U+0100 is even and its block has even capitals, so it becomes U+0101. U+0139 is odd
    // inside an odd-capital stretch, so it becomes U+013A. U+013A itself is left alone.
    return odd == capitalIsOdd ? c + 1 : c;
}

}  // namespace

char32_t NextCodePoint(std::string_view text, size_t at, size_t& length) {
    char32_t c;
    length = Utf8SequenceAt(text, at, c);
    if (length != 0) return c;
    // Moving on by one byte lets the caller pick up again at the next byte.
    length = 1;
    return kReplacement;
}

std::u32string DecodeUtf8(std::string_view utf8) {
    std::u32string out;
    // Each code point takes at least one byte, so the byte count is an upper bound on the result.
    out.reserve(utf8.size());
    for (size_t at = 0, length = 0; at < utf8.size(); at += length) out.push_back(NextCodePoint(utf8, at, length));
    return out;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // Example: U+00E9 gives 0xC3 0xA9.
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) AppendUtf8(out, c);
    return out;
}

bool IsSpace(char32_t c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0xA0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F;
}

char32_t FoldCodePoint(char32_t c) {
    if (IsSpace(c)) return ' ';
    // This shift runs before the ASCII test, so full-width A (U+FF21) becomes 'A' and then 'a'.
    if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFF01 - 0x21;  // full-width ASCII
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 0x20 : c;
    // U+00D7 is the multiplication sign, not a letter, and is skipped.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
    if (c >= 0x100 && c <= 0x17F) return FoldLatinExtendedA(c);
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;  // Greek capitals
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;                // Cyrillic capitals
    // U+0400..U+040F fold to U+0450..U+045F.
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    return c;
}

std::u32string Folded(std::string_view utf8) {
    std::u32string out = DecodeUtf8(utf8);
    for (char32_t& c : out) c = FoldCodePoint(c);
    return out;
}

bool IsWide(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

std::string CollapseSpaces(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    bool pendingSpace = false;
    for (size_t at = 0, length = 0; at < utf8.size(); at += length) {
        char32_t c = NextCodePoint(utf8, at, length);
        if (IsSpace(c)) {
            // A space is written only in front of a later character. The empty check drops leading
            // spaces, and trailing ones are never written, so "  a \t b " gives "a b".
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) out.push_back(' ');
        pendingSpace = false;
        AppendUtf8(out, c);
    }
    return out;
}

}  // namespace kestrum::publish
