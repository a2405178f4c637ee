/*
 * Builds an IIIF Content Search 2 response page from passage hits. Each line that an occurrence
 * touches becomes a painting annotation carrying the line's text and box on its canvas, listed
 * once per response. Each occurrence becomes one highlighting annotation that points at those
 * lines, with a text-quote selector per line. Highlights are numbered across the whole page.
 */
#include "publish/ContentSearch.h"

#include "publish/PackagePaths.h"
#include "publish/Presentation.h"
#include "publish/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

namespace kestrum::publish {

namespace {

using nlohmann::json;

std::string LineAnnotationId(const std::string& canvasId, const PassageLine& line) {
    // A line without its own id is named by its block and start: block "b2" with start 40 gives
    // "b2-40" before percent-encoding.
    std::string name = line.line.empty() ? line.block + "-" + std::to_string(line.start) : line.line;
    return canvasId + "/line/" + PercentEncode(name);
}

std::string Xywh(const Box& box) {
    return "#xywh=" + std::to_string(box.x) + "," + std::to_string(box.y) + "," + std::to_string(box.w) + "," +
           std::to_string(box.h);
}

// The part of an occurrence on one line, quoted with the line's words around it.
json Quote(const std::u32string& text, const PassageLine& line, const Occurrence& occurrence) {
    size_t lineEnd = line.start + line.length;
    // The occurrence is cut to this line, and the context is also kept within the line; the test
    // on from avoids wrapping below zero. For a line at 100 of length 50 and an occurrence from 90
    // to 110, the exact part is 100 to 110 and the prefix is empty.
    size_t from = std::max<size_t>(line.start, occurrence.start);
    size_t to = std::min<size_t>(lineEnd, occurrence.start + occurrence.length);
    size_t before = from - std::max<size_t>(line.start, from > kQuoteContext ? from - kQuoteContext : 0);
    size_t after = std::min(lineEnd, to + kQuoteContext) - to;
    return {{"type", "TextQuoteSelector"},
            {"prefix", EncodeUtf8(text.substr(from - before, before))},
            {"exact", EncodeUtf8(text.substr(from, to - from))},
            {"suffix", EncodeUtf8(text.substr(to, after))}};
}

}  // namespace

json SearchResponse(const SearchPage& page, const std::string& address, const std::vector<PassageHit>& hits) {
    json lines = json::array(), highlights = json::array();
    std::set<std::string> listed;
    size_t hitNumber = 0;
    for (const PassageHit& hit : hits) {
        const std::string canvas = CanvasId(address, hit.canvas);
        for (const Occurrence& occurrence : hit.occurrences) {
            // An occurrence tied to no line gets no highlight and uses no hit number.
            if (occurrence.lines.empty()) continue;
            const std::u32string& text = hit.text[static_cast<int>(occurrence.part)];
            json targets = json::array();
            for (size_t index : occurrence.lines) {
                const PassageLine& line = hit.lines[index];
                std::string id = LineAnnotationId(canvas, line);
                // The set spans all hits, so a line shared by several occurrences is painted once.
                if (listed.insert(id).second) {
                    lines.push_back(
                        {{"id", id},
                         {"type", "Annotation"},
                         {"motivation", "painting"},
                         {"body", {{"type", "TextualBody"}, {"value", LineText(text, line)}, {"format", "text/plain"}}},
                         {"target", canvas + Xywh(line.box)}});
                }
                targets.push_back(
                    {{"type", "SpecificResource"}, {"source", id}, {"selector", {Quote(text, line, occurrence)}}});
            }
            // Numbering starts at 1 for the page. One line gives a single target, and several
            // lines give an array.
            highlights.push_back({{"id", page.id + "#hit" + std::to_string(++hitNumber)},
                                  {"type", "Annotation"},
                                  {"motivation", "highlighting"},
                                  {"target", targets.size() == 1 ? targets[0] : targets}});
        }
    }
    json response = {{"@context", "http://iiif.io/api/search/2/context.json"},
                     {"id", page.id},
                     {"type", "AnnotationPage"},
                     {"items", lines}};
    if (!highlights.empty()) response["annotations"] = {{{"type", "AnnotationPage"}, {"items", highlights}}};
    if (!page.next.empty()) response["next"] = {{"id", page.next}, {"type", "AnnotationPage"}};
    if (!page.ignored.empty()) response["ignored"] = page.ignored;
    return response;
}

}  // namespace kestrum::publish
