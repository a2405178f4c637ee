#include "platform/Files.h"

#include "platform/CodePage.h"
#include "platform/Path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

namespace kestrum {

namespace {

bool StatOf(std::string_view path, struct stat& st) { return ::stat(ToOsPath(path).c_str(), &st) == 0; }

// Closes the descriptor on every path out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const { return fd_; }
    // Closes now and reports whether the close succeeded (a write may fail only here).
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

}  // namespace

namespace {

bool IsAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool OsPathExists(const std::string& osPath) {
    struct stat st;
    return ::lstat(osPath.c_str(), &st) == 0;
}

}  // namespace

// Names are UTF-8 on disk, except those copied from Windows as they stood, which are
// in the page's code page, and any other bytes a host escaped through to us. A name
// that is not UTF-8 is taken into narrow text byte for byte (FromOsName); going back,
// each component that is not plain ASCII is looked for under its UTF-8 reading first
// and then as its own bytes, so that every kind of name reopens. A component found
// under neither (a file still to be made) takes its UTF-8 reading.
std::string ToOsPath(std::string_view narrow) {
    std::string os;
    os.reserve(narrow.size());
    size_t start = 0;
    while (start <= narrow.size()) {
        // Components end at a separator that is a character of its own, never at the
        // trail byte of a two-byte character.
        size_t end = start;
        while (end < narrow.size() && !IsSeparator(narrow[end])) end += PathCharLength(narrow, end);
        const std::string_view bytes = narrow.substr(start, end - start);
        if (IsAscii(bytes)) {
            os += bytes;
        } else {
            const std::string utf8 = Utf16ToUtf8(NarrowToWide(bytes));
            os += !OsPathExists(os + utf8) && OsPathExists(os + std::string(bytes)) ? std::string(bytes) : utf8;
        }
        if (end == narrow.size()) break;
        os += '/';
        start = end + 1;
    }
    return os;
}

std::string FromOsName(std::string_view osName) {
    if (!IsUtf8(osName)) return std::string(osName);
    return WideToNarrow(Utf8ToUtf16(osName));
}

bool PathExists(std::string_view path) {
    struct stat st;
    return StatOf(path, st);
}

bool IsDirectory(std::string_view path) {
    struct stat st;
    return StatOf(path, st) && S_ISDIR(st.st_mode);
}

bool RemoveFile(std::string_view path) { return ::unlink(ToOsPath(path).c_str()) == 0; }

bool ListDirectory(std::string_view folder, std::vector<DirEntry>& out) {
    std::string osFolder = ToOsPath(folder);
    DIR* dir = ::opendir(osFolder.c_str());
    if (!dir) return false;
    if (!osFolder.empty() && osFolder.back() != '/') osFolder += '/';
    out.clear();
    while (const dirent* entry = ::readdir(dir)) {
        DirEntry item;
        item.bytes = entry->d_name;
        item.name = FromOsName(item.bytes);
        item.isHidden = entry->d_name[0] == '.';
        struct stat st;
        item.isDirectory = ::stat((osFolder + entry->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        out.push_back(std::move(item));
    }
    ::closedir(dir);
    return true;
}

bool IdentityOf(std::string_view path, FileIdentity& out) {
    struct stat st;
    if (!StatOf(path, st)) return false;
    out.device = static_cast<uint64_t>(st.st_dev);
    out.inode = static_cast<uint64_t>(st.st_ino);
    return true;
}

std::string TempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = tmp && *tmp ? FromOsName(tmp) : std::string("/tmp");
    if (folder.back() != '/') folder += '/';
    return folder;
}

int OpenRegularFile(std::string_view path, size_t& size) {
    // Non-blocking, so that a FIFO without a writer cannot hold the open.
    const int fd = ::open(ToOsPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    size = static_cast<size_t>(st.st_size);
    return fd;
}

namespace {

// Reads up to `size` bytes into `out`; returns how many, or -1 on a read error.
ssize_t ReadUpTo(int fd, unsigned char* out, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, out + done, size - done);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

}  // namespace

bool FileContents::Open(std::string_view path) {
    Close();
    size_t size = 0;
    Descriptor fd(OpenRegularFile(path, size));
    if (fd.Get() < 0 || size == 0) return false;
    auto data = std::make_unique_for_overwrite<unsigned char[]>(size);
    const ssize_t read = ReadUpTo(fd.Get(), data.get(), size);
    // A file cut short while we read it gives what it still held.
    if (read <= 0) return false;
    data_ = std::move(data);
    size_ = static_cast<size_t>(read);
    return true;
}

void FileContents::Close() {
    data_.reset();
    size_ = 0;
}

namespace {

// `count` bytes from `offset` on, fewer at the end of the file; false on a read error.
bool ReadAt(int fd, size_t offset, size_t count, std::string& out) {
    out.resize(count);
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, out.data() + done, count - done, static_cast<off_t>(offset + done));
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    out.resize(done);
    return true;
}

}  // namespace

bool ReadFileEnds(std::string_view path, size_t headBytes, size_t tailBytes, FileEnds& out) {
    size_t size = 0;
    Descriptor fd(OpenRegularFile(path, size));
    if (fd.Get() < 0 || size == 0) return false;
    const size_t tailStart = size > tailBytes ? size - tailBytes : 0;
    return ReadAt(fd.Get(), 0, std::min(size, headBytes), out.head) &&
           ReadAt(fd.Get(), tailStart, size - tailStart, out.tail) && !out.head.empty();
}

bool ReadWholeFile(std::string_view path, std::string& out) {
    size_t size = 0;
    Descriptor fd(OpenRegularFile(path, size));
    if (fd.Get() < 0) return false;
    std::string bytes;
    bytes.reserve(size);
    unsigned char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ReadUpTo(fd.Get(), buffer, sizeof buffer);
        if (n < 0) return false;
        bytes.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
        if (static_cast<size_t>(n) < sizeof buffer) break;
    }
    out = std::move(bytes);
    return true;
}

bool WriteWholeFile(std::string_view path, std::string_view bytes) {
    Descriptor fd(::open(ToOsPath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.Get() < 0) return false;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd.Get(), bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return fd.Close();
}

}  // namespace kestrum
