// Text as the search sees it: UTF-8 decoded to code points, and folded so that case
// and full-width forms do not matter. Folding maps one code point to one, so an offset
// in folded text is the same offset in the original.
#pragma once

#include <string>
#include <string_view>

namespace kestrum::publish {

// The code point starting at text[at] and the number of bytes it takes; a malformed
// or cut sequence is one byte read as U+FFFD.
char32_t NextCodePoint(std::string_view text, size_t at, size_t& length);

std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);
void AppendUtf8(std::string& out, char32_t c);

// Lower case for Latin, Greek and Cyrillic capitals, ASCII for full-width forms, a
// plain space for every space.
char32_t FoldCodePoint(char32_t c);
std::u32string Folded(std::string_view utf8);

bool IsSpace(char32_t c);
// Characters written without spaces between words: CJK ideographs, kana, Hangul and
// the full-width punctuation around them.
bool IsWide(char32_t c);

// Runs of spaces made one space, none at either end.
std::string CollapseSpaces(std::string_view utf8);

}  // namespace kestrum::publish
