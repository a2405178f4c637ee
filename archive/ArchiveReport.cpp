/*
 * Writes and reads the run's JSON Lines report: ReportLine formats one page, LatestReportLines
 * reads back each file's last line, and OpenReport prepares the descriptor that lines are appended
 * to.
 */
#include "ArchiveReport.h"

#include "host/Json.h"
#include "host/JsonRead.h"

#include <fcntl.h>
#include <fstream>
#include <unistd.h>

std::string ReportLine(const PageReportLine& page) {
    std::string line;
    JsonWriter json(line);
    json.BeginObject();
    if (!page.edition.empty()) json.Key("edition").String(page.edition).Key("page").String(page.page);
    json.Key("file").String(page.file).Key("status").String(page.status);
    json.Key("blocks").Integer(page.blocks).Key("pictures").Integer(page.pictures);
    json.Key("articles").Integer(page.articles).Key("ms").Integer(page.ms).Key("error");
    // An ok page writes a null error; any other status writes its message.
    if (page.status == "ok")
        json.Null();
    else
        json.String(page.error);
    json.EndObject();
    return line + "\n";
}

std::map<std::string, PageReportLine> LatestReportLines(const std::string& path) {
    std::map<std::string, PageReportLine> latest;
    std::ifstream report(path, std::ios::binary);
    // Unparsable lines and lines without a file and a status are skipped; a later line for the
    // same file replaces an earlier one.
    for (std::string line; std::getline(report, line);) {
        std::optional<JsonValue> json = ParseJson(line);
        if (!json || !json->Find("file") || !json->Find("status")) continue;
        PageReportLine page{json->String("edition"),   json->String("page"),    json->String("file"),
                            json->String("status"),    json->Integer("blocks"), json->Integer("pictures"),
                            json->Integer("articles"), json->Integer("ms"),     json->String("error")};
        latest[page.file] = std::move(page);
    }
    return latest;
}

int OpenReport(const std::string& path, bool resume) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | (resume ? 0 : O_TRUNC), 0666);
    if (fd < 0) return -1;
    off_t end = lseek(fd, 0, SEEK_END);
    char last = '\n';
    // When the file's last byte is not a newline, one is written; a failed write closes the
    // descriptor and returns -1.
    if (end > 0 && pread(fd, &last, 1, end - 1) == 1 && last != '\n' && write(fd, "\n", 1) != 1) {
        close(fd);
        return -1;
    }
    return fd;
}
