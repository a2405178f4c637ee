#include "Commands.h"

#include "publish/ServeModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Where the server module may be: beside the program (the build tree), then in the
// installed tree, KESTRUM_SERVE_MODULE_DIR from the program's folder.
std::vector<fs::path> ServeModuleCandidates() {
    std::error_code failed;
    const fs::path program = fs::read_symlink("/proc/self/exe", failed);
    const fs::path folder = failed ? fs::path(".") : program.parent_path();
    return {folder / kestrum::publish::kServeModuleFile,
            (folder / KESTRUM_SERVE_MODULE_DIR / kestrum::publish::kServeModuleFile).lexically_normal()};
}

// The module's entry, or null with the reason in one line.
kestrum::publish::ServeEntry LoadServeModule(std::string& error) {
    const std::vector<fs::path> candidates = ServeModuleCandidates();
    for (const fs::path& module : candidates) {
        std::error_code ignored;
        if (!fs::exists(module, ignored)) continue;
        // Never closed: the process ends when serving does.
        void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
        void* entry = handle ? dlsym(handle, kestrum::publish::kServeEntryName) : nullptr;
        if (!entry) {
            const char* reason = dlerror();
            error = "cannot load the server module " + module.string() + ": " + (reason ? reason : "no entry");
            return nullptr;
        }
        return reinterpret_cast<kestrum::publish::ServeEntry>(entry);
    }
    error = "serve needs the server module, which is not installed (neither " + candidates[0].string() + " nor " +
            candidates[1].string() + ")";
    return nullptr;
}

}  // namespace

int RunServe(const CommandArgs& args) {
    std::string error;
    kestrum::publish::ServeEntry serve = LoadServeModule(error);
    if (!serve) return FileFailure(error);
    const KestrumServeArgs options{args.page.file.c_str(), args.host.c_str(), static_cast<int>(args.port)};
    return serve(&options);
}
