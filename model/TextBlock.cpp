/*
 * Serves one text block to the host and gives layout code what it needs to build composites and
 * joined titles. Most host getters return a field directly. GetKind reports any kind other than
 * title or body as 7. GetTextBlocks lists parts only for level 2 and up. A block's printed lines
 * are stored, produced by a source function on each request, or gathered from its parts. SetLines
 * and SetLinesSource switch between the first two, and AppendPrintedLines walks all three.
 * InitFrom and UnionWith seed and then grow a composite's rectangle.
 */
#include "model/TextBlock.h"

#include "model/Boundary.h"
#include "model/PageInfo.h"

namespace kestrum {

// Right and bottom of a text block's region rectangle are pushed up by this before truncation.
constexpr double kTextRectRoundUp = 0.999;
// The kind the host sees for every block that is neither title nor body.
constexpr LONG kHostKindOther = 7;

// The region exists from construction, so GetRegion always has one to refill.
CTextBlock::CTextBlock(CPageInfo* pPageInfo) : m_pRegion(std::make_unique<CRegn>()), m_pPageInfo(pPageInfo) {}

CTextBlock::~CTextBlock() = default;

BOOL CTextBlock::ReservedBool(LONG, LONG) { return 1; }

HRESULT CTextBlock::ReservedProp1(void*) { return E_FAIL; }
HRESULT CTextBlock::ReservedProp2(LONG, LONG) { return E_FAIL; }

LONG CTextBlock::GetPageNo() { return m_pPageInfo ? m_pPageInfo->GetPageNo() : 0; }

HRESULT CTextBlock::GetTextBlocks(IBlockList** ppList, ULONG) {
    if (!ppList) return E_POINTER;
    // Level 1 is a block as read, and level 0 is a joined title whose parts were deleted, so only
    // a composite (level 2 or higher) lists its parts.
    if (m_nLevel <= 1) return E_FAIL;
    return Guarded([&] {
        auto list = std::make_unique<CTextBlockArray>();
        list->Append(m_arrParts);
        return HandOutList(list.release(), ppList);
    });
}

HRESULT CTextBlock::GetPicBlocks(IBlockList**) { return E_FAIL; }

HRESULT CTextBlock::GetHtml(BSTR* pHtml) {
    if (!pHtml) return E_POINTER;
    if (m_strHtml.empty()) return E_FAIL;
    return Guarded([&] { return StoreBstr(pHtml, m_strHtml); });
}

LONG CTextBlock::GetLayout() { return m_nLayout; }

HRESULT CTextBlock::GetFontName(BSTR* pName) {
    // There is no null or empty check here: StoreBstr answers E_POINTER for a null pName, and an
    // empty font name is not refused as it is in GetHtml.
    return Guarded([&] { return StoreBstr(pName, m_strFontName); });
}

double CTextBlock::GetFontSize() { return m_dFontSize; }
// This counts bytes of m_strText, so a two-byte GBK character adds 2.
LONG CTextBlock::GetTextLength() { return static_cast<LONG>(m_strText.size()); }
LONG CTextBlock::ReservedLong1() { return 0; }

HRESULT CTextBlock::GetText(BSTR* pText) {
    return Guarded([&] { return StoreBstr(pText, m_strText); });
}

HRESULT CTextBlock::GetRegionCount(LONG* pCount) {
    if (!pCount) return E_POINTER;
    *pCount = 1;
    return S_OK;
}

HRESULT CTextBlock::GetRegion(LONG nIndex, IRegn** ppRegion) {
    return LendRegion(*m_pRegion, m_rect, GetPageNo(), nIndex, ppRegion);
}

LONG CTextBlock::ReservedLong2(LONG) { return 0; }

LONG CTextBlock::GetKind() {
    // For example, a picture placeholder (6) is reported as 7.
    if (m_nKind == kTextBody || m_nKind == kTextTitle) return m_nKind;
    return kHostKindOther;
}

double CTextBlock::ReservedDouble1() { return 0.0; }
double CTextBlock::ReservedDouble2() { return 0.0; }
LONG CTextBlock::GetID() { return m_nID; }
// Both IDs report the same block number.
LONG CTextBlock::GetID2() { return m_nID; }
LONG CTextBlock::ReservedLong3() { return 0; }
LONG CTextBlock::GetLevel() { return m_nLevel; }
double CTextBlock::GetFontSize2() { return m_dFontSize; }

HRESULT CTextBlock::GetRegionRect(RECT* out) const {
    if (!out) return E_POINTER;
    *out = RoundUpRect(m_rect, kTextRectRoundUp);
    return S_OK;
}

void CTextBlock::InitFrom(const CTextBlock& source) {
    m_rect = source.m_rect;
    m_strText = source.m_strText;
    m_nArticle = source.m_nArticle;
    m_nLevel = source.m_nLevel;
    m_dFontSize = source.m_dFontSize;
    // -1 marks a composite; JoinPair afterwards sets a joined title's number.
    m_nID = -1;
}

void CTextBlock::UnionWith(const CTextBlock& other) { m_rect = BoundingUnion(m_rect, other.m_rect); }

const PrintedLines* CTextBlock::StoredLines() const {
    // A null result means the caller must go through AppendPrintedLines. Parts win over a source,
    // and a source wins over stored lines.
    return m_linesSource || !m_arrParts.IsEmpty() ? nullptr : &m_lines;
}

void CTextBlock::SetLines(PrintedLines lines) {
    m_lines = std::move(lines);
    // Clearing the source makes the stored lines the ones used from now on.
    m_linesSource = nullptr;
}

void CTextBlock::SetLinesSource(std::function<PrintedLines()> source) {
    // The stored lines are dropped so that they do not hold memory alongside the source.
    m_lines = PrintedLines();
    m_linesSource = std::move(source);
}

void CTextBlock::AppendPrintedLines(PrintedLines& into) const {
    // Parts come first and recurse for nested composites; null parts are skipped, and the block's
    // own lines are then ignored.
    if (!m_arrParts.IsEmpty()) {
        for (const CTextBlock* part : m_arrParts)
            if (part) part->AppendPrintedLines(into);
    } else if (!m_linesSource) {
        into.Append(m_lines);
    } else if (into.Empty()) {
        // An empty `into` takes the result whole, instead of copying it character by character
        // with offsets shifted as Append does.
        into = m_linesSource();
    } else {
        into.Append(m_linesSource());
    }
}

}  // namespace kestrum
