/*
 * Reads the comma-separated channel names of KESTRUM_DEBUG once, while the module is initialised,
 * into a bit mask that DebugOn tests. DebugLine formats one trace line into a fixed buffer,
 * converts it from the thread's code page to UTF-8, and writes it to stderr behind its channel's
 * name.
 */
#include "platform/Debug.h"

#include "platform/CodePage.h"

#include <cstdarg>
#include <cstdlib>
#include <string>
#include <string_view>

namespace kestrum {
namespace {

struct ChannelName {
    DebugChannel channel;
    std::string_view name;
};
constexpr ChannelName kChannels[] = {
    {kDebugPs, "ps"}, {kDebugS2, "s2"}, {kDebugLayout, "layout"}, {kDebugFrame, "frame"}};
constexpr unsigned kAllChannels = kDebugPs | kDebugS2 | kDebugLayout | kDebugFrame;

std::string_view NameOf(DebugChannel channel) {
    for (const ChannelName& c : kChannels)
        if (c.channel == channel) return c.name;
    // A value that is not one flag, such as two channels or'ed together, has no entry in the table
    // and is printed as "debug".
    return "debug";
}

}  // namespace

// Names must match exactly, with no spaces; empty and unknown names are skipped. For example,
// "ps,,frame,x" gives kDebugPs | kDebugFrame = 9.
unsigned ParseDebugChannels(const char* value) {
    unsigned channels = 0;
    std::string_view rest = value ? value : "";
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        const std::string_view name = rest.substr(0, comma);
        // With no comma left, the last name is taken and the loop ends. A trailing comma leaves an
        // empty rest, so "ps," ends after "ps".
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        if (name == "all") channels |= kAllChannels;
        for (const ChannelName& c : kChannels)
            if (name == c.name) channels |= c.channel;
    }
    return channels;
}

// The mask is worked out once, during dynamic initialisation. Changing the variable later has no
// effect.
const unsigned g_debugChannels = ParseDebugChannels(std::getenv("KESTRUM_DEBUG"));

void DebugLine(DebugChannel channel, const char* format, ...) {
    const std::string_view name = NameOf(channel);
    // vsnprintf cuts longer text at 1023 bytes. A cut through a two-byte character turns into
    // U+FFFD in the conversion, not into a lost line.
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // Page text comes in the page's code page; the terminal reads UTF-8. One write
    // per line, so that lines of threads and processes do not interleave.
    const std::string text = Utf16ToUtf8(NarrowToWide(line));
    std::fprintf(stderr, "kestrum:%.*s: %s\n", static_cast<int>(name.size()), name.data(), text.c_str());
}

}  // namespace kestrum
