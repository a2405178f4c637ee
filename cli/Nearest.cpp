/*
 * Finds the closest command or option name for "did you mean" hints, using
 * optimal-string-alignment distance, for example "fromat" to "format" is one swap.
 */
#include "Nearest.h"

#include <algorithm>

size_t EditDistance(const std::string& a, const std::string& b) {
    // Rows of the optimal-string-alignment table: the one before last, the last, this one.
    std::vector<size_t> before(b.size() + 1), last(b.size() + 1), row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) last[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            // Deletion, insertion, and substitution or match.
            row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                row[j] = std::min(row[j], before[j - 2] + 1);
        }
        // Rotates the three rows without copying: last becomes this row, and the old row before it
        // is reused as scratch.
        std::swap(before, last);
        std::swap(last, row);
    }
    // When a is empty, last is still 0 to b.size(), so the distance is b.size().
    return last[b.size()];
}

std::optional<std::string> Nearest(const std::string& word, const std::vector<std::string>& candidates) {
    std::optional<std::string> best;
    size_t fewest = kMaxTypoEdits + 1;
    for (const std::string& candidate : candidates) {
        const size_t edits = EditDistance(word, candidate);
        // A strict less-than keeps the first of equally close candidates, and starting above
        // kMaxTypoEdits rejects anything farther away.
        if (edits < fewest) {
            fewest = edits;
            best = candidate;
        }
    }
    return best;
}
