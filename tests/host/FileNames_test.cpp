// File names as the host hands them on: any bytes to the component, and as text into
// the files it writes and onto the terminal.
#include "host/FileNames.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrum {
namespace {

struct WideCase {
    const char* name;
    std::string bytes;
    std::u16string wide;
};

// UTF-8 the component's code page holds goes as text; any other component as its bytes,
// each above 0x7F as U+DC00 + byte, which the component takes back.
TEST(FileNameToWide, TextWhereTheCodePageHoldsItElseEveryByte) {
    const WideCase cases[] = {
        {"ASCII", "/pages/A01.ps", u"/pages/A01.ps"},
        {"UTF-8 Chinese", "/\xE5\x9B\xBE/\xE7\x89\x87.ps", u"/图/片.ps"},
        {"GBK bytes, no UTF-8", "/a/\xD6\xD0.ps", u"/a/\xDCD6\xDCD0.ps"},
        {"GBK bytes that are UTF-8 too (U+037C U+01AC, which GBK lacks)", "\xCD\xBC\xC6\xAC.tif",
         u"\xDCCD\xDCBC\xDCC6\xDCAC.tif"},
        {"bytes of no text beside a text folder", "\xE5\x9B\xBE/\xFF.ps", u"图/\xDCFF.ps"},
    };
    for (const auto& c : cases) EXPECT_EQ(FileNameToWide(c.bytes), c.wide) << c.name;
    EXPECT_EQ(FileNameToWide("\xE5\x9B\xBE;\xD6\xD0", "/;"), u"图;\xDCD6\xDCD0") << "a list of folders";
}

struct TextCase {
    const char* name;
    std::string bytes;
    std::string escaped;   // EscapedName
    std::string terminal;  // TerminalText
};

// Records the host reads back (an archive's jobs and results) hold names escaped, and
// must give the bytes on disk again.
TEST(EscapedName, ValidUtf8WhateverTheBytesAndNeverTwoAlikeAndReadBack) {
    const TextCase cases[] = {
        {"UTF-8 as it is", "a/\xE5\x9B\xBE.ps", "a/\xE5\x9B\xBE.ps", "a/\xE5\x9B\xBE.ps"},
        {"GBK bytes", "p\xD6\xD0.ps", "p\\xd6\\xd0.ps", "p\\xd6\\xd0.ps"},
        {"a backslash", "a\\xd6.ps", "a\\\\xd6.ps", "a\\xd6.ps"},
        {"a cut-off sequence", "\xE5\x9B", "\\xe5\\x9b", "\\xe5\\x9b"},
        {"a line break and a terminal escape", "a\nb\x1B[31m", "a\nb\x1B[31m", "a\\x0ab\\x1b[31m"},
        {"a C1 control as UTF-8",
         "a\xC2\x9B"
         "b",
         "a\xC2\x9B"
         "b",
         "a\\xc2\\x9bb"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EscapedName(c.bytes), c.escaped) << c.name;
        EXPECT_EQ(TerminalText(c.bytes), c.terminal) << c.name;
        EXPECT_EQ(UnescapedName(c.escaped), c.bytes) << c.name;
    }
}

}  // namespace
}  // namespace kestrum

namespace {

// The folders a page's pictures are looked for in: its own first, then the user's.
TEST(FileNames, ImageFoldersBesideSearchThePagesFolderFirst) {
    const struct {
        const char* page;
        const char* folders;
        const char* searched;
    } cases[] = {
        {"/in/day/A01.ps", "", "/in/day/"},
        {"/in/day/A01.ps", "/pics;*/more", "/in/day/;/pics;*/more"},
        {"A01.ps", "", "./"},               // a bare name: the working folder, not a dropped "."
        {"*scan/A01.ps", "", "./*scan/"},   // not read as a recursive search
        {"/a;b/A01.ps", "/pics", "/pics"},  // a folder the list cannot name
    };
    for (const auto& c : cases) EXPECT_EQ(ImageFoldersBeside(c.page, c.folders), c.searched) << c.page;
}

}  // namespace
