/*
 * Parses the four path segments of an Image API request into an ImageRequest, resolves that
 * request against an image's pixel size into an ImagePlan, and builds the info.json document.
 * ParseImageRequest comes first. It resets the request, fills it one segment at a time and stops
 * at the first segment that fails, so a failed parse can leave the request partly filled.
 * PlanImage then reads only the request and the image size. It rounds the region to whole pixels,
 * clips it to the image, scales it by the size mode and checks the result against kMaxImageSide
 * and kMaxImageArea. ImageInfo publishes those same two limits.
 */
#include "publish/ImageApi.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace kestrum::publish {

namespace {

// A non-negative decimal number as the API writes them: digits, at most one point.
std::optional<double> Number(std::string_view text) {
    // A leading or trailing point is refused, so "5." and ".5" both fail. The 32-character cap
    // bounds the text before it is read. Only digits and points get through the loop, so signs,
    // exponents and spaces are refused before from_chars sees them.
    if (text.empty() || text.size() > 32 || text.front() == '.' || text.back() == '.') return std::nullopt;
    for (char c : text) {
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.')) return std::nullopt;
    }
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses text with two points such as "1.2.3", because from_chars stops after
    // "1.2".
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<std::vector<double>> Numbers(std::string_view text, size_t count) {
    std::vector<double> out;
    size_t from = 0;
    while (out.size() < count) {
        size_t comma = text.find(',', from);
        // Every value but the last must be followed by a comma, and the last by none. For count 4,
        // "1,2,3" fails at its third value, where no comma is found but one more value is wanted.
        // "1,2,3,4,5" fails at its fourth value, where a comma is found though none may follow.
        if ((comma == std::string_view::npos) != (out.size() + 1 == count)) return std::nullopt;
        auto value = Number(text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
        if (!value) return std::nullopt;
        out.push_back(*value);
        // After the last value, comma is npos and from wraps to 0, but the loop ends there because
        // count values are held.
        from = comma + 1;
    }
    return out;
}

bool Consume(std::string_view& text, std::string_view prefix) {
    // substr clamps to the text's length, so a text shorter than the prefix simply fails to match.
    if (text.substr(0, prefix.size()) != prefix) return false;
    text.remove_prefix(prefix.size());
    return true;
}

bool ParseRegion(std::string_view text, ImageRequest& request) {
    using Region = ImageRequest::Region;
    if (text == "full") {
        request.region = Region::Full;
        return true;
    }
    if (text == "square") {
        request.region = Region::Square;
        return true;
    }
    // Any other region is x,y,w,h, in pixels, or in percent after "pct:". x and y may be zero, but
    // w and h must be positive, so "0,0,0,10" is refused here and never reaches PlanImage.
    request.region = Consume(text, "pct:") ? Region::Percent : Region::Pixels;
    auto values = Numbers(text, 4);
    if (!values) return false;
    request.x = (*values)[0], request.y = (*values)[1], request.w = (*values)[2], request.h = (*values)[3];
    return request.w > 0 && request.h > 0;
}

bool ParseSize(std::string_view text, ImageRequest& request) {
    using Size = ImageRequest::Size;
    // The '^' is taken before every size form, so "^max" and "^!100,200" both set upscale.
    request.upscale = Consume(text, "^");
    if (text == "max") {
        request.size = Size::Max;
        return true;
    }
    if (Consume(text, "pct:")) {
        auto value = Number(text);
        request.size = Size::Percent;
        request.sizeW = value.value_or(0);
        return value && *value > 0;
    }
    // The remaining forms are "w,", ",h", "w,h" and "!w,h". An empty side reads as 0 and means
    // "derive this side". Both sides empty is refused, and "!" needs both sides. For example,
    // "200," gives Width with sizeW 200, and ",300" gives Height with sizeH 300.
    bool confined = Consume(text, "!");
    size_t comma = text.find(',');
    if (comma == std::string_view::npos) return false;
    std::string_view w = text.substr(0, comma), h = text.substr(comma + 1);
    auto width = w.empty() ? std::optional<double>(0) : Number(w);
    auto height = h.empty() ? std::optional<double>(0) : Number(h);
    if (!width || !height || (w.empty() && h.empty()) || (confined && (w.empty() || h.empty()))) return false;
    // Pixel counts must be whole, so "100.5," is refused.
    if (std::floor(*width) != *width || std::floor(*height) != *height) return false;
    request.sizeW = *width, request.sizeH = *height;
    request.size = confined ? Size::Confined : w.empty() ? Size::Height : h.empty() ? Size::Width : Size::Exact;
    // A side that is given must be positive, so "0,100" is refused.
    return (w.empty() || *width > 0) && (h.empty() || *height > 0);
}

bool ParseRotation(std::string_view text, ImageRequest& request) {
    request.mirror = Consume(text, "!");
    auto value = Number(text);
    if (!value) return false;
    // The comparison is exact, so "90.0" passes as 90 and "90.5" fails. 360 is accepted and stored
    // as 0 by the modulo.
    for (int degrees : {0, 90, 180, 270, 360}) {
        if (*value == degrees) {
            request.rotation = degrees % 360;
            return true;
        }
    }
    return false;
}

bool ParseQualityFormat(std::string_view text, ImageRequest& request) {
    using Quality = ImageRequest::Quality;
    using Format = ImageRequest::Format;
    // The text is split at its last point, so "gray.png" gives quality gray and format png. A text
    // with no point fails.
    size_t dot = text.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string_view quality = text.substr(0, dot), format = text.substr(dot + 1);
    if (quality == "default") {
        request.quality = Quality::Default;
    } else if (quality == "color") {
        request.quality = Quality::Color;
    } else if (quality == "gray") {
        request.quality = Quality::Gray;
    } else if (quality == "bitonal") {
        request.quality = Quality::Bitonal;
    } else {
        return false;
    }
    if (format == "jpg") {
        request.format = Format::Jpeg;
    } else if (format == "png") {
        request.format = Format::Png;
    } else {
        return false;
    }
    return true;
}

int Rounded(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

bool ParseImageRequest(std::string_view region, std::string_view size, std::string_view rotation,
                       std::string_view qualityFormat, ImageRequest& request, std::string& error) {
    // The request is reset first so nothing from an earlier parse carries over. Segments are
    // parsed in URL order, and the first failure names its segment in error.
    request = ImageRequest{};
    if (!ParseRegion(region, request)) {
        error = "the region is not full, square, x,y,w,h or pct:x,y,w,h";
        return false;
    }
    if (!ParseSize(size, request)) {
        error = "the size is not max, w,, ,h, w,h, !w,h or pct:n (each may start with ^)";
        return false;
    }
    if (!ParseRotation(rotation, request)) {
        error = "the rotation is not 0, 90, 180 or 270 (each may start with !)";
        return false;
    }
    if (!ParseQualityFormat(qualityFormat, request)) {
        error = "the quality and format are not default, color, gray or bitonal, and jpg or png";
        return false;
    }
    return true;
}

bool PlanImage(const ImageRequest& request, int width, int height, ImagePlan& plan, std::string& error) {
    using Region = ImageRequest::Region;
    using Size = ImageRequest::Size;
    plan = ImagePlan{};
    // The region starts as the whole image, which is what Full keeps.
    double left = 0, top = 0, right = width, bottom = height;
    switch (request.region) {
    case Region::Full:
        break;
    case Region::Square: {
        // This is the largest centred square. For 800x600, side is 600, left 100 and top 0.
        // Integer halving puts an odd leftover pixel on the right or bottom.
        int side = std::min(width, height);
        left = (width - side) / 2, top = (height - side) / 2;
        right = left + side, bottom = top + side;
        break;
    }
    case Region::Pixels:
        left = request.x, top = request.y, right = request.x + request.w, bottom = request.y + request.h;
        break;
    case Region::Percent:
        // Percentages scale by the image's size. pct:10,20,50,50 on 1000x800 gives left 100, top
        // 160, right 600 and bottom 560.
        left = request.x * width / 100, top = request.y * height / 100;
        right = (request.x + request.w) * width / 100, bottom = (request.y + request.h) * height / 100;
        break;
    }
    // Edges are rounded to whole pixels, and the right and bottom edges are clipped to the image.
    // A region running past the edge is cut down: 900,0,300,100 on a 1000-wide image gives x 900
    // and w 100. A region that starts at or past the edge, or has no area left, is refused.
    plan.x = Rounded(left), plan.y = Rounded(top);
    plan.w = std::min(Rounded(right), width) - plan.x, plan.h = std::min(Rounded(bottom), height) - plan.y;
    if (plan.x >= width || plan.y >= height || plan.w <= 0 || plan.h <= 0) {
        error = "the region lies outside the image";
        return false;
    }
    const double regionW = plan.w, regionH = plan.h;
    double w = regionW, h = regionH;
    switch (request.size) {
    case Size::Max: {
        // The region's own size, or as large as the limits allow ('^': up to them).
        double fit = std::min(
            {kMaxImageSide / regionW, kMaxImageSide / regionH, std::sqrt(kMaxImageArea / (regionW * regionH))});
        // fit is the largest scale that keeps both sides within kMaxImageSide and the area within
        // kMaxImageArea. Without '^' the scale is capped at 1. For a 20000x10000 region, the side
        // limit gives 0.5 and the area limit gives sqrt(0.2) ≈ 0.447, so the result is 8944x4472.
        double scale = request.upscale ? fit : std::min(1.0, fit);
        // Down, not to the nearest, so that rounding never takes it past a limit.
        w = std::max(1.0, std::floor(regionW * scale)), h = std::max(1.0, std::floor(regionH * scale));
        break;
    }
    case Size::Width:
        // The other side keeps the region's aspect ratio. Width 300 on a 1200x800 region gives
        // height 200.
        w = request.sizeW, h = regionH * request.sizeW / regionW;
        break;
    case Size::Height:
        h = request.sizeH, w = regionW * request.sizeH / regionH;
        break;
    case Size::Exact:
        w = request.sizeW, h = request.sizeH;
        break;
    case Size::Confined: {
        // The smaller scale makes the result fit inside w by h. !400,400 on a 1200x800 region
        // scales by 1/3 to 400x266.67, which rounds to 400x267.
        double scale = std::min(request.sizeW / regionW, request.sizeH / regionH);
        w = regionW * scale, h = regionH * scale;
        break;
    }
    case Size::Percent:
        // sizeW holds the one percentage, and it applies to both sides.
        w = regionW * request.sizeW / 100, h = regionH * request.sizeW / 100;
        break;
    }
    // Each side is at least one pixel, so even pct:0.01 yields a 1x1 image.
    plan.outW = std::max(1, Rounded(w)), plan.outH = std::max(1, Rounded(h));
    // The test runs after rounding, so a side that rounds to the region's own size passes.
    if (!request.upscale && (plan.outW > regionW || plan.outH > regionH)) {
        error = "the size is larger than the region: ask with ^ to scale up";
        return false;
    }
    // The side limits are tested first and || stops at the first hit, so the area product is only
    // formed for sides within kMaxImageSide.
    if (plan.outW > kMaxImageSide || plan.outH > kMaxImageSide ||
        static_cast<long>(plan.outW) * plan.outH > kMaxImageArea) {
        error = "the size is past the limits of the image's info.json";
        return false;
    }
    // whole marks a request for the image unchanged: the full area at native size, with no
    // rotation or mirroring, in a quality that keeps colour. The format is not compared here.
    plan.whole = plan.x == 0 && plan.y == 0 && plan.w == width && plan.h == height && plan.outW == width &&
                 plan.outH == height && request.rotation == 0 && !request.mirror &&
                 (request.quality == ImageRequest::Quality::Default || request.quality == ImageRequest::Quality::Color);
    return true;
}

nlohmann::json ImageInfo(const std::string& id, int width, int height) {
    using nlohmann::json;
    json scaleFactors = json::array(), sizes = json::array();
    // Scale factors double from 1 up to at most 64 and stop at the first factor where the whole
    // image fits in one tile. Each factor adds the image's size at that factor, rounded up and
    // inserted at the front, so sizes run smallest first. For 3000x2000 the factors are 1, 2, 4
    // and 8, and the sizes are 375x250, 750x500, 1500x1000 and 3000x2000.
    for (int factor = 1; factor <= 64; factor *= 2) {
        scaleFactors.push_back(factor);
        int w = (width + factor - 1) / factor, h = (height + factor - 1) / factor;
        sizes.insert(sizes.begin(), json{{"width", w}, {"height", h}});
        if (std::max(w, h) <= kImageTile) break;
    }
    // maxWidth, maxHeight and maxArea are the constants PlanImage checks requests against.
    return {{"@context", "http://iiif.io/api/image/3/context.json"},
            {"id", id},
            {"type", "ImageService3"},
            {"protocol", "http://iiif.io/api/image"},
            {"profile", "level2"},
            {"width", width},
            {"height", height},
            {"maxWidth", kMaxImageSide},
            {"maxHeight", kMaxImageSide},
            {"maxArea", kMaxImageArea},
            {"sizes", sizes},
            {"tiles", json::array({{{"width", kImageTile}, {"scaleFactors", scaleFactors}}})},
            {"extraQualities", {"color", "gray", "bitonal"}},
            {"extraFeatures", {"mirroring", "regionSquare", "sizeUpscaling"}}};
}

}  // namespace kestrum::publish
