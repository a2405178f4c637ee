// The page body's handlers, over one open page file. Each reads on from the file's
// position (just after its trigger line), hands the records it makes to the collector
// and leaves the file where the driver continues; what lasts from one line to the
// next lives in the page state, nowhere else.
#pragma once

#include "pscontent/Collector.h"
#include "pscontent/PageState.h"
#include "pscontent/Records.h"
#include "platform/Rect.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrum {

class ByteSet;
class PageFile;
struct ArticleState;

// The character steps of the text handler, on the record being filled.
// SetFontFromLine: the font of a font line (marker " findfont [" at `markerPos`).
bool SetFontFromLine(St_WordInfo& word, size_t markerPos, std::string_view line, float scaleX, float scaleY);
// Origin and rectangle of `word` drawn at (x, y); advances are given for shown strings only.
void PlaceChar(St_WordInfo& word, int32_t x, int32_t y, Point& extent, float scaleX, float scaleY,
               bool hasAdvances = false, int32_t prevAdvance = 0, int32_t nextAdvance = 0);
// Appends `word` to `chars` (or replaces the last one drawn at the same place) and
// grows the block's bound by it.
void AppendChar(const St_WordInfo& word, std::vector<St_WordInfo>& chars, CBaseBlock& block, Rect& lastRect);

class PageBody {
public:
    PageBody(PageFile& file, PsPageState& state, PageCollector& out) : file_(file), st_(state), out_(out) {}
    PageBody(const PageBody&) = delete;
    PageBody& operator=(const PageBody&) = delete;

    bool ReadArticle(int32_t article, int32_t originX, int32_t originY);
    bool ReadPicture();
    bool ReadPath(std::string_view line);
    bool ReadRuleOrBox(std::string_view line, int32_t offsetX, int32_t offsetY);
    // Colour of a Separation line and its tint line (read from the file); false without
    // " setcolorspace". `line` becomes the colour name.
    bool ReadSeparationColour(std::string& line, uint32_t& colour);
    // Colour for the rule or box just read, from the last line and the bytes before it.
    uint32_t ReadPrevLineColour();

private:
    // Steps of ReadArticle on its working state. ArticleLine: true when the line ends the article.
    // `offset`: where the line starts in the file.
    bool ArticleLine(ArticleState& st, std::string& line, size_t offset);
    void EndArticle(ArticleState& st, std::string_view line);
    void ScaleLine(ArticleState& st, std::string_view line, size_t markerPos);
    void FontLine(ArticleState& st, std::string_view line, size_t markerPos);
    void NoteFontSize(ArticleState& st) const;
    // `bytes`: the line's bytes, to spare searches; none to search for every marker.
    bool ShowLineAt(ArticleState& st, std::string_view line, const ByteSet* bytes);
    // `vertical`: the line holds the vertical show marker somewhere.
    void ShowLine(ArticleState& st, std::string_view line, size_t markerPos, bool vertical);
    void DefineBlock(ArticleState& st, std::string_view line, size_t markerPos);
    bool PlaceDefinedGlyph(ArticleState& st, std::string_view text, size_t move);
    void ParagraphBreak(ArticleState& st);
    // A run is a title when it is short and set large (the page's title rule).
    bool IsTitleRun(size_t chars, int32_t maxSize) const;
    bool LookAheadForTitle(float scaleX, float scaleY, const std::vector<St_WordInfo>& chars) const;
    void SearchOrigin(ArticleState& st);
    // Completes the article's block (box from its origin and extent, bound, sizes) and
    // hands it over.
    void CloseBlock(ArticleState& st);

    // Steps of the rule and box handler. OperatorColour: the colour of a " sc " or " sg"
    // operator in `text` (else of the line before), `rest` the text after the operator.
    uint32_t OperatorColour(std::string_view text, std::string& rest);
    // A rule's colour from the last line, else from a line-cap line up to `lookBack` bytes back.
    uint32_t RuleColour(int64_t lookBack);
    uint32_t LineCapColour(int64_t lookBack);
    void ReadBrokenLine(CBaseBlock& block);

    // Steps of the picture handler.
    void LookBackForPlacement(CBaseBlock& block);
    // Reads to the error message line naming the image file; false at the end of the file.
    bool FindImageMessage(std::string& name);
    void RecordPicture(CBaseBlock& block, const std::string& name);

    PageFile& file_;
    PsPageState& st_;
    PageCollector& out_;
};

}  // namespace kestrum
