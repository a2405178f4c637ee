// The diagnostics channels: which KESTRUM_DEBUG values switch on which channels.
#include "platform/Debug.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

TEST(Debug, ChannelsFollowTheirNames) {
    struct Case {
        const char* value;
        unsigned channels;
    };
    const Case cases[] = {
        {nullptr, 0},
        {"", 0},
        {"ps", kDebugPs},
        {"s2,layout", kDebugS2 | kDebugLayout},
        {"frame,ps,", kDebugFrame | kDebugPs},
        {"all", kDebugPs | kDebugS2 | kDebugLayout | kDebugFrame},
        {"PS,pss,p,layout ", 0},  // names are exact
        {",,s2", kDebugS2},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDebugChannels(c.value), c.channels) << (c.value ? c.value : "(none)");
}

}  // namespace
}  // namespace kestrum
