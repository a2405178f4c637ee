/*
 * Turns raw file-name bytes into the component's UTF-16 path, into escaped UTF-8 for reports and
 * back, and into terminal-safe text, and splits paths into folder and base name. FileNameToWide
 * cuts the name at the separators and passes each component through ComponentToWide.
 * ComponentToWide keeps ASCII, decodes UTF-8 only when CodePageHolds confirms it survives a round
 * trip through CP936, and otherwise maps each high byte to a low-surrogate unit. EscapedName and
 * UnescapedName undo each other over the "\xHH" and "\\" forms.
 */
#include "FileNames.h"

#include "platform/Utf.h"

#include <cctype>
#include <cstdio>
#include <iconv.h>

namespace {

constexpr char16_t kEscapedByteBase = 0xDC00;  // U+DC00 + byte, as Python's surrogateescape

bool IsAscii(std::string_view bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// `wide` through the component's default code page and back unchanged.
bool CodePageHolds(std::u16string_view wide) {
    // Gives the output two bytes per input byte plus slack. The result counts only when iconv
    // reports no error and consumes every input byte, so a character it cannot convert and a full
    // buffer both give false.
    auto convert = [](const char* to, const char* from, std::string_view in, std::string& out) {
        iconv_t cd = iconv_open(to, from);
        if (cd == reinterpret_cast<iconv_t>(-1)) return false;
        out.assign(in.size() * 2 + 4, '\0');
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char* dst = out.data();
        size_t dstLeft = out.size();
        const bool whole = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1) && srcLeft == 0;
        iconv_close(cd);
        out.resize(out.size() - dstLeft);
        return whole;
    };
    const std::string_view units(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(char16_t));
    std::string narrow, back;
    // UTF-16 to CP936 and back must give the identical code units; a character CP936 lacks fails
    // the first step or comes back different.
    return convert("CP936", "UTF-16LE", units, narrow) && convert("UTF-16LE", "CP936", narrow, back) && back == units;
}

std::u16string ComponentToWide(std::string_view bytes) {
    if (IsAscii(bytes)) return std::u16string(bytes.begin(), bytes.end());
    if (kestrum::IsUtf8(bytes)) {
        std::u16string wide = kestrum::Utf8ToUtf16(bytes);
        if (CodePageHolds(wide)) return wide;
    }
    // Example: the component "b\xff" is neither ASCII nor UTF-8, so it becomes u"b" followed by
    // U+DCFF.
    std::u16string escaped;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        escaped += b < 0x80 ? static_cast<char16_t>(b) : static_cast<char16_t>(kEscapedByteBase + b);
    }
    return escaped;
}

void AppendHex(std::string& out, unsigned char b) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02x", b);
    out += hex;
}

}  // namespace

std::u16string FileNameToWide(std::string_view bytes, std::string_view separators) {
    std::u16string wide;
    size_t start = 0;
    for (;;) {
        const size_t end = bytes.find_first_of(separators, start);
        wide += ComponentToWide(bytes.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return wide;
        wide += static_cast<char16_t>(bytes[end]);
        start = end + 1;
    }
}

std::string EscapedName(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        char32_t code;
        // Utf8SequenceAt gives 0 for a byte that does not begin well-formed UTF-8; that one byte
        // is hexed and the scan resumes at the next.
        const size_t length = kestrum::Utf8SequenceAt(bytes, i, code);
        if (length == 0) {
            AppendHex(out, static_cast<unsigned char>(bytes[i++]));
            continue;
        }
        // Doubling the backslash keeps a name that literally holds "\x41" apart from an escaped
        // byte, since it is written "\\x41".
        if (code == '\\') out += '\\';
        out.append(bytes, i, length);
        i += length;
    }
    return out;
}

std::string UnescapedName(std::string_view escaped) {
    std::string out;
    out.reserve(escaped.size());
    for (size_t i = 0; i < escaped.size(); ++i) {
        // Decodes "\\" to one backslash and "\xHH" to its byte; any other backslash is kept as it
        // stands.
        if (escaped[i] == '\\' && i + 1 < escaped.size() && escaped[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (escaped[i] == '\\' && i + 3 < escaped.size() && escaped[i + 1] == 'x' &&
                   std::isxdigit(static_cast<unsigned char>(escaped[i + 2])) &&
                   std::isxdigit(static_cast<unsigned char>(escaped[i + 3]))) {
            out += static_cast<char>(std::stoi(std::string(escaped.substr(i + 2, 2)), nullptr, 16));
            i += 3;
        } else {
            out += escaped[i];
        }
    }
    return out;
}

std::string TerminalText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t code;
        const size_t length = kestrum::Utf8SequenceAt(text, i, code);
        // Example: ESC (0x1B) and U+0085 (bytes C2 85) are both control characters, giving "\x1b"
        // and "\xc2\x85"; every byte of the sequence is hexed.
        const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
        if (length == 0 || control) {
            for (size_t end = i + (length ? length : 1); i < end; ++i)
                AppendHex(out, static_cast<unsigned char>(text[i]));
            continue;
        }
        out.append(text, i, length);
        i += length;
    }
    return out;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // Examples: "a/b" gives "a", "/a" gives "/", "a" gives ".".
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// With no slash, npos + 1 wraps to 0 and the whole path is returned.
std::string BaseNameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

std::string ImageFoldersBeside(const std::string& page, const std::string& folders) {
    std::string folder = FolderOf(page);
    if (folder.find(';') != std::string::npos) return folders;
    // "./" keeps a relative folder from reading as the recursive "*name" or as the lone
    // character the list drops; the closing '/' makes it a folder even at the list's end.
    if (folder.front() != '/') folder = folder == "." ? folder : "./" + folder;
    // Examples: page "pages/p.tif" with "img" gives "./pages/;img", "p.tif" gives "./;img", and
    // "/x/p.tif" with no folders gives "/x/".
    return folder + "/" + (folders.empty() ? "" : ";" + folders);
}
