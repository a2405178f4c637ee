/*
 * Reads the in-memory page file in chunks that end after a line feed or at 1023 bytes, and moves
 * the read position by signed offsets.
 */
#include "psscan/LineReader.h"

#include <cstring>

namespace kestrum {

bool LineReader::ReadLine(std::string_view& line) {
    if (pos_ >= size_) return false;
    const char* start = data_ + pos_;
    size_t room = size_ - pos_;
    if (room > kMaxChunk) room = kMaxChunk;
    const void* feed = std::memchr(start, '\n', room);
    size_t chunk = feed ? static_cast<size_t>(static_cast<const char*>(feed) - start) + 1 : room;
    pos_ += chunk;
    // A zero byte cuts the text short: "ab\0c\n" yields "ab" while the position still passes all
    // five bytes.
    const void* zero = std::memchr(start, '\0', chunk);
    line = std::string_view(start, zero ? static_cast<size_t>(static_cast<const char*>(zero) - start) : chunk);
    return true;
}

bool LineReader::SeekRelative(int64_t delta) {
    // Only backward moves are checked; forward moves may pass size_.
    if (delta < 0 && static_cast<uint64_t>(-delta) > pos_) return false;
    pos_ = static_cast<size_t>(static_cast<int64_t>(pos_) + delta);
    return true;
}

}  // namespace kestrum
