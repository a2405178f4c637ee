// Diagnostics on stderr, switched on per channel by the environment:
//
//   KESTRUM_DEBUG=ps,s2,layout,frame   (any of them, or "all")
//
// ps: which handler took which line of a PostScript page, at which offset; s2: what
// the S2 walk decoded; layout: where grouping placed each block; frame: every
// exception the interface boundary turns into a result code, and every Release made
// without a reference. Off by default; then a trace costs the test of one flag and
// its arguments are not even worked out.
#pragma once

#include <cstdio>

namespace kestrum {

enum DebugChannel : unsigned {
    kDebugPs = 1u << 0,
    kDebugS2 = 1u << 1,
    kDebugLayout = 1u << 2,
    kDebugFrame = 1u << 3,
};

// The channels KESTRUM_DEBUG named when the module was loaded.
extern const unsigned g_debugChannels;

inline bool DebugOn(DebugChannel channel) { return (g_debugChannels & channel) != 0; }

// One line on stderr, prefixed with the channel's name.
[[gnu::format(printf, 2, 3)]] void DebugLine(DebugChannel channel, const char* format, ...);

// The channels a KESTRUM_DEBUG value names; unknown names are passed over.
unsigned ParseDebugChannels(const char* value);

}  // namespace kestrum

#define KESTRUM_TRACE(channel, ...)                                                  \
    do {                                                                             \
        if (::kestrum::DebugOn(channel)) ::kestrum::DebugLine(channel, __VA_ARGS__); \
    } while (0)
