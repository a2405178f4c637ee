/*
 * Writes one JSON line per page for report.jsonl and reads such a report back for --resume.
 * Reading uses a small scanner that finds a string field by its key and undoes JSON escapes. It
 * does not parse the line as a whole document.
 */
#include "BatchReport.h"

#include "archive/ArchiveReport.h"

#include <charconv>
#include <fstream>
#include <map>

namespace {

// Encodes a code point of up to three UTF-8 bytes, for example 0xE9 as 0xC3 0xA9.
void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The string value of `key` in one report line; false when the line has none (a line
// cut short by an interrupted run, or one written by something else).
bool StringValue(const std::string& line, const std::string& key, std::string& value) {
    // Finds the first place where the key is followed by a string value, in the form "key":".
    size_t at = line.find("\"" + key + "\":\"");
    if (at == std::string::npos) return false;
    value.clear();
    // The value begins just after the opening quote, which comes key.size() + 4 characters past
    // the key's own opening quote.
    for (size_t i = at + key.size() + 4; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') return true;
        if (c != '\\') {
            value += c;
            continue;
        }
        // A backslash as the line's last character leaves the escape unfinished.
        if (++i >= line.size()) return false;
        switch (line[i]) {
        case 'n':
            value += '\n';
            break;
        case 'r':
            value += '\r';
            break;
        case 't':
            value += '\t';
            break;
        case 'b':
            value += '\b';
            break;
        case 'f':
            value += '\f';
            break;
        case 'u': {
            unsigned code = 0;
            const char* digits = line.data() + i + 1;
            // The four hex digits sit at i+1 to i+4, and at least one more character must follow
            // them for the closing quote.
            if (i + 4 >= line.size() || std::from_chars(digits, digits + 4, code, 16).ptr != digits + 4) return false;
            AppendUtf8(value, code);
            i += 4;
            break;
        }
        default:
            value += line[i];
        }
    }
    // No closing quote was found, so the value was cut short.
    return false;
}

}  // namespace

// Converts a page report into the shared line form, leaving its first two fields empty and
// widening the counts to int64_t.
std::string ReportLine(const PageReport& page) {
    return ReportLine(PageReportLine{{},
                                     {},
                                     page.file,
                                     page.status,
                                     static_cast<int64_t>(page.blocks),
                                     static_cast<int64_t>(page.pictures),
                                     static_cast<int64_t>(page.articles),
                                     page.ms,
                                     page.error});
}

std::set<std::string> PagesDoneIn(const std::string& reportPath) {
    std::map<std::string, bool> latestOk;
    std::ifstream report(reportPath);
    std::string line, file, status;
    // Only lines ending in '}' are read, so a last line cut short by an interrupted run is
    // ignored.
    while (std::getline(report, line))
        if (!line.empty() && line.back() == '}' && StringValue(line, "file", file) &&
            StringValue(line, "status", status))
            latestOk[file] = status == "ok";
    std::set<std::string> done;
    for (const auto& [page, ok] : latestOk)
        if (ok) done.insert(page);
    return done;
}
