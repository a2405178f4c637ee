#include "PageSpace.h"

#include "FileNames.h"

#include <kestrum/kestrum.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr double kPageUnitsPerInch = 7420;  // PostScript page units
constexpr double kPointsPerInch = 72;
constexpr double kProofPixelsPerInch = 144;  // the component draws its proof at this resolution

// Pixels per S2 unit of the proof the component draws of an S2 page, computed as it
// computes it; 0 for a page it cannot draw (no size, or not a pixel across).
double S2ProofScale(const PageInfoDoc& page) {
    if (page.width <= 0 || page.height <= 0) return 0;
    const double scale = KESTRUM_S2_PROOF_LONG_SIDE / std::max(page.width, page.height);
    return std::trunc(page.width * scale) >= 1 && std::trunc(page.height * scale) >= 1 ? scale : 0;
}

// Truncated toward zero, and held within 32 bits: a preview far larger than a tiny page
// would otherwise scale a coordinate past them (or, times a zero, to no number).
int32_t Saturated(double value) {
    constexpr double kLeast = std::numeric_limits<int32_t>::min(), kMost = std::numeric_limits<int32_t>::max();
    return std::isnan(value) ? 0 : static_cast<int32_t>(std::clamp(std::trunc(value), kLeast, kMost));
}

}  // namespace

int32_t PageSpace::X(double pageX) const { return Saturated(pageX * scaleX); }
int32_t PageSpace::Y(double pageY) const { return Saturated(pageY * scaleY); }

namespace {

PageSpace FontSpaceOf(const PageDoc& doc) {
    PageSpace space;
    if (doc.format == "ps") {
        space.fontScale = kPointsPerInch / kPageUnitsPerInch;
        space.fontSizes = "points (PostScript page units x 72 / 7420)";
    } else {
        space.fontSizes = "S2 units, as in the page file";
    }
    return space;
}

}  // namespace

PageSpace SpaceOfImage(const PageDoc& doc, const std::string& image, int32_t width, int32_t height) {
    PageSpace space = FontSpaceOf(doc);
    PageInfoDoc page = doc.page.value_or(PageInfoDoc{});
    space.scaleX = page.width != 0 ? width / std::fabs(page.width) : 0;
    space.scaleY = page.height != 0 ? height / std::fabs(page.height) : 0;
    space.width = width;
    space.height = height;
    space.pixels = true;
    space.image = image;
    space.coordinates = "pixels of the page image " + image;
    return space;
}

PageSpace SpaceOf(const PageDoc& doc, const std::string& pageImage) {
    PageSpace space = FontSpaceOf(doc);
    PageInfoDoc page = doc.page.value_or(PageInfoDoc{});
    bool postScript = doc.format == "ps";
    if (page.imageWidth > 0 && page.imageHeight > 0 && page.width > 0 && page.height > 0) {
        space.scaleX = page.imageWidth / page.width;
        space.scaleY = page.imageHeight / page.height;
        space.width = Saturated(page.imageWidth);
        space.height = Saturated(page.imageHeight);
        space.pixels = true;
        space.image = EscapedName(pageImage);
        space.coordinates = "pixels of the page's preview image " + space.image;
    } else if (postScript) {
        space.scaleX = space.scaleY = kProofPixelsPerInch / kPageUnitsPerInch;
        space.width = std::abs(space.X(page.width));
        space.height = std::abs(space.Y(page.height));
        space.pixels = true;
        space.image = doc.file + ".jpg";
        space.coordinates = "pixels of the page's proof drawn at 144 pixels per inch (kestrum render)";
    } else if (const double scale = S2ProofScale(page); scale > 0) {
        space.scaleX = space.scaleY = scale;
        space.width = space.X(page.width);
        space.height = space.Y(page.height);
        space.pixels = true;
        space.image = doc.file + ".jpg";
        space.coordinates = "pixels of the page's proof, its longer side drawn at " +
                            std::to_string(KESTRUM_S2_PROOF_LONG_SIDE) + " pixels (kestrum render)";
    } else {
        space.width = Saturated(page.width);
        space.height = Saturated(page.height);
        space.coordinates = "S2 page units, as in the page file";
    }
    return space;
}
