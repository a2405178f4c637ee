// How the archive puts a file into the package: through the one output writer, so that
// every file is written under a temporary name of our own beside it and renamed when
// whole (no reader, and no resumed run, finds half a file under a package name), a link
// at a package name is refused and no file is written over one of its inputs.
#pragma once

#include "host/OutputFile.h"

#include <string>
#include <sys/types.h>

// A copy of the regular file `from` as `to`, read as it streams; refused when `to` is `from`.
bool CopyWhole(const std::string& from, const std::string& to, std::string& error);

// The file and what process `writer` may have left of it under its temporary names.
void RemoveWithTemporaries(const std::string& path, pid_t writer);

// What writers that are gone left in `folder` under temporary names (a run killed
// while it wrote): every such file whose writing process no longer runs.
void SweepTemporaries(const std::string& folder);
