// Brings a package's search index up to date. An edition is read again only when its
// manifest, METS or ALTO files are not what they were when it was indexed; editions
// gone from the collection leave the index. Each edition is written in one transaction,
// so a run stopped at any point leaves the index whole (editions done are kept). A new
// index is built under a temporary name beside the package's and renamed in when whole.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

namespace kestrum::publish {

struct IndexRun {
    size_t editions = 0;   // in the collection
    size_t added = 0;      // read for the first time
    size_t changed = 0;    // read again
    size_t unchanged = 0;  // left as they were
    size_t removed = 0;    // gone from the collection
    size_t pages = 0;      // pages read
    size_t passages = 0;
    size_t lines = 0;
    std::vector<std::string> skipped;  // editions and pages not indexed, with the reason
};

// False, with the reason, when the package or the index cannot be used; `stop`, when
// set, ends the run after the edition being written.
bool UpdateIndex(const std::filesystem::path& root, IndexRun& run, std::string& error,
                 const std::atomic<bool>* stop = nullptr);

}  // namespace kestrum::publish
