/*
 * Runs the search command. It parses the query, opens a Searcher on the page file and collects at
 * most args.limit passage hits. It then prints them either as one compact JSON object or as
 * readable lines with the matches bracketed. Both printers build their snippet from the hit with
 * MakeSnippet. The exit code is 2 when the query or the search fails, 1 when nothing matched and 0
 * otherwise.
 */
#include "Commands.h"

#include "publish/Snippet.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace {

using kestrum::publish::PassageHit;

nlohmann::json HitJson(const PassageHit& hit) {
    using nlohmann::json;
    // An empty date or title is written as JSON null instead of an empty string, so a reader can
    // test for absence.
    auto orNull = [](const std::string& text) { return text.empty() ? json() : json(text); };
    kestrum::publish::Snippet snippet = kestrum::publish::MakeSnippet(hit);
    json marks = json::array();
    for (const auto& [start, length] : snippet.marks) marks.push_back({start, length});
    json lines = json::array();
    // A line can belong to several occurrences. This flag per line emits each line index once, in
    // the order the occurrences first reach it.
    std::vector<bool> listed(hit.lines.size());
    for (const kestrum::publish::Occurrence& occurrence : hit.occurrences) {
        for (size_t i : occurrence.lines) {
            if (listed[i]) continue;
            listed[i] = true;
            const kestrum::publish::PassageLine& line = hit.lines[i];
            lines.push_back({{"block", line.block},
                             {"line", line.line},
                             {"x", line.box.x},
                             {"y", line.box.y},
                             {"w", line.box.w},
                             {"h", line.box.h}});
        }
    }
    // A zero article value is written as null; any other value is written as the number itself.
    return {{"edition", hit.edition},
            {"editionLabel", hit.editionLabel},
            {"date", orNull(hit.date)},
            {"manifest", hit.manifest},
            {"page", hit.page},
            {"pageLabel", hit.pageLabel},
            {"article", hit.article ? json(hit.article) : json()},
            {"title", orNull(hit.title)},
            {"inTitle", hit.inTitle},
            {"snippet", snippet.text},
            {"marks", marks},
            {"lines", lines}};
}

void PrintHit(const PassageHit& hit) {
    // With no date the heading is the edition label alone; otherwise the date and the label are
    // separated by two spaces.
    std::string where = hit.date.empty() ? hit.editionLabel : hit.date + "  " + hit.editionLabel;
    std::string title = hit.title.empty() ? "" : "  " + hit.title;
    std::printf("%s  p. %s%s\n    %s\n", where.c_str(), hit.pageLabel.c_str(), title.c_str(),
                kestrum::publish::MarkedText(kestrum::publish::MakeSnippet(hit), "[", "]").c_str());
}

}  // namespace

int RunSearch(const CommandArgs& args) {
    kestrum::publish::Query query;
    std::string error;
    if (!kestrum::publish::ParseQuery(args.positional.front(), query, error)) {
        std::fprintf(stderr, "search: %s\n", error.c_str());
        return 2;
    }
    kestrum::publish::Searcher searcher;
    std::vector<PassageHit> hits;
    bool more = false;
    kestrum::publish::SearchScope scope;
    scope.limit = args.limit;
    if (!searcher.Open(args.page.file, error) || !searcher.Search(query, scope, hits, more, error)) {
        std::fprintf(stderr, "search: %s\n", error.c_str());
        return 2;
    }
    if (args.json) {
        nlohmann::json out = {{"query", args.positional.front()}, {"hits", nlohmann::json::array()}, {"more", more}};
        for (const PassageHit& hit : hits) out["hits"].push_back(HitJson(hit));
        // An indent of -1 gives a single line. The replace handler puts the replacement character
        // in place of invalid UTF-8 in the hit text instead of throwing.
        std::printf("%s\n", out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    } else {
        for (const PassageHit& hit : hits) PrintHit(hit);
        // more is set by Search when the scope's limit cut the hits short.
        if (more) std::printf("(more hits: raise --limit)\n");
    }
    return hits.empty() ? 1 : 0;
}
