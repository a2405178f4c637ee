/*
 * Converts page images among a packed DIB in memory, JPEG files and a Raster, whose rgb holds
 * top-down rows of 8-bit RGB with no padding, and writes a Raster as JPEG, PNG, TIFF or BMP.
 * EncodingOf picks the encoding from a path's extension, and WriteRasterFile opens the file and
 * hands it to the encoder for that encoding, save TIFF, which libtiff opens by path. libjpeg and
 * libpng report a fault by jumping back to a setjmp in the function that called them, so each such
 * function sets its jump point before the library work starts. Every failure returns false with a
 * one-line reason in `error`.
 */
#include "RasterFile.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <strings.h>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

namespace {

// Pixel data sits after the 14-byte file header and this 40-byte header.
constexpr uint32_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER
constexpr uint32_t kPaletteEntries = 256;
constexpr int kJpegQuality = 90;  // the quality pictures of print are commonly kept at

// Little-endian; the top byte is widened before its shift so its high bit does not land in a
// signed int.
uint32_t ReadU32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// libjpeg reports a fault by calling error_exit, which must not return: it jumps back.
struct JpegError {
    // Must stay the first member: JpegFailed casts the jpeg_error_mgr pointer libjpeg holds back
    // to the whole JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

void JpegFailed(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    // The message is formatted before the jump, while the library state still holds it.
    info->err->format_message(info, error->message);
    std::longjmp(error->back, 1);
}

bool WriteJpeg(const Raster& raster, FILE* file, std::string& error) {
    jpeg_compress_struct info;
    JpegError failure;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = JpegFailed;
    // Nonzero only when JpegFailed jumps back here; the compressor is destroyed and its message
    // returned.
    if (setjmp(failure.back)) {
        jpeg_destroy_compress(&info);
        error = failure.message;
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = raster.width;
    info.image_height = raster.height;
    // Three components of RGB, matching the Raster's layout.
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kJpegQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // A row starts at y x width x 3 bytes; libjpeg's row pointer type is not const.
        JSAMPROW row = const_cast<JSAMPROW>(raster.rgb.data() + size_t{info.next_scanline} * raster.width * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

bool WritePng(const Raster& raster, FILE* file, std::string& error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Either allocation failing is reported as out of memory.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    // libpng jumps back here on an error in any later call.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "cannot encode PNG";
        return false;
    }
    png_init_io(png, file);
    // 8 bits a channel RGB, not interlaced, as the Raster stores it.
    png_set_IHDR(png, info, raster.width, raster.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < raster.height; ++y) png_write_row(png, raster.rgb.data() + size_t{y} * raster.width * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool WriteTiff(const Raster& raster, const std::string& path, std::string& error) {
    // The reason goes back to the caller, not to stderr.
    const TIFFErrorHandler errors = TIFFSetErrorHandler(nullptr);
    const TIFFErrorHandler warnings = TIFFSetWarningHandler(nullptr);
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    auto restore = [&] {
        TIFFSetErrorHandler(errors);
        TIFFSetWarningHandler(warnings);
    };
    if (!tiff) {
        restore();
        error = "cannot encode TIFF";
        return false;
    }
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, raster.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, raster.height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_DEFLATE);
    // libtiff picks the rows per strip.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    bool ok = true;
    // Writing stops at the first scanline that fails.
    for (uint32_t y = 0; ok && y < raster.height; ++y)
        ok = TIFFWriteScanline(tiff, const_cast<uint8_t*>(raster.rgb.data() + size_t{y} * raster.width * 3), y, 0) == 1;
    TIFFClose(tiff);
    restore();
    if (!ok) error = "cannot encode TIFF";
    return ok;
}

// The 24-bit bitmap of a .bmp file: rows bottom to top, BGR, each padded to 4 bytes.
bool WriteBmp(const Raster& raster, FILE* file, std::string& error) {
    // Rows are padded to 4 bytes: width 5 gives 15 bytes, padded to 16.
    const uint64_t stride = (uint64_t{raster.width} * 3 + 3) & ~uint64_t{3};
    const uint64_t pixels = stride * raster.height;
    const uint64_t fileSize = 14 + kInfoHeaderSize + pixels;
    // BMP keeps the file size in 32 bits.
    if (fileSize > UINT32_MAX) {
        error = "the image is too large for BMP";
        return false;
    }
    std::vector<uint8_t> bytes;
    auto put = [&](uint64_t value, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    bytes.push_back('B');
    bytes.push_back('M');
    // File header: size, two reserved zero words, and the offset 54 of the pixels.
    put(fileSize, 4), put(0, 4), put(14 + kInfoHeaderSize, 4);
    // Info header: its size, width, a positive height for bottom-up rows, one plane, 24 bits.
    put(kInfoHeaderSize, 4), put(raster.width, 4), put(raster.height, 4), put(1, 2), put(24, 2);
    // No compression, the pixel bytes' size, then zero resolutions and colour counts.
    put(0, 4), put(pixels, 4), put(0, 4), put(0, 4), put(0, 4), put(0, 4);
    // From the last row down to the first, as a positive height requires.
    for (uint32_t y = raster.height; y-- > 0;) {
        const uint8_t* row = raster.rgb.data() + size_t{y} * raster.width * 3;
        for (uint32_t x = 0; x < raster.width; ++x) {
            bytes.push_back(row[3 * x + 2]);
            bytes.push_back(row[3 * x + 1]);
            bytes.push_back(row[3 * x]);
        }
        // The padding bytes are zeros.
        bytes.resize(bytes.size() + (stride - size_t{raster.width} * 3));
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

// The last dot or slash decides: "dir.d/page" has no extension, "a.JPG" is JPEG by a
// case-insensitive match, and "a.tar.gz" has no known one.
std::optional<ImageEncoding> EncodingOf(const std::string& path) {
    const size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.') return std::nullopt;
    const char* ext = path.c_str() + dot + 1;
    static const struct {
        const char* name;
        ImageEncoding encoding;
    } known[] = {{"jpg", ImageEncoding::Jpeg}, {"jpeg", ImageEncoding::Jpeg}, {"png", ImageEncoding::Png},
                 {"tif", ImageEncoding::Tiff}, {"tiff", ImageEncoding::Tiff}, {"bmp", ImageEncoding::Bmp}};
    for (const auto& k : known)
        if (strcasecmp(ext, k.name) == 0) return k.encoding;
    return std::nullopt;
}

bool RasterFromDib(const unsigned char* dib, size_t size, Raster& raster, std::string& error) {
    // Set first so every false return carries it; cleared only on success.
    error = "the page image is not a bitmap of 8 or 24 bits a pixel";
    if (!dib || size < kInfoHeaderSize) return false;
    const uint32_t headerSize = ReadU32(dib);
    const int32_t width = static_cast<int32_t>(ReadU32(dib + 4));
    const int32_t height = static_cast<int32_t>(ReadU32(dib + 8));
    const uint16_t bpp = static_cast<uint16_t>(dib[14] | (dib[15] << 8));
    const uint32_t compression = ReadU32(dib + 16);
    // Only uncompressed bitmaps of 8 or 24 bits are taken; a negative height means rows stored
    // top-down.
    if (headerSize < kInfoHeaderSize || headerSize > size || width <= 0 || height == 0 || height == INT32_MIN ||
        compression != 0 || (bpp != 8 && bpp != 24))
        return false;
    uint32_t colours = ReadU32(dib + 32);
    // An 8-bit bitmap giving 0 or more than 256 colours is read with a 256-entry palette.
    if (bpp == 8 && (colours == 0 || colours > kPaletteEntries)) colours = kPaletteEntries;
    // Where the pixels start: an 8-bit bitmap with 256 colours and a 40-byte header starts at 40 +
    // 1024 = 1064; a 24-bit one straight after the header.
    const uint64_t palette = headerSize + (bpp == 8 ? uint64_t{colours} * 4 : 0);
    const uint64_t rows = static_cast<uint64_t>(height < 0 ? -int64_t{height} : height);
    // Rows padded to 4 bytes: 8 bits at width 10 gives 12 bytes, 24 bits gives 32.
    const uint64_t stride = (uint64_t(width) * bpp / 8 + 3) & ~uint64_t{3};
    // The palette is checked first so the subtraction cannot wrap below zero.
    if (palette > size || rows * stride > size - palette) return false;
    raster.width = static_cast<uint32_t>(width);
    raster.height = static_cast<uint32_t>(rows);
    raster.rgb.resize(size_t{raster.width} * raster.height * 3);
    for (uint64_t y = 0; y < rows; ++y) {
        const uint64_t stored = height < 0 ? y : rows - 1 - y;  // a positive height stores the bottom row first
        const unsigned char* in = dib + palette + stored * stride;
        uint8_t* out = raster.rgb.data() + y * raster.width * 3;
        for (uint32_t x = 0; x < raster.width; ++x, out += 3) {
            // A palette index at or past the colour count fails the whole image: with 16 colours,
            // index 20 returns false.
            const unsigned char* bgr = bpp == 24         ? in + 3 * x
                                       : in[x] < colours ? dib + headerSize + 4 * in[x]
                                                         : nullptr;
            if (!bgr) return false;
            // The bitmap stores BGR; the Raster takes RGB.
            out[0] = bgr[2], out[1] = bgr[1], out[2] = bgr[0];
        }
    }
    error.clear();
    return true;
}

bool RasterFromJpegFile(const std::string& path, Raster& raster, std::string& error) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    jpeg_decompress_struct info;
    JpegError failure;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = JpegFailed;
    if (setjmp(failure.back)) {
        jpeg_destroy_decompress(&info);
        error = failure.message;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file.get());
    jpeg_read_header(&info, TRUE);
    // Asks for three-component RGB output, the Raster's layout.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    raster.width = info.output_width;
    raster.height = info.output_height;
    // Sized after jpeg_start_decompress, when the output size is known.
    raster.rgb.resize(size_t{raster.width} * raster.height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = raster.rgb.data() + size_t{info.output_scanline} * raster.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool WriteRasterFile(const Raster& raster, ImageEncoding encoding, const std::string& path, std::string& error) {
    if (encoding == ImageEncoding::Tiff) return WriteTiff(raster, path, error);
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    // Any encoding other than JPEG or PNG is written as BMP.
    const bool written = encoding == ImageEncoding::Jpeg  ? WriteJpeg(raster, file.get(), error)
                         : encoding == ImageEncoding::Png ? WritePng(raster, file.get(), error)
                                                          : WriteBmp(raster, file.get(), error);
    // Buffered bytes can fail to reach the file at close; that reason is taken only when the
    // encoder succeeded, so an encoder's own reason stays. release() keeps the File from closing
    // the stream again.
    if (std::fclose(file.release()) != 0 && written) {
        error = std::strerror(errno);
        return false;
    }
    return written;
}
