/*
 * Lends Searchers to request threads one lease at a time and takes them back when the lease ends.
 * Take compares the inode of the index file with the one the idle searchers read. A changed inode
 * drops those searchers, so new leases open the new file. A lease returns its searcher to the idle
 * list only if the inode it read is still current.
 */
#include "publish/SearcherPool.h"

#include "publish/IndexSchema.h"

#include <sys/stat.h>

namespace kestrum::publish {

SearcherPool::Lease::~Lease() {
    if (!searcher_ || !pool_) return;
    std::lock_guard<std::mutex> lock(pool_->mutex_);
    // A searcher of a replaced index is destroyed rather than kept.
    if (index_ == pool_->index_) pool_->idle_.push_back(std::move(searcher_));
}

SearcherPool::Lease SearcherPool::Take(std::string& error) {
    struct stat st {};
    // A missing index gives inode 0, the same as the starting value.
    ino_t index = stat((root_ / kIndexFileName).c_str(), &st) == 0 ? st.st_ino : 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (index != index_) {
            idle_.clear();
            index_ = index;
        }
        if (!idle_.empty()) {
            std::unique_ptr<Searcher> searcher = std::move(idle_.back());
            idle_.pop_back();
            return Lease(this, std::move(searcher), index);
        }
    }
    // Opening happens outside the lock, so a slow open does not hold up other threads' leases.
    auto searcher = std::make_unique<Searcher>();
    // An empty lease carries the reason in error. Its destructor returns nothing to the pool.
    if (!searcher->Open(root_, error)) return Lease(this, nullptr, index);
    return Lease(this, std::move(searcher), index);
}

}  // namespace kestrum::publish
