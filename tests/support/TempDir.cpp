/*
 * Makes a unique folder under the temporary folder on construction and removes it, with everything
 * in it, on destruction; Write puts files in it, and ReadFile reads any file back whole.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kestrum::testing {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    // TMPDIR is used when set and non-empty, else /tmp; mkdtemp rewrites the XXXXXX in place,
    // hence the writable data().
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kestrum-test-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern + "/";
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(std::string_view name, std::string_view bytes) const {
    std::string path = File(name);
    // trunc replaces any earlier file of the same name.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace kestrum::testing
