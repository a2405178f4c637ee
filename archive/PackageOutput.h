// How the archive puts a file into the package: every file is written under a
// temporary name beside it and renamed when whole, so that no reader, and no resumed
// run, finds half a file under a package name. The one place the archive writes through.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

bool WriteWhole(const std::string& path, std::string_view bytes, std::string& error);

// A copy of the regular file `from`, read as it streams.
bool CopyWhole(const std::string& from, const std::string& to, std::string& error);

// For a file another writer makes (the page image the component writes): the name to
// have it written under, then Commit to give it its own.
std::string TemporaryOf(const std::string& path);
bool Commit(const std::string& temporary, const std::string& path, std::string& error);

// The file and what process `writer` may have left of it under its temporary name.
void RemoveWithTemporary(const std::string& path, pid_t writer);

// What writers that are gone left in `folder` under temporary names (a run killed
// while it wrote): every such file whose writing process no longer runs.
void SweepTemporaries(const std::string& folder);

// The folders of `path` made as needed; one that cannot be made shows as the file that
// cannot be written.
void MakeFoldersOf(const std::string& path);
