// The steps that make whole stories of a page's articles, as an archive wants them:
// each handles one way a newspaper page is laid out that the grouping's own steps leave
// in pieces. They only move blocks between articles; they never merge two articles that
// both have a main title, and leave the page's head and foot to themselves.
#pragma once

namespace kestrum {

class CArticleArray;
class CPageInfo;
class CPicBlockArray;
class CTextBlockArray;

// A masthead (the nameplate with the date and edition lines beside it) or an inside
// page's running head: the row at the top of the page, above its first full-width gap,
// leaves the loose lists before the grouping and becomes articles of its own, so that
// no headline below it is taken for the nameplate's subtitle. `header` holds the blocks
// the header band has taken already; they count in the row but stay where they are.
void ExtractPageHead(CTextBlockArray& texts, CPicBlockArray& pictures, const CArticleArray& header,
                     const CPageInfo& page, CArticleArray& head);

// Imprint and editors' lines set in small type at the very foot of the page are
// furniture, never a story's last lines.
void ExtractFootLines(CTextBlockArray& texts, const CPageInfo& page, CArticleArray& foot);

// A photo's caption is the block of caption type nearest to it: a paragraph the
// grouping took for the caption goes back to the text when a smaller block stands closer.
void PreferNearestCaptions(CPicBlockArray& pictures, CTextBlockArray& texts, const CPageInfo& page);

// Articles without a title continue a story: a column under its title, byline, photo or
// caption, a column level with the one before it (or with a title narrower than the
// story), a photo and its caption above, inside or below the columns, a vertical
// story's lower tier. Each joins the story it continues; what continues nothing stays.
void FollowColumns(CArticleArray& articles, const CPageInfo& page);

// Pictures no article took, on a page whose articles come from the page file's story
// numbers: a photo under the columns it closes or over the ones it heads joins their
// story as a title-less article would, its caption with it. The articles themselves
// stay as numbered; the pictures that continue nothing stay in `pictures`.
void FollowPictureColumns(CArticleArray& articles, CPicBlockArray& pictures, const CPageInfo& page);

}  // namespace kestrum
