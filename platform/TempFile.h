// Files of our own in a shared folder: created new under a name nobody else holds,
// so that nothing already there is ever opened, truncated or deleted.
#pragma once

#include <string>
#include <string_view>

namespace kestrum {

// Creates `stem` + "-" + a tag + `extension` exclusively in this process's own folder
// inside `folder` ("kestrum-PID", see ProcessFiles.h) and writes `bytes` into it. The
// stem keeps only its ASCII letters, digits, '-', '_' and '.', so that the name reads
// back the same whatever the code page. The tag is `preferredTag` when that name is
// free, otherwise (or without one) six random characters. The new file's narrow path;
// empty when none could be made (nothing is left behind then).
std::string CreateUniqueFile(std::string_view folder, std::string_view stem, std::string_view extension,
                             std::string_view bytes, std::string_view preferredTag = {});

// Removes a file CreateUniqueFile made, and the process's folder once it is empty.
bool RemoveUniqueFile(std::string_view path);

}  // namespace kestrum
