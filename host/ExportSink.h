// Where an export's text goes while it is made. Between regions the writer hands what
// it has made to the sink, which writes it and empties the string: a dense page's
// export, lines and characters included, is then never held whole. Without a sink the
// writer keeps everything in its string.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

using ExportSink = std::function<void(std::string& pending)>;

// Enough text that handing it over costs nothing beside making it.
constexpr size_t kSpillBytes = 1 << 20;

inline void Spill(std::string& out, const ExportSink& sink) {
    if (sink && out.size() >= kSpillBytes) sink(out);
}
