// The texts the PostScript reader looks for in the page lines, each declared once.
// Spacing is part of a marker: " scale" also finds a scale operator at the end of a
// line, " scale " only one with more operands after it; each is used where the page
// writes it so.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestrum {

// Lines shorter than this (line feed included) hold no operator the reader wants.
inline constexpr size_t kShortestLine = 3;

// Structure of the page.
inline constexpr std::string_view kArticleHeader = " of Article ";  // "%%Text 1 of Article N"
inline constexpr std::string_view kBeginDocument = "%%BeginDocument: ";
inline constexpr std::string_view kEndDocument = "%%EndDocument: ";
inline constexpr std::string_view kConcat = "] concat";

// Graphics state and paths.
inline constexpr std::string_view kSave = "gs ";
inline constexpr std::string_view kMoveTo = " m ";
inline constexpr std::string_view kLineTo = " l";
inline constexpr std::string_view kNewPath = "np ";         // at a path's start
inline constexpr std::string_view kNewPathInLine = " np ";  // between a clip's operands
inline constexpr std::string_view kStroke = "st";           // a line of its own ends a broken line
inline constexpr std::string_view kRectFill = " rectfill";
inline constexpr std::string_view kRectFillAnywhere = "rectfill";  // an article's box, however it is spaced
inline constexpr std::string_view kRectStroke = " rectstroke";
inline constexpr std::string_view kLineStroke = " l st";
inline constexpr std::string_view kRectClip = " rectclip ";
inline constexpr std::string_view kEoClip = "eoclip np";
inline constexpr std::string_view kTranslate = " tr ";
inline constexpr std::string_view kTranslateEnd = " tr";  // also at a line's end
inline constexpr std::string_view kScale = " scale";
inline constexpr std::string_view kScaleThenMore = " scale ";
inline constexpr std::string_view kRotate = "rotate";

// Colours.
inline constexpr std::string_view kSetColour = " sc ";  // CMYK fractions before it
inline constexpr std::string_view kGrey = " sg";        // a grey level before it
inline constexpr std::string_view kGreyThenMore = " sg ";
inline constexpr std::string_view kSeparation = "[ /Separation ";
inline constexpr std::string_view kSetColourSpace = " setcolorspace";
inline constexpr std::string_view kColourSpaceEnd = "} ] setcolorspace";
inline constexpr std::string_view kSetColourTint = " setcolor";

// Text: a font line's matrix follows this.
inline constexpr std::string_view kFindFont = " findfont [";

}  // namespace kestrum
