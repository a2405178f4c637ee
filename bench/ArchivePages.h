// Realistic pages for timing `kestrum archive`: PostScript front pages of some 20 000
// characters with placed photos and an embedded chart, and S2 pages of as many
// characters with photos, alternating, filed as editions of a paper by date.
#pragma once

#include <string>

namespace kestrum::bench {

// `pages` pages under FOLDER/daily/DATE/, twenty to an edition, each edition's photos
// beside its pages. False when a file cannot be written.
bool WriteArchivePages(const std::string& folder, int pages);

}  // namespace kestrum::bench
