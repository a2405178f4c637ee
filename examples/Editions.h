// The example newspaper: two editions of the 江城日报 (Jiangcheng Daily), each a front
// page and an inside page, and the page furniture they share.
#pragma once

#include "examples/NewspaperPage.h"

#include <string>
#include <vector>

namespace examples {

struct EditionPage {
    std::string name;  // "A01", "A02": the page's file name and label
    NewspaperPage page;
};

struct Edition {
    std::string date;  // YYYY-MM-DD: the edition's folder
    std::vector<EditionPage> pages;
};

std::vector<Edition> JiangchengEditions();

// --- furniture and story parts shared by the editions ---

// Story numbers of what stands outside the stories: the masthead, the page header and
// the footer carry -1; captions carry numbers of their own from kCaptionStories on,
// as the typesetting system numbers every text frame it sets.
constexpr int kOutside = -1;
constexpr int kCaptionStories = 100;

struct Headline {
    std::string lead;               // lead title above the main title; empty for none
    std::vector<std::string> main;  // the main title's lines
    int mainSize = kHeadSize;
    std::string sub;  // subtitle under the main title; empty for none
};

// A headline of a main title alone, in one or more lines.
inline Headline MainTitle(std::vector<std::string> lines, int size = kHeadSize) {
    Headline head;
    head.main = std::move(lines);
    head.mainSize = size;
    return head;
}

// The nameplate, the edition's date and number and the weather across the top of a
// front page; returns the y below its rules.
double Masthead(NewspaperPage& page, const std::string& date, const std::string& number, const std::string& weather);
// The header line of an inside page: page number, section and date, editors; returns
// the y below its rule.
double PageHeader(NewspaperPage& page, const std::string& pageNumber, const std::string& section,
                  const std::string& date, const std::string& editors);
// The publisher's line across the foot of a page, under a rule.
void Footer(NewspaperPage& page);

// A story's title lines centred over [left, left + width] from y; returns the y below.
double Head(NewspaperPage& page, int story, double left, double width, double y, const Headline& head);
// A byline at the head of a column, a line for each name; returns the y below it.
double Byline(NewspaperPage& page, int story, double x, double y, const std::vector<std::string>& lines);
// A photo with its caption under it; returns the y below the caption.
double CaptionedPhoto(NewspaperPage& page, int captionStory, double x, double y, double width, double height,
                      const std::string& name, const std::string& caption);
// A rule between stories, across [left, left + width] at y.
void StoryRule(NewspaperPage& page, double left, double width, double y);

// The editions' pages.
std::vector<EditionPage> EditionOf10December();
std::vector<EditionPage> EditionOf11December();

}  // namespace examples
