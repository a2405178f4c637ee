#include "PackageOutput.h"

#include "cli/Output.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool WriteWhole(const std::string& path, std::string_view bytes, std::string& error) {
    return WriteOutput(path, bytes, error);
}

std::string TemporaryOf(const std::string& path) { return TemporaryNameOf(path, getpid()); }

bool Commit(const std::string& temporary, const std::string& path, std::string& error) {
    if (std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    std::remove(temporary.c_str());
    error = "cannot write " + path;
    return false;
}

bool CopyWhole(const std::string& from, const std::string& to, std::string& error) {
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    if (in < 0 || fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (in >= 0) close(in);
        error = "cannot read " + from;
        return false;
    }
    std::string temporary = TemporaryOf(to);
    int out = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    bool copied = out >= 0;
    char buffer[1 << 16];
    for (ssize_t n; copied && (n = read(in, buffer, sizeof buffer)) != 0;) {
        copied = n > 0 && write(out, buffer, static_cast<size_t>(n)) == n;
    }
    close(in);
    if (out >= 0 && close(out) != 0) copied = false;
    if (copied) return Commit(temporary, to, error);
    if (out >= 0) std::remove(temporary.c_str());
    error = "cannot copy " + from + " to " + to;
    return false;
}

void RemoveWithTemporary(const std::string& path, pid_t writer) {
    std::remove(path.c_str());
    if (writer > 0) std::remove(TemporaryNameOf(path, writer).c_str());
}

void SweepTemporaries(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        size_t mark = name.rfind(".tmp-");
        if (name[0] != '.' || mark == std::string::npos || mark < 2) continue;
        const char* digits = name.c_str() + mark + 5;
        char* end = nullptr;
        long writer = std::strtol(digits, &end, 10);
        // Named as ours, and its writer gone: no process is still to rename it.
        if (end != digits && *end == '\0' && writer > 0 && kill(static_cast<pid_t>(writer), 0) != 0 && errno == ESRCH)
            std::remove((folder + "/" + name).c_str());
    }
    closedir(dir);
}

void MakeFoldersOf(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0777);
}
