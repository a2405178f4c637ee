/*
 * Cuts a hit's text down to a window around its first occurrence and records where each occurrence
 * falls inside it, so MarkedText can wrap those spans later. Offsets are in code points
 * throughout, and marks are moved along by one when a leading ellipsis is added.
 */
#include "publish/Snippet.h"

#include "publish/Text.h"

#include <algorithm>

namespace kestrum::publish {

namespace {

constexpr std::u32string_view kEllipsis = U"…";

}  // namespace

Snippet MakeSnippet(const PassageHit& hit) {
    Snippet snippet;
    if (hit.occurrences.empty()) return snippet;
    const Occurrence& first = hit.occurrences.front();
    const std::u32string& text = hit.text[static_cast<int>(first.part)];
    // Example: a first occurrence at 30, 5 long, in 200 characters gives from 6 and to min(200,
    // max(78, 35)) = 78, so characters 6 to 77 are shown with an ellipsis on each side and the
    // mark lands at 30 - 6 + 1 = 25.
    size_t from = first.start > kSnippetBefore ? first.start - kSnippetBefore : 0;
    size_t to = std::min(text.size(), std::max<size_t>(first.start + kSnippetAfter, first.start + first.length));
    std::u32string shown = from > 0 ? std::u32string(kEllipsis) : std::u32string();
    const size_t shift = shown.size();
    shown += text.substr(from, to - from);
    if (to < text.size()) shown += kEllipsis;
    for (const Occurrence& occurrence : hit.occurrences) {
        // Only occurrences in the same part as the first can fall inside the window.
        if (occurrence.part != first.part) continue;
        size_t start = std::max<size_t>(occurrence.start, from);
        size_t end = std::min<size_t>(occurrence.start + occurrence.length, to);
        if (start >= end) continue;
        // A mark that starts before the last one ends is folded into it.
        if (!snippet.marks.empty() && start - from + shift < snippet.marks.back().first + snippet.marks.back().second) {
            // Overlapping occurrences of two terms are one mark.
            auto& last = snippet.marks.back();
            last.second = std::max(last.second, end - from + shift - last.first);
            continue;
        }
        snippet.marks.emplace_back(start - from + shift, end - start);
    }
    snippet.text = EncodeUtf8(shown);
    return snippet;
}

std::string MarkedText(const Snippet& snippet, std::string_view open, std::string_view close) {
    std::u32string text = DecodeUtf8(snippet.text);
    std::string out;
    size_t at = 0;
    for (const auto& [start, length] : snippet.marks) {
        out += EncodeUtf8(text.substr(at, start - at));
        out += open;
        out += EncodeUtf8(text.substr(start, length));
        out += close;
        at = start + length;
    }
    return out + EncodeUtf8(text.substr(std::min(at, text.size())));
}

}  // namespace kestrum::publish
