// Whole stories, as an archive wants them: the grouping's steps with the page's head and
// foot kept apart, then the steps that complete its articles.
#include "parser/ParserFile.h"

#include "layout/AssembleBlocks.h"
#include "layout/Captions.h"
#include "layout/StorySteps.h"
#include "model/Article.h"

namespace kestrum {

void CParserFile::AssembleStories() {
    CArticleArray header, footer, head, foot;
    ExtractHeaderBand(header);
    ExtractFooterLines(footer);
    ExtractPageHead(m_arrTextBlocks, m_arrPicBlocks, header, *m_pPageInfo, head);
    AttachCaptions(m_arrTextBlocks, m_arrPicBlocks, *m_pPageInfo);
    PreferNearestCaptions(m_arrPicBlocks, m_arrTextBlocks, *m_pPageInfo);
    ExtractFootLines(m_arrTextBlocks, *m_pPageInfo, foot);
    AssembleBlocks(*m_pArticles, m_arrTextBlocks, &m_arrPicBlocks, *m_pPageInfo);
    FollowColumns(*m_pArticles, *m_pPageInfo);
    for (CArticleArray* furniture : {&head, &header, &footer, &foot}) {
        m_pArticles->Append(*furniture);
        furniture->RemoveAll();
    }
    FinishArticles();
}

}  // namespace kestrum
