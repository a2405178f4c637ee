// Articles from the story numbers a page file gives its blocks (a PostScript page):
// one article per number, its titles in their roles and its other blocks as its body,
// then the pictures and their captions placed by the rules the S2 grouping uses.
#pragma once

namespace kestrum {

class CArticleArray;
class CPageInfo;
class CPicBlockArray;
class CTextBlockArray;

// Appends to `articles` the articles made from the numbered blocks of `texts`. Short text by a
// picture becomes its caption first, whatever story it was numbered in; a picture an
// article takes leaves `pictures` and carries the article's number from then on, its
// caption with it. Text numbered -1 and pictures no article takes stay in the lists.
// `wholeStories`: as an archive wants them, a photo's caption is the nearest block of
// caption type and a photo under or over a story's columns joins that story
// (layout/StorySteps.h); the articles stay one per number.
void BuildNumberedArticles(CArticleArray& articles, CTextBlockArray& texts, CPicBlockArray& pictures,
                           const CPageInfo& page, bool wholeStories);

}  // namespace kestrum
