/*
 * Serves one picture to the host: its rounded rectangle and one-rectangle region, name, image
 * path, the loaded image's size, depth and pixels, and its caption as a one-block list or as HTML.
 * The image getters answer 0 or null while no image is loaded. SaveImage always writes a JPEG. The
 * destructor frees the image, then the caption together with its parts.
 */
#include "model/PicBlock.h"

#include "model/Boundary.h"
#include "model/PageInfo.h"
#include "model/TextBlock.h"
#include "image/Image.h"
#include "platform/CodePage.h"

namespace kestrum {

// Right and bottom of a picture's rectangle are pushed up by this before truncation.
constexpr double kPicRectRoundUp = 0.99;
// Images of this depth or less are raised to 24 bits before a JPEG is written.
constexpr uint16_t kMaxPaletteBpp = 8;
constexpr uint32_t kJpegBpp = 24;
constexpr uint8_t kJpegQuality = 100;

// The region exists from construction, so GetRegion always has one to refill.
CPicBlock::CPicBlock(CPageInfo* pPageInfo) : m_pRegion(std::make_unique<CRegn>()), m_pPageInfo(pPageInfo) {}

CPicBlock::~CPicBlock() {
    m_pImage.reset();
    // The caption goes through an array so that DeleteAll also deletes a composite caption's
    // parts.
    if (m_pCaption) {
        CTextBlockArray caption;
        caption.Add(m_pCaption);
        caption.DeleteAll();
        m_pCaption = nullptr;
    }
}

HRESULT CPicBlock::ReservedProp1(void*) { return E_FAIL; }
HRESULT CPicBlock::ReservedProp2(LONG, LONG) { return E_FAIL; }

LONG CPicBlock::GetPageNo() { return m_pPageInfo ? m_pPageInfo->GetPageNo() : 0; }

// nPart is ignored; the list is the caption alone or nothing.
HRESULT CPicBlock::GetTextBlocks(IBlockList** ppList, ULONG) {
    if (!ppList) return E_POINTER;
    if (!m_pCaption) return E_FAIL;
    return Guarded([&] {
        auto list = std::make_unique<CTextBlockArray>();
        list->Add(m_pCaption);
        return HandOutList(list.release(), ppList);
    });
}

HRESULT CPicBlock::GetPicBlocks(IBlockList**) { return E_FAIL; }

HRESULT CPicBlock::GetHtml(BSTR* pHtml) {
    if (!pHtml) return E_POINTER;
    // After CArticle::MakeHtml, this is the full document, not the fragment.
    if (!m_pCaption || m_pCaption->m_strHtml.empty()) return E_FAIL;
    return Guarded([&] { return StoreBstr(pHtml, m_pCaption->m_strHtml); });
}

HRESULT CPicBlock::GetRect(RECT* pRect) { return GetRegionRect(pRect); }

HRESULT CPicBlock::SaveImage(const OLECHAR* szPath) {
    if (!szPath) return E_POINTER;
    if (!m_pImage) return E_FAIL;
    return Guarded([&] {
        // The format is judged from the narrowed path alone; the file is not inspected.
        const std::string path = WideToNarrow(szPath);
        const uint32_t type = CxImage::FindType(path);
        // Quality and depth are set only for unknown or JPEG names; for any other name, the image
        // is written as JPEG at its current depth.
        if (type == CXIMAGE_FORMAT_UNKNOWN || type == CXIMAGE_FORMAT_JPG) {
            m_pImage->SetJpegQuality(kJpegQuality);
            // For example, an 8-bit image is raised to 24 bits, while a 24-bit one is left alone;
            // if raising fails, nothing is written and the result is S_FALSE.
            if (m_pImage->GetBpp() <= kMaxPaletteBpp && !m_pImage->IncreaseBpp(kJpegBpp)) return S_FALSE;
        }
        // Whatever the name says, the host gets a JPEG.
        return m_pImage->Save(path, CXIMAGE_FORMAT_JPG) ? S_OK : S_FALSE;
    });
}

HRESULT CPicBlock::GetName(BSTR* pName) {
    if (!pName) return E_POINTER;
    if (m_strName.empty()) return E_FAIL;
    return Guarded([&] { return StoreBstr(pName, m_strName); });
}

LONG CPicBlock::GetImageWidth() { return m_pImage ? static_cast<LONG>(m_pImage->GetWidth()) : 0; }
LONG CPicBlock::GetImageHeight() { return m_pImage ? static_cast<LONG>(m_pImage->GetHeight()) : 0; }
LONG CPicBlock::GetImageBpp() { return m_pImage ? m_pImage->GetBpp() : 0; }
void* CPicBlock::GetImageDIB() { return m_pImage ? m_pImage->GetDIB() : nullptr; }

HRESULT CPicBlock::GetRegionCount(LONG* pCount) {
    if (!pCount) return E_POINTER;
    *pCount = 1;
    return S_OK;
}

HRESULT CPicBlock::GetRegion(LONG nIndex, IRegn** ppRegion) {
    // Index checks and region refilling are done by LendRegion, using the current page number.
    return LendRegion(*m_pRegion, m_rect, GetPageNo(), nIndex, ppRegion);
}

HRESULT CPicBlock::GetImagePath(BSTR* pPath) {
    if (!pPath) return E_POINTER;
    if (m_strImagePath.empty()) return E_FAIL;
    return Guarded([&] { return StoreBstr(pPath, m_strImagePath); });
}

HRESULT CPicBlock::GetRegionRect(RECT* out) const {
    if (!out) return E_POINTER;
    *out = RoundUpRect(m_rect, kPicRectRoundUp);
    return S_OK;
}

}  // namespace kestrum
