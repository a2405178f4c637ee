// Packages of generated newspaper pages for the publishing benchmarks: Chinese text of
// words drawn with Zipf frequencies from a vocabulary, in articles of a headline and
// body lines, twenty pages an edition, written as the archive lays a package out (no
// page images: the index does not read them), and indexed.
#pragma once

#include <string>
#include <vector>

namespace kestrum::bench {

struct GeneratedArchive {
    std::string root;
    size_t pages = 0;
    size_t characters = 0;  // of text, in all
    // Two- and six-character strings taken from the text at random places.
    std::vector<std::string> twoCharacterQueries;
    std::vector<std::string> sixCharacterQueries;
};

// The package of `pages` pages of about `charactersPerPage` characters each, under the
// temporary folder; written and indexed by the first run that asks for it, kept for the
// next ones.
const GeneratedArchive& GeneratedPackage(size_t pages, size_t charactersPerPage);

}  // namespace kestrum::bench
