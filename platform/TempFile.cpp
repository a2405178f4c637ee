/*
 * Writes given bytes to a new file inside this process's own temporary folder, and removes such a
 * file later. CreateUniqueFile converts the folder and extension to OS form, then lets
 * InProcessFolder open a new file. The name is "stem-TAG" when that is free, else a random one
 * from mkstemps. FillAndClose then writes the bytes. The result is the name converted back, or an
 * empty string. RemoveUniqueFile leaves the folder cleanup to RemoveProcessFile.
 */
#include "platform/TempFile.h"

#include "platform/Files.h"
#include "platform/ProcessFiles.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace kestrum {

namespace {

// Writes all of `bytes` and closes; on failure the file is removed.
bool FillAndClose(int fd, const std::string& path, std::string_view bytes) {
    bool ok = true;
    for (size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted write is retried without counting as a failure.
        if (n < 0 && errno == EINTR) continue;
        // A zero-byte write counts as a failure, so the loop cannot spin without progress.
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // The descriptor is always closed, even after a failed write, and a failed close also fails
    // the whole call.
    ok = ::close(fd) == 0 && ok;
    if (!ok) ::unlink(path.c_str());
    return ok;
}

// Keeps only ASCII letters, digits, '-', '_' and '.': "a/b c" gives "abc", so the stem cannot add
// a folder level.
std::string PortableStem(std::string_view stem) {
    std::string kept;
    for (char c : stem)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.')
            kept += c;
    return kept;
}

}  // namespace

std::string CreateUniqueFile(std::string_view folder, std::string_view stem, std::string_view extension,
                             std::string_view bytes, std::string_view preferredTag) {
    const std::string suffix = ToOsPath(extension);
    std::string path;
    const int fd = InProcessFolder(ToOsPath(folder), [&](const std::string& own) {
        const std::string base = own + "/" + PortableStem(stem) + "-";
        // O_EXCL (also inside mkstemps): an existing name is never taken over.
        if (!preferredTag.empty()) {
            path = base + std::string(preferredTag) + suffix;
            const int made = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            // When the tagged name already exists or cannot be opened, a random name is tried
            // instead.
            if (made >= 0) return made;
        }
        path = base + "XXXXXX" + suffix;
        // mkstemps rewrites the six X's in place, leaving the suffix bytes after them alone, so
        // `path` ends up holding the name that was actually made.
        return ::mkstemps(path.data(), static_cast<int>(suffix.size()));
    });
    if (fd < 0) return {};
    return FillAndClose(fd, path, bytes) ? FromOsName(path) : std::string();
}

bool RemoveUniqueFile(std::string_view path) { return RemoveProcessFile(ToOsPath(path)); }

}  // namespace kestrum
