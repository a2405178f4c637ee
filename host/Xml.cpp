/*
 * Streams XML into a caller-owned string. XmlWriter keeps a stack of open element names and a flag
 * for a start tag still awaiting its '>'. Attributes are therefore only valid between Open and the
 * next Open, Text or Close. Open pushes a name; Attr, Attrs and AttrNumber extend the open start
 * tag; Text ends the tag and escapes. Close writes either "/>" or the matching end tag. Escaping
 * copies the leading run of plain bytes in one append before going byte by byte, and XmlNow stamps
 * UTC time.
 */
#include "Xml.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

// Whether a byte of UTF-8 is written as it is, which holds for nearly every byte of a page.
bool IsPlain(unsigned char c) { return c >= 0x20 && c != '&' && c != '<' && c != '>' && c != '"' && c != 0xEF; }

bool IsAllPlain(std::string_view utf8) {
    return std::all_of(utf8.begin(), utf8.end(), [](char c) { return IsPlain(static_cast<unsigned char>(c)); });
}

}  // namespace

XmlWriter::XmlWriter(std::string& out) : out_(out) { out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"; }

// Any child, text or end tag must first close the pending start tag.
void XmlWriter::EndStartTag() {
    if (inStartTag_) out_ += '>';
    inStartTag_ = false;
}

XmlWriter& XmlWriter::Open(std::string_view name) {
    EndStartTag();
    out_ += '<';
    out_ += name;
    open_.emplace_back(name);
    inStartTag_ = true;
    return *this;
}

XmlWriter& XmlWriter::Attr(std::string_view name, std::string_view value) {
    // Nearly every value is written as it is, in one piece with its name.
    if (IsAllPlain(value)) {
        AppendAttr(name, value);
        return *this;
    }
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    AppendEscaped(out_, value, true);
    out_ += '"';
    return *this;
}

XmlWriter& XmlWriter::Attr(std::string_view name, int64_t value) { return Attrs({{name, value}}); }

XmlWriter& XmlWriter::Attrs(std::initializer_list<std::pair<std::string_view, int64_t>> numbers) {
    // Made on the stack and appended in one piece: an export writes millions.
    constexpr size_t kDigits = 20, kMarks = 4;  // an int64_t's most characters; ` ="` and `"`
    char text[256];
    char* o = text;
    for (const auto& [name, value] : numbers) {
        char digits[kDigits];
        const std::string_view number(digits,
                                      static_cast<size_t>(std::to_chars(digits, digits + kDigits, value).ptr - digits));
        const size_t size = name.size() + number.size() + kMarks;
        // Flushes when the rest of the buffer cannot hold the next attribute. For example,
        // {{"x",12},{"y",-3}} fits at once as ` x="12" y="-3"`.
        if (static_cast<size_t>(text + sizeof text - o) < size) {
            out_.append(text, o);
            o = text;
        }
        // A name too long for the buffer is written directly. The buffer was flushed first, so
        // attribute order is kept.
        if (size > sizeof text) {
            AppendAttr(name, number);
            continue;
        }
        *o++ = ' ';
        o = std::copy(name.begin(), name.end(), o);
        *o++ = '=';
        *o++ = '"';
        o = std::copy(number.begin(), number.end(), o);
        *o++ = '"';
    }
    out_.append(text, o);
    return *this;
}

void XmlWriter::AppendAttr(std::string_view name, std::string_view value) {
    // One growth of the output for the whole attribute: an export writes millions.
    const size_t at = out_.size();
    // The 4 covers the leading space, '=' and the two quotes.
    out_.resize(at + name.size() + value.size() + 4);
    char* o = out_.data() + at;
    *o++ = ' ';
    o = std::copy(name.begin(), name.end(), o);
    *o++ = '=';
    *o++ = '"';
    o = std::copy(value.begin(), value.end(), o);
    *o = '"';
}

XmlWriter& XmlWriter::AttrNumber(std::string_view name, double value) {
    char text[40];
    // Non-finite values become 0. For example, 3.1 becomes "3.10" then "3.1", 120 becomes "120",
    // and -0.001 becomes "-0.00" then "-0" then "0".
    std::snprintf(text, sizeof text, "%.2f", std::isfinite(value) ? value : 0.0);
    std::string_view number = text;  // always holds the point: the zeros stop there
    while (number.back() == '0') number.remove_suffix(1);
    if (number.back() == '.') number.remove_suffix(1);
    if (number == "-0") number = "0";
    return Attr(name, number);
}

XmlWriter& XmlWriter::Text(std::string_view utf8) {
    EndStartTag();
    AppendEscaped(out_, utf8, false);
    return *this;
}

// Must match an earlier Open. With no content since, the element closes itself as "/>".
XmlWriter& XmlWriter::Close() {
    if (inStartTag_) {
        out_ += "/>";
        inStartTag_ = false;
    } else {
        out_ += "</";
        out_ += open_.back();
        out_ += '>';
    }
    open_.pop_back();
    // Line breaks between elements keep the files readable without changing any text.
    if (open_.size() <= 3) out_ += '\n';
    return *this;
}

void AppendEscaped(std::string& out, std::string_view utf8, bool attribute) {
    size_t plain = 0;
    while (plain < utf8.size() && IsPlain(static_cast<unsigned char>(utf8[plain]))) ++plain;
    out.append(utf8.data(), plain);
    for (size_t i = plain; i < utf8.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += attribute ? "&quot;" : "\"";
            break;
        case '\r':
            // The '\r' of "\r\n" is dropped and the '\n' writes the break. A lone '\r' falls
            // through and counts as one.
            if (i + 1 < utf8.size() && utf8[i + 1] == '\n') break;  // "\r\n" is one line break
            [[fallthrough]];
        case '\n':
            out += attribute ? "&#10;" : "\n";
            break;
        case '\t':
            out += attribute ? "&#9;" : "\t";
            break;
        default:
            // Other control bytes are not XML characters and are dropped.
            if (c < 0x20) break;
            // U+FFFE and U+FFFF are not XML characters either.
            if (c == 0xEF && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0xBF &&
                static_cast<unsigned char>(utf8[i + 2]) >= 0xBE) {
                // Skips the whole three-byte sequence EF BF BE or EF BF BF.
                i += 2;
                break;
            }
            out += static_cast<char>(c);
        }
    }
}

std::string XmlEscaped(std::string_view utf8, bool attribute) {
    std::string out;
    out.reserve(utf8.size());
    AppendEscaped(out, utf8, attribute);
    return out;
}

// gmtime_r is the POSIX thread-safe form. An example result looks like 2000-01-31T12:00:00Z.
std::string XmlNow() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}
