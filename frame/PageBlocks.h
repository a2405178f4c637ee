// The blocks the reader handed out for the loaded page, known by address: the
// extensions look a host's pointer up here and never call it.
#pragma once

#include <kestrum/kestrum.h>

#include <unordered_map>

namespace kestrum {

class CParserFile;
class CPicBlock;
class CTextBlock;
class CTextBlockArray;

class CPageBlocks {
public:
    // Every block the reader can hand out for its page: loose blocks, article roles,
    // pictures, captions, and the parts of composites at any depth.
    void IndexPage(const CParserFile& reader);
    // The page's blocks are gone or about to go.
    void ForgetPage();

    // The block behind a host's pointer; null when it is no block of the loaded page.
    const CTextBlock* FindText(const ITextBlock* block) const;
    const CPicBlock* FindPicture(const IPicBlock* picture) const;

private:
    void IndexLists(const CParserFile& reader);
    void IndexText(const CTextBlock* block);
    void IndexTexts(const CTextBlockArray& blocks);
    void IndexPicture(const CPicBlock* picture);

    std::unordered_map<const ITextBlock*, const CTextBlock*> m_texts;
    std::unordered_map<const IPicBlock*, const CPicBlock*> m_pictures;
};

}  // namespace kestrum
