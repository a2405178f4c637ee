// The IIIF Image API 3.0 over a package's images: what a request URL asks for
// ({region}/{size}/{rotation}/{quality}.{format}), checked and resolved against the
// image's size into pixels, and the image's information document. Level 2, with
// square regions, mirroring, upscaling up to the limits, and gray and bitonal.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace kestrum::publish {

// What one response may hold: a page scanned at 600 dpi fits, a runaway request does not.
inline constexpr int kMaxImageSide = 10000;         // pixels
inline constexpr long kMaxImageArea = 40'000'000L;  // pixels
inline constexpr int kImageTile = 512;              // pixels, the tiles viewers are offered

struct ImageRequest {
    enum class Region { Full, Square, Pixels, Percent } region = Region::Full;
    double x = 0, y = 0, w = 0, h = 0;  // Pixels or Percent
    enum class Size { Max, Width, Height, Exact, Confined, Percent } size = Size::Max;
    bool upscale = false;         // '^': may be larger than the region
    double sizeW = 0, sizeH = 0;  // pixels, or the percentage in sizeW
    int rotation = 0;             // 0, 90, 180 or 270, clockwise
    bool mirror = false;          // '!': mirrored before it is rotated
    enum class Quality { Default, Color, Gray, Bitonal } quality = Quality::Default;
    enum class Format { Jpeg, Png } format = Format::Jpeg;
};

// The request's parameters resolved against an image: the part of the image to take,
// in pixels, and the size to scale it to, before rotation.
struct ImagePlan {
    int x = 0, y = 0, w = 0, h = 0;
    int outW = 0, outH = 0;
    bool whole = false;  // the image as it is: its own file can be sent
};

// False, with the reason, for parameters that are not the API's syntax or that this
// server does not do (arbitrary rotation, formats other than jpg and png).
bool ParseImageRequest(std::string_view region, std::string_view size, std::string_view rotation,
                       std::string_view qualityFormat, ImageRequest& request, std::string& error);

// False, with the reason, when the region misses the image or the size is empty, larger
// than the region without '^', or past the limits.
bool PlanImage(const ImageRequest& request, int width, int height, ImagePlan& plan, std::string& error);

// The info.json of an image of that size whose service is `id`.
nlohmann::json ImageInfo(const std::string& id, int width, int height);

}  // namespace kestrum::publish
