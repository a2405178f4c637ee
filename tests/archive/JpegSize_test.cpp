// The pixel size of the page images the archive writes, read from their frame headers.
#include "archive/JpegSize.h"

#include "tests/image/ImageTestFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kestrum {
namespace {

using testing::TempDir;

TEST(JpegSize, FromTheFrameHeaderOrNotAtAll) {
    TempDir dir;
    const std::string jpeg = dir.File("page.jpg");
    // A 37 by 21 image, so that width and height differ and a swap between them would be caught.
    testing::WriteJpeg(jpeg, 37, 21, testing::Cells);
    int32_t width = 0, height = 0;
    ASSERT_TRUE(JpegSize(jpeg, width, height));
    EXPECT_EQ(width, 37);
    EXPECT_EQ(height, 21);

    std::ifstream in(jpeg, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string whole = bytes.str();
    // The SOF0 marker FF C0 is found in the written file, so the cut cases below are built
    // relative to the real frame header.
    const size_t frame = whole.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each case is written to the same bad.jpg in turn and must be refused; the width and height
    // left over from the good read are not checked.
    const Case cases[] = {
        {"empty", ""},
        {"not a JPEG", "\x89PNG\r\n\x1a\n"},
        {"cut before the frame header", whole.substr(0, frame)},
        {"cut inside the frame header", whole.substr(0, frame + 6)},
        {"a segment length below its own", whole.substr(0, 2) + std::string("\xFF\xE0\x00\x01", 4)},
        {"no frame before the image data", whole.substr(0, 2) + std::string("\xFF\xDA\x00\x02", 4)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(JpegSize(dir.Write("bad.jpg", c.bytes), width, height)) << c.name;
    }
    // A file that does not exist is refused too.
    EXPECT_FALSE(JpegSize(dir.File("missing.jpg"), width, height));
}

}  // namespace
}  // namespace kestrum
