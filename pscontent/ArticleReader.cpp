// The interpreter of an article's lines: fonts, scales, colours, shown strings,
// glyphs drawn by procedures and paragraph breaks become characters and text blocks.
#include "pscontent/ArticleState.h"
#include "pscontent/Colour.h"
#include "platform/Debug.h"
#include "platform/Mbcs.h"
#include "pscontent/FontTable.h"
#include "psscan/LineScanner.h"
#include "psscan/Markers.h"
#include "pscontent/PageBody.h"
#include "psscan/PageFile.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <iterator>

namespace kestrum {

namespace {

constexpr std::string_view kTitleBlock = "%Title Block";
constexpr size_t kScaleRestSkip = 7;  // the rest of a scale line starts after " scale" and a space
constexpr std::string_view kDefineBegin = "%%begin define no searches flag (";
constexpr std::string_view kDefineEnd = "%%end define no searches flag (";
constexpr std::string_view kShowMarkers[] = {" ] fxs", " ]fxs", " ] fys", ">s"};
constexpr std::string_view kVerticalShow = " ] fys";
constexpr std::string_view kParagraphBreak = "%Paragraph Break";
constexpr std::string_view kMoveToLong = " mo ";
constexpr std::string_view kDefinedShow = ") [0 ] fys";
constexpr std::string_view kVt[] = {"0 VT", "1 VT"};  // a glyph's colour on its moveto line
// From a define block's moveto, whatever its spelling: its glyph after " m (", its
// colour operands after " m ".
constexpr size_t kDefinedGlyphSkip = 4;
constexpr size_t kDefinedColourSkip = 3;

// Every marker an article line is tested for, show markers apart, holds one of these
// bytes (an end marker is a translation, "... concat"): a line without any of them,
// most lines of an article, can only be shown text.
constexpr std::string_view kNotOnlyShownBytes = "%co";
constexpr bool HoldsGateByte(std::string_view marker) {
    return marker.find_first_of(kNotOnlyShownBytes) != std::string_view::npos;
}
static_assert(HoldsGateByte(kTitleBlock) && HoldsGateByte(kArticleHeader) && HoldsGateByte(kConcat) &&
              HoldsGateByte(kRectFillAnywhere) && HoldsGateByte(kScale) && HoldsGateByte(kDefineBegin) &&
              HoldsGateByte(kFindFont) && HoldsGateByte(kParagraphBreak) && HoldsGateByte(kSeparation));

constexpr float kRotatedFontAngle = 90.0f;  // degrees: a font whose matrix turns it (a = 0)
constexpr int kMaxArticleNesting = 64;      // deeper headers are read as lines of the article

// Counts the nesting of ReadArticle calls for as long as one runs.
class NestingGuard {
public:
    explicit NestingGuard(int& depth) : depth_(depth) { ++depth_; }
    ~NestingGuard() { --depth_; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    int& depth_;
};

// Position of the moveto operator: " m ", else " mo ".
size_t FindMoveTo(std::string_view line, size_t& length) {
    size_t at = MbFind(line, kMoveTo);
    length = kMoveTo.size();
    if (at == std::string_view::npos) {
        at = MbFind(line, kMoveToLong);
        length = kMoveToLong.size();
    }
    return at;
}

std::string FormatEndMarker(int64_t tx, int64_t ty) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "[1 0 0 1 %lld %lld] concat", static_cast<long long>(tx),
                  static_cast<long long>(ty));
    return buf;
}

// The working list itself becomes the block's list, so no character is copied. The
// next list starts with room for `room` characters (untouched room costs no page); a
// list left much larger than what it holds is cut to size, keeping the page near the
// memory its characters need.
constexpr size_t kSlackDivisor = 4;  // tolerated unused room: a quarter of the list

void TakeChars(ArticleState& st, size_t room) {
    std::vector<St_WordInfo>& taken = st.block.m_arrChars;
    taken = std::move(st.chars);
    if (taken.capacity() - taken.size() > taken.size() / kSlackDivisor) taken.shrink_to_fit();
    st.chars = std::vector<St_WordInfo>();
    st.chars.reserve(room);
}

void SetOrigin(CBaseBlock& block, int32_t x, int32_t y) {
    block.m_rcBox.left = x;
    block.m_rcBox.top = y;
}

int32_t LargerSize(int32_t w, int32_t h) { return std::max(w, h); }

// The colour of the CMYK fractions in front of " sc " at `at`, split into `numbers`.
uint32_t ColourBefore(std::string_view line, size_t at, float* numbers) {
    SplitNumbers(TrimLeft(line.substr(0, at)), ' ', 4, numbers);
    return FractionsToColour(numbers);
}

// The advances before and after a character, which only a narrow character needs.
struct Neighbours {
    int32_t prev = 0, next = 0;
};

// Where a character reaches, in parts of its font size (width w, height h):
constexpr double kReachRight = 0.95;  // × w: the block's text extent reaches this far right of its origin
constexpr double kReachDown = 0.25;   // × h: ... and this far below its baseline (descenders)
constexpr double kRise = 0.8;         // × h: its box's top above the baseline
constexpr double kHalfWidth = 0.5;    // × w: a single-byte character's box, and a wide gap before one
constexpr double kNarrowNext = 0.4;   // × w: a gap after it narrower than this ...
constexpr double kNarrowWidth = 0.7;  // × w: ... else its box between neighbours

// What placing a character takes from its record and the scales, worked out once for
// all characters of a show line: its sizes and their products, which are the same
// doubles whether worked out once or for every character.
struct CharShape {
    CharShape(const St_WordInfo& w, float sx, float sy)
        : nWidth(w.Style().nWidth),
          nHeight(w.Style().nHeight),
          width(w.Style().nWidth),
          height(w.Style().nHeight),
          scaleX(sx),
          scaleY(sy),
          reachRight(width * kReachRight),
          reachDown(height * kReachDown),
          rise(height * kRise),
          half(width * kHalfWidth),
          narrow(width * kNarrowNext),
          wide(width * kNarrowWidth) {}
    int32_t nWidth, nHeight;
    double width, height;
    float scaleX, scaleY;
    double reachRight, reachDown, rise, half, narrow, wide;
};

// The origin, extent and box of a character of w's code drawn at (x, y) in `shape`:
// PlaceChar's rules, for the reader's record or a local one. `neighbours()` gives the
// advances around the character, when it has them.
template <class NeighbourAdvances>
[[gnu::always_inline]] inline void PlaceWord(St_WordInfo& w, const CharShape& shape, int32_t x, int32_t y,
                                             Point& extent, bool hasAdvances, NeighbourAdvances&& neighbours) {
    // Sums of whole numbers are exact in a double: they are added as integers here, and
    // a scale of 1 leaves a position as it is.
    const int32_t X = shape.scaleX == 1.0f ? x : trunc32(x * static_cast<double>(shape.scaleX));
    const int32_t Y = shape.scaleY == 1.0f ? y : trunc32(y * static_cast<double>(shape.scaleY));
    w.nX = X;
    w.nY = Y;
    // The larger of the extent and the character's reach, as std::max takes it.
    if (const double reach = shape.reachRight + X; extent.x < reach) extent.x = trunc32(reach);
    if (const double reach = shape.reachDown + Y; extent.y < reach) extent.y = trunc32(reach);
    const int32_t top = trunc32(Y - shape.rise);

    int32_t right;
    const uint16_t code = w.wCode;
    if (code > 0x100 || code == '%' || code == '?')
        right = Saturate32(int64_t{X} + shape.nWidth);
    else if (!hasAdvances)
        right = trunc32(X + shape.half);
    else if (const Neighbours around = neighbours(); shape.half < around.prev && shape.narrow > around.next)
        right = Saturate32(int64_t{X} + shape.nWidth);
    else
        right = trunc32(shape.wide + X);
    w.rcChar = MakeRect(X, top, right, Saturate32(int64_t{top} + shape.nHeight));
}

// The boxes of characters appended, as their four outer sides: a block's bound takes
// them at once (UnionRect of each in turn gives the same, an empty box adding nothing).
struct AddedBoxes {
    int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    bool any = false;

    void Add(const Rect& r) {
        if (IsRectEmpty(r)) return;
        left = std::min(left, r.left);
        top = std::min(top, r.top);
        right = std::max(right, r.right);
        bottom = std::max(bottom, r.bottom);
        any = true;
    }
    Rect AddedTo(const Rect& bound) const { return any ? UnionRect(bound, MakeRect(left, top, right, bottom)) : bound; }
};

[[gnu::always_inline]] inline void AppendWord(const St_WordInfo& w, std::vector<St_WordInfo>& chars, AddedBoxes& added,
                                              Rect& lastRect) {
    // The typesetting system draws some glyphs twice at one place (bold by overprint).
    if (!chars.empty() && w.rcChar == lastRect) {
        chars.back() = w;
    } else {
        chars.push_back(w);
        added.Add(w.rcChar);
    }
    lastRect = w.rcChar;
}

}  // namespace

bool PageBody::ReadArticle(int32_t article, int32_t originX, int32_t originY) {
    NestingGuard nesting(st_.m_nArticleDepth);
    ArticleState st(article, originX, originY);
    st.chars.reserve(ArticleState::RoomFor(st_.m_nBodyCharsHint));
    std::string line;
    std::string_view raw;
    while (file_.ReadLine(raw)) {
        line.assign(StripLineFeed(raw));
        if (raw.size() < kShortestLine) continue;
        if (ArticleLine(st, line, file_.Tell() - raw.size())) return true;
    }
    // The block being built is lost with an article that never ends.
    st_.m_strPrevLine = line;
    return true;
}

bool PageBody::ArticleLine(ArticleState& st, std::string& line, size_t offset) {
    auto took = [&](const char* step) {
        KESTRUM_TRACE(kDebugPs, "%zu:   article %d, %s: %.*s", offset, st.article, step, static_cast<int>(line.size()),
                      line.data());
    };
    if (!HoldsAnyByte(line, kNotOnlyShownBytes)) {
        if (ShowLineAt(st, line, nullptr)) took("shown text");
        return false;
    }
    const ByteSet bytes(line);
    auto find = [&](std::string_view marker) {
        return bytes.MayHold(marker) ? MbFind(line, marker) : std::string::npos;
    };
    auto holds = [&](std::string_view marker) { return find(marker) != std::string::npos; };
    ConcatTranslation concat;
    const bool isConcat = bytes.MayHold(kConcat) && ReadConcat(line, concat);
    size_t at;

    if (holds(kTitleBlock)) {
        took("title block");
        st.block.m_nKind = kBlockTitle;
    } else if ((at = find(kArticleHeader)) != std::string::npos && st_.m_nArticleDepth < kMaxArticleNesting) {
        took("nested article");
        ReadArticle(Atoi(Mid(line, at + kArticleHeader.size())), st.savedX, st.savedY);
    } else if (holds(st.endMarker)) {
        took("end");
        EndArticle(st, line);
        return true;
    } else if (isConcat && concat.mirrored) {
        took("end by a mirrored translation");
        SetOrigin(st.block, trunc32(st.originX - static_cast<double>(trunc32(concat.tx))),
                  trunc32(st.originY - static_cast<double>(trunc32(concat.ty))));
        EndArticle(st, line);
        return true;
    } else if (isConcat) {
        took("translation");
        SetOrigin(st.block, trunc32(st.originX + static_cast<double>(concat.tx)),
                  trunc32(st.originY + static_cast<double>(concat.ty)));
        if (st.article != -1) {
            st.savedX = st.block.m_rcBox.left;
            st.savedY = st.block.m_rcBox.top;
        }
        st.endMarker = FormatEndMarker(-int64_t{trunc32(concat.tx)}, -int64_t{trunc32(concat.ty)});
    } else if (holds(kRectFillAnywhere)) {
        took("box");
        ReadRuleOrBox(line, st.savedX, st.savedY);
    } else if ((at = find(kScale)) != std::string::npos && holds(kSave)) {
        took("scale");
        ScaleLine(st, line, at);
    } else if ((at = find(kDefineBegin)) != std::string::npos) {
        took("defined glyph");
        DefineBlock(st, line, at);
    } else if ((at = find(kFindFont)) != std::string::npos) {
        took("font");
        FontLine(st, line, at);
    } else if (ShowLineAt(st, line, &bytes)) {
        took("shown text");
    } else if (holds(kParagraphBreak)) {
        took("paragraph break");
        ParagraphBreak(st);
    } else if (holds(kSeparation)) {
        took("separation colour");
        ReadSeparationColour(line, st.colour);
    }
    return false;
}

void PageBody::EndArticle(ArticleState& st, std::string_view line) {
    if (IsTitleRun(st.chars.size(), st.maxSize)) st.block.m_nKind = kBlockTitle;
    // Articles of a page are alike: the next one starts with room for this one's body.
    st_.m_nBodyCharsHint = st.chars.size();
    TakeChars(st, 0);
    CloseBlock(st);
    st_.m_strPrevLine = line;
}

void PageBody::ScaleLine(ArticleState& st, std::string_view line, size_t at) {
    std::string operands = Left(line, at);
    MbReplaceAll(operands, kSave, "");
    SplitNumbers(operands, ' ', 2, st.numbers.data());
    st.scaleX = st.numbers[0];
    st.scaleY = st.numbers[1];

    std::string rest = Mid(line, at + kScaleRestSkip);
    size_t marker;
    if ((marker = MbFind(rest, kFindFont)) != std::string::npos) {
        FontLine(st, rest, marker);
    } else if ((marker = MbFind(rest, kDefineBegin)) != std::string::npos) {
        DefineBlock(st, rest, marker);
    } else if (MbContains(rest, kColourSpaceEnd)) {
        ReadSeparationColour(rest, st.colour);
    }
}

bool SetFontFromLine(St_WordInfo& word, size_t markerPos, std::string_view line, float scaleX, float scaleY) {
    std::string_view head = line.substr(0, std::min(markerPos, line.size()));
    size_t slash = MbFindLast(head, "/");
    std::string display = MapFontName(slash != std::string_view::npos ? head.substr(slash + 1) : head);
    const FontMatrix m = ReadFontMatrix(line, markerPos);
    word.EditStyle([&](CharStyle& s) {
        s.strFontName = display;
        s.strFontName2 = std::move(display);
        s.nWidth = trunc32(static_cast<double>(m.w) * scaleX);
        s.nHeight = trunc32(static_cast<double>(m.h) * scaleY);
        s.fAngle = m.rotated ? kRotatedFontAngle : 0.0f;
    });
    return true;
}

void PageBody::FontLine(ArticleState& st, std::string_view line, size_t markerPos) {
    SetFontFromLine(st_.m_curWord, markerPos, line, st.scaleX, st.scaleY);
    NoteFontSize(st);
    size_t at = MbFind(line, kSetColour);
    if (at != std::string_view::npos) st.colour = ColourBefore(line, at, st.numbers.data());
}

void PageBody::NoteFontSize(ArticleState& st) const {
    int32_t size = LargerSize(st_.m_curWord.Style().nWidth, st_.m_curWord.Style().nHeight);
    if (size >= st.maxSize) st.maxSize = size;
    if (st.minSize == 0 || st.minSize >= size) st.minSize = size;
}

bool PageBody::ShowLineAt(ArticleState& st, std::string_view line, const ByteSet* bytes) {
    auto mayHold = [bytes](std::string_view marker) { return !bytes || bytes->MayHold(marker); };
    for (std::string_view marker : kShowMarkers) {
        size_t at = mayHold(marker) ? MbFind(line, marker) : std::string_view::npos;
        if (at == std::string_view::npos) continue;
        const bool vertical = marker == kVerticalShow || (mayHold(kVerticalShow) && MbContains(line, kVerticalShow));
        ShowLine(st, line, at, vertical);
        return true;
    }
    return false;
}

void PageBody::ShowLine(ArticleState& st, std::string_view line, size_t markerPos, bool vertical) {
    st.vertical = vertical ? 1 : 0;
    size_t moveLength;
    size_t move = FindMoveTo(line, moveLength);
    if (move != std::string_view::npos) st.positionText = Left(line, move);
    size_t sc = MbFind(st.positionText, kSetColour);
    if (sc != std::string::npos) {
        size_t lineSc = MbFind(line, kSetColour);
        st.colour = ColourBefore(line, lineSc, st.numbers.data());
        st.positionText = Mid(st.positionText, sc + kSetColour.size());
    }
    auto position = Numbers<2>(st.positionText);
    st.curX = std::max(trunc32(position[0]), 0);
    st.curY = trunc32(position[1]);

    ExtractShowText(line, st.showText);
    const std::string& text = st.showText;
    std::string_view head = line.substr(0, std::min(markerPos, line.size()));
    size_t bracket = MbFindLast(head, "[");
    std::string_view advances = bracket != std::string_view::npos ? head.substr(bracket + 1) : head;
    if (advances.size() > 1) SplitNumbers(advances, ' ', ArticleState::kNumbers, st.numbers.data());

    // The character being placed is kept in a local record for the length of the line,
    // where the compiler can hold it; the reader's record then takes the last one.
    St_WordInfo w = st_.m_curWord;
    w.EditStyle([&](CharStyle& s) {
        s.crColor = st.colour;
        s.bVertical = st.vertical;
    });
    const CharShape shape(w, st.scaleX, st.scaleY);
    int32_t curX = st.curX, curY = st.curY;
    AddedBoxes added;
    const size_t n = text.size();
    std::string_view rest = text;
    size_t i = 0;
    for (size_t k = 0; k < n && !rest.empty(); ++k) {
        const bool dbl = TakeChar(rest, w.wCode) == 1;
        if (k > 0) {
            if (st.vertical)
                curY = trunc32(curY + static_cast<double>(st.Number(i)));
            else
                curX = trunc32(curX + static_cast<double>(st.Number(i)));
            ++i;
        }
        const size_t limit = dbl ? n / 2 : n;
        auto neighbours = [&st, i, limit] {
            return Neighbours{i == 0 ? trunc32(st.Number(0)) : 0, i + 1 < limit ? trunc32(st.Number(i + 1)) : 0};
        };
        if (dbl) ++k;
        PlaceWord(w, shape, curX, curY, st.extent, true, neighbours);
        AppendWord(w, st.chars, added, st.lastRect);
    }
    st.block.m_rcBound = added.AddedTo(st.block.m_rcBound);
    st.curX = curX;
    st.curY = curY;
    if (n > 0) st_.m_curWord = w;  // a line without characters leaves the record as it was
}

void PlaceChar(St_WordInfo& word, int32_t x, int32_t y, Point& extent, float scaleX, float scaleY, bool hasAdvances,
               int32_t prevAdvance, int32_t nextAdvance) {
    PlaceWord(word, CharShape(word, scaleX, scaleY), x, y, extent, hasAdvances, [=] {
        return Neighbours{prevAdvance, nextAdvance};
    });
}

void AppendChar(const St_WordInfo& word, std::vector<St_WordInfo>& chars, CBaseBlock& block, Rect& lastRect) {
    AddedBoxes added;
    AppendWord(word, chars, added, lastRect);
    block.m_rcBound = added.AddedTo(block.m_rcBound);
}

void PageBody::DefineBlock(ArticleState& st, std::string_view line, size_t markerPos) {
    std::string_view glyph = line.substr(std::min(line.size(), markerPos + kDefineBegin.size()));
    glyph = glyph.substr(0, 2);
    TakeChar(glyph, st_.m_curWord.wCode);
    st.glyphPlaced = 0;

    std::string text;
    std::string_view raw;
    while (file_.ReadLine(raw)) {
        if (raw.size() < kShortestLine) continue;
        text.assign(StripLineFeed(raw));
        size_t at, moveLength;
        if ((at = MbFind(text, kFindFont)) != std::string::npos) {
            SetFontFromLine(st_.m_curWord, at, text, st.scaleX, st.scaleY);
            NoteFontSize(st);
            file_.ReadLine(raw);  // the line after a font selection is the glyph's set-up
        } else if (!st.glyphPlaced && (at = FindMoveTo(text, moveLength)) != std::string::npos) {
            if (PlaceDefinedGlyph(st, text, at)) return;
        } else if (MbContains(text, kDefineEnd)) {
            st_.m_curWord.EditStyle([&](CharStyle& s) { s.crColor = st.colour; });
            PlaceChar(st_.m_curWord, st.curX, st.curY, st.extent, st.scaleX, st.scaleY);
            AppendChar(st_.m_curWord, st.chars, st.block, st.lastRect);
            st.colour = 0;
            return;
        }
    }
}

bool PageBody::PlaceDefinedGlyph(ArticleState& st, std::string_view text, size_t move) {
    std::string position = Left(text, move);
    size_t grey = MbFind(position, kGreyThenMore);
    if (grey != std::string::npos) position = Mid(position, grey + kGreyThenMore.size());
    MbReplaceAll(position, kSave, "");
    SplitNumbers(position, ' ', 2, st.numbers.data());
    st.curX = trunc32(st.numbers[0]);
    st.curY = trunc32(st.numbers[1]);

    size_t at;
    if (MbContains(text, kDefinedShow)) {
        std::string_view glyph = text.substr(std::min(text.size(), move + kDefinedGlyphSkip));
        TakeChar(glyph, st_.m_curWord.wCode);
    } else if (MbContains(text, kVt[0]) || MbContains(text, kVt[1])) {
        SplitNumbers(text.substr(std::min(text.size(), move + kDefinedColourSkip)), ' ', 4, st.numbers.data());
        st.colour = FractionsToColour(st.numbers.data());
    } else if ((at = MbFind(text, kSetColour)) != std::string_view::npos) {
        st.colour = ColourBefore(text, at, st.numbers.data());
    } else if ((at = MbFind(text, kVerticalShow)) != std::string_view::npos) {
        // Not a glyph after all: an ordinary vertical show line.
        ShowLine(st, text, at, true);
        return true;
    }
    st.glyphPlaced = 1;
    return false;
}

bool PageBody::IsTitleRun(size_t chars, int32_t maxSize) const {
    return chars < static_cast<size_t>(std::max(st_.m_nTitleMaxChars, 0)) && maxSize >= st_.m_nTitleMinSize;
}

void PageBody::ParagraphBreak(ArticleState& st) {
    st.chars.push_back(St_WordInfo::ParagraphMarker());
    st.colour = 0;
    const int32_t savedKind = st.block.m_nKind;
    if (st.block.m_nKind == kBlockBody) {
        const size_t here = file_.Tell();
        if (LookAheadForTitle(st.scaleX, st.scaleY, st.chars)) st.block.m_nKind = kBlockTitle;
        file_.Seek(here);
    }
    if (IsTitleRun(st.chars.size(), st.maxSize))
        st.block.m_nKind = kBlockTitle;
    else if (st.block.m_nKind != kBlockTitle)
        return;

    TakeChars(st, ArticleState::RoomFor(st_.m_nBodyCharsHint));
    if (st.block.m_rcBox.left == 0 && st.block.m_rcBox.top == 0) SearchOrigin(st);
    CloseBlock(st);
    st.block.m_rcBound = Rect{};
    st.block.m_nKind = savedKind;
}

void PageBody::CloseBlock(ArticleState& st) {
    CBaseBlock& block = st.block;
    block.m_rcBox.right = trunc32(static_cast<double>(block.m_rcBox.left) + st.extent.x);
    block.m_rcBox.bottom = trunc32(static_cast<double>(block.m_rcBox.top) + st.extent.y);
    OffsetRect(block.m_rcBound, block.m_rcBox.left, block.m_rcBox.top);
    block.m_nMinSize = st.minSize;
    block.m_nMaxSize = st.maxSize;
    out_.Text(block);
}

}  // namespace kestrum
