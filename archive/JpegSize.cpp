#include "JpegSize.h"

#include <cstdio>
#include <memory>

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

int Byte(std::FILE* f) { return std::fgetc(f); }

int Word(std::FILE* f) {
    int hi = Byte(f), lo = Byte(f);
    return hi < 0 || lo < 0 ? -1 : hi << 8 | lo;
}

// Start-of-frame markers: C0 to CF except the Huffman (C4), arithmetic-coding (CC)
// tables and the reserved C8.
bool IsFrameHeader(int marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

}  // namespace

bool JpegSize(const std::string& path, int32_t& width, int32_t& height) {
    File f(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!f || Byte(f.get()) != 0xFF || Byte(f.get()) != 0xD8) return false;
    for (;;) {
        int c = Byte(f.get());
        if (c != 0xFF) return false;
        int marker = Byte(f.get());
        while (marker == 0xFF) marker = Byte(f.get());  // fill bytes
        if (marker < 0 || marker == 0xD9 || marker == 0xDA) return false;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // markers without a segment
        int length = Word(f.get());
        if (length < 2) return false;
        if (IsFrameHeader(marker)) {
            int precision = Byte(f.get());
            int h = Word(f.get()), w = Word(f.get());
            if (precision < 0 || h <= 0 || w <= 0) return false;
            width = w;
            height = h;
            return true;
        }
        if (std::fseek(f.get(), length - 2, SEEK_CUR) != 0) return false;
    }
}
