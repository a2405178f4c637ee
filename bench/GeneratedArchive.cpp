/*
 * Builds a package of generated newspaper editions on disk for each pair of page count and page
 * size, indexes it, and keeps a sample of its text as search queries. TextSource draws
 * Zipf-weighted characters into a fixed vocabulary, then Zipf-weighted words from that vocabulary,
 * all from one seeded generator, so the same sizes give the same text on every run. Write lays the
 * pages out through the test package fixture one edition at a time and takes query strings from
 * sampled body lines as it goes. SaveQueries and LoadQueries keep the character count and the
 * queries beside the package, so a later process can reuse the package instead of writing it
 * again.
 */
#include "bench/GeneratedArchive.h"

#include "publish/IndexSchema.h"
#include "publish/Indexer.h"
#include "publish/Text.h"
#include "tests/publish/PackageFixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

namespace kestrum::bench {

namespace {

constexpr size_t kCharacterSet = 3500;  // characters of everyday Chinese text
constexpr size_t kVocabulary = 20000;   // words
constexpr size_t kPagesPerEdition = 20;
constexpr size_t kArticlesPerPage = 5;
constexpr size_t kLineLength = 24;  // characters of a body line
constexpr size_t kQueries = 200;    // of each length
constexpr uint64_t kSeed = 19870301;

// Weights 1/rank: a few words and characters very common, most rare.
std::discrete_distribution<size_t> Zipf(size_t count) {
    // Rank i gets weight 1/(i+1), so with 3500 characters the first is drawn twice as often as the
    // second and 3500 times as often as the last.
    std::vector<double> weights(count);
    for (size_t i = 0; i < count; ++i) weights[i] = 1.0 / double(i + 1);
    return std::discrete_distribution<size_t>(weights.begin(), weights.end());
}

class TextSource {
public:
    // Every draw comes from random_ in a fixed order, vocabulary first, so changing any draw or
    // its order changes all later text and the queries taken from it.
    TextSource() : random_(kSeed), characters_(Zipf(kCharacterSet)), words_(Zipf(kVocabulary)) {
        std::uniform_int_distribution<int> length(1, 10);
        for (size_t i = 0; i < kVocabulary; ++i) {
            int l = length(random_);
            // Of the ten equally likely values of l, one gives a one-character word, six give two
            // characters, two give three and one gives four.
            size_t size = l == 1 ? 1 : l <= 7 ? 2 : l <= 9 ? 3 : 4;
            // Character rank r becomes code point 0x4E00 + 5r, so ranks 0 to 3499 give code points
            // 0x4E00 to 0x9257, five apart.
            std::u32string word;
            while (word.size() < size) word.push_back(char32_t(0x4E00 + characters_(random_) * 5));
            vocabulary_.push_back(word);
        }
    }

    // Appends whole words until the text is long enough, then cuts it to exactly `characters`, so
    // the last word may be left partial.
    std::u32string Text(size_t characters) {
        std::u32string text;
        while (text.size() < characters) text += vocabulary_[words_(random_)];
        text.resize(characters);
        return text;
    }

    std::mt19937_64& Random() { return random_; }

private:
    std::mt19937_64 random_;
    std::discrete_distribution<size_t> characters_;
    std::discrete_distribution<size_t> words_;
    std::vector<std::u32string> vocabulary_;
};

std::string Folder(size_t edition) {
    // One edition a day from 1950.
    int year = 1950 + int(edition / 360), month = 1 + int(edition / 30 % 12), day = 1 + int(edition % 30);
    char text[32];
    // Months are 30 days and years 360, so edition 400 becomes 1951/02/11; Write relies on this
    // fixed width to read the year, month and day at offsets 0, 5 and 8.
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", year, month, day);
    return text;
}

void Write(GeneratedArchive& archive, size_t charactersPerPage) {
    std::filesystem::remove_all(archive.root);
    std::filesystem::create_directories(archive.root);
    testing::PackageFixture package(archive.root);
    package.WithoutImages();
    TextSource source;
    // Each of the five articles on a page gets lines of 24 characters: 6000 characters a page give
    // 50 body lines an article, and any size under 120 still gives one line.
    const size_t bodyLines = std::max<size_t>(1, charactersPerPage / kArticlesPerPage / kLineLength);
    // With fewer than 200 pages every page is sampled, and fewer than 200 queries are taken.
    const size_t sampleEvery = std::max<size_t>(1, archive.pages / kQueries);
    for (size_t first = 0; first < archive.pages; first += kPagesPerEdition) {
        const std::string folder = Folder(first / kPagesPerEdition);
        testing::FixtureEdition edition{folder,
                                        "Daily " + folder,
                                        folder.substr(0, 4) + "-" + folder.substr(5, 2) + "-" + folder.substr(8),
                                        {},
                                        {}};
        for (size_t p = first; p < std::min(archive.pages, first + kPagesPerEdition); ++p) {
            testing::FixturePage page{
                "p" + std::to_string(p - first + 1), "A" + std::to_string(p - first + 1), 2400, 3400, {}};
            for (size_t a = 0; a < kArticlesPerPage; ++a) {
                std::string title = "t" + std::to_string(a), body = "b" + std::to_string(a);
                page.blocks.push_back({title, {{publish::EncodeUtf8(source.Text(12)), 100, int(a) * 600, 2000, 60}}});
                testing::FixtureBlock block{body, {}};
                for (size_t l = 0; l < bodyLines; ++l) {
                    std::u32string line = source.Text(kLineLength);
                    archive.characters += line.size();
                    // Only the first line of the first article on a sampled page supplies queries,
                    // and both lists grow together so that entry i of each comes from the same
                    // line; positions 5-6 and 10-15 lie inside the 24-character line.
                    if (p % sampleEvery == 0 && a == 0 && l == 0 && archive.twoCharacterQueries.size() < kQueries) {
                        archive.twoCharacterQueries.push_back(publish::EncodeUtf8(line.substr(5, 2)));
                        archive.sixCharacterQueries.push_back(publish::EncodeUtf8(line.substr(10, 6)));
                    }
                    block.lines.push_back({publish::EncodeUtf8(line), 100, int(a * 600 + 80 + l * 4), 2000, 4});
                }
                page.blocks.push_back(std::move(block));
                // Each article names its headline block, flagged true, and its body block on this
                // page.
                edition.articles.push_back({"", {{page.name, title, true}, {page.name, body}}});
            }
            // The five 12-character headlines count toward the total too.
            archive.characters += kArticlesPerPage * 12;
            edition.pages.push_back(std::move(page));
        }
        package.Add(std::move(edition));
        package.WriteEdition(package.Editions().back());
        package.Editions().back().pages.clear();  // the collection needs only its folder and label
    }
    package.WriteCollection();
}

// What the benchmarks need of a package written before: its size and its queries.
void SaveQueries(const GeneratedArchive& archive) {
    // Writes the count on the first line, then one query pair per line with a space between;
    // LoadQueries reads them back with >>, which works because the UTF-8 bytes of these characters
    // contain no whitespace.
    std::ofstream out(archive.root + "/queries.txt");
    out << archive.characters << "\n";
    for (size_t i = 0; i < archive.twoCharacterQueries.size(); ++i) {
        out << archive.twoCharacterQueries[i] << " " << archive.sixCharacterQueries[i] << "\n";
    }
}

bool LoadQueries(GeneratedArchive& archive) {
    std::ifstream in(archive.root + "/queries.txt");
    std::string two, six;
    if (!(in >> archive.characters)) return false;
    while (in >> two >> six) {
        archive.twoCharacterQueries.push_back(two);
        archive.sixCharacterQueries.push_back(six);
    }
    // A package is reused only when it has a count, at least one query pair and an index file; a
    // failed load can leave values it already read in the archive.
    return !archive.twoCharacterQueries.empty() &&
           std::filesystem::exists(archive.root + "/" + publish::kIndexFileName);
}

}  // namespace

const GeneratedArchive& GeneratedPackage(size_t pages, size_t charactersPerPage) {
    static std::map<std::pair<size_t, size_t>, GeneratedArchive> made;
    // operator[] adds an empty entry on the first call for a pair, and an empty root marks that
    // entry as not yet built; references into a std::map stay valid as other entries are added.
    GeneratedArchive& archive = made[{pages, charactersPerPage}];
    if (!archive.root.empty()) return archive;
    archive.root = (std::filesystem::temp_directory_path() /
                    ("kestrum-bench-archive-" + std::to_string(pages) + "x" + std::to_string(charactersPerPage)))
                       .string();
    archive.pages = pages;
    publish::IndexRun run;
    std::string error;
    if (LoadQueries(archive)) {
        // An index of another version, left by an earlier build, is made anew.
        if (!publish::UpdateIndex(archive.root, run, error)) std::fprintf(stderr, "kestrum_bench: %s\n", error.c_str());
        return archive;
    }
    // Clears anything a failed LoadQueries left behind before the package is written anew.
    archive.characters = 0;
    archive.twoCharacterQueries.clear();
    archive.sixCharacterQueries.clear();
    std::fprintf(stderr, "kestrum_bench: writing and indexing %zu generated pages in %s\n", pages,
                 archive.root.c_str());
    Write(archive, charactersPerPage);
    // An indexing failure is only reported, and the archive is still returned.
    if (!publish::UpdateIndex(archive.root, run, error)) std::fprintf(stderr, "kestrum_bench: %s\n", error.c_str());
    SaveQueries(archive);
    return archive;
}

}  // namespace kestrum::bench
