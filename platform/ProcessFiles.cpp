#include "platform/ProcessFiles.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrum {

namespace {

constexpr std::string_view kStem = "kestrum-";

bool IsRunning(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

// A dead process's leftover: not a running process's, and this user's own.
bool IsDeadLeftover(int dir, const char* name, pid_t pid, bool folder) {
    if (pid == 0 || pid == getpid() || IsRunning(pid)) return false;
    struct stat st;
    return fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_uid == geteuid() &&
           (folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
}

// Removes the files of a folder of ours, then the folder if asked.
void EmptyFolder(int parent, const char* name, bool remove) {
    const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    if (DIR* dir = fdopendir(fd)) {
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.' || (entry->d_name[1] && entry->d_name[1] != '.'))
                unlinkat(dirfd(dir), entry->d_name, 0);
        closedir(dir);
    } else {
        close(fd);
    }
    if (remove) unlinkat(parent, name, AT_REMOVEDIR);
}

// Calls `visit(dirFd, name)` for each entry of `folder`.
template <class Visit>
void ForEachEntry(const std::string& folder, Visit visit) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) visit(dirfd(dir), entry->d_name);
    closedir(dir);
}

// Once per key; a forked process inherits what its parent did.
bool FirstTime(const std::string& key) {
    static std::mutex lock;
    static std::set<std::string> done;
    std::lock_guard<std::mutex> guard(lock);
    return done.insert(key).second;
}

// A file made in the process's folder and the folder's removal once empty exclude each
// other, so that no thread makes a file in a folder another thread is removing.
std::mutex& ProcessFolderLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

std::string HiddenProcessPrefix() { return "." + std::string(kStem) + std::to_string(getpid()) + "-"; }

std::string TemporaryFolderPath() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

pid_t ProcessOfName(std::string_view name, bool hidden) {
    if (hidden) {
        if (!name.starts_with('.')) return 0;
        name.remove_prefix(1);
    }
    if (!name.starts_with(kStem)) return 0;
    name.remove_prefix(kStem.size());
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || pid <= 0) return 0;
    return end == name.data() + name.size() || *end == '-' ? pid : 0;
}

int InProcessFolder(const std::string& folder, const std::function<int(const std::string& own)>& make) {
    const std::string base = folder.ends_with('/') ? folder.substr(0, folder.size() - 1) : folder;
    const std::string name = std::string(kStem) + std::to_string(getpid());
    const std::string own = base + "/" + name;
    if (FirstTime(own)) {
        ForEachEntry(base.empty() ? "/" : base, [&](int dir, const char* entry) {
            const pid_t pid = ProcessOfName(entry);
            if (std::string_view(entry) == name) {
                EmptyFolder(dir, entry, false);  // a dead process of this id left it
            } else if (IsDeadLeftover(dir, entry, pid, true)) {
                EmptyFolder(dir, entry, true);
            } else if (IsDeadLeftover(dir, entry, pid, false)) {
                unlinkat(dir, entry, 0);
            }
        });
    }
    // Made again after its last file went. In a shared folder the name could have been
    // taken by someone else: only a folder of this user's own, closed to others, is used.
    std::lock_guard<std::mutex> guard(ProcessFolderLock());
    if (mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) return -1;
    struct stat st;
    if (lstat(own.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077)) return -1;
    return make(own);
}

bool RemoveProcessFile(const std::string& path) {
    std::lock_guard<std::mutex> guard(ProcessFolderLock());
    const bool removed = unlink(path.c_str()) == 0;
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0) rmdir(path.substr(0, slash).c_str());  // fails while not empty
    return removed;
}

void SweepDeadProcessFiles(const std::string& folder) {
    if (!FirstTime(folder + "/.")) return;
    ForEachEntry(folder, [](int dir, const char* entry) {
        if (IsDeadLeftover(dir, entry, ProcessOfName(entry, true), false)) unlinkat(dir, entry, 0);
    });
}

}  // namespace kestrum
