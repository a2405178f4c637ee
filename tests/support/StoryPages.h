// Newspaper pages with their stories known. From a seed, a generator lays out a front or
// an inside page the way an editor fills a column grid: a masthead with its nameplate or
// a page header, five to nine stories in rectangles of whole columns, a footer. Each
// story has its titles (some narrower than the story, with lead titles and subtitles),
// a byline on its own line or at the head of the first column, body columns, maybe a
// photo above, inside or below the columns with a one- or two-line caption, maybe a jump
// line; some stories are set in vertical columns, in one or two tiers. Every block the
// page sets is recorded with the story it belongs to, so that a reader's articles can be
// scored against the stories (tests/support/StoryScore.h).
#pragma once

#include "platform/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrum::testing {

enum class PagePart {
    kLeadTitle,
    kMainTitle,
    kSubTitle,
    kByline,
    kBody,
    kJumpLine,
    kPhoto,
    kCaption,
    kNameplate,
    kMastheadText,  // date, edition and ear beside the nameplate
    kPageHeader,    // an inside page's running head and section label
    kFooter,
};

// Text as it is set: lines (columns when vertical) of two-byte GB2312 characters, glyphs
// `advance` apart along a line, lines `lineStep` apart. S2 units.
struct SetText {
    unsigned sizeNumber = 5;
    int left = 0, top = 0;  // first glyph's top-left; vertical: the first (rightmost) column
    int advance = 0;        // 0: the glyph size
    int lineStep = 0;       // 0: the glyph size and a quarter
    bool vertical = false;  // columns from `left` leftwards, glyphs downwards
    std::vector<std::string> lines;
};

struct PageElement {
    PagePart part = PagePart::kBody;
    int story = -1;    // index into StoryPage::stories; -1 for the page's own furniture
    int photo = -1;    // a caption: index of its photo in StoryPage::elements
    SetText text;      // not for photos
    std::string name;  // a photo's picture name, unique on the page
    Rect rect{};       // S2 units: the block's rectangle as the reader measures it
};

struct StoryInfo {
    bool vertical = false;
};

struct StoryPage {
    uint32_t seed = 0;
    int width = 0, height = 0;  // S2 units
    bool front = false;         // a front page has a masthead, an inside page a page header
    std::vector<PageElement> elements;
    std::vector<StoryInfo> stories;

    bool IsText(size_t element) const { return elements[element].part != PagePart::kPhoto; }
};

StoryPage MakeStoryPage(uint32_t seed);

// The page as an S2 stream.
std::string StoryPageS2(const StoryPage& page);

// The page in the PostScript dialect: each story set as one numbered article, titles
// marked as title blocks, photos placed outside the articles as the typesetting system
// places them, each caption under a number of its own, the furniture outside any story.
// Page units are S2 units times kPsUnitsPerS2Unit.
constexpr int kPsUnitsPerS2Unit = 8;
std::string StoryPagePs(const StoryPage& page);

}  // namespace kestrum::testing
