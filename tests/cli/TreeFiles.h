// The files a command wrote, read back whole and listed by their paths below a folder.
#pragma once

#include "tests/support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace kestrum::testing {

// Every file under `folder`, by its path below it.
inline std::vector<std::string> FilesUnder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), folder).string());
    std::sort(files.begin(), files.end());
    return files;
}

// The summary line a batch or archive run ends with, up to its time.
inline std::string SummaryOf(const std::string& err, const std::string& command = "batch") {
    size_t at = err.rfind(command + ": ");
    return at == std::string::npos ? std::string() : err.substr(at, err.find(" in ", at) - at);
}

}  // namespace kestrum::testing
