/*
 * Matches each block a reader made back to the page element it was set from, then scores those
 * matches against the generated stories. LoadStoryPage writes the page as S2 or PostScript into a
 * temporary folder, parses it with article grouping on, and passes the reader's articles, loose
 * text blocks and loose pictures to ReadArticles. ReadArticles numbers them in that order and
 * walks each one with a Matcher, which fills a PageReading indexed by page element.
 * StoryTally::Add then counts, for each article, its elements by story or furniture group, and
 * feeds Ratio counters that Scores turns into shares.
 */
#include "tests/support/StoryScore.h"

#include "model/Article.h"
#include "model/PicBlock.h"
#include "model/TextBlock.h"
#include "psreader/PSParser.h"
#include "s2reader/S2Parser.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>

namespace kestrum::testing {
namespace {

// Each side is converted to double before multiplying, so a wide rectangle's area cannot overflow
// an int.
double Area(const Rect& r) { return double(r.right - r.left) * double(r.bottom - r.top); }

// The picture's file name without folder and extension, in capitals.
std::string BaseName(const std::string& name) {
    // With no separator, find_last_of gives npos and npos + 1 wraps to 0, so the whole name is
    // kept; for example "pics/p3.tif" becomes "p3.tif", then "p3", then "P3".
    std::string base = name.substr(name.find_last_of("/\\") + 1);
    base = base.substr(0, base.find('.'));
    // The cast to unsigned char keeps toupper defined for bytes above 127.
    for (char& c : base) c = char(std::toupper(static_cast<unsigned char>(c)));
    return base;
}

bool IsStoryTitle(PagePart part) {
    return part == PagePart::kLeadTitle || part == PagePart::kMainTitle || part == PagePart::kSubTitle;
}

// Only called for story titles, so every part that is neither a lead nor a main title is taken as
// a subtitle.
ReadRole RoleOfTitle(PagePart part) {
    switch (part) {
    case PagePart::kLeadTitle:
        return ReadRole::kLeadTitle;
    case PagePart::kMainTitle:
        return ReadRole::kMainTitle;
    default:
        return ReadRole::kSubTitle;
    }
}

// Finds, for each block the reader made, the element of the page it was set from.
class Matcher {
public:
    // Every element starts unread (article -1, role kNone, no caption owner) and stays so unless
    // some block matches it.
    Matcher(const StoryPage& page, double scale, PageReading& reading) : page_(page), scale_(scale), reading_(reading) {
        const size_t n = page.elements.size();
        reading_.article.assign(n, -1);
        reading_.role.assign(n, ReadRole::kNone);
        reading_.captionOf.assign(n, -1);
    }

    // Every plain block under `block` (the block itself, or the parts of a composite).
    void Text(const CTextBlock* block, int article, ReadRole role, int photo = -1) {
        // Null title or body slots of an article are skipped.
        if (!block) return;
        // Composites are broken into their leaves, and each leaf is matched on its own with the
        // same article and role.
        if (!block->m_arrParts.IsEmpty()) {
            for (const CTextBlock* part : block->m_arrParts) Text(part, article, role, photo);
            return;
        }
        const int e = TextElement(block->m_rect);
        if (e < 0) return;
        // When two blocks land on the same element, the later call's article and role overwrite
        // the earlier ones.
        reading_.article[size_t(e)] = article;
        reading_.role[size_t(e)] = role;
        if (role == ReadRole::kCaption) reading_.captionOf[size_t(e)] = photo;
    }

    void Picture(const CPicBlock* pic, int article) {
        // Names are unique on a page, so the loop finds at most one photo; e stays -1 when the
        // name is unknown.
        const std::string name = BaseName(pic->m_strName);
        int e = -1;
        for (size_t i = 0; i < page_.elements.size(); ++i)
            if (page_.elements[i].part == PagePart::kPhoto && page_.elements[i].name == name) e = int(i);
        if (e >= 0) {
            reading_.article[size_t(e)] = article;
            reading_.role[size_t(e)] = ReadRole::kPicture;
        }
        // The caption is matched even when its photo was not found, and is then recorded with
        // captionOf -1.
        Text(pic->m_pCaption, article, ReadRole::kCaption, e);
    }

private:
    // The text element the block overlaps most; failing that, the nearest.
    int TextElement(const Rect& rect) const {
        // Reader units are brought back to S2 units by dividing by the scale: at the PostScript
        // scale of 8, a left edge of 800 becomes 100.
        const Rect r = MakeRect(int32_t(rect.left / scale_), int32_t(rect.top / scale_), int32_t(rect.right / scale_),
                                int32_t(rect.bottom / scale_));
        int best = -1;
        double bestArea = 0, bestDistance = 0;
        for (size_t i = 0; i < page_.elements.size(); ++i) {
            if (!page_.IsText(i)) continue;
            const Rect& e = page_.elements[i].rect;
            Rect common;
            const double area = IntersectRect(common, r, e) ? Area(common) : 0.0;
            // The offsets between the two centres, computed from the edge sums halved.
            const double distance =
                std::hypot((r.left + r.right - e.left - e.right) / 2.0, (r.top + r.bottom - e.top - e.bottom) / 2.0);
            // A larger overlap always wins; a nearer centre decides only while neither the
            // candidate nor the best so far overlaps; on a tie the earlier element stays. A block
            // overlapping A by 50 and B by 0 goes to A, however near B's centre is.
            if (best < 0 || area > bestArea || (area == 0 && bestArea == 0 && distance < bestDistance)) {
                best = int(i);
                bestArea = area;
                bestDistance = distance;
            }
        }
        return best;
    }

    const StoryPage& page_;
    double scale_;
    PageReading& reading_;
};

// The groups elements belong to: their story, or one of the page's furniture.
constexpr int kMastheadGroup = -1;
// Footers get -3 - e, so each one is a distinct group below the two furniture groups: element 0
// gives -3, element 5 gives -8.
constexpr int kPageHeaderGroup = -2;
int GroupOf(const StoryPage& page, size_t e) {
    const PageElement& element = page.elements[e];
    if (element.story >= 0) return element.story;
    if (element.part == PagePart::kNameplate || element.part == PagePart::kMastheadText) return kMastheadGroup;
    if (element.part == PagePart::kPageHeader) return kPageHeaderGroup;
    return -3 - int(e);  // each footer line on its own
}

}  // namespace

// Articles take indices 0 to k-1, then each loose text and each loose picture one index of its
// own, so titledArticle ends with one entry per index.
PageReading ReadArticles(const StoryPage& page, double scale, const CArticleArray& articles,
                         const CTextBlockArray& looseTexts, const CPicBlockArray& loosePictures) {
    PageReading reading;
    Matcher match(page, scale, reading);
    int index = 0;
    for (const CArticle* a : articles) {
        match.Text(a->m_pLeadTitle, index, ReadRole::kLeadTitle);
        match.Text(a->m_pMainTitle, index, ReadRole::kMainTitle);
        match.Text(a->m_pSubTitle, index, ReadRole::kSubTitle);
        match.Text(a->m_pBody, index, ReadRole::kBody);
        for (const CPicBlock* pic : a->m_arrPics) match.Picture(pic, index);
        reading.titledArticle.push_back(a->m_pMainTitle != nullptr);
        ++index;
    }
    for (const CTextBlock* text : looseTexts) {
        match.Text(text, index++, ReadRole::kBody);
        reading.titledArticle.push_back(false);
    }
    for (const CPicBlock* pic : loosePictures) {
        match.Picture(pic, index++);
        reading.titledArticle.push_back(false);
    }
    return reading;
}

PageReading LoadStoryPage(const StoryPage& page, StoryFormat format, uint32_t options, const TempDir& dir) {
    // Options are set after Open and before LoadPage, and ReadArticles runs before ClearPage
    // because it reads the blocks the reader still holds.
    const auto read = [&](CParserFile& reader, const std::string& path, double scale) {
        PageReading reading;
        if (!reader.Open(path)) return reading;
        reader.m_bGroupArticles = 1;
        reader.m_dwOptions = options;
        reader.LoadPage();
        reading = ReadArticles(page, scale, *reader.m_pArticles, reader.m_arrTextBlocks, reader.m_arrPicBlocks);
        reader.ClearPage();
        return reading;
    };
    if (format == StoryFormat::kS2) {
        CS2Parser reader;
        // S2 blocks are already in S2 units, so the scale is 1.
        return read(reader, dir.Write("story.s2", StoryPageS2(page)), 1.0);
    }
    CPSParser reader;
    return read(reader, dir.Write("story.ps", StoryPagePs(page)), kPsUnitsPerS2Unit);
}

// groups[a] counts the elements that ended in article a, by story index or by the furniture group
// from GroupOf.
void StoryTally::Add(const StoryPage& page, const PageReading& reading) {
    ++pages_;
    const size_t n = page.elements.size(), articles = reading.titledArticle.size();
    std::vector<std::map<int, int>> groups(articles);  // by article: group -> elements
    for (size_t e = 0; e < n; ++e)
        if (reading.article[e] >= 0) ++groups[size_t(reading.article[e])][GroupOf(page, e)];
    // An article holds a story when any of its groups is a story index; an unread element (-1)
    // holds none.
    const auto holdsStory = [&](int article) {
        if (article < 0) return false;
        for (const auto& [group, count] : groups[size_t(article)])
            if (group >= 0) return true;
        return false;
    };
    const auto sizeOf = [&](int article) {
        int all = 0;
        for (const auto& [group, count] : groups[size_t(article)]) all += count;
        return all;
    };

    // Purity adds the largest group's count over the article's size: 4 story elements and 1
    // masthead line give 4/5. An article with no matched element adds 0/0 and so changes nothing.
    for (size_t a = 0; a < articles; ++a) {
        int most = 0;
        for (const auto& [group, count] : groups[a]) most = std::max(most, count);
        purity_.Add(most, sizeOf(int(a)));
        if (holdsStory(int(a))) {
            ++storyArticles_;
            untitled_.Add(reading.titledArticle[a] ? 0 : 1);
        }
    }

    const size_t stories = page.stories.size();
    stories_ += int(stories);
    // home[s] is the article holding most of story s; the strict > keeps the earlier article on a
    // tie.
    std::vector<int> size(stories), home(stories, -1), homeCount(stories);
    for (size_t e = 0; e < n; ++e)
        if (page.elements[e].story >= 0) ++size[size_t(page.elements[e].story)];
    for (size_t s = 0; s < stories; ++s) {
        for (size_t a = 0; a < articles; ++a) {
            const auto it = groups[a].find(int(s));
            if (it != groups[a].end() && it->second > homeCount[s]) home[s] = int(a), homeCount[s] = it->second;
        }
        // A story with 6 elements, 4 of them in its home article, scores 4/6; a story with no
        // elements counts as whole.
        const double whole = size[s] ? double(homeCount[s]) / size[s] : 1.0;
        completeness_.Add(whole);
        if (page.stories[s].vertical) vertical_.Add(whole);
        // Exact needs the home article to hold all of the story's elements and nothing else
        // besides.
        exact_.Add(home[s] >= 0 && homeCount[s] == size[s] && sizeOf(home[s]) == size[s] ? 1 : 0);
    }

    bool furnitureApart = true, hasFurniture = false;
    for (size_t e = 0; e < n; ++e) {
        const PageElement& element = page.elements[e];
        const int a = reading.article[e];
        if (element.story >= 0) {
            const int h = home[size_t(element.story)];
            // When a story has no home, h is -1 and an unread title would match it, but its role
            // kNone never equals a title role, so it still counts as a miss.
            if (IsStoryTitle(element.part)) titles_.Add(a == h && reading.role[e] == RoleOfTitle(element.part));
            // The a >= 0 check stops an unread photo of a homeless story from matching h = -1.
            if (element.part == PagePart::kPhoto) photos_.Add(a >= 0 && a == h);
            if (element.part == PagePart::kCaption) captions_.Add(reading.captionOf[e] == element.photo);
        } else if (element.part == PagePart::kFooter) {
            // An unread footer has article -1 and so counts as apart.
            footers_.Add(!holdsStory(a));
        } else {
            // Nameplate, masthead text and page header give one vote per page, cast only if the
            // page has any, and only if none of them shares an article with a story.
            hasFurniture = true;
            furnitureApart = furnitureApart && !holdsStory(a);
        }
    }
    if (hasFurniture) masthead_.Add(furnitureApart);
}

// A Ratio that was never fed shares 1.0; articles per story falls to 0 when no story was counted.
StoryScores StoryTally::Scores() const {
    StoryScores s;
    s.purity = purity_.Share();
    s.completeness = completeness_.Share();
    s.exact = exact_.Share();
    s.titleRoles = titles_.Share();
    s.photos = photos_.Share();
    s.captions = captions_.Share();
    s.masthead = masthead_.Share();
    s.footers = footers_.Share();
    s.vertical = vertical_.Share();
    s.articlesPerStory = stories_ ? double(storyArticles_) / stories_ : 0.0;
    s.untitled = untitled_.Share();
    return s;
}

std::string FormatScores(const StoryScores& s) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "purity %.1f%%, completeness %.1f%%, exact %.1f%%, title roles %.1f%%, photos %.1f%%, "
                  "captions %.1f%%, masthead apart %.1f%%, footers alone %.1f%%, vertical %.1f%%, "
                  "%.2f articles per story, %.1f%% untitled",
                  100 * s.purity, 100 * s.completeness, 100 * s.exact, 100 * s.titleRoles, 100 * s.photos,
                  100 * s.captions, 100 * s.masthead, 100 * s.footers, 100 * s.vertical, s.articlesPerStory,
                  100 * s.untitled);
    return text;
}

}  // namespace kestrum::testing
