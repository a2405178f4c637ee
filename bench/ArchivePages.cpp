/*
 * Writes benchmark input pages into a folder tree. WriteArchivePages walks page indexes twenty to
 * an edition. At the first page of each edition it creates the edition's folder and writes its
 * three JPEG photos. It then writes even indexes as PostScript front pages and odd ones as S2
 * pages, named A1 to A20. Characters draws glyphs from a linear congruential sequence seeded by
 * the page number, so a given page count writes the same bytes on every run.
 */
#include "bench/ArchivePages.h"

#include "image/Image.h"
#include "platform/Draw.h"
#include "tests/support/PsPageWriter.h"
#include "tests/support/S2Writer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace kestrum::bench {

namespace {

using testing::PsInk;
using testing::PsPageWriter;
using testing::S2Writer;

constexpr int kPagesPerEdition = 20;
constexpr int kPhotos = 3;                                              // photos a page places
constexpr int kPhotoWidth = 800, kPhotoHeight = 600;                    // pixels, a press photo's share of a page
constexpr int kColumns = 8, kLinesPerColumn = 125, kCharsPerLine = 20;  // 20 000 characters of body

// GB2312 characters of the first level, stepped through by a fixed sequence, so that a
// page holds many different glyphs as a real one does.
std::string Characters(size_t count, uint32_t& state) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        // Each call advances the caller's state, so the title and every body line on a page get
        // different characters. Bits above the lowest eight are used for the cell index.
        state = state * 1103515245u + 12345u;
        uint32_t n = (state >> 8) % (39 * 94);  // rows 0xB0 to 0xD6, 94 cells each
        // n splits into a row byte and a cell byte. For example, n = 100 gives 0xB0 + 1 and 0xA1 +
        // 6.
        text += static_cast<char>(0xB0 + n / 94);
        text += static_cast<char>(0xA1 + n % 94);
    }
    return text;
}

bool WritePhoto(const std::string& path, int shade) {
    DrawBitmap bitmap(kPhotoWidth, kPhotoHeight);
    DrawContext dc(bitmap);
    // Twelve horizontal bands of 50 pixels each. The integer bounds band * 600 / 12 tile the image
    // exactly, and each colour mixes the shade and the band number modulo 256.
    for (int band = 0; band < 12; ++band)
        dc.FillRect(MakeRect(0, band * kPhotoHeight / 12, kPhotoWidth, (band + 1) * kPhotoHeight / 12),
                    RgbColour((shade * 40 + band * 17) % 256, (band * 23) % 256, (shade * 90 + band * 9) % 256));
    CxImage photo;
    // False when either the bitmap conversion or the JPEG save fails.
    return photo.CreateFromHBITMAP(bitmap) && photo.Save(path, CXIMAGE_FORMAT_JPG);
}

// A broadsheet of 1000 x 1500 points: eight columns, each an article of a title and a
// body column, and the photos and a chart across the foot of the page.
std::string FrontPage(int number) {
    // The seed depends only on the page number, so each page is reproducible and differs from the
    // others.
    uint32_t state = static_cast<uint32_t>(number) * 7919u + 1;
    PsPageWriter page;
    page.boundingBox(0, 0, 1000, 1500);
    // One advance per character: eight title characters of 1800 and twenty body characters of 600
    // each.
    const std::vector<double> title(8, 1800), body(kCharsPerLine, 600);
    for (int column = 0; column < kColumns; ++column) {
        // Columns sit 12500 units apart from 3000. Each column is written as two article blocks
        // under the same article number: the title at y 8000 and the body at y 11000.
        page.article(column + 1).translate(3000 + column * 12500, 8000).titleBlock().font("JBHGDH", 1800);
        page.show(0, 0, Characters(8, state), title).paragraph().endArticle();
        page.article(column + 1).translate(3000 + column * 12500, 11000).font("JBHGSS", 600);
        for (int line = 0; line < kLinesPerColumn; ++line) {
            page.show(0, line * 700, Characters(kCharsPerLine, state), body);
            // Breaks the body into paragraphs every twelve lines, which gives ten breaks in the
            // 125 lines.
            if (line % 12 == 11) page.paragraph();
        }
        page.endArticle();
        const double rule = 2800 + column * 12500;
        // A grey rule runs down just left of each column, 200 units before its text.
        page.rule({rule, 8000}, {rule, 100000}, 10, PsInk::Grey(0.4));
    }
    // The pictures name paths on another drive rather than the photo files written beside the
    // pages.
    for (int photo = 0; photo < kPhotos; ++photo)
        page.picture(18000 + photo * 33000, 125000, 30000, 22500,
                     "D:\\PHOTOS\\photo" + std::to_string(photo + 1) + ".jpg");
    // The chart is a page of its own, six rising cyan-leaning bars. Its bytes are embedded as a
    // document under a clip rectangle near the foot of the front page.
    PsPageWriter chart;
    chart.boundingBox(0, 0, 116, 87);
    for (int bar = 0; bar < 6; ++bar)
        chart.box(1000 + bar * 1700, 8000 - bar * 900, 1200, bar * 900 + 500, PsInk::Cmyk(0.7, 0.2, 0, 0));
    page.rectClip(80000, 140000, 12000, 9000)
        .embeddedDocument("D:\\GRAPHICS\\chart.eps", 86000, 144500, 12000, 9000, chart.bytes());
    return page.bytes();
}

// An S2 page of as many characters: a hundred blocks of ten lines, and the photos.
std::string S2Page(int number) {
    uint32_t state = static_cast<uint32_t>(number) * 104729u + 3;
    S2Writer page;
    page.ShortHeader(30000, 30000);
    // 8 * 125 / 10 = 100 blocks of ten 20-character lines, the same 20 000 characters as a front
    // page. They are laid out as ten rows of ten blocks.
    for (int block = 0; block < kColumns * kLinesPerColumn / 10; ++block) {
        std::vector<std::string> lines;
        for (int line = 0; line < 10; ++line) lines.push_back(Characters(kCharsPerLine, state));
        // The largest coordinates, 500 + 9 * 2900 = 26600 and 500 + 9 * 2300 = 21200, fit the
        // 16-bit fields.
        page.TextBlock(static_cast<uint16_t>(500 + block % 10 * 2900), static_cast<int16_t>(500 + block / 10 * 2300), 4,
                       lines, 110);
    }
    for (int photo = 0; photo < kPhotos; ++photo)
        page.Picture(static_cast<uint16_t>(1000 + photo * 9000), 26000, 8000, 3500,
                     "photo" + std::to_string(photo + 1));
    return page.Data();
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Success is whether the stream is still good after flushing.
    return static_cast<bool>(out.flush());
}

}  // namespace

bool WriteArchivePages(const std::string& folder, int pages) {
    for (int page = 0; page < pages; ++page) {
        char date[16];
        // Month and day come from the edition index. The day cycles from 1 to 28, and the month
        // moves on every 28 editions, so folder names repeat after 336 editions.
        std::snprintf(date, sizeof date, "2026-%02d-%02d", 1 + page / kPagesPerEdition / 28 % 12,
                      1 + page / kPagesPerEdition % 28);
        const std::string edition = folder + "/daily/" + date;
        if (page % kPagesPerEdition == 0) {
            std::error_code error;
            // A failure to create the folder is not checked here; it surfaces as the photo write
            // that follows failing.
            std::filesystem::create_directories(edition, error);
            for (int photo = 1; photo <= kPhotos; ++photo)
                if (!WritePhoto(edition + "/photo" + std::to_string(photo) + ".jpg", photo)) return false;
        }
        const std::string name = edition + "/A" + std::to_string(page % kPagesPerEdition + 1);
        if (!(page % 2 == 0 ? WriteFile(name + ".ps", FrontPage(page)) : WriteFile(name + ".s2", S2Page(page))))
            return false;
    }
    return true;
}

}  // namespace kestrum::bench
