// The reader for S2 pages: a little-endian stream of 32-bit glyph and operation
// words after a 2-word or 16-word header, held in memory of its own from Open to ClearPage.
// LoadPage walks the stream once into text items and picture references, makes the
// page's blocks from them and puts every block into an article.
#pragma once

#include "parser/ParserFile.h"
#include "platform/Files.h"
#include "platform/Rect.h"
#include "s2reader/ArtItem.h"

#include <memory>
#include <string>
#include <vector>

namespace kestrum {

class CImagePath;
class DrawContext;
class S2ProofRecorder;
class WordCursor;

// What a hostile stream can make one page hold; a page past them keeps what came
// before and reads on without adding more.
constexpr size_t kMaxS2TextItems = 20000;  // text items with text, each one block
constexpr size_t kMaxS2Pictures = 5000;    // picture records, each one picture block

constexpr double kS2TitleHeight = 110.0;  // S2 units: items of taller mean glyphs are titles

class CS2Parser : public CParserFile {
public:
    CS2Parser();
    ~CS2Parser() override;

    bool Open(const std::string& path) override;
    // Reads the page anew: a second LoadPage without ClearPage gives the same page, not two.
    bool LoadPage() override;
    bool ClearPage() override;
    // The proof of the page, drawn only for a host that asked for it (KESTRUM_OPTION_S2_PROOF).
    bool RenderPageImage(const std::string& jpegPath, bool setPixelSize) override;
    bool DrawPageImage(CxImage& image, bool setPixelSize) override;
    // Draws the proof at `scale` pixels per S2 unit from a walk of its own: the page
    // loaded, if any, stays as it is.
    void DrawPage(DrawContext& dc, double scale);

    // The whole file read into the reader's memory (its "view"); null when it cannot be read.
    static std::unique_ptr<FileContents> MapFileReadOnly(const std::string& path, size_t& size);

    // Walks the stream into m_arrItems and m_arrImagePaths; measures the host's preview.
    bool DecodePage();
    // The walk of DecodePage over `words`; `proof`, when given, gets what the proof draws.
    void WalkStream(const WordCursor& words, S2ProofRecorder* proof);
    // Makes a text block of every item with text and a picture block of every picture
    // reference, and the page's mean text size.
    bool BuildBlocks();
    // The text of an item, as kept in the text buffer.
    std::string_view ItemText(const St_ArtItem& item) const;

    int32_t m_nWordCount = 0;               // whole words in the file
    int32_t m_nHeaderWords = 0;             // 2 or 16: index of the first stream word
    std::unique_ptr<FileContents> m_pView;  // the file's bytes; null when none is open
    std::vector<Rect> m_arrGlyphRects;      // glyph rectangles of the item being built
    std::vector<char> m_pTextBuffer;        // texts of all items, each ended by a zero byte
    std::vector<St_ArtItem> m_arrItems;     // the page's items that have text, in stream order
    int32_t m_nItemCount = 0;               // items finished, with text or without: link numbers count them all
    std::vector<std::unique_ptr<CImagePath>> m_arrImagePaths;  // the page's picture references
    // What the proof draws, gathered by LoadPage's walk when the host had asked for the
    // proof by then; null otherwise, and the proof then walks the stream itself.
    std::unique_ptr<S2ProofRecorder> m_pProof;

private:
    class Decoder;
    void AddGlyph(St_ArtItem& item, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t word, bool vertical);
    // Keeps the item (when it has text, taking its lines) and returns where the next item's text starts.
    size_t FinishItem(St_ArtItem& item);
    // Words the picture record at `start` occupies, 0 when it cannot be read whole.
    int32_t ReadPictureRecord(const WordCursor& words, int32_t start);
    void ReleaseFileState();
    void ReleasePage();
};

// Words the rule record at `start` occupies, 0 when a unit it needs lies past the end.
int32_t RuleRecordLength(const WordCursor& words, int32_t start);
// The two ends of the rule record at `start`, in S2 units; false when they lie past the end.
bool RuleRecordLine(const WordCursor& words, int32_t start, Point& from, Point& to);

}  // namespace kestrum
