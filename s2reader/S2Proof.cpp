// A proof of an S2 page, drawn for hosts that ask for it: the placed pictures (or a
// grey box with the name of one not found), the rule records' lines and every glyph of
// the page's text in its cell, upright, with the vertical forms of punctuation in
// vertical writing. The stream names no font: body text is set in a serif face and
// titles in a heavier sans, both found through fontconfig.
#include "s2reader/S2Proof.h"

#include "model/PageInfo.h"
#include "parser/FolderListings.h"
#include "image/Image.h"
#include "platform/Draw.h"
#include "image/ImagePath.h"
#include "s2reader/S2Parser.h"
#include "s2reader/WordCursor.h"

#include <algorithm>

namespace kestrum {

namespace {

constexpr Colour kPageColour = 0x00FFFFFF;
constexpr Colour kPageBorder = 0x00FF0000;  // blue, as on the PostScript proof
constexpr Colour kInk = 0x00000000;
constexpr Colour kMissingPicture = RgbColour(0xD9, 0xD9, 0xD9);
constexpr Colour kMissingPictureEdge = RgbColour(0x80, 0x80, 0x80);
constexpr Colour kMissingPictureName = RgbColour(0x40, 0x40, 0x40);
constexpr int32_t kBodyWeight = 400;
constexpr int32_t kTitleWeight = 700;
// Display names the font lookup turns into a serif and a sans face with Chinese glyphs.
constexpr std::string_view kBodyFace = "\xCB\xCE\xCC\xE5";   // 宋体
constexpr std::string_view kTitleFace = "\xBA\xDA\xCC\xE5";  // 黑体
// A missing picture's name: at most this tall, and not written at all below the smaller size.
constexpr int32_t kMaxNameSize = 48;  // pixels
constexpr int32_t kMinNameSize = 6;   // pixels

int32_t Pixels(double s2Units, double scale) { return trunc32(s2Units * scale); }

Rect Scaled(const Rect& r, double scale) {
    return MakeRect(Pixels(r.left, scale), Pixels(r.top, scale), Pixels(r.right, scale), Pixels(r.bottom, scale));
}

Point Scaled(const Point& p, double scale) { return MakePoint(Pixels(p.x, scale), Pixels(p.y, scale)); }

int32_t CellWidth(const S2ProofGlyph& g) { return g.cell.right - g.cell.left; }
int32_t CellHeight(const S2ProofGlyph& g) { return g.cell.bottom - g.cell.top; }

bool SameFont(const S2ProofGlyph& a, const S2ProofGlyph& b) {
    return CellWidth(a) == CellWidth(b) && CellHeight(a) == CellHeight(b) && a.title == b.title &&
           a.vertical == b.vertical;
}

// The glyph's cell is its em: as tall as the cell, and as wide (the drawing layer takes
// half the em width as the average character width).
FontRequest GlyphFont(const S2ProofGlyph& g, int32_t width, int32_t height) {
    FontRequest font;
    font.nHeight = -height;
    font.nWidth = width == height ? 0 : std::max(1, width / 2);
    font.nWeight = g.title ? kTitleWeight : kBodyWeight;
    font.bVerticalForms = g.vertical;
    font.strFaceName = g.title ? kTitleFace : kBodyFace;
    return font;
}

void DrawGlyphs(DrawContext& dc, const std::vector<S2ProofGlyph>& glyphs, double scale, const Rect& page) {
    dc.SetTextColour(kInk);
    const S2ProofGlyph* fontOf = nullptr;
    for (const S2ProofGlyph& g : glyphs) {
        const int32_t width = Pixels(CellWidth(g), scale), height = Pixels(CellHeight(g), scale);
        // Too small to see, or of a negative size; off the page, never rasterised.
        if (width < 1 || height < 1) continue;
        const Rect cell = Scaled(g.cell, scale);
        if (cell.right <= page.left || cell.left >= page.right || cell.bottom <= page.top || cell.top >= page.bottom)
            continue;
        if (!fontOf || !SameFont(*fontOf, g)) {
            dc.SelectFont(GlyphFont(g, width, height));
            fontOf = &g;
        }
        dc.TextOut(cell.left, cell.top, std::string_view(g.text, g.length));
    }
}

void DrawRules(DrawContext& dc, const std::vector<S2ProofRule>& rules, double scale) {
    // The record's pen is not known: a hairline shows where the rule runs.
    dc.SetPen(1, kInk);
    for (const S2ProofRule& rule : rules) dc.Polyline({Scaled(rule.from, scale), Scaled(rule.to, scale)});
}

void DrawMissingPicture(DrawContext& dc, const Rect& box, const std::string& name) {
    dc.FillRect(box, kMissingPicture);
    dc.FrameRect(box, kMissingPictureEdge);
    const int64_t width = int64_t(box.right) - box.left, height = int64_t(box.bottom) - box.top;
    // About half an em a character: the name fits the box's width and a quarter of its height.
    const auto size = static_cast<int32_t>(
        std::min<int64_t>({height / 4, 2 * width / (int64_t(name.size()) + 2), int64_t{kMaxNameSize}}));
    if (name.empty() || size < kMinNameSize) return;
    FontRequest font;
    font.nHeight = -size;
    font.strFaceName = kTitleFace;
    dc.Save();
    dc.IntersectClip(box);
    dc.SelectFont(font);
    dc.SetTextColour(kMissingPictureName);
    const int64_t textWidth = int64_t(size) * int64_t(name.size()) / 2;
    dc.TextOut(static_cast<int32_t>(box.left + (width - textWidth) / 2),
               static_cast<int32_t>(box.top + (height - size) / 2), name);
    dc.Restore();
}

// The picture's file is decoded only now, one picture at a time: a host that never
// draws the page never pays for it.
void DrawPicture(DrawContext& dc, const CImagePath& picture, double scale) {
    const Rect box = Scaled(picture.m_rcClip, scale);
    if (IsRectEmpty(box)) return;
    if (!picture.m_strImagePath.empty()) {
        CxImage image(picture.m_strImagePath, CxImage::FindType(picture.m_strImagePath));
        if (image.IsValid() && image.Draw(dc, box)) return;
    }
    DrawMissingPicture(dc, box, picture.m_strName);
}

}  // namespace

void S2ProofRecorder::Glyph(const Rect& cell, std::string_view text, bool vertical) {
    if (text.empty()) return;
    S2ProofGlyph& g = glyphs.emplace_back();
    g.cell = cell;
    g.length = static_cast<uint8_t>(std::min(text.size(), sizeof g.text));
    std::copy_n(text.data(), g.length, g.text);
    g.vertical = vertical;
}

void S2ProofRecorder::ItemFinished(bool kept, bool title) {
    if (!kept) glyphs.resize(itemStart_);
    for (size_t i = itemStart_; i < glyphs.size(); ++i) glyphs[i].title = title;
    itemStart_ = glyphs.size();
}

void S2ProofRecorder::Rule(Point from, Point to) { rules.push_back({from, to}); }

double S2ProofScale(double width, double height) {
    const double longSide = std::max(width, height);
    return longSide > 0 ? KESTRUM_S2_PROOF_LONG_SIDE / longSide : 0.0;
}

void CS2Parser::DrawPage(DrawContext& dc, double scale) {
    const Rect page = MakeRect(0, 0, Pixels(m_dPageWidth, scale), Pixels(m_dPageHeight, scale));
    dc.FillRect(page, kPageColour);
    dc.FrameRect(page, kPageBorder);
    dc.IntersectClip(page);
    auto draw = [&](const S2ProofRecorder& proof, const std::vector<std::unique_ptr<CImagePath>>& pictures) {
        for (const auto& picture : pictures) DrawPicture(dc, *picture, scale);
        DrawRules(dc, proof.rules, scale);
        DrawGlyphs(dc, proof.glyphs, scale, page);
    };
    if (m_pProof) {
        draw(*m_pProof, m_arrImagePaths);
        return;
    }
    if (!m_pView) return;
    // A walk of its own, with the same picture folders: the page loaded stays as it is.
    CS2Parser walk;
    walk.m_nHeaderWords = m_nHeaderWords;
    walk.m_arrImageFolders = m_arrImageFolders;
    walk.m_strLastImageFolder = m_strLastImageFolder;
    walk.m_bLastImageFolder = m_bLastImageFolder;
    S2ProofRecorder proof;
    {
        const FolderListingScope listings(walk);
        walk.WalkStream(WordCursor(m_pView->Data(), m_nWordCount), &proof);
    }
    draw(proof, walk.m_arrImagePaths);
}

bool CS2Parser::DrawPageImage(CxImage& image, bool setPixelSize) {
    if (!(m_dwOptions & KESTRUM_OPTION_S2_PROOF) || !m_pView) return false;
    const double scale = S2ProofScale(m_dPageWidth, m_dPageHeight);
    DrawBitmap bitmap(Pixels(m_dPageWidth, scale), Pixels(m_dPageHeight, scale));
    // A page of no size, or too narrow for a pixel across, has nothing to draw.
    if (!bitmap.IsValid()) return false;
    {
        DrawContext dc(bitmap);
        dc.SetPrinting(true);
        DrawPage(dc, scale);
    }
    if (!image.CreateFromHBITMAP(bitmap)) return false;
    if (setPixelSize && m_pPageInfo) {
        m_pPageInfo->m_dImageWidth = image.GetWidth();
        m_pPageInfo->m_dImageHeight = image.GetHeight();
    }
    return true;
}

bool CS2Parser::RenderPageImage(const std::string& jpegPath, bool setPixelSize) {
    CxImage image;
    return DrawPageImage(image, setPixelSize) && image.Save(jpegPath, CXIMAGE_FORMAT_JPG);
}

}  // namespace kestrum
