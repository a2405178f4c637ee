// The current path (outlines for the next filled box or picture), and rules and boxes
// recorded as blocks for the page preview.
#include "pscontent/Colour.h"
#include "platform/Mbcs.h"
#include "psscan/LineScanner.h"
#include "psscan/Markers.h"
#include "pscontent/PageBody.h"
#include "psscan/PageFile.h"

namespace kestrum {

namespace {

constexpr std::string_view kLineWidth = " slw ";
constexpr std::string_view kCurveTo = " curveto";
constexpr std::string_view kLineJoin = " 0 slj ";
constexpr std::string_view kLineCap = "0 slc";

constexpr int64_t kRuleLookBack = 100;         // bytes searched for a rule's line-cap line
constexpr int64_t kColourSpaceLookBack = 120;  // the same, from a colour space inside a broken line
constexpr int64_t kBrokenLineLookBack = 140;   // bytes before a lone "st" holding its line
constexpr uint16_t kPathCode = 0x5C;
constexpr uint32_t kPathColour = 200;

// Takes the first two numbers of the text, truncated, as x and y.
Point PointOf(std::string_view text) {
    auto v = Numbers<2>(text);
    return MakePoint(trunc32(v[0]), trunc32(v[1]));
}

// Reads six numbers as three points (two control points, then the end point) and appends them in
// that order.
void AppendCurve(std::vector<Point>& points, std::string_view text) {
    auto v = Numbers<6>(text);
    for (size_t i = 0; i < 6; i += 2) points.push_back(MakePoint(trunc32(v[i]), trunc32(v[i + 1])));
}

// x, y, width, height to a rectangle.
Rect RectOf(std::string_view text) {
    auto v = Numbers<4>(text);
    const int32_t left = trunc32(v[0]), top = trunc32(v[1]);
    return MakeRect(left, top, trunc32(left + static_cast<double>(v[2])), trunc32(top + static_cast<double>(v[3])));
}

uint16_t LineWidth(std::string_view text) { return static_cast<uint16_t>(Atoi(text)); }

}  // namespace

// Rebuilds the current path from scratch. The trigger line can hold the start point and a first
// segment, and the following lines add curve or line points. A line holding "cp" or "clip" ends
// the path and keeps the outline; a stroke or "%%" line ends it and empties the outline. Always
// returns true.
bool PageBody::ReadPath(std::string_view line) {
    st_.m_curBlock.m_nKind = kBlockPath;
    std::vector<Point>& points = st_.m_curBlock.m_arrPoints;
    points.clear();
    bool curves = false;

    // The newpath marker and everything up to the save marker are dropped, so the first numbers
    // left are the start point's coordinates.
    std::string t(line);
    MbReplaceAll(t, kNewPath, "");
    if (MbContains(t, kSave)) t = After(t, kSave);
    size_t move = MbFind(t, kMoveTo);
    if (move != std::string::npos) {
        std::string_view rest = std::string_view(t).substr(move + kMoveTo.size());
        points.push_back(PointOf(std::string_view(t).substr(0, move)));
        if (MbContains(rest, kCurveTo)) {
            AppendCurve(points, rest);
            curves = true;
        } else {
            // Without a curve, the numbers after the move marker are taken as a straight segment's
            // end point.
            points.push_back(PointOf(rest));
        }
    }

    std::string_view raw;
    while (file_.ReadLine(raw)) {
        if (raw.size() < kShortestLine) continue;
        std::string_view text = StripLineFeed(raw);
        size_t at;
        // Close and clip are tested before stroke, so a line holding both keeps the outline.
        if (MbContains(text, "cp") || MbContains(text, "clip")) break;
        if (MbContains(text, kStroke) || MbContains(text, "%%")) {
            points.clear();
            break;
        }
        if ((at = MbFind(text, kCurveTo)) != std::string_view::npos)
            AppendCurve(points, text.substr(0, at));
        else if ((at = MbFind(text, kLineTo)) != std::string_view::npos)
            points.push_back(PointOf(text.substr(0, at)));
    }
    // Curves need a start point and whole groups of three; an outline that mixes in
    // straight segments is kept as a polygon, so no consumer reads past its end.
    st_.m_curBlock.m_nShape = curves && points.size() % 3 == 1 ? kShapeBezier : kShapePolygon;

    st_.m_curWord.wCode = kPathCode;
    st_.m_curWord.EditStyle([&](CharStyle& s) { s.crColor = kPathColour; });
    st_.m_curBlock.m_arrChars.push_back(st_.m_curWord);
    // Only the font name is restored here; the path colour stays on the character being filled
    // until a later handler sets it.
    st_.m_curWord.EditStyle([&](CharStyle& s) { s.strFontName = kDefaultWordFont; });
    return true;
}

// The rectangle numbers after the operator are left in `rest`. Without either operator, `rest` is
// the whole text and the colour comes from the last line and the bytes before it.
uint32_t PageBody::OperatorColour(std::string_view text, std::string& rest) {
    size_t at;
    if ((at = MbFind(text, kSetColour)) != std::string_view::npos) {
        rest = Mid(text, at + kSetColour.size());
        return FractionsToColour(Numbers<4>(text.substr(0, at)).data());
    }
    if ((at = MbFind(text, kGrey)) != std::string_view::npos) {
        // The grey operator is followed by a space: split as it stands, the rectangle
        // would start with an empty number and every side would move one place.
        std::string_view after = text.substr(std::min(text.size(), at + kGrey.size()));
        rest = after.substr(std::min(after.size(), after.find_first_not_of(' ')));
        return GreyToColour(Numbers<1>(text.substr(0, at))[0]);
    }
    rest = text;
    return ReadPrevLineColour();
}

// The last line's colour operator is read without keeping any rest; without one, the search moves
// to a line-cap line before the rule.
uint32_t PageBody::RuleColour(int64_t lookBack) {
    size_t at;
    if ((at = MbFind(st_.m_strPrevLine, kSetColour)) != std::string::npos)
        return FractionsToColour(Numbers<4>(std::string_view(st_.m_strPrevLine).substr(0, at)).data());
    if ((at = MbFind(st_.m_strPrevLine, kGrey)) != std::string::npos)
        return GreyToColour(Numbers<1>(std::string_view(st_.m_strPrevLine).substr(0, at))[0]);
    return LineCapColour(lookBack);
}

uint32_t PageBody::LineCapColour(int64_t lookBack) {
    uint32_t colour = kDefaultRuleColour;
    const size_t here = file_.Tell();
    if (file_.SeekRelative(-lookBack)) {
        std::string_view raw;
        // Each line of more than two characters before the line-cap line becomes the last line, so
        // ReadPrevLineColour reads the line just before the line cap. This holds even when no line
        // cap is found. Lines must end strictly before the starting position.
        while (file_.ReadLine(raw) && file_.Tell() < here) {
            std::string_view text = StripLineFeed(raw);
            if (text.size() <= 2) continue;
            if (MbContains(text, kLineCap)) {
                colour = ReadPrevLineColour();
                break;
            }
            st_.m_strPrevLine = raw;
        }
    }
    file_.Seek(here);
    return colour;
}

// The form is chosen by the first operator found: filled rectangle, stroked rectangle, stroked
// line, or a lone stroke line. The colour and width go into the character being filled, which is
// appended to the block before the block is handed over.
bool PageBody::ReadRuleOrBox(std::string_view line, int32_t offsetX, int32_t offsetY) {
    CBaseBlock block;
    block.m_nKind = kBlockRuleOrBox;
    size_t at;
    std::string rest;

    if ((at = MbFind(line, kRectFill)) != std::string_view::npos) {
        st_.m_curWord.EditStyle([&](CharStyle& s) { s.crColor = OperatorColour(line.substr(0, at), rest); });
        block.m_rcBox = RectOf(rest);
        OffsetRect(block.m_rcBox, offsetX, offsetY);
        // Fewer than three points cannot outline an area, so the box stays a plain rectangle. The
        // current path is cleared either way, so it cannot outline a later fill.
        if (st_.m_curBlock.m_arrPoints.size() < 3) {
            block.m_nShape = kShapeRect;
        } else {
            block.m_arrPoints = st_.m_curBlock.m_arrPoints;
            block.m_nShape = kShapePolygon;
        }
        st_.m_curBlock.m_arrPoints.clear();
    } else if ((at = MbFind(line, kRectStroke)) != std::string_view::npos) {
        std::string t = Left(line, at);
        if ((at = MbFind(t, kLineWidth)) != std::string::npos) {
            const Rect r = RectOf(Mid(t, at + kLineWidth.size()));
            block.m_rcBox = r;
            // The five points trace the rectangle and return to its first corner, closing the
            // outline.
            block.m_arrPoints = {MakePoint(r.left, r.top), MakePoint(r.right, r.top), MakePoint(r.right, r.bottom),
                                 MakePoint(r.left, r.bottom), MakePoint(r.left, r.top)};
            t = Left(t, at);
        }
        if ((at = MbFind(t, kNewPath)) != std::string::npos) {
            // The number after the newpath marker is the line width, carried in the character's
            // code.
            st_.m_curWord.wCode = LineWidth(Mid(t, at + kNewPath.size()));
            t = Left(t, at);
        }
        st_.m_curWord.EditStyle([&](CharStyle& s) {
            s.crColor = OperatorColour(t, rest);
            s.strFontName = kRuleFont;
        });
        block.m_arrChars.push_back(st_.m_curWord);
    } else if ((at = MbFind(line, kLineStroke)) != std::string_view::npos) {
        std::string t = Left(line, at);
        // The numbers after the move marker give the first point; those before it, once any line
        // width is cut off, give the second.
        block.m_arrPoints.push_back(PointOf(After(t, kMoveTo)));
        std::string s = Before(t, kMoveTo);
        uint16_t width = 0;
        if ((at = MbFind(s, kLineWidth)) != std::string::npos) {
            width = LineWidth(Left(s, at));
            s = Mid(s, at + kLineWidth.size());
        }
        block.m_arrPoints.push_back(PointOf(s));
        st_.m_curWord.EditStyle([&](CharStyle& style) {
            style.crColor = RuleColour(kRuleLookBack);
            style.strFontName = kRuleFont;
        });
        st_.m_curWord.wCode = width;
    } else if (line == kStroke) {
        ReadBrokenLine(block);
    }

    block.m_arrChars.push_back(st_.m_curWord);
    out_.RuleOrBox(std::move(block));
    st_.m_curWord.EditStyle([&](CharStyle& s) { s.strFontName = kDefaultWordFont; });
    return true;
}

void PageBody::ReadBrokenLine(CBaseBlock& block) {
    const size_t end = file_.Tell();
    // A line nearer the start than the look-back is searched from the start of the file_.
    file_.Seek(end > static_cast<size_t>(kBrokenLineLookBack) ? end - kBrokenLineLookBack : 0);
    bool started = false;
    uint16_t width = 0;
    Point first{};
    uint32_t colour = kDefaultRuleColour;

    std::string_view raw;
    while (file_.ReadLine(raw)) {
        if (raw.size() < kShortestLine) continue;
        std::string_view text = StripLineFeed(raw);
        // A stroke line earlier in the window ends an earlier path; only one at or past the
        // starting position stops the reading.
        if (text == kStroke && file_.Tell() >= end) break;
        size_t at;
        if ((at = MbFind(text, kLineJoin)) != std::string_view::npos) {
            // The text before the line-join marker holds any colour operator. The text after it
            // holds the width, the start point and a move point.
            std::string_view k = text.substr(0, at);
            std::string s = Mid(text, at + kLineJoin.size());
            const Point q = PointOf(After(s, kMoveTo));
            s = Before(s, kMoveTo);
            size_t slw = MbFind(s, kLineWidth);
            if (slw != std::string::npos) {
                width = LineWidth(Left(s, slw));
                s = Mid(s, slw + kLineWidth.size());
            }
            first = PointOf(s);
            block.m_arrPoints.push_back(first);
            // A move point with -1 in either coordinate is not added.
            if (q.x != -1 && q.y != -1) block.m_arrPoints.push_back(q);
            started = true;
            size_t sc = MbFind(k, kSetColour);
            colour = sc != std::string_view::npos ? FractionsToColour(Numbers<4>(k.substr(0, sc)).data())
                                                  : RuleColour(kRuleLookBack);
        } else if (started && (at = MbFind(text, kLineTo)) != std::string_view::npos) {
            block.m_arrPoints.push_back(PointOf(text.substr(0, at)));
        } else if (!started && MbContains(text, kColourSpaceEnd)) {
            colour = LineCapColour(kColourSpaceLookBack);
        } else if (started && MbContains(text, "cp")) {
            block.m_arrPoints.push_back(first);
        } else {
            // Every other line becomes the last line, so a later join with no colour of its own
            // reads the line just before it.
            st_.m_strPrevLine = raw;
        }
    }
    // The file is left just past the stroke line that ended the reading, or at the end of the
    // file.
    st_.m_curWord.EditStyle([&](CharStyle& s) {
        s.crColor = colour;
        s.strFontName = kRuleFont;
    });
    st_.m_curWord.wCode = width;
}

}  // namespace kestrum
