// The IIIF Content Search 2.0 answer to a search: an annotation page whose items are
// the lines the hits fall on (their text painted on the line's box of the canvas), and
// one highlighting annotation per hit quoting its words in those lines.
#pragma once

#include "publish/Searcher.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace kestrum::publish {

inline constexpr size_t kQuoteContext = 20;  // characters of a line quoted before and after a hit

struct SearchPage {
    std::string id;                    // the request's own URL
    std::string next;                  // the next page's URL, "" on the last
    std::vector<std::string> ignored;  // parameters the service does not use
};

nlohmann::json SearchResponse(const SearchPage& page, const std::string& address, const std::vector<PassageHit>& hits);

}  // namespace kestrum::publish
