// File names as the host hands them on: to the component, into the files it writes,
// and to the terminal. A name is whatever bytes the file system holds; the command
// line and Python give them as they are.
#pragma once

#include <string>
#include <string_view>

// The name as the component's UTF-16 path, component by component (`separators` end
// one): plain UTF-8 that the component's code page (GBK) holds is decoded; any other
// component (GBK bytes copied from Windows, bytes that are no text, UTF-8 the code page
// lacks) has each byte above 0x7F escaped as U+DC80 to U+DCFF, which the component takes
// back to that byte. Either way the component reaches the bytes on disk.
std::u16string FileNameToWide(std::string_view bytes, std::string_view separators = "/");

// The name as UTF-8 text for reports and exports: well-formed UTF-8 as it is, every
// other byte written "\xHH" and a backslash "\\", so that two names never read alike.
std::string EscapedName(std::string_view bytes);

// The bytes of a name EscapedName wrote.
std::string UnescapedName(std::string_view escaped);

// A line for the terminal: bytes that are not UTF-8 text and control characters (C0,
// DEL, C1: they could move the cursor or recolour the screen) written "\xHH".
std::string TerminalText(std::string_view text);

// The folder of a path as the file system takes it: "." for a bare name, "/" for a
// name at the root.
std::string FolderOf(const std::string& path);
std::string BaseNameOf(const std::string& path);

// The image folder list that searches the folder of `page` before the folders listed:
// pictures usually lie beside their page. A folder whose name holds the list's separator
// ';' cannot be named in the list and is left out.
std::string ImageFoldersBeside(const std::string& page, const std::string& folders);
