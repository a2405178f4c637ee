// The frame header read by libjpeg-turbo; the library's errors jump back here.
#include "JpegSize.h"

#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

namespace {

// mgr must stay the first member: OnError casts the address of the error manager to ErrorTrap*,
// and that works only while both addresses are the same.
struct ErrorTrap {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

// libjpeg's error_exit must not return, so it jumps back to the setjmp in JpegSize.
[[noreturn]] void OnError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorTrap*>(info->err)->jump, 1); }
void OnMessage(j_common_ptr, int) {}

struct Header {
    jpeg_decompress_struct info{};
    bool created = false;
    // The created flag keeps the destructor from destroying a decompressor that was never created.
    ~Header() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

}  // namespace

bool JpegSize(const std::string& path, int32_t& width, int32_t& height) {
    File f(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!f) return false;
    Header h;
    ErrorTrap trap;
    h.info.err = jpeg_std_error(&trap.mgr);
    trap.mgr.error_exit = OnError;
    trap.mgr.emit_message = OnMessage;
    // A jump lands here with a nonzero result. h and f live in this same frame, so their
    // destructors still run on this return.
    if (setjmp(trap.jump)) return false;
    jpeg_create_decompress(&h.info);
    h.created = true;
    jpeg_stdio_src(&h.info, f.get());
    if (jpeg_read_header(&h.info, TRUE) != JPEG_HEADER_OK) return false;
    if (h.info.image_width == 0 || h.info.image_height == 0) return false;
    width = static_cast<int32_t>(h.info.image_width);
    height = static_cast<int32_t>(h.info.image_height);
    return true;
}
