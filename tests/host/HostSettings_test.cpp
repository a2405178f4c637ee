// The folders a page's pictures are looked for in: its own first, then the user's.
#include "host/HostSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(HostSettings, SearchesThePagesFolderFirst) {
    const struct {
        const char* file;
        const char* folders;
        const char* searched;
    } cases[] = {
        {"/in/day/A01.ps", "", "/in/day/"},
        {"/in/day/A01.ps", "/pics;*/more", "/in/day/;/pics;*/more"},
        {"A01.ps", "", "./"},               // a bare name: the working folder, not a dropped "."
        {"*scan/A01.ps", "", "./*scan/"},   // not read as a recursive search
        {"/a;b/A01.ps", "/pics", "/pics"},  // a folder the list cannot name
    };
    for (const auto& c : cases) {
        PageOptions options;
        options.file = c.file;
        options.imageFolders = c.folders;
        EXPECT_EQ(WithPageFolderFirst(options).imageFolders, c.searched) << c.file;
    }
}

}  // namespace
