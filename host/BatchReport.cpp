#include "BatchReport.h"

#include "FileNames.h"
#include "Json.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

std::string ReportLine(const PageReport& page) {
    std::string line;
    JsonWriter json(line);
    json.BeginObject().Key("file").String(EscapedName(page.file)).Key("status").String(page.status);
    json.Key("blocks")
        .Integer(static_cast<int64_t>(page.blocks))
        .Key("pictures")
        .Integer(static_cast<int64_t>(page.pictures));
    json.Key("articles").Integer(static_cast<int64_t>(page.articles)).Key("ms").Integer(page.ms).Key("error");
    if (page.status == "ok")
        json.Null();
    else
        json.String(EscapedName(page.error));
    json.EndObject();
    return line + "\n";
}

std::set<std::string> PagesDoneIn(const std::string& reportPath) {
    std::map<std::string, bool> latestOk;
    std::ifstream report(reportPath, std::ios::binary);
    for (std::string line; std::getline(report, line);) {
        const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
        if (!entry.is_object()) continue;
        const auto file = entry.find("file"), status = entry.find("status");
        if (file == entry.end() || status == entry.end() || !file->is_string() || !status->is_string()) continue;
        latestOk[file->get<std::string>()] = status->get<std::string>() == "ok";
    }
    std::set<std::string> done;
    for (const auto& [page, ok] : latestOk)
        if (ok) done.insert(page);
    return done;
}

bool CutToWholeLines(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    // Back to just after the last line feed, or to the start.
    off_t end = st.st_size;
    for (char c; end > 0; --end) {
        if (pread(fd, &c, 1, end - 1) != 1) return false;
        if (c == '\n') break;
    }
    return end == st.st_size || ftruncate(fd, end) == 0;
}
