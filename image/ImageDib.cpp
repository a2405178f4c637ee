/*
 * Builds and reads the packed bitmaps kept in a byte vector: Create lays out header, palette and
 * zeroed rows, and the accessors read the size and depth fields back at fixed header offsets.
 * RowBytes and PixelBytes size the rows in 64-bit arithmetic and return 0 past kMaxImageBytes,
 * which Create treats as a refusal. Row maps a top-down row number onto the bottom-up storage, and
 * RowToBgr builds on Row and Palette to give either depth as BGR triples. Width, Height and Bpp
 * answer 0 for an empty vector; the other accessors expect a vector Create has filled.
 */
#include "image/ImageDib.h"

#include "image/Image.h"

#include <cstring>

namespace kestrum::dib {

namespace {

// memcpy reads in host byte order without alignment rules; the caller must keep at + 4 within the
// vector.
uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

void WriteU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); }

void WriteU16(std::vector<uint8_t>& bytes, size_t at, uint16_t v) { std::memcpy(bytes.data() + at, &v, 2); }

// Only 8-bit images carry a palette: 256 entries of 4 bytes, so 1024 bytes; 24-bit images have
// none.
size_t PaletteBytes(uint16_t bpp) { return bpp == 8 ? kPaletteEntries * 4 : 0; }

}  // namespace

size_t RowBytes(uint32_t width, uint16_t bpp) {
    const uint64_t bits = uint64_t{width} * bpp;
    // Bits are rounded up to whole 32-bit words: width 5 at 24 bits is 120 bits, (120 + 31) / 32 =
    // 4 words, 16 bytes.
    const uint64_t bytes = (bits + 31) / 32 * 4;
    return bytes > kMaxImageBytes ? 0 : static_cast<size_t>(bytes);
}

size_t PixelBytes(uint32_t width, uint32_t height, uint16_t bpp) {
    // A refused row size of 0 makes the product 0, so the refusal carries through to the total.
    const uint64_t total = uint64_t{RowBytes(width, bpp)} * height;
    return total > kMaxImageBytes ? 0 : static_cast<size_t>(total);
}

bool Create(std::vector<uint8_t>& bytes, uint32_t width, uint32_t height, uint16_t bpp) {
    bytes.clear();
    // The header holds signed sizes.
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX || (bpp != 8 && bpp != 24)) return false;
    const size_t pixels = PixelBytes(width, height, bpp);
    if (pixels == 0) return false;
    bytes.assign(kHeaderSize + PaletteBytes(bpp) + pixels, 0);
    // The fields sit at the header's offsets: 0 size, 4 width, 8 height (positive, so rows are
    // bottom-up), 12 planes, 14 bit count, 20 image size and 32 colours used; compression at 16
    // stays 0 from the zero fill.
    WriteU32(bytes, 0, kHeaderSize);
    WriteU32(bytes, 4, width);
    WriteU32(bytes, 8, height);
    WriteU16(bytes, 12, 1);
    WriteU16(bytes, 14, bpp);
    WriteU32(bytes, 20, static_cast<uint32_t>(pixels));
    // Index i holds grey i, so an 8-bit image shows greys until a decoder writes its own palette.
    if (bpp == 8) {
        WriteU32(bytes, 32, kPaletteEntries);
        uint8_t* palette = Palette(bytes);
        for (uint32_t i = 0; i < kPaletteEntries; ++i) {
            const auto v = static_cast<uint8_t>(i);
            SetPaletteEntry(palette, i, v, v, v);
        }
    }
    return true;
}

uint32_t Width(const std::vector<uint8_t>& bytes) { return bytes.empty() ? 0 : ReadU32(bytes, 4); }
uint32_t Height(const std::vector<uint8_t>& bytes) { return bytes.empty() ? 0 : ReadU32(bytes, 8); }

uint16_t Bpp(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return 0;
    uint16_t v;
    std::memcpy(&v, bytes.data() + 14, 2);
    return v;
}

uint8_t* Palette(std::vector<uint8_t>& bytes) { return Bpp(bytes) == 8 ? bytes.data() + kHeaderSize : nullptr; }
const uint8_t* Palette(const std::vector<uint8_t>& bytes) {
    return Bpp(bytes) == 8 ? bytes.data() + kHeaderSize : nullptr;
}

uint8_t* Row(std::vector<uint8_t>& bytes, uint32_t y) {
    const uint16_t bpp = Bpp(bytes);
    const size_t first = kHeaderSize + PaletteBytes(bpp);
    // Rows are stored bottom-up, so top row 0 is the last stored row: with height 3, row 0 lies
    // two row strides past the palette.
    return bytes.data() + first + size_t{Height(bytes) - 1 - y} * RowBytes(Width(bytes), bpp);
}

const uint8_t* Row(const std::vector<uint8_t>& bytes, uint32_t y) {
    return Row(const_cast<std::vector<uint8_t>&>(bytes), y);
}

void RowToBgr(const std::vector<uint8_t>& bytes, uint32_t y, uint8_t* out) {
    const uint32_t width = Width(bytes);
    const uint8_t* row = Row(bytes, y);
    if (Bpp(bytes) == 24) {
        // 24-bit rows are already BGR triples; the padding after width x 3 bytes is not copied.
        std::memcpy(out, row, size_t{width} * 3);
        return;
    }
    const uint8_t* palette = Palette(bytes);
    // Each index selects its 4-byte entry, and only B, G and R are copied.
    for (uint32_t x = 0; x < width; ++x) std::memcpy(out + size_t{x} * 3, palette + size_t{row[x]} * 4, 3);
}

}  // namespace kestrum::dib
