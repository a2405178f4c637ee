// The proof of an S2 page: ink where the page has its text, rules and pictures and
// nowhere else, the same pixels every time, only for hosts that ask, and bounded on
// hostile streams.
#include <kestrum/kestrum.h>

#include "image/Image.h"
#include "platform/Files.h"
#include "s2reader/S2Parser.h"
#include "tests/image/ImageTestFiles.h"
#include "tests/support/S2HostPage.h"
#include "tests/support/S2Writer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace kestrum {
namespace {

using testing::Rgb;
using testing::S2HostPage;
using testing::S2Writer;
using testing::TempDir;

constexpr const char* kWords = "\xD6\xD0\xB9\xFA\xB1\xA8\xD6\xBD";  // 中国报纸: no ink below the baseline
constexpr const char* kSame = "\xD6\xD0\xD6\xD0\xD6\xD0\xD6\xD0";   // 中中中中
constexpr const char* kFullStop = "\xA1\xA3";                       // 。
const Rgb kWhite{255, 255, 255};

// The proof's scale, from the stated rule: the longer side at 2381 pixels.
double ScaleOf(double width, double height) { return 2381.0 / std::max(width, height); }

Rect Scaled(const Rect& r, double s) {
    return MakeRect(trunc32(r.left * s), trunc32(r.top * s), trunc32(r.right * s), trunc32(r.bottom * s));
}

bool Inside(const Rect& r, int32_t x, int32_t y, int32_t margin) {
    return x >= r.left - margin && x < r.right + margin && y >= r.top - margin && y < r.bottom + margin;
}

// An S2 page opened and loaded by the reader, and the proof a host that asks gets of
// it: asked after loading the page, or before (when the loading walk gathers it).
struct DrawnPage {
    explicit DrawnPage(const std::string& bytes, const std::string& folders = {}, bool askedFirst = false) {
        EXPECT_TRUE(reader.Open(dir.Write("page.s2", bytes)));
        if (!folders.empty()) reader.SetImageFolders(folders);
        if (askedFirst) reader.m_dwOptions = KESTRUM_OPTION_S2_PROOF;
        reader.LoadPage();
        reader.m_dwOptions = KESTRUM_OPTION_S2_PROOF;
        drawn = reader.DrawPageImage(image, true);
        scale = ScaleOf(reader.m_dPageWidth, reader.m_dPageHeight);
    }
    Rgb At(int32_t x, int32_t y) { return testing::PixelOf(image, uint32_t(x), uint32_t(y)); }
    int32_t Width() const { return int32_t(image.GetWidth()); }
    int32_t Height() const { return int32_t(image.GetHeight()); }
    bool OnBorder(int32_t x, int32_t y) const { return x == 0 || y == 0 || x == Width() - 1 || y == Height() - 1; }
    // Pixels that are not white inside the page's border, where `allowed` says no.
    int StrayInk(const std::function<bool(int32_t, int32_t)>& allowed) {
        int stray = 0;
        for (int32_t y = 0; y < Height(); ++y)
            for (int32_t x = 0; x < Width(); ++x)
                if (!OnBorder(x, y) && At(x, y) != kWhite && !allowed(x, y)) ++stray;
        return stray;
    }
    // Darkness summed over a rectangle of S2 units, per pixel.
    double Darkness(const Rect& s2) {
        const Rect r = Scaled(s2, scale);
        double sum = 0;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x) {
                const Rgb c = At(x, y);
                sum += 765 - c.r - c.g - c.b;
            }
        return sum / ((r.right - r.left) * (r.bottom - r.top));
    }

    TempDir dir;
    CS2Parser reader;
    CxImage image;
    bool drawn = false;
    double scale = 0;
};

// Horizontal and vertical text, a rule, a picture found in the folder and one that is not.
TEST(S2Proof, InkOnlyWhereThePageHasTextRulesAndPictures) {
    TempDir pictures;
    testing::WritePng(
        pictures.File("found.png"), 2, 1,
        [](uint32_t x, uint32_t) {
            return x == 0 ? Rgb{255, 0, 0} : Rgb{0, 0, 255};
        },
        testing::PngKind::Rgb);
    S2Writer page;
    page.ShortHeader(10000, 14000)
        .TextBlock(1000, 1000, 12, {kWords})                                          // 266 units: a title
        .TextBlock(1000, 2000, 5, {kWords, kWords, kWords})                           // 100 units: body
        .VerticalTextBlock(9000, 2000, 7, {kWords, std::string(kWords) + kFullStop})  // columns leftwards
        .Rule(0x8006, 1000, 6000, 9000, 6000)
        .Picture(1000, 7000, 3000, 2000, "FOUND")
        .Picture(5000, 7000, 3000, 2000, "GONE")
        .TextBlock(1000, 10000, 5, {kSame})   // 100 units: body
        .TextBlock(1000, 11000, 6, {kSame});  // 116 units: a title
    DrawnPage proof(page.Data(), pictures.Path());
    ASSERT_TRUE(proof.drawn);
    const double s = proof.scale;
    EXPECT_EQ(proof.Width(), 1700);
    EXPECT_EQ(proof.Height(), 2381);

    // Each item by hand: its glyph cells' union.
    const std::vector<Rect> items = {
        MakeRect(1000, 1000, 1000 + 4 * 266, 1266),       MakeRect(1000, 2000, 1400, 2350),
        MakeRect(9000 - 167, 2000, 9134, 2000 + 5 * 134), MakeRect(1000, 10000, 1400, 10100),
        MakeRect(1000, 11000, 1000 + 4 * 116, 11116),
    };
    const Rect found = Scaled(MakeRect(1000, 7000, 4000, 9000), s), gone = Scaled(MakeRect(5000, 7000, 8000, 9000), s);
    const int32_t ruleY = trunc32(6000 * s), ruleLeft = trunc32(1000 * s), ruleRight = trunc32(9000 * s);
    EXPECT_EQ(proof.StrayInk([&](int32_t x, int32_t y) {
        for (const Rect& item : items)
            if (Inside(Scaled(item, s), x, y, 1)) return true;
        if (std::abs(y - ruleY) <= 1 && x >= ruleLeft - 1 && x <= ruleRight + 1) return true;
        return Inside(found, x, y, 0) || Inside(gone, x, y, 0);
    }),
              0);

    for (const Rect& item : items) EXPECT_GT(proof.Darkness(item), 0) << "every item is drawn: " << item.top;
    EXPECT_EQ(proof.At((ruleLeft + ruleRight) / 2, ruleY), (Rgb{0, 0, 0}));
    // The found picture stretched over its rectangle; the missing one grey with its name.
    const int32_t middle = (found.top + found.bottom) / 2;
    EXPECT_EQ(proof.At(found.left + 2, middle), (Rgb{255, 0, 0}));
    EXPECT_EQ(proof.At(found.right - 3, middle), (Rgb{0, 0, 255}));
    EXPECT_EQ(proof.At(gone.left + 3, gone.top + 3), (Rgb{0xD9, 0xD9, 0xD9}));
    const Rect name =
        MakeRect(gone.left, (gone.top + gone.bottom) / 2 - 10, gone.right, (gone.top + gone.bottom) / 2 + 10);
    int dark = 0;
    for (int32_t y = name.top; y < name.bottom; ++y)
        for (int32_t x = name.left; x < name.right; ++x) dark += proof.At(x, y).r < 0x80;
    EXPECT_GT(dark, 20) << "the missing picture's name is written in its box";
    // Titles are set in a heavier face than body text of about their size.
    EXPECT_GT(proof.Darkness(items[4]), 1.3 * proof.Darkness(items[3]));
}

// A page of more glyphs than one thread blends, with a picture and a rule: the pixels
// depend neither on the threads nor on whether the host asked before loading the page.
TEST(S2Proof, SamePixelsEveryTime) {
    TempDir pictures;
    testing::WriteJpeg(pictures.File("photo.jpg"), 16, 24, testing::Cells);
    std::string line;
    for (int i = 0; i < 24; ++i) line += kWords;  // 96 glyphs of 100 units
    S2Writer page;
    page.ShortHeader(10000, 14000)
        .TextBlock(100, 100, 5, std::vector<std::string>(50, line))
        .Rule(0x8006, 100, 7000, 9000, 7000)
        .Picture(100, 7500, 3000, 4000, "PHOTO")
        .Picture(5000, 7500, 3000, 4000, "ABSENT");
    DrawnPage first(page.Data(), pictures.Path()), second(page.Data(), pictures.Path()),
        gathered(page.Data(), pictures.Path(), true);
    ASSERT_TRUE(first.drawn && second.drawn && gathered.drawn);
    ASSERT_NE(gathered.reader.m_pProof, nullptr) << "the loading walk gathered what the proof draws";
    for (DrawnPage* other : {&second, &gathered}) {
        ASSERT_EQ(first.image.GetDIBSize(), other->image.GetDIBSize());
        EXPECT_EQ(std::memcmp(first.image.GetDIB(), other->image.GetDIB(), first.image.GetDIBSize()), 0);
    }
}

struct HostileCase {
    const char* name;
    std::function<void(S2Writer&)> stream;
    bool inkOnPage;  // the page may show ink; otherwise it stays blank
};

// Sizes and places no real page has: drawn within the page or not at all, in bounded time.
TEST(S2Proof, HostileStreamsStayBounded) {
    const HostileCase cases[] = {
        {"glyphs far past the page",
         [](S2Writer& w) { w.Horizontal().SizeNumbers(5, 5).SetLine(30000).Text(30000, 100, kWords).EndItem(); },
         false},
        {"glyphs above and left of the page",
         [](S2Writer& w) { w.Vertical().SizeNumbers(5, 5).SetLine(-20000).Text(0, 100, kWords).EndItem(); }, false},
        {"negative glyph sizes",
         [](S2Writer& w) { w.WidthQuarters(-400).HeightQuarters(-400).SetLine(100).Text(100, 100, kWords).EndItem(); },
         false},
        {"glyphs far larger than the page",
         [](S2Writer& w) { w.WidthQuarters(32767).HeightQuarters(32767).SetLine(0).Text(0, 100, kWords).EndItem(); },
         true},
        {"hundreds of sizes near the largest drawn",
         [](S2Writer& w) {
             w.SetLine(0);
             for (int16_t i = 0; i < 400; ++i)
                 w.WidthQuarters(int16_t(3300 - 4 * i)).HeightQuarters(3300).Text(0, 0, kWords);
             w.EndItem();
         },
         true},
    };
    for (const HostileCase& c : cases) {
        S2Writer page;
        page.ShortHeader(10000, 10000);
        c.stream(page);
        DrawnPage proof(page.Data());
        ASSERT_TRUE(proof.drawn) << c.name;
        if (!c.inkOnPage) {
            EXPECT_EQ(proof.StrayInk([](int32_t, int32_t) { return false; }), 0) << c.name;
        }
    }
}

struct OptionCase {
    const char* name;
    bool asked;
    std::string preview;  // the host's preview image, "" for none
    HRESULT result;
    uint32_t width, height;  // of the image written and handed out
};

// Hosts that never ask see what the component always gave; a preview still wins.
TEST(S2Proof, OnlyForHostsThatAskAndThePreviewWins) {
    TempDir dir;
    const std::string preview = dir.File("preview.jpg");
    testing::WriteJpeg(preview, 40, 30, testing::Cells);
    const OptionCase cases[] = {
        {"not asked", false, "", E_FAIL, 0, 0},
        {"asked", true, "", S_OK, 1700, 2381},
        {"asked, with a preview", true, preview, S_OK, 40, 30},
        {"asked, with a preview that is not there", true, dir.File("absent.jpg"), E_FAIL, 0, 0},
    };
    const std::string stream = S2Writer().ShortHeader(10000, 14000).TextBlock(1000, 1000, 5, {kWords}).Data();
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        S2HostPage page(stream, false, "", c.preview);
        if (c.asked) {
            IKestrumOptions* options = nullptr;
            ASSERT_EQ(page.Adaptor().QueryInterface(IID_IKestrumOptions, reinterpret_cast<void**>(&options)), S_OK);
            EXPECT_EQ(options->SetOptions(KESTRUM_OPTION_S2_PROOF), S_OK);
            options->Release();
        }
        const std::string out = page.Dir().File("out.jpg");
        const std::u16string wide(out.begin(), out.end());
        EXPECT_EQ(page.Adaptor().SavePageImage(1, 1.0, wide.c_str(), nullptr), c.result);
        HGLOBAL handle = reinterpret_cast<HGLOBAL>(0x1);
        EXPECT_EQ(page.Adaptor().GetPageImage(1, 1.0, &handle), c.result);
        if (FAILED(c.result)) {
            EXPECT_FALSE(PathExists(out));
            EXPECT_EQ(handle, reinterpret_cast<HGLOBAL>(0x1)) << "the handle is left as it was";
            continue;
        }
        CxImage written(out, CXIMAGE_FORMAT_JPG);
        EXPECT_EQ(written.GetWidth(), c.width);
        EXPECT_EQ(written.GetHeight(), c.height);
        EXPECT_EQ(page.Page().GetImageWidth(), c.width);
        EXPECT_EQ(page.Page().GetImageHeight(), c.height);
        ASSERT_NE(handle, nullptr);
        const auto* header = static_cast<const uint8_t*>(GlobalLock(handle));
        int32_t width = 0, height = 0;
        std::memcpy(&width, header + 4, 4);
        std::memcpy(&height, header + 8, 4);
        GlobalUnlock(handle);
        GlobalFree(handle);
        EXPECT_EQ(uint32_t(width), c.width);
        EXPECT_EQ(uint32_t(std::abs(height)), c.height);
    }
}

}  // namespace
}  // namespace kestrum
