// Scores a reader's articles against the stories of a generated page
// (tests/support/StoryPages.h): how pure the articles are, how whole the stories come
// out, whether titles, photos and captions sit where they belong and the page's
// furniture stays apart.
#pragma once

#include "tests/support/StoryPages.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrum {
class CArticleArray;
class CPicBlockArray;
class CTextBlockArray;
}  // namespace kestrum

namespace kestrum::testing {

class TempDir;

enum class ReadRole { kNone, kLeadTitle, kMainTitle, kSubTitle, kBody, kPicture, kCaption };

// What a reader made of a page: for each element of the page, the article it ended in
// (an index into the reader's articles, loose blocks counting as articles of their own;
// -1 when no block came from it) and its role there.
struct PageReading {
    std::vector<int> article;
    std::vector<ReadRole> role;
    std::vector<int> captionOf;       // a caption element: the photo element whose caption holds it, else -1
    std::vector<bool> titledArticle;  // by article: has a main title
};

// `scale`: the reader's page units per S2 unit of the page.
PageReading ReadArticles(const StoryPage& page, double scale, const CArticleArray& articles,
                         const CTextBlockArray& looseTexts, const CPicBlockArray& loosePictures);

enum class StoryFormat { kS2, kPs };

// Writes the page into `dir`, loads it with grouping on and the KESTRUM_OPTION_* bits
// `options`, and reads its articles.
PageReading LoadStoryPage(const StoryPage& page, StoryFormat format, uint32_t options, const TempDir& dir);

// Shares, 0 to 1.
struct StoryScores {
    double purity = 0;        // of the blocks in articles, those that sit with their article's main story
    double completeness = 0;  // by story: the share of its blocks in the article holding most of them
    double exact = 0;         // stories that are exactly one article
    double titleRoles = 0;    // lead, main and subtitles in their story's article, in their role
    double photos = 0;        // photos in their story's article
    double captions = 0;      // captions hung on their photo
    double masthead = 0;      // pages whose masthead or page header shares no article with a story
    double footers = 0;       // footer lines in no story's article
    double vertical = 0;      // completeness of the vertical stories
    double articlesPerStory = 0;
    double untitled = 0;  // of the articles holding story blocks, those without a main title
};

class StoryTally {
public:
    void Add(const StoryPage& page, const PageReading& reading);
    StoryScores Scores() const;
    int Pages() const { return pages_; }

private:
    struct Ratio {
        double hit = 0, all = 0;
        void Add(double h, double a = 1) { hit += h, all += a; }
        double Share() const { return all > 0 ? hit / all : 1.0; }
    };
    int pages_ = 0;
    Ratio purity_, completeness_, exact_, titles_, photos_, captions_, masthead_, footers_, vertical_;
    Ratio untitled_;
    int stories_ = 0, storyArticles_ = 0;  // stories, and articles holding story blocks
};

// One line per score, for a benchmark's or a test's output.
std::string FormatScores(const StoryScores& scores);

}  // namespace kestrum::testing
