// The official schemas the archive exports validate against, in a copy of shared/
// beside the repository (or the folder $KESTRUM_SCHEMAS names), and an XML tool that
// knows nothing of kestrum to read them.
#pragma once

#include "tests/cli/CliRun.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace kestrum::testing {

inline const std::string kSchemas = [] {
    const char* named = std::getenv("KESTRUM_SCHEMAS");
    return named && *named ? std::string(named) + "/" : std::string(KESTRUM_SOURCE_DIR) + "/../shared/schemas/";
}();

inline bool HaveSchemas() {
    struct stat st;
    return stat(kSchemas.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// xmllint's verdict on one file against one schema: empty when it validates.
inline std::string SchemaErrors(const std::string& file, const std::string& schema) {
    RunResult r = RunShell("xmllint --noout --nonet --schema " + kSchemas + schema + " '" + file + "'");
    return r.exitCode == 0 ? std::string() : r.err;
}

inline std::string XPath(const std::string& file, const std::string& expression) {
    std::string value = RunShell("xmllint --xpath \"" + expression + "\" '" + file + "'").out;
    if (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

}  // namespace kestrum::testing
