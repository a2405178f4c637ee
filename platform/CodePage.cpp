#include "platform/CodePage.h"

#include "platform/Mbcs.h"

#include <kestrum/kestrum.h>

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

namespace kestrum {

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr char kUnmappable = '?';
constexpr char16_t kEscapedByteBase = 0xDC00;  // U+DC00 + byte: a name's byte escaped by the host
constexpr char16_t kFirstEscapedByte = kEscapedByteBase + 0x80;
constexpr char16_t kLastEscapedByte = kEscapedByteBase + 0xFF;
constexpr char kWideCharset[] = "UTF-16LE";  // char16_t as x86-64 stores it, no byte order mark
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The user-defined areas of code page 936, which iconv leaves out, sit in the
// private use area as the page files' home platform puts them; typesetting systems
// keep their own symbols there, so they must survive a round trip.
struct UserArea {
    unsigned char firstLead, lastLead;
    unsigned char firstTrail, lastTrail;  // 0x7F is never a trail
    char16_t firstPua;
};
constexpr UserArea kUserAreas[] = {
    {0xAA, 0xAF, 0xA1, 0xFE, 0xE000},
    {0xF8, 0xFE, 0xA1, 0xFE, 0xE234},
    {0xA1, 0xA7, 0x40, 0xA0, 0xE4C6},
};

unsigned TrailsPerRow(const UserArea& a) {
    const unsigned span = a.lastTrail - a.firstTrail + 1u;
    return a.firstTrail < 0x7F && a.lastTrail > 0x7F ? span - 1 : span;
}

bool IsGbkTrail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// 0 when the pair lies in no user-defined area.
char16_t UserAreaToPua(unsigned char lead, unsigned char trail) {
    for (const UserArea& a : kUserAreas) {
        if (lead < a.firstLead || lead > a.lastLead || trail < a.firstTrail || trail > a.lastTrail || trail == 0x7F)
            continue;
        const unsigned column = trail - a.firstTrail - (a.firstTrail < 0x7F && trail > 0x7F ? 1u : 0u);
        return static_cast<char16_t>(a.firstPua + (lead - a.firstLead) * TrailsPerRow(a) + column);
    }
    return 0;
}

// False when `c` is no user-defined character.
bool PuaToUserArea(char16_t c, unsigned char bytes[2]) {
    for (const UserArea& a : kUserAreas) {
        const unsigned perRow = TrailsPerRow(a);
        const unsigned count = (a.lastLead - a.firstLead + 1u) * perRow;
        if (c < a.firstPua || c >= a.firstPua + count) continue;
        const unsigned index = c - a.firstPua;
        unsigned trail = a.firstTrail + index % perRow;
        if (a.firstTrail < 0x7F && trail >= 0x7F) ++trail;
        bytes[0] = static_cast<unsigned char>(a.firstLead + index / perRow);
        bytes[1] = static_cast<unsigned char>(trail);
        return true;
    }
    return false;
}

std::string CharsetOf(unsigned codePage) {
    switch (codePage) {
    case 936:
        return "CP936";
    case 65001:
        return "UTF-8";
    default: {
        // iconv writes the EBCDIC pages with three digits: code page 37 is "CP037".
        std::string digits = std::to_string(codePage);
        if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
        return "CP" + digits;
    }
    }
}

// The two descriptors of one code page. Conversions run once per BSTR, so they
// are opened once per thread and kept.
class Converter {
public:
    Converter() = default;
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter() { Reset(); }

    bool Open(unsigned codePage) {
        const std::string charset = CharsetOf(codePage);
        iconv_t toWide = iconv_open(kWideCharset, charset.c_str());
        if (toWide == kNoConverter) return false;
        iconv_t toNarrow = iconv_open(charset.c_str(), kWideCharset);
        if (toNarrow == kNoConverter) {
            iconv_close(toWide);
            return false;
        }
        Reset();
        pairs_.reset();
        toWide_ = toWide;
        toNarrow_ = toNarrow;
        codePage_ = codePage;
        // ASCII text skips iconv where the code page keeps the ASCII bytes as they are.
        asciiCompatible_ = false;
        const std::string ascii = AsciiBytes();
        asciiCompatible_ = ToWide(ascii) == std::u16string(ascii.begin(), ascii.end());
        return true;
    }

    unsigned CodePage() const { return codePage_; }

    std::u16string ToWide(std::string_view narrow) {
        std::u16string out;
        if (asciiCompatible_ && IsAscii(narrow)) {
            out.assign(narrow.begin(), narrow.end());
            return out;
        }
        if (narrow.size() == kPairBytes) {
            const char16_t unit = PairUnit(narrow);
            return unit ? std::u16string(1, unit) : Convert(narrow);
        }
        if (asciiCompatible_ && FromPairs(narrow, out)) return out;
        return Convert(narrow);
    }

    // The printed lines and the block texts of a dense page hold a million characters of
    // a few thousand kinds: a two-byte character is converted once and remembered, and
    // text of nothing else is put together from what is remembered. Every conversion
    // starts from the initial state, so the pair's text never depends on what came before.

    // The one UTF-16 unit of a two-byte text, or 0 when it gives none or more.
    char16_t PairUnit(std::string_view pair) {
        const unsigned key = static_cast<unsigned char>(pair[0]) << 8 | static_cast<unsigned char>(pair[1]);
        if (pairs_ && pairs_[key]) return pairs_[key];
        const std::u16string wide = Convert(pair);
        if (wide.size() != 1 || wide[0] == 0) return 0;
        if (!pairs_) pairs_ = std::make_unique<char16_t[]>(kPairCount);
        pairs_[key] = wide[0];
        return wide[0];
    }

    // Text of ASCII bytes and two-byte characters of one unit each, as iconv gives it;
    // false for any other text (a stray or last high byte, a pair of two characters).
    bool FromPairs(std::string_view narrow, std::u16string& out) {
        out.resize(narrow.size());
        size_t n = 0;
        for (size_t i = 0; i < narrow.size();) {
            const auto byte = static_cast<unsigned char>(narrow[i]);
            if (byte < 0x80) {
                out[n++] = byte;
                ++i;
                continue;
            }
            if (narrow.size() - i < kPairBytes) return false;
            const char16_t unit = PairUnit(narrow.substr(i, kPairBytes));
            if (!unit) return false;
            out[n++] = unit;
            i += kPairBytes;
        }
        out.resize(n);
        return true;
    }

    std::u16string Convert(std::string_view narrow) {
        std::u16string out;
        out.resize(narrow.size());  // one unit per byte at most for the usual pages; grown below if not
        iconv(toWide_, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(narrow.data());
        size_t inLeft = narrow.size();
        char* dst = reinterpret_cast<char*>(out.data());
        size_t dstLeft = out.size() * sizeof(char16_t);
        while (inLeft > 0) {
            if (iconv(toWide_, &in, &inLeft, &dst, &dstLeft) != static_cast<size_t>(-1)) break;
            if (errno == E2BIG) {
                const size_t done = out.size() - dstLeft / sizeof(char16_t);
                out.resize(out.size() * 2 + 4);
                dst = reinterpret_cast<char*>(out.data() + done);
                dstLeft = (out.size() - done) * sizeof(char16_t);
                continue;
            }
            // An invalid byte, or a character cut off at the end: mark it and go on
            // with the next byte so that the rest of the text survives. A well-formed
            // pair of code page 936 goes as one, so that its trail is not read as a
            // character of its own.
            if (dstLeft < sizeof(char16_t)) {
                const size_t done = out.size();
                out.resize(out.size() + 4);
                dst = reinterpret_cast<char*>(out.data() + done);
                dstLeft = 4 * sizeof(char16_t);
            }
            char16_t mark = kReplacement;
            size_t used = 1;
            const auto lead = static_cast<unsigned char>(in[0]);
            if (codePage_ == 936 && inLeft >= 2 && IsLeadByte(lead) && IsGbkTrail(static_cast<unsigned char>(in[1]))) {
                const char16_t pua = UserAreaToPua(lead, static_cast<unsigned char>(in[1]));
                if (pua) mark = pua;
                used = 2;
            }
            std::memcpy(dst, &mark, sizeof mark);
            dst += sizeof mark;
            dstLeft -= sizeof mark;
            in += used;
            inLeft -= used;
            iconv(toWide_, nullptr, nullptr, nullptr, nullptr);
        }
        out.resize(out.size() - dstLeft / sizeof(char16_t));
        return out;
    }

    std::string ToNarrow(std::u16string_view wide) {
        std::string out;
        if (asciiCompatible_ && IsAscii(wide)) {
            out.assign(wide.begin(), wide.end());
            return out;
        }
        out.resize(wide.size() * 2 + 4);
        iconv(toNarrow_, nullptr, nullptr, nullptr, nullptr);
        char* in = reinterpret_cast<char*>(const_cast<char16_t*>(wide.data()));
        size_t inLeft = wide.size() * sizeof(char16_t);
        char* dst = out.data();
        size_t dstLeft = out.size();
        while (inLeft > 0) {
            if (iconv(toNarrow_, &in, &inLeft, &dst, &dstLeft) != static_cast<size_t>(-1)) break;
            const bool full = errno == E2BIG;
            if (full || dstLeft < 2) {
                const size_t done = out.size() - dstLeft;
                out.resize(out.size() * 2 + 8);
                dst = out.data() + done;
                dstLeft = out.size() - done;
                if (full) continue;
            }
            // A character the code page lacks, or a lone surrogate: one '?' for the
            // character, then on with the rest. A lone U+DC80 to U+DCFF is a byte of a
            // file name that is no text, escaped by the host (as Python's surrogateescape
            // does): it goes back to that byte, so that any name on disk reaches it.
            char16_t unit;
            std::memcpy(&unit, in, sizeof unit);
            unsigned char pair[2];
            if (unit >= kFirstEscapedByte && unit <= kLastEscapedByte) {
                *dst++ = static_cast<char>(unit - kEscapedByteBase);
                --dstLeft;
            } else if (codePage_ == 936 && PuaToUserArea(unit, pair)) {
                *dst++ = static_cast<char>(pair[0]);
                *dst++ = static_cast<char>(pair[1]);
                dstLeft -= 2;
            } else {
                *dst++ = kUnmappable;
                --dstLeft;
            }
            size_t skip = sizeof(char16_t);
            if (IsHighSurrogate(unit) && inLeft >= 2 * sizeof(char16_t)) {
                char16_t next;
                std::memcpy(&next, in + sizeof unit, sizeof next);
                if (IsLowSurrogate(next)) skip = 2 * sizeof(char16_t);
            }
            in += skip;
            inLeft -= skip;
            iconv(toNarrow_, nullptr, nullptr, nullptr, nullptr);
        }
        // Flush a stateful code page's closing shift sequence.
        for (;;) {
            if (iconv(toNarrow_, nullptr, nullptr, &dst, &dstLeft) != static_cast<size_t>(-1) || errno != E2BIG) break;
            const size_t done = out.size() - dstLeft;
            out.resize(out.size() + 16);
            dst = out.data() + done;
            dstLeft = out.size() - done;
        }
        out.resize(out.size() - dstLeft);
        return out;
    }

private:
    static std::string AsciiBytes() {
        std::string s(128, '\0');
        for (size_t i = 0; i < 128; ++i) s[i] = static_cast<char>(i);
        return s;
    }
    template <class Text>
    static bool IsAscii(const Text& text) {
        for (auto c : text)
            if (static_cast<uint32_t>(static_cast<std::make_unsigned_t<decltype(c)>>(c)) >= 0x80) return false;
        return true;
    }

    void Reset() {
        if (toWide_ != kNoConverter) iconv_close(toWide_);
        if (toNarrow_ != kNoConverter) iconv_close(toNarrow_);
        toWide_ = kNoConverter;
        toNarrow_ = kNoConverter;
    }

    iconv_t toWide_ = kNoConverter;
    iconv_t toNarrow_ = kNoConverter;
    unsigned codePage_ = 0;
    bool asciiCompatible_ = false;
    static constexpr size_t kPairBytes = 2;
    static constexpr size_t kPairCount = 0x10000;
    std::unique_ptr<char16_t[]> pairs_;  // UTF-16 unit of each two-byte text converted so far; 0 while unknown
};

Converter& ThreadConverter() {
    thread_local Converter converter;
    if (converter.CodePage() == 0) converter.Open(kDefaultCodePage);
    return converter;
}

}  // namespace

unsigned ThreadCodePage() { return ThreadConverter().CodePage(); }

bool SetThreadCodePage(unsigned codePage) {
    Converter& converter = ThreadConverter();
    return codePage == converter.CodePage() || converter.Open(codePage);
}

std::u16string NarrowToWide(std::string_view narrow) { return ThreadConverter().ToWide(narrow); }

std::string WideToNarrow(std::u16string_view wide) { return ThreadConverter().ToNarrow(wide); }

std::string WideToNarrow(const char16_t* wide) {
    return wide ? WideToNarrow(std::u16string_view(wide)) : std::string();
}

}  // namespace kestrum

// Opening a converter allocates; a failure there must not leave through the C entry points.
KESTRUM_API UINT KestrumSetThreadCodePage(UINT codePage) {
    try {
        const unsigned previous = kestrum::ThreadCodePage();
        return kestrum::SetThreadCodePage(codePage) ? previous : 0;
    } catch (...) {
        return 0;
    }
}

KESTRUM_API UINT KestrumGetThreadCodePage(void) {
    try {
        return kestrum::ThreadCodePage();
    } catch (...) {
        return 0;
    }
}
