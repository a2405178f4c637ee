/*
 * Puts files into the package through WriteOutputFileBy, which hands the callback a temporary path
 * and takes the file under its name only when the callback succeeds. It also removes a file
 * together with the temporaries its writer left behind.
 */
#include "PackageOutput.h"

#include "platform/ProcessFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool CopyWhole(const std::string& from, const std::string& to, std::string& error) {
    // Copying a file onto itself is refused before anything is opened.
    if (!OutputsApart({to}, {{from, "the file it copies"}}, error)) return false;
    // O_NONBLOCK keeps a FIFO from blocking the open; the S_ISREG test then rejects it.
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    if (in < 0 || fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (in >= 0) close(in);
        error = "cannot read " + from;
        return false;
    }
    const bool copied = WriteOutputFileBy(
        to,
        [&](const std::string& temporary, std::string& why) {
            const int out = open(temporary.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
            bool whole = out >= 0;
            char buffer[1 << 16];
            // The loop stops at end of file. EINTR is retried, and a short write counts as a
            // failure.
            for (ssize_t n; whole && (n = read(in, buffer, sizeof buffer)) != 0;) {
                if (n < 0 && errno == EINTR) continue;
                whole = n > 0 && write(out, buffer, static_cast<size_t>(n)) == n;
            }
            if (out >= 0 && close(out) != 0) whole = false;
            if (!whole) why = "cannot copy " + from + " to " + to + ": " + std::strerror(errno);
            return whole;
        },
        error);
    // The source stays open until the writer has finished, whatever the outcome.
    close(in);
    return copied;
}

void RemoveWithTemporaries(const std::string& path, pid_t writer) {
    unlink(path.c_str());
    if (writer > 0) RemoveTemporariesOf(path, writer);
}

void SweepTemporaries(const std::string& folder) { kestrum::SweepDeadProcessFiles(folder); }
