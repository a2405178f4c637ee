/*
 * Draws the page furniture the editions share, and the parts stories are built from, by adding
 * pieces to a NewspaperPage. Most of these functions return the y just below what they placed, so
 * callers can stack the next part under it. Masthead and PageHeader return fixed ys (990 and 450)
 * whatever they set, and Footer sits at a fixed y. Widths are measured on the GBK form of the
 * text.
 */
#include "examples/Editions.h"

namespace examples {
namespace {

constexpr double kRight = kPageWidth - kMargin;
constexpr double kTitleGap = 35;    // layout units between the lines of a headline
constexpr double kCaptionGap = 40;  // between a photo and its caption
constexpr double kFooterTop = 9500;

// Left x that makes the text end exactly at the right margin: four full-width characters at glyph
// size 100 measure 400, so x is kRight - 400.
double RightAligned(int size, const std::string& utf8) { return kRight - TextWidth(Gbk(utf8), SizeOf(size)); }

}  // namespace

std::vector<Edition> JiangchengEditions() {
    // Each edition pairs its folder name with its pages, in the order listed.
    return {{"2026-12-10", EditionOf10December()}, {"2026-12-11", EditionOf11December()}};
}

double Masthead(NewspaperPage& page, const std::string& date, const std::string& number, const std::string& weather) {
    page.Line(kOutside, "JBHGXK", kNameplateSize, kMargin, 210, "江城日报", true);
    TextPiece latin{kOutside, "JBHGXH", kSmallSize, kMargin + 15, 775, {Gbk("JIANGCHENG DAILY")}};
    latin.track = 75;
    page.Add(latin);
    const std::string lines[] = {date, number, "国内统一连续出版物号  CN 99-0018", "江城日报社出版",
                                 "今日天气  " + weather};
    double y = 250;
    // The five lines stack down from 250, each starting 35 below the glyph bottom of the one
    // before, all flush with the right margin.
    for (const std::string& line : lines)
        y = page.Line(kOutside, "JBHGXH", kSmallSize, RightAligned(kSmallSize, line), y, line) + 35;
    // A heavy red rule and a thin black one close the masthead; the 990 returned lies 55 under the
    // thin rule.
    page.Add(RulePiece{kMargin, 900, kRight, 900, 20, true});
    page.Add(RulePiece{kMargin, 935, kRight, 935, 6});
    return 990;
}

double PageHeader(NewspaperPage& page, const std::string& pageNumber, const std::string& section,
                  const std::string& date, const std::string& editors) {
    page.Line(kOutside, "JBHGDH", kSubSize, kMargin, 170, pageNumber);
    page.Line(kOutside, "JBHGDH", kSubSize, kMargin + 650, 170, section);
    page.Line(kOutside, "JBHGXH", kSmallSize, RightAligned(kSmallSize, date), 160, date);
    page.Line(kOutside, "JBHGXH", kSmallSize, RightAligned(kSmallSize, editors), 270, editors);
    page.Add(RulePiece{kMargin, 395, kRight, 395, 14, true});
    return 450;
}

// The publisher's line, spaced out to span the page between the margins.
void Footer(NewspaperPage& page) {
    page.Add(RulePiece{kMargin, kFooterTop - 65, kRight, kFooterTop - 65, 6});
    const std::string text =
        Gbk("江城日报社出版  社址：江城市解放大道218号  邮编：430015  总编室：027-85550101  "
            "发行热线：027-85550188  零售价：1.50元  江城日报印务中心印刷");
    TextPiece footer{kOutside, "JBHGXH", kFooterSize, kMargin, kFooterTop, {text}};
    // Tracking shares the leftover width evenly among the characters: text measuring 6000 in a
    // 6200 span with 100 characters gets 2 more units after each.
    footer.track = (kRight - kMargin - TextWidth(text, SizeOf(kFooterSize))) / double(CharacterCount(text));
    page.Add(footer);
}

double Head(NewspaperPage& page, int story, double left, double width, double y, const Headline& head) {
    if (!head.lead.empty())
        y = page.CentredLine(story, "JBHGXBS", kLeadSize, left, width, y, head.lead, true) + kTitleGap;
    for (const std::string& line : head.main)
        y = page.CentredLine(story, "JBHGDBS", head.mainSize, left, width, y, line, true) + kTitleGap;
    if (!head.sub.empty()) y = page.CentredLine(story, "JBHGHT", kSubSize, left, width, y, head.sub, true) + kTitleGap;
    // Every line is followed by kTitleGap, so taking the last gap back returns the bottom of the
    // final line.
    return y - kTitleGap;
}

double Byline(NewspaperPage& page, int story, double x, double y, const std::vector<std::string>& lines) {
    TextPiece byline{story, "JBHGKT", kBodySize, x, y, {}};
    for (const std::string& line : lines) byline.lines.push_back(Gbk(line));
    page.Add(byline);
    return y + double(lines.size()) * 1.25 * SizeOf(kBodySize);
}

double CaptionedPhoto(NewspaperPage& page, int captionStory, double x, double y, double width, double height,
                      const std::string& name, const std::string& caption) {
    page.Add(PhotoPiece{x, y, width, height, name});
    // The caption wraps to the photo's width and starts kCaptionGap below the photo; its bottom is
    // what the function returns.
    return page.Wrapped(captionStory, "JBHGKT", kSmallSize, x, y + height + kCaptionGap, width, caption);
}

void StoryRule(NewspaperPage& page, double left, double width, double y) {
    page.Add(RulePiece{left, y, left + width, y, 8});
}

}  // namespace examples
