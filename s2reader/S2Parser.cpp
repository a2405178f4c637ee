// CS2Parser: the file's bytes, the two header variants and the release of a page.
#include "s2reader/S2Parser.h"

#include "model/PageInfo.h"
#include "parser/FolderListings.h"
#include "platform/Path.h"
#include "image/ImagePath.h"
#include "s2reader/S2Proof.h"

#include <climits>

namespace kestrum {

namespace {

// The short header is accepted only when this mark sits at bytes 0 and 4; the width is then read
// at byte 2 and the height at byte 6, so a file whose first eight bytes are 03 80 40 06 03 80 B0
// 09 is a page 0x0640 wide and 0x09B0 tall.
constexpr uint16_t kShortHeaderMark = 0x8003;
constexpr size_t kShortHeaderBytes = 8;
constexpr size_t kLongHeaderBytes = 20;
constexpr int32_t kShortHeaderWords = 2;
constexpr int32_t kLongHeaderWords = 16;

struct Signature {
    uint16_t first;
    uint16_t second;
};
// A long header is known only by its first two 16-bit values matching one of these pairs; its
// width and height are then read at bytes 16 and 18.
constexpr Signature kLongHeaderSignatures[] = {{0x1E4D, 0x0C37}, {0xAABB, 0xE2B9}};

// Little-endian: bytes 03 80 give 0x8003. The caller must have checked that offset + 1 lies inside
// the data.
uint16_t U16At(const unsigned char* data, size_t offset) {
    return static_cast<uint16_t>(data[offset] | (data[offset + 1] << 8));
}

}  // namespace

CS2Parser::CS2Parser() = default;

CS2Parser::~CS2Parser() { ClearPage(); }

std::unique_ptr<FileContents> CS2Parser::MapFileReadOnly(const std::string& path, size_t& size) {
    auto view = std::make_unique<FileContents>();
    if (!view->Open(path)) return nullptr;
    size = view->Size();
    return view;
}

bool CS2Parser::Open(const std::string& path) {
    // The page number and title are set before the file is read, so they stay set even when Open
    // returns false.
    m_pPageInfo->m_nPageNo = 1;
    m_pPageInfo->m_strTitle = BaseNameOf(path);
    m_strFilePath = path;
    // A reader reused without Close must neither leak nor keep using the earlier file.
    ReleaseFileState();

    size_t size = 0;
    std::unique_ptr<FileContents> view = MapFileReadOnly(path, size);
    if (!view) return false;

    const unsigned char* data = view->Data();
    uint16_t width = 0;
    uint16_t height = 0;
    // The short header is tried first; a file that fails it falls to the long-header test below
    // rather than being refused.
    if (size >= kShortHeaderBytes && U16At(data, 0) == kShortHeaderMark && U16At(data, 4) == kShortHeaderMark) {
        width = U16At(data, 2);
        height = U16At(data, 6);
        m_nHeaderWords = kShortHeaderWords;
    } else {
        bool known = false;
        if (size >= kLongHeaderBytes) {
            // Files under 20 bytes never reach this loop, so they are refused unless they carried
            // the short header.
            for (const Signature& s : kLongHeaderSignatures)
                known = known || (U16At(data, 0) == s.first && U16At(data, 2) == s.second);
        }
        // On a refused file the view is destroyed here, leaving m_pView null and m_nWordCount 0
        // from ReleaseFileState.
        if (!known) return false;
        width = U16At(data, 16);
        height = U16At(data, 18);
        m_nHeaderWords = kLongHeaderWords;
    }

    // The view is kept only once a header has been recognised.
    m_pView = std::move(view);
    // Only whole 32-bit words count: a 22-byte file gives 5. The cap keeps the count within
    // int32_t.
    m_nWordCount = static_cast<int32_t>(std::min<size_t>(size / 4, INT32_MAX));
    m_dPageWidth = width;
    m_dPageHeight = height;
    m_pPageInfo->m_dWidth = m_dPageWidth;
    m_pPageInfo->m_dHeight = m_dPageHeight;
    return true;
}

bool CS2Parser::LoadPage() {
    // The earlier page is released first, so a repeated LoadPage rebuilds the page instead of
    // adding to it.
    ReleasePage();
    {
        // The folder listing scope lives only while the stream is decoded; BuildBlocks runs after
        // it has ended.
        const FolderListingScope listings(*this);
        DecodePage();
    }
    BuildBlocks();
    // m_bGroupArticles chooses between grouping blocks into articles and giving each block an
    // article of its own.
    if (m_bGroupArticles)
        GroupArticles();
    else
        MakeSingleArticles();
    return true;
}

bool CS2Parser::ClearPage() {
    // Unlike ReleasePage, this also drops the file's bytes and the image folders, so the reader
    // needs Open again before another LoadPage.
    ReleaseFileState();
    ReleasePage();
    m_arrImageFolders.clear();
    return true;
}

void CS2Parser::ReleaseFileState() {
    m_pView.reset();
    m_nWordCount = 0;
}

void CS2Parser::ReleasePage() {
    m_arrItems.clear();
    // shrink_to_fit hands the memory back too, not just the size, so a large page does not keep
    // its buffers after release.
    m_arrItems.shrink_to_fit();
    m_nItemCount = 0;
    m_arrGlyphRects.clear();
    m_arrGlyphRects.shrink_to_fit();
    m_arrImagePaths.clear();
    m_pProof.reset();
    m_pTextBuffer.clear();
    m_pTextBuffer.shrink_to_fit();
    DeletePageObjects();
}

}  // namespace kestrum
