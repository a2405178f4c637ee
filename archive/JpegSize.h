// The pixel size a JPEG file states in its frame header.
#pragma once

#include <cstdint>
#include <string>

// False when the file cannot be read or holds no frame header before its image data.
bool JpegSize(const std::string& path, int32_t& width, int32_t& height);
