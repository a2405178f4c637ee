/*
 * Writes and reads the run report: ReportLine makes one JSON line per page, LatestReportLines
 * reads a report back keeping each file's last line, PagesDoneIn keeps those marked ok, and
 * OpenReport gives the descriptor to append to. The descriptor holds an exclusive lock, which is
 * dropped when it is closed.
 */
#include "BatchReport.h"

#include "FileNames.h"
#include "Json.h"
#include "JsonFields.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Cuts the report open as `fd` back to its last whole line.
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

}  // namespace

std::string ReportLine(const PageReport& page) {
    std::string line;
    JsonWriter json(line);
    json.BeginObject();
    // Edition and page are written only for an archive's page, ahead of the file.
    if (!page.edition.empty())
        json.Key("edition").String(EscapedName(page.edition)).Key("page").String(EscapedName(page.page));
    json.Key("file").String(EscapedName(page.file)).Key("status").String(page.status);
    json.Key("blocks").Integer(page.blocks).Key("pictures").Integer(page.pictures);
    json.Key("articles").Integer(page.articles).Key("ms").Integer(page.ms).Key("error");
    // An ok page gets a null error; any other status gets a string, even when the error is empty.
    if (page.status == "ok")
        json.Null();
    else
        json.String(EscapedName(page.error));
    json.EndObject();
    return line + "\n";
}

std::map<std::string, PageReport> LatestReportLines(const std::string& reportPath) {
    std::map<std::string, PageReport> latest;
    std::ifstream report(reportPath, std::ios::binary);
    for (std::string line; std::getline(report, line);) {
        // Parsing without exceptions gives a discarded value for a broken line, which is not an
        // object and is skipped.
        const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
        if (!entry.is_object()) continue;
        PageReport page{StringField(entry, "file"),      StringField(entry, "status"),    IntegerField(entry, "blocks"),
                        IntegerField(entry, "pictures"), IntegerField(entry, "articles"), IntegerField(entry, "ms"),
                        StringField(entry, "error"),     StringField(entry, "edition"),   StringField(entry, "page")};
        if (page.file.empty() || page.status.empty()) continue;
        // A later line for the same file replaces the earlier one, so a rerun page counts by its
        // last result.
        latest[page.file] = std::move(page);
    }
    return latest;
}

std::set<std::string> PagesDoneIn(const std::string& reportPath) {
    std::set<std::string> done;
    for (const auto& [file, page] : LatestReportLines(reportPath))
        if (page.status == "ok") done.insert(file);
    return done;
}

int OpenReport(const std::string& reportPath, bool resume, std::string& error) {
    std::error_code unmade;  // shows as the report that cannot be written
    std::filesystem::create_directories(std::filesystem::path(reportPath).parent_path(), unmade);
    // O_APPEND makes each write land at the current end; O_NOFOLLOW makes open fail when the
    // report itself is a symbolic link.
    const int fd = open(reportPath.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        error = "cannot write " + reportPath + ": " + std::strerror(errno);
        return -1;
    }
    // Non-blocking: a second run fails at once instead of waiting for the first to finish.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = "another run is writing " + reportPath;
        close(fd);
        return -1;
    }
    // Emptying or cutting happens only after the lock is held, so a run that is refused never
    // changes the report another run is writing.
    if (!(resume ? CutToWholeLines(fd) : ftruncate(fd, 0) == 0)) {
        error = "cannot write " + reportPath + ": " + std::strerror(errno);
        close(fd);
        return -1;
    }
    return fd;
}
