// Page images in the common file formats, chosen by the output's name: the component
// hands out a JPEG (SavePageImage) or a packed bitmap (GetPageImage); the host turns
// either into what the user named.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class ImageEncoding { Jpeg, Png, Tiff, Bmp };

// By the name's extension in any case: .jpg/.jpeg, .png, .tif/.tiff, .bmp; none for any other.
std::optional<ImageEncoding> EncodingOf(const std::string& path);

// Pixels as 8-bit RGB, rows top to bottom.
struct Raster {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;
};

// From a packed bitmap of 8 (palette) or 24 bits a pixel; false with the reason otherwise.
bool RasterFromDib(const unsigned char* dib, size_t size, Raster& raster, std::string& error);
bool RasterFromJpegFile(const std::string& path, Raster& raster, std::string& error);

// Writes the file at `path` (a file of ours, fresh) in `encoding`.
bool WriteRasterFile(const Raster& raster, ImageEncoding encoding, const std::string& path, std::string& error);
