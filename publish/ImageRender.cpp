/*
 * Renders Image API responses with libvips. StartImaging must succeed once per process before the
 * other calls; it also sizes libvips' operation cache so decoded pages are kept for the following
 * tiles. ImageSize reads a file's dimensions for PlanImage. RenderImage then carries out a plan in
 * a fixed order: load (with JPEGs shrunk while decoding), cut, scale, pad to the exact size,
 * flatten alpha onto white, mirror, rotate, reduce to gray or bitonal, and encode. Each step
 * replaces the working image held by an Image, which releases the image before it.
 */
#include "publish/ImageRender.h"

#include <vips/vips.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace kestrum::publish {

namespace {

constexpr int kJpegQuality = 85;
constexpr size_t kCacheBytes = 256u << 20;  // decoded images kept for the next tiles of the same page

// One libvips image, released with its holder.
class Image {
public:
    // Owns one reference to a VipsImage and drops it when replaced or destroyed. Copying is
    // deleted so two holders never unref the same image.
    Image() = default;
    ~Image() { Reset(); }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Drops the current image and hands out its slot, for libvips calls that write a new image
    // through a pointer.
    VipsImage** Out() {
        Reset();
        return &image_;
    }
    void Replace(VipsImage* image) {
        Reset();
        image_ = image;
    }
    VipsImage* Get() const { return image_; }
    explicit operator bool() const { return image_ != nullptr; }

private:
    void Reset() {
        if (image_) g_object_unref(image_);
        image_ = nullptr;
    }
    VipsImage* image_ = nullptr;
};

// Runs one operation on `image`, replacing it with the result.
template <typename Operation>
bool Step(Image& image, Operation operation) {
    // On failure the output is not taken and the working image stays as it was. On success the old
    // image is released and the output takes its place.
    VipsImage* out = nullptr;
    if (operation(image.Get(), &out) != 0) return false;
    image.Replace(out);
    return true;
}

bool IsJpeg(const std::filesystem::path& file) {
    std::string ending = file.extension().string();
    // The extension is compared case-insensitively, so .JPG and .Jpeg also take the shrink-on-load
    // path.
    std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return std::tolower(c); });
    return ending == ".jpg" || ending == ".jpeg";
}

std::string VipsError() {
    // The error buffer is cleared after it is read so the next failure does not repeat this
    // message. An empty buffer gets a generic message.
    std::string message = vips_error_buffer();
    vips_error_clear();
    while (!message.empty() && message.back() == '\n') message.pop_back();
    return message.empty() ? "libvips failed" : message;
}

}  // namespace

bool StartImaging() {
    static std::once_flag once;
    static bool started = false;
    // Concurrent first calls wait for the one initialization. Every later call returns the stored
    // result, including a failure, without trying again.
    std::call_once(once, [] {
        started = VIPS_INIT("kestrum") == 0;
        if (started) vips_cache_set_max_mem(kCacheBytes);
    });
    return started;
}

bool ImageSize(const std::filesystem::path& file, int& width, int& height) {
    Image image;
    *image.Out() = vips_image_new_from_file(file.c_str(), nullptr);
    // Only the header is needed for the size. The error is cleared here because the caller gets no
    // message.
    if (!image) {
        vips_error_clear();
        return false;
    }
    width = vips_image_get_width(image.Get());
    height = vips_image_get_height(image.Get());
    return width > 0 && height > 0;
}

bool RenderImage(const std::filesystem::path& file, const ImageRequest& request, const ImagePlan& plan,
                 std::string& bytes, std::string& type, std::string& error) {
    // A JPEG scaled down by half or more is decoded at a half, a quarter or an eighth.
    int shrink = 1;
    // shrink doubles while the region is still at least twice the output at the next shrink, on
    // both sides, up to 8. For example, a 4000x3000 region scaled to 500x375 gets shrink 8, which
    // leaves vips_resize a scale of 1.
    while (IsJpeg(file) && shrink < 8 && plan.w >= 2 * shrink * plan.outW && plan.h >= 2 * shrink * plan.outH) {
        shrink *= 2;
    }
    Image image;
    int loaded = shrink > 1 ? vips_jpegload(file.c_str(), image.Out(), "shrink", shrink, nullptr)
                 : (*image.Out() = vips_image_new_from_file(file.c_str(), nullptr)) ? 0
                                                                                    : -1;
    if (loaded != 0) {
        error = "cannot read the image: " + VipsError();
        return false;
    }
    const int loadedW = vips_image_get_width(image.Get()), loadedH = vips_image_get_height(image.Get());
    // The plan's box is divided by the shrink and clamped into the loaded image, since a shrunk
    // decode may round its size. Width and height stay at least 1.
    int x = std::min(plan.x / shrink, loadedW - 1), y = std::min(plan.y / shrink, loadedH - 1);
    int w = std::clamp((plan.x + plan.w) / shrink - x, 1, loadedW - x);
    int h = std::clamp((plan.y + plan.h) / shrink - y, 1, loadedH - y);
    bool ok =
        Step(image, [&](VipsImage* in, VipsImage** out) { return vips_extract_area(in, out, x, y, w, h, nullptr); });
    ok = ok && Step(image, [&](VipsImage* in, VipsImage** out) {
             // Horizontal and vertical scales are set separately, so an exact w,h size may change
             // the aspect ratio.
             return vips_resize(in, out, double(plan.outW) / w, "vscale", double(plan.outH) / h, nullptr);
         });
    // Rounding in the scaling may leave a pixel more or less than asked for.
    ok = ok && Step(image, [&](VipsImage* in, VipsImage** out) {
             // The image is anchored top-left: extra pixels are cut, and a missing row or column
             // is filled by repeating the edge.
             return vips_gravity(in, out, VIPS_COMPASS_DIRECTION_NORTH_WEST, plan.outW, plan.outH, "extend",
                                 VIPS_EXTEND_COPY, nullptr);
         });
    // Alpha is flattened onto white here because JPEG holds no alpha channel; the colour steps
    // after this one then see none.
    if (ok && vips_image_hasalpha(image.Get())) {
        ok = Step(image, [](VipsImage* in, VipsImage** out) {
            VipsArrayDouble* white = vips_array_double_newv(1, 255.0);
            int rc = vips_flatten(in, out, "background", white, nullptr);
            vips_area_unref(VIPS_AREA(white));
            return rc;
        });
    }
    // Mirroring comes before rotation, the order the Image API defines.
    if (ok && request.mirror) {
        ok = Step(image, [](VipsImage* in, VipsImage** out) {
            return vips_flip(in, out, VIPS_DIRECTION_HORIZONTAL, nullptr);
        });
    }
    if (ok && request.rotation != 0) {
        // Parsing only lets 0, 90, 180 and 270 through, so any value other than 90 or 180 here is
        // 270.
        VipsAngle angle = request.rotation == 90    ? VIPS_ANGLE_D90
                          : request.rotation == 180 ? VIPS_ANGLE_D180
                                                    : VIPS_ANGLE_D270;
        ok = Step(image, [&](VipsImage* in, VipsImage** out) { return vips_rot(in, out, angle, nullptr); });
    }
    using Quality = ImageRequest::Quality;
    if (ok && (request.quality == Quality::Gray || request.quality == Quality::Bitonal)) {
        ok = Step(image, [](VipsImage* in, VipsImage** out) {
            return vips_colourspace(in, out, VIPS_INTERPRETATION_B_W, nullptr);
        });
    }
    if (ok && request.quality == Quality::Bitonal) {
        // Bitonal reduces to gray first, then sets each pixel to 255 when it is at least 128 and
        // to 0 otherwise.
        ok = Step(image, [](VipsImage* in, VipsImage** out) { return vips_moreeq_const1(in, out, 128.0, nullptr); });
    }
    void* buffer = nullptr;
    size_t length = 0;
    if (ok) {
        ok = request.format == ImageRequest::Format::Png
                 ? vips_pngsave_buffer(image.Get(), &buffer, &length, nullptr) == 0
                 : vips_jpegsave_buffer(image.Get(), &buffer, &length, "Q", kJpegQuality, nullptr) == 0;
    }
    if (!ok) {
        error = "cannot render the image: " + VipsError();
        return false;
    }
    // The encoder allocates its buffer with GLib; it is copied into bytes and then freed with
    // g_free.
    bytes.assign(static_cast<const char*>(buffer), length);
    g_free(buffer);
    type = request.format == ImageRequest::Format::Png ? "image/png" : "image/jpeg";
    return true;
}

}  // namespace kestrum::publish
