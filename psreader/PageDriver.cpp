// The page driver: the page setup gives the page size, then every body line is
// handed to the handler of its kind.
#include "model/PageInfo.h"
#include "parser/FolderListings.h"
#include "platform/Debug.h"
#include "platform/Files.h"
#include "platform/Mbcs.h"
#include "psscan/LineScanner.h"
#include "psscan/Markers.h"
#include "pscontent/PageBody.h"
#include "psreader/PSParser.h"
#include "psscan/PageFile.h"
#include "textasm/TextReadAhead.h"

#include <cmath>

namespace kestrum {

namespace {

constexpr std::string_view kBoundingBox = "%%BoundingBox: ";
constexpr size_t kBoundingBoxOperands = 15;  // the numbers follow the line's first bytes
constexpr std::string_view kEndPageSetup = "%%EndPageSetup";
constexpr size_t kSetupLineMin = 14;  // raw lengths of the lines the setup search reads
constexpr size_t kSetupLineMax = 50;
constexpr size_t kSetupSkipTo = 40000;  // the prolog before the setup's end is not read
// 200 inches, the largest page PDF describes: a page beyond it has no sound proof or
// export coordinates, and a crafted bounding box (1e25, inf, NaN) is refused.
constexpr double kMaxPageSidePoints = 14400.0;

constexpr size_t kBodyLineMax = 250;  // longer body lines (raw) hold nothing the driver reads
constexpr std::string_view kErrorHandler = "errordict /undefinedfilename";
constexpr std::string_view kErrorHandlerPut = "{errio} put";
constexpr std::string_view kRuleMarkers[] = {kRectFill, kRectStroke, kLineStroke};
constexpr std::string_view kPageEnd = "%end of page 1";

// KESTRUM_DEBUG=ps: the handler that takes the body line at `offset`.
void TraceLine(const char* handler, size_t offset, std::string_view text) {
    KESTRUM_TRACE(kDebugPs, "%zu: %s: %.*s", offset, handler, static_cast<int>(text.size()), text.data());
}

bool IsPictureTrigger(std::string_view text) {
    return MbContains(text, kErrorHandler) && MbContains(text, "\t") && MbContains(text, kErrorHandlerPut);
}

bool IsRuleOrBox(std::string_view text) {
    for (std::string_view marker : kRuleMarkers)
        if (MbContains(text, marker)) return true;
    return text == kStroke;
}

}  // namespace

bool CPSParser::LoadPage() {
    m_bLoadGroupArticles = m_bGroupArticles;
    // The text blocks are read for finishing while the page is still being read.
    TextReadAhead ahead(m_arrReplaceCodes, m_arrSymbolCodes);
    m_collector.ReadAheadWith(&ahead);
    struct Lent {
        BlockCollector& collector;
        ~Lent() { collector.ReadAheadWith(nullptr); }  // before `ahead` goes, however LoadPage ends
    } lent{m_collector};
    const FolderListingScope listings(*this);
    ParsePage();
    FinishPage();
    JoinTitleLines();
    if (m_bPageSizeRefused) return false;
    if (m_dwOptions & KESTRUM_OPTION_PS_ARTICLES) BuildNumberedArticles();
    return true;
}

bool CPSParser::ParsePage() {
    FileContents contents;
    if (!contents.Open(m_strFilePath)) return false;
    PageFile file(contents.Data(), contents.Size());

    if (!ReadPageSetup(file)) {
        // A page without a size stays empty; its page information stays for the host.
        m_dPageWidth = m_dPageHeight = 0.0;
        m_pPageInfo->m_dWidth = m_pPageInfo->m_dHeight = 0.0;
        m_pPageInfo->m_dImageWidth = m_pPageInfo->m_dImageHeight = 0.0;
        return false;
    }
    m_pPageInfo->m_dWidth = m_dPageWidth;
    m_pPageInfo->m_dHeight = m_dPageHeight;
    MeasurePageImage();

    file.SetBodyStart(file.Tell());
    PageBody body(file, *this, m_collector);
    std::string_view raw;
    while (file.ReadLine(raw)) {
        const std::string_view text = StripLineFeed(raw);
        const size_t offset = file.Tell() - raw.size();
        size_t at;
        if (raw.size() < kShortestLine || raw.size() > kBodyLineMax) {
            // A document's start line is as long as its name: passed over, it would leave
            // the document's own lines (its "%end of page 1" among them) to the page.
            if (raw.size() > kBodyLineMax && (at = MbFind(text, kBeginDocument)) != std::string_view::npos)
                ReadEmbeddedDocument(file, Mid(text, at + kBeginDocument.size()));
            continue;
        }
        if ((at = MbFind(text, kArticleHeader)) != std::string_view::npos) {
            TraceLine("article", offset, text);
            body.ReadArticle(Atoi(Mid(text, at + kArticleHeader.size())), 0, 0);
        } else if (IsPictureTrigger(text)) {
            TraceLine("picture", offset, text);
            body.ReadPicture();
        } else if ((at = MbFind(text, kBeginDocument)) != std::string_view::npos) {
            TraceLine("document", offset, text);
            ReadEmbeddedDocument(file, Mid(text, at + kBeginDocument.size()));
        } else if (IsRuleOrBox(text)) {
            TraceLine("rule or box", offset, text);
            body.ReadRuleOrBox(text, 0, 0);
        } else if (MbContains(text, kSave) && MbContains(text, kMoveTo)) {
            TraceLine("path", offset, text);
            body.ReadPath(text);
        } else if (MbContains(text, kPageEnd)) {
            TraceLine("page end", offset, text);
            break;
        } else {
            TraceLine("kept as the last line", offset, text);
            m_strPrevLine = raw;
        }
    }
    return true;
}

bool CPSParser::ReadPageSetup(PageFile& file) {
    m_bPageSizeRefused = false;
    bool seenBox = false;
    std::string_view raw;
    while (file.ReadLine(raw)) {
        if (raw.size() < kSetupLineMin || raw.size() > kSetupLineMax) continue;
        const std::string_view text = StripLineFeed(raw);
        if (seenBox) {
            if (MbContains(text, kEndPageSetup)) return true;
        } else if (MbContains(text, kBoundingBox)) {
            auto box = Numbers<4>(Mid(text, kBoundingBoxOperands));
            m_dPageWidth = (static_cast<double>(box[2]) - box[0]) * double{kPageUnitsPerInch} / kPointsPerInch;
            m_dPageHeight = (static_cast<double>(box[3]) - box[1]) * double{kPageUnitsPerInch} / kPointsPerInch;
            const double limit = kMaxPageSidePoints * kPageUnitsPerInch / kPointsPerInch;
            if (!(std::fabs(m_dPageWidth) <= limit && std::fabs(m_dPageHeight) <= limit)) {
                m_bPageSizeRefused = true;
                return false;
            }
            file.Seek(kSetupSkipTo);
            seenBox = true;
        }
    }
    return seenBox;
}

}  // namespace kestrum
