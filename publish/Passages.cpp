/*
 * Splits a page's ALTO blocks into passages. There is one passage per METS article that has blocks
 * on this page, in article order, then one per block no article took. PassageWriter appends each
 * line to the title or body text. It records the line's offset and length in code points, not
 * bytes, so LineText can cut the line back out of the decoded text.
 */
#include "publish/Passages.h"

#include "publish/Text.h"

#include <map>

namespace kestrum::publish {

namespace {

// Builds a passage's text line by line.
class PassageWriter {
public:
    explicit PassageWriter(Passage& passage) : passage_(passage) {}

    // A space goes between lines unless the previous line ended hyphenated or both touching
    // characters are wide. With "Ship" then "sails", the text becomes "Ship sails" and the second
    // line starts at 5.
    void Add(Part part, const AltoBlock& block) {
        Run& run = runs_[static_cast<int>(part)];
        std::string& text = passage_.text[static_cast<int>(part)];
        for (const AltoLine& line : block.lines) {
            std::u32string characters = DecodeUtf8(line.text);
            // An empty line records nothing and leaves the run as it was.
            if (characters.empty()) continue;
            if (run.length > 0 && !run.hyphenated && !(IsWide(run.last) && IsWide(characters.front()))) {
                text.push_back(' ');
                ++run.length;
            }
            passage_.lines.push_back({part, run.length, static_cast<uint32_t>(characters.size()), line.hyphenated,
                                      block.id, line.id, line.box});
            text += line.text;
            run.length += static_cast<uint32_t>(characters.size());
            run.last = characters.back();
            run.hyphenated = line.hyphenated;
        }
    }

private:
    // There is one run per part, indexed by Part's value, so Title and Body must be 0 and 1 to fit
    // runs_ and the passage's text array.
    struct Run {
        uint32_t length = 0;
        char32_t last = 0;
        bool hyphenated = false;
    };
    Passage& passage_;
    Run runs_[2];
};

}  // namespace

std::vector<Passage> PagePassages(const std::string& altoFile, const std::vector<AltoBlock>& blocks,
                                  const std::vector<MetsArticle>& articles) {
    // A repeated block id keeps its first block.
    std::map<std::string, const AltoBlock*> byId;
    for (const AltoBlock& block : blocks) byId.emplace(block.id, &block);
    std::map<std::string, bool> taken;

    std::vector<Passage> passages;
    for (size_t number = 0; number < articles.size(); ++number) {
        const MetsArticle& article = articles[number];
        Passage passage;
        passage.article = static_cast<int>(number + 1);
        PassageWriter writer(passage);
        for (const ArticlePart& part : article.parts) {
            // One block may be used by several articles. The taken set only keeps such a block
            // from also becoming a passage of its own.
            if (part.altoFile != altoFile) continue;
            auto block = byId.find(part.blockId);
            if (block == byId.end()) continue;
            writer.Add(part.headline ? Part::Title : Part::Body, *block->second);
            taken[part.blockId] = true;
        }
        // Articles with nothing on this page are skipped, but the number still follows the
        // article's position in the whole list.
        if (passage.lines.empty()) continue;
        // Without a label, the title is the headline text, which is empty when the article has no
        // headline part on this page.
        passage.title = article.label.empty() ? passage.text[0] : article.label;
        passages.push_back(std::move(passage));
    }
    for (const AltoBlock& block : blocks) {
        if (taken.count(block.id)) continue;
        Passage passage;
        PassageWriter(passage).Add(Part::Body, block);
        passages.push_back(std::move(passage));
    }
    return passages;
}

// Only the start is checked against the text; substr clamps a length that runs past the end. A
// hyphenated line gets a '-' appended.
std::string LineText(const std::u32string& partText, const PassageLine& line) {
    std::string text = line.start < partText.size() ? EncodeUtf8(partText.substr(line.start, line.length)) : "";
    return line.hyphenated ? text + "-" : text;
}

}  // namespace kestrum::publish
