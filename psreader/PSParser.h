// The reader for PostScript pages of the magazine typesetting system. One class, as
// the reader base needs. It holds the page's cross-line state (PsPageState) and its
// collector; the driver hands each body line to a handler (pscontent/PageBody), which
// hands its records to the collector (textasm/BlockCollector); title joining is layout's.
#pragma once

#include "parser/ParserFile.h"
#include "pscontent/PageState.h"
#include "pscontent/Records.h"
#include "textasm/BlockCollector.h"

#include <memory>
#include <string_view>
#include <string>
#include <vector>

namespace kestrum {

class DrawContext;
class PageFile;

class CPSParser : public CParserFile, public PsPageState {
public:
    CPSParser();
    ~CPSParser() override;

    bool Open(const std::string& path) override;
    bool LoadPage() override;
    bool ClearPage() override;
    bool RenderPageImage(const std::string& jpegPath, bool setPixelSize) override;
    // Draws the collected rules, boxes, pictures and characters into a printing context.
    void DrawPage(DrawContext& dc);

    // Trailer resource list: parses the tail text; true when its end marker was found.
    bool ReadDocResources(std::string tail);
    // Full path of the listed resource file named `fileName` (case-insensitive), when
    // resource lookup is on and the file exists.
    bool FindResourcePath(const std::string& fileName, std::string& out) const;
    // Makes the host's text and picture blocks from m_arrBlocks; true.
    bool FinishPage();
    // Joins the lines of multi-line titles: 1 for a page without blocks, E_FAIL without titles, else 0.
    int32_t JoinTitleLines();

    // The page driver. ParsePage: false when the file cannot be opened or has no
    // bounding box. ReadPageSetup: the page size from the bounding box; true when found.
    // A bounding box whose size is no finite number or beyond kMaxPageSidePoints counts
    // as none, and LoadPage then reports the page as not read.
    bool ParsePage();
    bool ReadPageSetup(PageFile& file);
    bool m_bPageSizeRefused = false;
    // An embedded EPS document named `name`: a picture of the page, with a preview drawn
    // by a second reader when the document can be read.
    bool ReadEmbeddedDocument(PageFile& file, const std::string& name);

    // Handler steps on this reader's own state, for the reader's tests: see pscontent/PageBody.h.
    bool ReadSeparationColour(PageFile& file, std::string& line, uint32_t& colour);
    void PlaceChar(int32_t x, int32_t y, Point& extent, float scaleX, float scaleY, bool hasAdvances = false,
                   int32_t prevAdvance = 0, int32_t nextAdvance = 0);
    void AppendChar(std::vector<St_WordInfo>& chars, CBaseBlock& block, Rect& lastRect);

    float m_fRenderScale = 2.0f;              // pixels per point when the page is drawn
    std::vector<std::string> m_arrResources;  // trailer resource paths, first appearance, no duplicates
    // Blocks of the page in completion order. A block stays where it is once added, so
    // that finishing can read it while later ones are added.
    BlockList m_arrBlocks;
    std::vector<std::unique_ptr<CImagePath>> m_arrImages;  // picture references of the page
    std::vector<St_ReplaceCode> m_arrReplaceCodes;         // ordinary fonts: full-width digits to ASCII
    std::vector<St_ReplaceCode> m_arrSymbolCodes;          // typesetting-symbol fonts (left empty)
    int32_t m_bLoadGroupArticles = 1;                      // copy of m_bGroupArticles taken at each LoadPage
    // Where the handlers hand their records: into m_arrBlocks and m_arrImages.
    BlockCollector m_collector;

    // Embedded documents inside embedded documents are read this deep, no deeper.
    static constexpr int kMaxDocumentDepth = 8;
    // Pixels all the previews of one page may have together, nested ones included: a
    // page of many documents with huge bounding boxes must not draw for hours.
    static constexpr double kPreviewPixelBudget = 64.0 * 1024 * 1024;

private:
    // Per-file state that Open and ClearPage drop.
    void ResetFileState();

    // Steps of the embedded-document handler. ExtractDocument: true when the end line
    // was reached with a document taken; RenderPreview: the preview's path, or empty.
    Rect EoClipRect(PageFile& file);
    Rect EpsFrame(PageFile& file);
    bool ExtractDocument(PageFile& file, const std::string& name, std::string& document);
    std::string RenderPreview(const std::string& name, const std::string& document);
    std::string PreviewTag() const;
    // Removes the previews this page's pictures name; they live as long as the page.
    void RemovePreviews();

    int m_nDocumentDepth = 0;  // 0 for the host's page, 1 for a document in it, ...
    double m_dPreviewPixelsLeft = kPreviewPixelBudget;
    std::vector<std::string> m_arrPreviews;  // preview files we created for this page

    // The image file of a placed picture: in the host's folders, else among the
    // trailer's resources; empty when neither has it.
    std::string FindPicture(const std::string& fileName);
};

}  // namespace kestrum
