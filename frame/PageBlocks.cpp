/*
 * Indexes every text and picture block a reader holds for its loaded page by address, so a host's
 * interface pointer can be mapped back to its block without calling through it. IndexPage empties
 * both maps, then indexes loose text blocks, loose pictures, and each article's four role blocks
 * and its pictures. Text blocks recurse into their parts and pictures index their captions, so
 * nested blocks are found too.
 */
#include "frame/PageBlocks.h"

#include "model/Article.h"
#include "model/PicBlock.h"
#include "model/TextBlock.h"
#include "parser/ParserFile.h"

namespace kestrum {

void CPageBlocks::IndexPage(const CParserFile& reader) {
    // Clearing first means a page indexed twice holds only the new page's blocks.
    ForgetPage();
    // A walk cut short (out of memory) leaves no half index behind.
    struct ForgetUnlessDone {
        CPageBlocks& self;
        bool done = false;
        // If IndexLists throws, done is still false, so both maps are emptied before the exception
        // leaves IndexPage.
        ~ForgetUnlessDone() {
            if (!done) self.ForgetPage();
        }
    } guard{*this};
    IndexLists(reader);
    guard.done = true;
}

void CPageBlocks::ForgetPage() {
    m_texts.clear();
    m_pictures.clear();
}

const CTextBlock* CPageBlocks::FindText(const ITextBlock* block) const {
    const auto found = m_texts.find(block);
    return found == m_texts.end() ? nullptr : found->second;
}

const CPicBlock* CPageBlocks::FindPicture(const IPicBlock* picture) const {
    const auto found = m_pictures.find(picture);
    return found == m_pictures.end() ? nullptr : found->second;
}

void CPageBlocks::IndexLists(const CParserFile& reader) {
    IndexTexts(reader.m_arrTextBlocks);
    for (const CPicBlock* picture : reader.m_arrPicBlocks) IndexPicture(picture);
    // A reader without an article list leaves only the loose blocks indexed.
    if (!reader.m_pArticles) return;
    for (const CArticle* article : *reader.m_pArticles) {
        if (!article) continue;
        for (const CTextBlock* role :
             {article->m_pLeadTitle, article->m_pMainTitle, article->m_pSubTitle, article->m_pBody})
            IndexText(role);
        for (const CPicBlock* picture : article->m_arrPics) IndexPicture(picture);
    }
}

void CPageBlocks::IndexText(const CTextBlock* block) {
    if (!block) return;
    // The key is the block's ITextBlock base pointer, the form a host holds; a block reached twice
    // overwrites its own entry.
    m_texts[block] = block;
    // Parts are indexed at every depth, so a part a host reached through GetTextBlocks can be
    // looked up too.
    IndexTexts(block->m_arrParts);
}

void CPageBlocks::IndexTexts(const CTextBlockArray& blocks) {
    for (const CTextBlock* block : blocks) IndexText(block);
}

void CPageBlocks::IndexPicture(const CPicBlock* picture) {
    if (!picture) return;
    m_pictures[picture] = picture;
    // A null caption is passed over by IndexText.
    IndexText(picture->m_pCaption);
}

}  // namespace kestrum
