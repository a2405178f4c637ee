/*
 * Reads the adaptor's loaded page into a PageDoc: page facts, loose text blocks, loose pictures
 * and articles, each text block with its composite parts and each picture with its first caption
 * block. The optional extensions are asked for once with QueryInterface and passed down in a
 * Reading, where null stands for an extension that is absent or not wanted. Printed lines are not
 * read here. Each text block gets a key from a shared ComponentLines, which the document keeps as
 * its line source and which fetches a block's lines only on Read, so those reads need the page
 * still loaded.
 */
#include "ReadPageDoc.h"

#include "ComHandles.h"
#include "FileNames.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

// Asks the region twice, first with no buffer for the point count and then into a buffer of that
// size; a failed lookup, a null region, a failing call or a count of zero or less all give an
// empty outline.
std::vector<DocPoint> RegionOf(HRESULT found, IRegn* region) {
    std::vector<DocPoint> out;
    LONG count = 0;
    if (FAILED(found) || !region || FAILED(region->GetPoints(nullptr, &count)) || count <= 0) return out;
    std::vector<POINT> points(static_cast<size_t>(count));
    if (FAILED(region->GetPoints(points.data(), &count))) return out;
    for (const POINT& p : points) out.push_back({p.x, p.y});
    return out;
}

// The block's article number where the component offers the extension.
template <class Block>
std::optional<int32_t> ArticleOf(IBlockArticles* numbers, HRESULT (IBlockArticles::*get)(Block*, LONG*), Block* block) {
    // A null extension or a failing call gives no number, so no block of a component without the
    // extension has one.
    LONG article = 0;
    if (!numbers || FAILED((numbers->*get)(block, &article))) return std::nullopt;
    return article;
}

// Where each UTF-16 position of `wide` falls in its UTF-8 form, as Utf16ToUtf8 writes
// it: one entry per position and one for the end; the second half of a surrogate pair
// falls where its character starts.
std::vector<uint32_t> Utf8Offsets(std::u16string_view wide) {
    // One slot per UTF-16 position plus the end. For "a", "é" and one surrogate pair the result is
    // {0, 1, 3, 3, 7}: a takes one byte, é two, and both halves of the pair map to byte 3 before
    // the pair's four bytes.
    std::vector<uint32_t> at(wide.size() + 1);
    uint32_t bytes = 0;
    for (size_t i = 0; i < wide.size(); ++i) {
        at[i] = bytes;
        const char16_t c = wide[i];
        // Only a high half directly followed by a low half is a pair; a lone half of either kind
        // takes the three-byte branch below.
        const bool pair =
            c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] < 0xE000;
        if (pair) {
            at[++i] = bytes;
            bytes += 4;
        } else {
            bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        }
    }
    at[wide.size()] = bytes;
    return at;
}

// The block's printed lines, none where the component does not give them whole.
std::optional<std::vector<LineDoc>> ReadLines(ITextLines* lines, ITextBlock* block) {
    // A failing call at any line discards the whole block rather than giving the lines read so
    // far. `lines` must be non-null, which ReadPageDoc ensures by dropping a ComponentLines that
    // is not Offered.
    LONG count = 0;
    if (FAILED(lines->GetLineCount(block, &count))) return std::nullopt;
    std::vector<LineDoc> out;
    out.reserve(static_cast<size_t>(std::max<LONG>(count, 0)));
    std::vector<KESTRUM_TEXT_CHAR> chars;
    for (LONG i = 0; i < count; ++i) {
        KESTRUM_TEXT_LINE info{};
        OwnedBstr text;
        if (FAILED(lines->GetLine(block, i, &info, text.Out()))) return std::nullopt;
        chars.assign(static_cast<size_t>(std::max<LONG>(info.nChars, 0)), KESTRUM_TEXT_CHAR{});
        LONG got = 0;
        if (FAILED(lines->GetLineChars(block, i, static_cast<LONG>(chars.size()), chars.data(), &got)))
            return std::nullopt;
        const std::u16string_view wide = text.Wide();
        const std::vector<uint32_t> offsets = Utf8Offsets(wide);
        LineDoc line;
        line.rect[0] = info.rcLine.left;
        line.rect[1] = info.rcLine.top;
        line.rect[2] = info.rcLine.right;
        line.rect[3] = info.rcLine.bottom;
        line.baseline = info.nBaseline;
        line.vertical = info.nDirection == KESTRUM_LINE_TTB;
        line.text = kestrum::Utf16ToUtf8(wide);
        // The reported count is held to the buffer's size, so a larger count never reads past the
        // characters actually given.
        got = std::clamp<LONG>(got, 0, static_cast<LONG>(chars.size()));
        line.chars.reserve(static_cast<size_t>(got));
        for (LONG c = 0; c < got; ++c) {
            const KESTRUM_TEXT_CHAR& ch = chars[static_cast<size_t>(c)];
            CharDoc doc;
            doc.rect[0] = ch.rcChar.left;
            doc.rect[1] = ch.rcChar.top;
            doc.rect[2] = ch.rcChar.right;
            doc.rect[3] = ch.rcChar.bottom;
            // Positions the component gives are checked against the text it gave.
            const size_t start = std::min(static_cast<size_t>(std::max<LONG>(ch.nTextStart, 0)), wide.size());
            const size_t end =
                start + std::min(static_cast<size_t>(std::max<LONG>(ch.nTextLength, 0)), wide.size() - start);
            doc.textStart = offsets[start];
            doc.textLength = offsets[end] - offsets[start];
            line.chars.push_back(doc);
        }
        out.push_back(std::move(line));
    }
    return out;
}

// The lines of the page's text blocks, read from the component when asked for. It
// holds the extension (and so the adaptor) and the blocks' addresses, which stay the
// component's as long as the page is loaded; once the page is closed the component
// knows the addresses no more and every block reads as having no lines.
class ComponentLines final : public LineSource {
public:
    // An older component lacks the extension and answers E_NOINTERFACE.
    explicit ComponentLines(IDataAdaptor& adaptor) { adaptor.QueryInterface(IID_ITextLines, lines_.Out()); }

    bool Offered() const { return lines_.Get() != nullptr; }

    // Keys are positions in blocks_, handed out in the order blocks are read. The pointers are
    // kept, not owned.
    uint32_t Add(ITextBlock* block) {
        blocks_.push_back(block);
        return static_cast<uint32_t>(blocks_.size() - 1);
    }

    // Only the last block read is kept. Asking again for the same key returns it without calling
    // the component, while another key drops it, so a returned reference holds only until a Read
    // of a different key. A key never handed out reads as no lines.
    const std::optional<std::vector<LineDoc>>& Read(uint32_t key) override {
        if (key != readKey_) {
            read_.reset();
            readKey_ = key;
            if (key < blocks_.size()) read_ = ReadLines(lines_.Get(), blocks_[key]);
        }
        return read_;
    }

private:
    // Add gives out this key only after UINT32_MAX blocks, so the first Read always asks the
    // component.
    static constexpr uint32_t kNothingRead = UINT32_MAX;

    OwnedUnknown<ITextLines> lines_;
    std::vector<ITextBlock*> blocks_;
    uint32_t readKey_ = kNothingRead;
    // Empty both before any read and when the component failed; Read does not tell these apart.
    std::optional<std::vector<LineDoc>> read_;
};

// What the host reads beside the plain values: the extensions of our own the component
// offers (null where it lacks one), and whether to read the HTML.
struct Reading {
    IBlockArticles* numbers = nullptr;
    // Null unless printed lines are wanted and offered; text blocks then get no linesKey.
    ComponentLines* lines = nullptr;
    bool html = true;
};

// Works for any item with a GetHtml method; nothing is read when the HTML is not wanted.
std::optional<std::string> HtmlOf(const Reading& ext, auto* item) {
    if (!ext.html) return std::nullopt;
    return StringOf([&](BSTR* out) { return item->GetHtml(out); });
}

// Recurses into the blocks GetTextBlocks lists with part 0, so composites become a tree; a failing
// list leaves parts empty.
TextBlockDoc ReadTextBlock(ITextBlock* block, const Reading& ext) {
    TextBlockDoc doc;
    doc.id = block->GetID();
    doc.article = ArticleOf(ext.numbers, &IBlockArticles::GetTextBlockArticle, block);
    // Registered before the parts are read, so keys follow a depth-first pre-order and a
    // composite's key is below its parts'.
    if (ext.lines) doc.linesKey = ext.lines->Add(block);
    doc.kind = block->GetKind();
    doc.level = block->GetLevel();
    doc.layout = block->GetLayout();
    doc.fontName = StringOf([&](BSTR* out) { return block->GetFontName(out); });
    doc.fontSize = block->GetFontSize();
    doc.textLength = block->GetTextLength();
    doc.text = StringOf([&](BSTR* out) { return block->GetText(out); });
    doc.html = HtmlOf(ext, block);
    IRegn* region = nullptr;
    HRESULT found = block->GetRegion(0, &region);
    doc.region = RegionOf(found, region);
    OwnedList parts;
    if (SUCCEEDED(block->GetTextBlocks(parts.Out(), 0))) {
        for (ITextBlock* part : parts.Items<ITextBlock>()) doc.parts.push_back(ReadTextBlock(part, ext));
    }
    return doc;
}

// The first text block of one part of an article (or a picture's caption).
std::optional<TextBlockDoc> ReadFirstTextBlock(IBlock* owner, ULONG part, const Reading& ext) {
    // Only the first listed block is read; further blocks of the same part are ignored, and a
    // failing or empty list gives none.
    OwnedList list;
    if (FAILED(owner->GetTextBlocks(list.Out(), part))) return std::nullopt;
    std::vector<ITextBlock*> items = list.Items<ITextBlock>();
    if (items.empty()) return std::nullopt;
    return ReadTextBlock(items.front(), ext);
}

PictureDoc ReadPicture(IPicBlock* picture, const Reading& ext) {
    PictureDoc doc;
    doc.article = ArticleOf(ext.numbers, &IBlockArticles::GetPicBlockArticle, picture);
    doc.name = StringOf([&](BSTR* out) { return picture->GetName(out); });
    doc.imagePath = StringOf([&](BSTR* out) { return picture->GetImagePath(out); });
    RECT rect;
    picture->GetRect(&rect);
    doc.rect[0] = rect.left;
    doc.rect[1] = rect.top;
    doc.rect[2] = rect.right;
    doc.rect[3] = rect.bottom;
    IRegn* region = nullptr;
    HRESULT found = picture->GetRegion(0, &region);
    doc.region = RegionOf(found, region);
    doc.imageWidth = picture->GetImageWidth();
    doc.imageHeight = picture->GetImageHeight();
    doc.imageBpp = picture->GetImageBpp();
    doc.html = HtmlOf(ext, picture);
    // The caption is at most one block, the first of part 0, stored as a one-element vector.
    if (auto caption = ReadFirstTextBlock(picture, 0, ext)) doc.caption.push_back(std::move(*caption));
    return doc;
}

// Each of the four parts is read as its first block and any may be absent; a failing picture list
// leaves pictures empty.
ArticleDoc ReadArticle(IArticle* article, const Reading& ext) {
    ArticleDoc doc;
    doc.id = article->GetID();
    doc.html = HtmlOf(ext, article);
    doc.leadTitle = ReadFirstTextBlock(article, KESTRUM_PART_LEAD_TITLE, ext);
    doc.mainTitle = ReadFirstTextBlock(article, KESTRUM_PART_MAIN_TITLE, ext);
    doc.subTitle = ReadFirstTextBlock(article, KESTRUM_PART_SUB_TITLE, ext);
    doc.body = ReadFirstTextBlock(article, KESTRUM_PART_BODY, ext);
    OwnedList pictures;
    if (SUCCEEDED(article->GetPicBlocks(pictures.Out()))) {
        for (IPicBlock* picture : pictures.Items<IPicBlock>()) doc.pictures.push_back(ReadPicture(picture, ext));
    }
    return doc;
}

PageInfoDoc ReadPageInfo(IPageInfo* page) {
    PageInfoDoc doc;
    doc.number = page->GetPageNo();
    LONG labelPage = 0;
    OwnedBstr label;
    page->GetPageLabel(&labelPage, label.Out());
    // GetPageLabel reports S_OK whether or not it wrote a label.
    if (!label.Empty()) doc.label = label.Utf8();
    doc.title = StringOf([&](BSTR* out) { return page->GetTitle(out); });
    doc.width = page->GetWidth();
    doc.height = page->GetHeight();
    doc.imageWidth = page->GetImageWidth();
    doc.imageHeight = page->GetImageHeight();
    doc.meanTextSize = page->GetMeanTextSize();
    return doc;
}

// The element type is what `read` returns for a null item, worked out without calling it. A failed
// list call leaves `into` untouched; otherwise items are appended in list order.
template <class Item, class Read>
void ReadList(HRESULT listed, const OwnedList& list, Read read, std::vector<decltype(read(nullptr))>& into) {
    if (FAILED(listed)) return;
    for (Item* item : list.template Items<Item>()) into.push_back(read(item));
}

}  // namespace

// The extension is the text after the last dot and counts only when that dot follows the last '/':
// "scans/Page.PS" gives "ps", "scan.s2" gives "s2", while "v1.2/page" and "a.tif" give empty.
std::string PageFormatOf(const std::string& file) {
    size_t dot = file.find_last_of('.');
    size_t slash = file.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = file.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == "ps" || ext == "s2" ? ext : std::string();
}

PageDoc ReadPageDoc(IDataAdaptor& adaptor, const PageOptions& options) {
    const std::string& file = options.file;
    PageDoc doc;
    doc.file = EscapedName(file);
    doc.format = PageFormatOf(file);
    void* page = nullptr;
    if (SUCCEEDED(adaptor.GetCurPageInfo(&page)) && page) doc.page = ReadPageInfo(static_cast<IPageInfo*>(page));
    // An older component lacks the extensions and answers E_NOINTERFACE.
    OwnedUnknown<IBlockArticles> numbers;
    adaptor.QueryInterface(IID_IBlockArticles, numbers.Out());
    std::shared_ptr<ComponentLines> source;
    // The line source exists only when printed lines are asked for and the component offers them;
    // otherwise Reading carries null and no block gets a key.
    if (options.printedLines) source = std::make_shared<ComponentLines>(adaptor);
    if (source && !source->Offered()) source.reset();
    // Raw pointers: numbers stays owned by the local above, which lives through all the reads
    // below.
    const Reading n{numbers.Get(), source.get(), options.html};
    OwnedList texts, pictures, articles;
    ReadList<ITextBlock>(
        adaptor.GetTextList(nullptr, 0, texts.Out()), texts,
        [&n](ITextBlock* block) { return ReadTextBlock(block, n); }, doc.textBlocks);
    ReadList<IPicBlock>(
        adaptor.GetPicList(nullptr, 0, pictures.Out()), pictures,
        [&n](IPicBlock* picture) { return ReadPicture(picture, n); }, doc.pictures);
    ReadList<IArticle>(
        adaptor.GetArticleList(0, articles.Out()), articles,
        [&n](IArticle* article) { return ReadArticle(article, n); }, doc.articles);
    // Moved in only after every block has its key; shared ownership keeps the extension alive for
    // later Read calls.
    doc.lineSource = std::move(source);
    return doc;
}
