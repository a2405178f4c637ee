/*
 * Maps a page name to its files' paths in the package and encodes names and paths. PercentEncoded
 * makes URL paths. PortableName and ValidUtf8 share one UTF-8 scanner and differ only in what they
 * put in place of a byte outside a well-formed character.
 */
#include "PackageLayout.h"

namespace {

// For example, byte 0xC4 becomes "%C4".
void AppendEscapedByte(std::string& out, unsigned char b) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
}

// The length of the well-formed UTF-8 character at `text[i]`, 0 when there is none.
size_t CharacterAt(std::string_view text, size_t i) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is
    // 4. A continuation byte or anything from 0xF8 up gives 0.
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
    if (length == 1) return 1;
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    unsigned code = lead & (0xFF >> (length + 1));
    for (size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    // C0 80 decodes to 0, which is below 0x80 for length 2, so the overlong form is refused.
    static constexpr unsigned kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    return code >= kSmallest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF) ? length : 0;
}

// `text` with each byte outside a well-formed character replaced by `replace`.
template <class Replace>
std::string WithCharactersOnly(std::string_view text, Replace replace) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (size_t length = CharacterAt(text, i)) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            // Only the one bad byte is replaced and the scan goes on at the next byte, so a good
            // character after a stray lead byte survives.
            replace(out, static_cast<unsigned char>(text[i++]));
        }
    }
    return out;
}

}  // namespace

PageFiles FilesOf(const std::string& page) {
    return {"images/" + page + ".jpg", "alto/" + page + ".xml", "page/" + page + ".xml", "results/" + page + ".json",
            "pictures/" + page};
}

std::string PercentEncoded(std::string_view path) {
    std::string out;
    for (char c : path) {
        unsigned char b = static_cast<unsigned char>(c);
        bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
                          b == '.' || b == '_' || b == '~';
        // Slashes are kept so that segments stay apart: "a b/é" becomes "a%20b/%C3%A9".
        if (unreserved || b == '/')
            out += c;
        else
            AppendEscapedByte(out, b);
    }
    return out;
}

std::string PackageId(const std::string& base, std::string_view path) { return base + PercentEncoded(path); }

std::string PortableName(std::string_view name) { return WithCharactersOnly(name, AppendEscapedByte); }

std::string ValidUtf8(std::string_view text) {
    return WithCharactersOnly(text, [](std::string& out, unsigned char) { out += "\xEF\xBF\xBD"; });
}
