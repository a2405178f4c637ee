/*
 * Appends every record to one little-endian byte string as 16-bit units, two units to each 32-bit
 * word. A page is a header call followed by stream operations. TextBlock and VerticalTextBlock
 * combine the size, line and glyph operations and then close the item. Picture, PictureLongCount
 * and Rule count the units they write and pad an odd count with a zero unit, so the next operation
 * starts on a word boundary.
 */
#include "tests/support/S2Writer.h"

namespace kestrum::testing {

namespace {

// The characters of GBK text: a lead byte of 0x81 or more takes the next byte with it.
std::vector<uint16_t> Codes(const std::string& gbk) {
    std::vector<uint16_t> codes;
    for (size_t i = 0; i < gbk.size(); ++i) {
        const auto lead = static_cast<unsigned char>(gbk[i]);
        // A lead byte of 0x81 or more in the last position has no trail byte, so the else branch
        // pushes it alone as a one-byte code.
        if (lead >= 0x81 && i + 1 < gbk.size()) {
            // The pre-increment consumes the trail byte: "\xB0\xA1" becomes the single code
            // 0xB0A1.
            codes.push_back(static_cast<uint16_t>(lead << 8 | static_cast<unsigned char>(gbk[++i])));
        } else {
            codes.push_back(lead);
        }
    }
    return codes;
}

}  // namespace

// Glyph sizes of the size numbers 0 to 21, in S2 units.
constexpr uint16_t kSizeTable[] = {48,  56,  66,  76,  86,  100, 116, 134, 152, 174, 202,
                                   232, 266, 308, 352, 410, 468, 546, 616, 704, 820, 938};

// A number outside 0 to 21 yields 0, so TextBlock spaces its glyphs 0 apart and its default line
// step also stays 0.
uint16_t S2GlyphSize(unsigned sizeNumber) { return sizeNumber < std::size(kSizeTable) ? kSizeTable[sizeNumber] : 0; }

uint16_t GbCode(const char* pair) {
    // Reads exactly two bytes, so `pair` must hold at least two.
    return static_cast<uint16_t>(static_cast<unsigned char>(pair[0]) << 8 | static_cast<unsigned char>(pair[1]));
}

void S2Writer::U16(uint16_t v) {
    // Low byte first: 0x8003 is written as the bytes 03 80.
    data_ += static_cast<char>(v & 0xFF);
    data_ += static_cast<char>(v >> 8);
}

void S2Writer::EndUnits(size_t unitsWritten) {
    // A unit is 2 bytes and a word 4, so an odd count such as 7 gets one zero unit to make 8.
    if (unitsWritten % 2 != 0) U16(0);
}

S2Writer& S2Writer::ShortHeader(uint16_t width, uint16_t height) {
    U16(0x8003);
    U16(width);
    U16(0x8003);
    U16(height);
    return *this;
}

S2Writer& S2Writer::LongHeader(uint16_t sig1, uint16_t sig2, uint16_t width, uint16_t height, uint16_t xOffset,
                               uint16_t yOffset) {
    U16(sig1);
    U16(sig2);
    // Eight zero bytes after the two signature units put the offsets at bytes 12 and 14 and the
    // size at 16 and 18. The 44 zero bytes below then end the header at byte 64, which is 16
    // words.
    data_.append(8, '\0');
    U16(xOffset);
    U16(yOffset);
    U16(width);
    U16(height);
    data_.append(44, '\0');
    return *this;
}

S2Writer& S2Writer::Word(uint32_t word) {
    // The low half goes first, so Halves(lo, hi) writes lo in bytes 0-1.
    U16(static_cast<uint16_t>(word & 0xFFFF));
    U16(static_cast<uint16_t>(word >> 16));
    return *this;
}

S2Writer& S2Writer::Bytes(const std::string& bytes) {
    data_ += bytes;
    return *this;
}

S2Writer& S2Writer::Text(uint16_t start, uint16_t step, const std::string& gbk) {
    uint16_t position = start;
    for (uint16_t code : Codes(gbk)) {
        Glyph(position, code);
        position = static_cast<uint16_t>(position + step);
    }
    return *this;
}

S2Writer& S2Writer::TextBlock(uint16_t left, int16_t top, unsigned sizeNumber, const std::vector<std::string>& lines,
                              int16_t lineStep) {
    const uint16_t size = S2GlyphSize(sizeNumber);
    // The default step is the size plus a quarter of it: size number 5 gives 100, so the step is
    // 125.
    if (lineStep == 0) lineStep = static_cast<int16_t>(size + size / 4);
    Horizontal().SizeNumbers(sizeNumber, sizeNumber);
    for (size_t k = 0; k < lines.size(); ++k) {
        // The position is computed in int and then narrowed to int16_t, so large line counts wrap
        // around.
        SetLine(static_cast<int16_t>(top + static_cast<int>(k) * lineStep));
        Text(left, size, lines[k]);
    }
    return EndItem();
}

S2Writer& S2Writer::VerticalTextBlock(int16_t left, uint16_t top, unsigned sizeNumber,
                                      const std::vector<std::string>& columns, int16_t columnStep) {
    const uint16_t size = S2GlyphSize(sizeNumber);
    if (columnStep == 0) columnStep = static_cast<int16_t>(size + size / 4);
    Vertical().SizeNumbers(sizeNumber, sizeNumber);
    for (size_t k = 0; k < columns.size(); ++k) {
        SetLine(static_cast<int16_t>(left - static_cast<int>(k) * columnStep));
        Text(top, size, columns[k]);
    }
    EndItem();
    // Restores horizontal mode, so calls chained after this one write horizontal text.
    return Horizontal();
}

S2Writer& S2Writer::Picture(uint16_t left, uint16_t top, uint16_t width, uint16_t height, const std::string& name,
                            uint16_t code, uint16_t extensionCount, bool forceLong) {
    // Six units: the op word's two units plus the four coordinates.
    size_t units = 6;
    Op(code, 0);
    U16(left);
    U16(top);
    U16(width);
    U16(height);
    if (code != 0x800A) {
        // u[9], the fourth unit of the extension, counts its length.
        const size_t extension = 2u * extensionCount + 4u;
        for (size_t i = 0; i < extension; ++i) U16(i == 3 ? extensionCount : 0);
        units += extension;
    }
    if (name.size() <= 8 && !forceLong) {
        // Each character fills a whole 16-bit unit.
        for (size_t i = 0; i < 8; ++i) U16(i < name.size() ? static_cast<unsigned char>(name[i]) : 0);
        units += 8;
    } else {
        U16(0xFFFF);
        U16(static_cast<uint16_t>(name.size()));
        for (char c : name) U16(static_cast<unsigned char>(c));
        // A 10-character name adds 12 units, giving 6 + 12 = 18 in total, which is even, so no pad
        // is written.
        units += 2 + name.size();
    }
    EndUnits(units);
    return *this;
}

S2Writer& S2Writer::PictureLongCount(uint16_t left, uint16_t top, uint16_t width, uint16_t height, int16_t count,
                                     const std::string& chars) {
    Op(0x800A, 0);
    U16(left);
    U16(top);
    U16(width);
    U16(height);
    U16(0xFFFF);
    U16(static_cast<uint16_t>(count));
    for (char c : chars) U16(static_cast<unsigned char>(c));
    // Eight units of fixed fields come before the characters. The padding follows the characters
    // written, not `count`.
    EndUnits(8 + chars.size());
    return *this;
}

S2Writer& S2Writer::Rule(uint16_t code, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2,
                         const std::vector<uint16_t>& extension) {
    Op(code, 0);
    U16(x1);
    U16(y1);
    U16(x2);
    U16(y2);
    for (uint16_t unit : extension) U16(unit);
    EndUnits(6 + extension.size());
    return *this;
}

}  // namespace kestrum::testing
