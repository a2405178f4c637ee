/*
 * Writes outputs so that an existing target is only ever replaced whole. TargetAt first decides
 * how the output goes there. FilledTemporary then creates a fresh temporary file and has a
 * callback fill it. For a regular or absent target, WriteBy renames that file over the target. For
 * stdout, a device, a FIFO or a socket, it copies the finished file across instead. The remaining
 * functions check outputs against inputs and each other, clear a dead writer's temporaries and
 * make missing folders.
 */
#include "OutputFile.h"

#include "FileNames.h"

#include "platform/ProcessFiles.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kNameAttempts = 100;  // random names tried before giving up on a folder
constexpr size_t kRandomChars = 6;
constexpr char kTemporarySuffix[] = ".tmp";

std::string Reason(const std::string& path, const char* why) { return "cannot write " + path + ": " + why; }

// A new file of our own in `folder`, named by this process and a random tag; -1 when
// none can be made (`error` says why).
int CreateTemporary(const std::string& folder, const std::string& target, std::string& path, std::string& error) {
    // Sixty-two usable characters: `sizeof - 1` leaves out the terminating NUL.
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // thread_local gives each thread its own generator, seeded once, so concurrent writers share
    // no state.
    thread_local std::mt19937_64 random{std::random_device{}()};
    kestrum::SweepDeadProcessFiles(folder);
    // A target in the root folder gets "/" rather than "//" before the name.
    const std::string prefix = (folder == "/" ? std::string("/") : folder + "/") + kestrum::HiddenProcessPrefix();
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string tag;
        for (size_t i = 0; i < kRandomChars; ++i) tag += kAlphabet[random() % (sizeof kAlphabet - 1)];
        path = prefix + tag + kTemporarySuffix;
        // O_EXCL makes open fail when the name already exists, so a returned descriptor is always
        // a file this call created. O_NOFOLLOW refuses a link planted under that name.
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) return fd;
        // Only a name clash is worth another random name. Permission or missing-folder errors end
        // the loop at once, and after 100 clashes errno is still EEXIST for the message.
        if (errno != EEXIST) break;
    }
    error = Reason(target, std::strerror(errno));
    return -1;
}

// Loops over partial writes and retries on EINTR. A zero-byte write counts as failure so the loop
// cannot spin, and errno is left for the caller's message.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

enum class Target { kNew, kFile, kStream, kRefused };

// What is at `path` now, and so how an output goes there.
Target TargetAt(const std::string& path, mode_t& mode, std::string& error) {
    struct stat st;
    // lstat looks at a symbolic link itself, not at what it names.
    if (lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return Target::kNew;
        error = Reason(path, std::strerror(errno));
        return Target::kRefused;
    }
    // Keeps all permission bits, setuid and sticky included, so a replaced file can get them back.
    // `mode` is set only when something exists at the path.
    mode = st.st_mode & 07777;
    if (S_ISREG(st.st_mode)) return Target::kFile;
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return Target::kStream;
    // A link is accepted only when it leads to a character device, FIFO or socket, as /dev/stdout
    // can. Links to anything else, or dangling ones, are refused.
    if (S_ISLNK(st.st_mode)) {
        struct stat to;
        if (stat(path.c_str(), &to) == 0 && (S_ISCHR(to.st_mode) || S_ISFIFO(to.st_mode) || S_ISSOCK(to.st_mode)))
            return Target::kStream;
        error = Reason(path, "it is a symbolic link (remove it, or name the file it points to)");
    } else if (S_ISDIR(st.st_mode)) {
        error = Reason(path, "it is a folder");
    } else {
        // Block devices land here.
        error = Reason(path, "it is not a regular file");
    }
    return Target::kRefused;
}

// Writes what `fill` makes into a temporary file of ours in `folder`; its path, or
// empty (nothing left behind) when that fails.
std::string FilledTemporary(const std::string& folder, const std::string& target, const FillFile& fill,
                            std::string& error) {
    // The descriptor is closed at once: `fill` reopens the file by its path.
    std::string temporary;
    const int fd = CreateTemporary(folder, target, temporary, error);
    if (fd < 0) return {};
    close(fd);
    if (fill(temporary, error)) return temporary;
    unlink(temporary.c_str());
    // A callback that failed without a reason still gets a one-line message.
    if (error.empty()) error = "cannot write " + target;
    return {};
}

bool IsStandardOutput(const std::string& path) { return path.empty() || path == "-"; }

// The standard output is written where it stands (appended to, piped), never reopened.
bool CopyToStream(const std::string& from, const std::string& path, std::string& error) {
    const bool standard = IsStandardOutput(path);
    // Flushes stdio first so text already buffered for stdout comes before the bytes written
    // straight to descriptor 1.
    if (standard) std::fflush(stdout);
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    // A named stream is opened without O_CREAT or O_TRUNC, since it must already exist as a
    // device, FIFO or socket.
    const int out = in < 0 ? -1 : standard ? STDOUT_FILENO : open(path.c_str(), O_WRONLY | O_CLOEXEC);
    bool whole = out >= 0;
    char buffer[1 << 16];
    // A read of 0 ends the copy. EINTR is retried, and any other read or write failure stops it
    // with `whole` false.
    for (ssize_t n; whole && (n = read(in, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        whole = n > 0 && WriteAll(out, std::string_view(buffer, static_cast<size_t>(n)));
    }
    // Stdout is never closed. A failing close of another stream fails the copy.
    if (out >= 0 && !standard && close(out) != 0) whole = false;
    if (in >= 0) close(in);
    if (!whole) error = standard ? "cannot write the standard output" : Reason(path, std::strerror(errno));
    return whole;
}

bool WriteBy(const std::string& path, const FillFile& fill, std::string& error) {
    mode_t mode = 0;
    // "" and "-" go straight to the stream case without looking at the file system.
    const Target target = IsStandardOutput(path) ? Target::kStream : TargetAt(path, mode, error);
    if (target == Target::kRefused) return false;
    // A stream takes the output once it is whole, from a temporary file elsewhere.
    const std::string folder = target == Target::kStream ? kestrum::TemporaryFolderPath() : FolderOf(path);
    // For a file target the temporary sits in the target's folder, so rename stays within one file
    // system and swaps the new file in whole.
    const std::string temporary = FilledTemporary(folder, path, fill, error);
    if (temporary.empty()) return false;
    bool written;
    if (target == Target::kStream) {
        written = CopyToStream(temporary, path, error);
        // The temporary is removed whether or not the copy succeeded.
        unlink(temporary.c_str());
        return written;
    }
    // A replaced file keeps its permissions.
    written = (target == Target::kNew || chmod(temporary.c_str(), mode) == 0) &&
              std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!written) {
        error = Reason(path, std::strerror(errno));
        unlink(temporary.c_str());
    }
    return written;
}

}  // namespace

// `error` is set on failure only: a caller may gather several outputs' outcomes into one.
bool WriteOutputFileBy(const std::string& path, const FillFile& fill, std::string& error) {
    std::string why;
    if (WriteBy(path, fill, why)) return true;
    error = why;
    return false;
}

bool WriteOutputPieces(const std::string& path, const MakePieces& make, std::string& error) {
    if (path.empty() || path == "-") {
        bool whole = true;
        make([&](std::string_view piece) {
            whole = whole && std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size();
        });
        if (whole && std::fflush(stdout) == 0) return true;
        error = "cannot write the standard output";
        return false;
    }
    // Unlike stdout above, which is written piece by piece through stdio, a file output goes
    // through a temporary file.
    return WriteOutputFileBy(
        path,
        [&](const std::string& temporary, std::string& why) {
            // The temporary already exists and is empty, so no O_CREAT. O_NOFOLLOW refuses a link
            // put in its place.
            const int fd = open(temporary.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
            bool whole = fd >= 0;
            // `failure` keeps the errno of the first failure. Later pieces are skipped, and a
            // close error counts only when writing had succeeded, so the message names the first
            // cause.
            int failure = fd >= 0 ? 0 : errno;
            make([&](std::string_view piece) {
                if (!whole) return;
                whole = WriteAll(fd, piece);
                if (!whole) failure = errno;
            });
            if (fd >= 0 && close(fd) != 0 && whole) {
                whole = false;
                failure = errno;
            }
            if (!whole) why = Reason(path, std::strerror(failure));
            return whole;
        },
        error);
}

bool WriteOutputFile(const std::string& path, std::string_view bytes, std::string& error) {
    return WriteOutputPieces(
        path, [&](const WritePiece& write) { write(bytes); }, error);
}

namespace {

// Where `path` is: its folder's real path and its name; empty when the folder is not there.
std::string PlaceOf(const std::string& path) {
    // realpath resolves links and ".." in the folder only. The name is compared as given, so
    // "a/../b/x" and "b/x" give the same place.
    char folder[PATH_MAX];
    if (!realpath(FolderOf(path).c_str(), folder)) return {};
    return std::string(folder) + "/" + BaseNameOf(path);
}

bool IsFile(const std::string& path) { return !path.empty() && path != "-"; }

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    // When both exist, device and inode decide, and stat follows links, so a link and its target,
    // or two hard links, are one file. Otherwise both folders must exist and the places must
    // match: outputs "x/new.json" and "./x/new.json", neither yet written, are one file.
    if (stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    const std::string placeA = PlaceOf(a);
    return !placeA.empty() && placeA == PlaceOf(b);
}

bool OutputsApart(const std::vector<std::string>& outputs, const std::vector<CommandInput>& inputs,
                  std::string& error) {
    // Reports only the first clash. Each output is checked against every input, then against later
    // outputs only, so each pair of outputs is compared once.
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (!IsFile(outputs[i])) continue;
        for (const CommandInput& input : inputs) {
            if (!IsFile(input.path) || !SameFile(outputs[i], input.path)) continue;
            error = "refusing to write " + outputs[i] + ": it is " + input.role + " (" + input.path + ")";
            return false;
        }
        for (size_t j = i + 1; j < outputs.size(); ++j) {
            if (!IsFile(outputs[j]) || !SameFile(outputs[i], outputs[j])) continue;
            error = "refusing to write " + outputs[j] + ": it is also the output " + outputs[i];
            return false;
        }
    }
    return true;
}

// Only the output's own folder is scanned. A name counts when it carries the writer's process id
// and the temporary suffix.
void RemoveTemporariesOf(const std::string& outputPath, pid_t writer) {
    DIR* dir = opendir(FolderOf(outputPath).c_str());
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (kestrum::ProcessOfName(name, true) == writer && name.ends_with(kTemporarySuffix))
            unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

void MakeFoldersOf(const std::string& path) {
    // Search starts at 1 so an absolute path does not try to make "". Each prefix up to a slash is
    // made in turn: "out/a/b.json" makes "out", then "out/a", never the file's own name. Errors,
    // including folders that already exist, are ignored.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0777);
}
