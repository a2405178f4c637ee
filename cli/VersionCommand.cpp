#include "Commands.h"

#include <kestrum/kestrum.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>

namespace {

// The version of the library this program runs with, from the name the loader found it
// under (libkestrum.so.1.0, its links followed); empty when that name carries none.
std::string LibraryVersion() {
    Dl_info info;
    if (!dladdr(reinterpret_cast<void*>(&KestrumCreateInstance), &info) || !info.dli_fname) return {};
    char* real = realpath(info.dli_fname, nullptr);
    if (!real) return {};
    const std::string path = real;
    std::free(real);
    constexpr std::string_view kSuffix = ".so.";
    const size_t at = path.rfind(kSuffix);
    return at == std::string::npos ? std::string() : path.substr(at + kSuffix.size());
}

}  // namespace

int RunVersion(const CommandArgs&) {
    const std::string library = LibraryVersion();
    std::printf("kestrum %s (libkestrum %s)\n", KESTRUM_CLI_VERSION,
                library.empty() ? "of unknown version" : library.c_str());
    return 0;
}
