// The door between the `kestrum` program and its server module (kestrum-serve.so), which
// the program loads for `kestrum serve` alone: the HTTP server and libvips are then
// mapped only by the process that serves, not by every dump or batch worker.
#pragma once

extern "C" {

// `kestrum serve`'s parsed options.
struct KestrumServeArgs {
    const char* root;  // the package folder
    const char* host;
    int port;  // 0 for any free port
};

// Serves the package until SIGINT or SIGTERM; the exit code: 0 stopped, 2 could not start.
int kestrum_serve_1(const KestrumServeArgs* args);
}

namespace kestrum::publish {

inline constexpr char kServeModuleFile[] = "kestrum-serve.so";
// The entry's name carries the number of its arguments' layout, so that a module of
// another build is refused instead of misread; change both together.
inline constexpr char kServeEntryName[] = "kestrum_serve_1";
using ServeEntry = int (*)(const KestrumServeArgs*);

}  // namespace kestrum::publish
