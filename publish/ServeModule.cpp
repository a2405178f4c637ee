#include "publish/ServeModule.h"

#include "publish/IndexSchema.h"
#include "publish/Server.h"

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <filesystem>

extern "C" __attribute__((visibility("default"))) int kestrum_serve_1(const KestrumServeArgs* args) {
    // SIGINT and SIGTERM are taken by this thread alone, with sigwait, so that the
    // server's threads never see them; a client gone away is not a signal either.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    const std::filesystem::path root = args->root;
    kestrum::publish::Server server({root, args->host, args->port});
    std::string error;
    if (!server.Start(error)) {
        std::fprintf(stderr, "serve: %s\n", error.c_str());
        return 2;
    }
    std::error_code ignored;
    if (!std::filesystem::exists(root / kestrum::publish::kIndexFileName, ignored)) {
        std::fprintf(stderr, "serve: %s has no search index (kestrum index %s): the viewer cannot search\n",
                     root.c_str(), root.c_str());
    }
    std::printf("serving %s at %s\n", root.c_str(), server.Address().c_str());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stop, &signal);
    server.Stop();
    std::fprintf(stderr, "serve: stopped\n");
    return 0;
}
