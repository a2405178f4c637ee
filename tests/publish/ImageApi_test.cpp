// Image API requests: what each parameter may say, and what it comes to in pixels of
// an image 1000 by 600.
#include "publish/ImageApi.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace kestrum::publish {
namespace {

// The source image size every plan below is worked against.
constexpr int kWidth = 1000, kHeight = 600;

// Region and output size in pixels, with == defaulted so EXPECT_EQ can compare whole plans.
struct Pixels {
    int x, y, w, h, outW, outH;
    bool operator==(const Pixels&) const = default;
};

// Gives nullopt when either parsing or planning fails, so a refusal below does not tell which step
// made it.
std::optional<Pixels> Plan(const char* region, const char* size, const char* rotation = "0",
                           const char* quality = "default.jpg") {
    ImageRequest request;
    ImagePlan plan;
    std::string error;
    if (!ParseImageRequest(region, size, rotation, quality, request, error)) return std::nullopt;
    if (!PlanImage(request, kWidth, kHeight, plan, error)) return std::nullopt;
    return Pixels{plan.x, plan.y, plan.w, plan.h, plan.outW, plan.outH};
}

TEST(ImageApi, RegionsAndSizesComeToPixels) {
    struct Case {
        const char* region;
        const char* size;
        Pixels pixels;
    };
    // Square centres the shorter side: (1000 - 600) / 2 = 200. The 300-pixel region from 900,500
    // is clipped to 100 by 100. pct:10,50,20,50 is 10% of 1000 = 100 and 50% of 600 = 300. "500,"
    // keeps the shape: 600 x 500 / 1000 = 300. "!100,100" fits inside, where the smaller factor
    // 0.1 gives 100 by 60.
    const Case cases[] = {
        {"full", "max", {0, 0, 1000, 600, 1000, 600}},
        {"square", "max", {200, 0, 600, 600, 600, 600}},
        {"100,50,200,100", "max", {100, 50, 200, 100, 200, 100}},
        {"900,500,300,300", "max", {900, 500, 100, 100, 100, 100}},  // clipped to the image
        {"pct:10,50,20,50", "max", {100, 300, 200, 300, 200, 300}},
        {"full", "500,", {0, 0, 1000, 600, 500, 300}},
        {"full", ",300", {0, 0, 1000, 600, 500, 300}},
        {"full", "100,100", {0, 0, 1000, 600, 100, 100}},  // shape not kept when both are given
        {"full", "!100,100", {0, 0, 1000, 600, 100, 60}},
        {"full", "pct:50", {0, 0, 1000, 600, 500, 300}},
        {"0,0,100,100", "^200,", {0, 0, 100, 100, 200, 200}},
        {"0,0,100,100", "^max", {0, 0, 100, 100, 6324, 6324}},  // up to the area limit
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Plan(c.region, c.size), c.pixels) << c.region << " " << c.size;
    }
}

TEST(ImageApi, RefusesWhatIsNotTheSyntaxOrCannotBeDone) {
    struct Case {
        const char *region, *size, *rotation, *quality;
    };
    // Refused are: a zero or outside region, negative or missing numbers, upscaling without ^,
    // sizes past the limits, a zero or empty size, ! with one number, fractional sizes, the size
    // keyword "full", rotations other than plain multiples of 90, and unknown quality or format.
    const Case cases[] = {
        {"0,0,0,10", "max", "0", "default.jpg"},      // empty region
        {"2000,0,10,10", "max", "0", "default.jpg"},  // outside the image
        {"-1,0,10,10", "max", "0", "default.jpg"},
        {"0,0,10", "max", "0", "default.jpg"},
        {"pct:a,0,10,10", "max", "0", "default.jpg"},
        {"full", "2000,", "0", "default.jpg"},    // larger than the region without ^
        {"full", "^20000,", "0", "default.jpg"},  // past the limits
        {"full", "0,", "0", "default.jpg"},
        {"full", ",", "0", "default.jpg"},
        {"full", "!100,", "0", "default.jpg"},
        {"full", "10.5,", "0", "default.jpg"},
        {"full", "full", "0", "default.jpg"},  // version 2 syntax
        {"full", "max", "45", "default.jpg"},  // arbitrary rotation
        {"full", "max", "-90", "default.jpg"},
        {"full", "max", "0", "native.jpg"},
        {"full", "max", "0", "default.gif"},
        {"full", "max", "0", "default"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Plan(c.region, c.size, c.rotation, c.quality), std::nullopt)
            << c.region << "/" << c.size << "/" << c.rotation << "/" << c.quality;
    }
}

// Only a region and size equal to the whole image, with no rotation or mirroring, count as whole;
// color quality still counts, while gray does not.
TEST(ImageApi, OnlyTheImageAsItIsMaySendItsOwnFile) {
    auto whole = [](const char* region, const char* size, const char* rotation, const char* quality) {
        ImageRequest request;
        ImagePlan plan;
        std::string error;
        return ParseImageRequest(region, size, rotation, quality, request, error) &&
               PlanImage(request, kWidth, kHeight, plan, error) && plan.whole;
    };
    EXPECT_TRUE(whole("full", "max", "0", "default.jpg"));
    EXPECT_TRUE(whole("0,0,1000,600", "1000,600", "0", "color.jpg"));
    EXPECT_FALSE(whole("full", "max", "!0", "default.jpg"));
    EXPECT_FALSE(whole("full", "max", "90", "default.jpg"));
    EXPECT_FALSE(whole("full", "max", "0", "gray.jpg"));
    EXPECT_FALSE(whole("full", "999,", "0", "default.jpg"));
}

TEST(ImageApi, InfoOffersTilesDownToOneTileForTheWholeImage) {
    // Scale factors 1 to 8 give a smallest size of 3000 / 8 = 375 by 2000 / 8 = 250, and the
    // largest size is the image itself.
    nlohmann::json info = ImageInfo("http://x/iiif/a", 3000, 2000);
    EXPECT_EQ(info["type"], "ImageService3");
    EXPECT_EQ(info["width"], 3000);
    EXPECT_EQ(info["tiles"][0]["scaleFactors"], nlohmann::json({1, 2, 4, 8}));
    EXPECT_EQ(info["sizes"].front(), nlohmann::json({{"width", 375}, {"height", 250}}));
    EXPECT_EQ(info["sizes"].back(), nlohmann::json({{"width", 3000}, {"height", 2000}}));
}

}  // namespace
}  // namespace kestrum::publish
