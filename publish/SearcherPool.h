// Searchers over a package's index for the server's threads: one each at a time, kept
// for the next request, dropped when the index file is replaced by a new one.
#pragma once

#include "publish/Searcher.h"

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

namespace kestrum::publish {

class SearcherPool {
public:
    explicit SearcherPool(std::filesystem::path root) : root_(std::move(root)) {}

    class Lease {
    public:
        Lease(SearcherPool* pool, std::unique_ptr<Searcher> searcher, ino_t index)
            : pool_(pool), searcher_(std::move(searcher)), index_(index) {}
        ~Lease();
        Lease(Lease&&) = default;
        Searcher* operator->() const { return searcher_.get(); }
        explicit operator bool() const { return searcher_ != nullptr; }

    private:
        SearcherPool* pool_;
        std::unique_ptr<Searcher> searcher_;
        ino_t index_;  // the index file it reads
    };

    // A searcher, or an empty lease with the reason when the package has no index.
    Lease Take(std::string& error);

private:
    std::filesystem::path root_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Searcher>> idle_;
    ino_t index_ = 0;  // the index file the idle searchers read
};

}  // namespace kestrum::publish
