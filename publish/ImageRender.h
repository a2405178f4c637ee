// Page images cut, scaled, turned and encoded through libvips for the Image API.
#pragma once

#include "publish/ImageApi.h"

#include <filesystem>
#include <string>

namespace kestrum::publish {

// Starts libvips once per process; false when it cannot start.
bool StartImaging();

// The pixel size of an image file, from its header.
bool ImageSize(const std::filesystem::path& file, int& width, int& height);

// The plan's pixels of the image, encoded as the request asks; `type` is their media type.
bool RenderImage(const std::filesystem::path& file, const ImageRequest& request, const ImagePlan& plan,
                 std::string& bytes, std::string& type, std::string& error);

}  // namespace kestrum::publish
