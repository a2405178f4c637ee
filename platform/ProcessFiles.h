// Temporary files carry the id of the process that made them, so that what a killed
// process left behind is known as such and swept by the next one: the component's and
// the hosts' own files live in a folder of the process's own in the temporary folder
// ("kestrum-PID"), an output's temporary file beside the output is ".kestrum-PID-…".
// Standalone (the C++ library and POSIX only): the component and every host front end
// compile it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace kestrum {

// ".kestrum-PID-" for this process.
std::string HiddenProcessPrefix();

// The temporary folder as the file system names it: $TMPDIR, else /tmp.
std::string TemporaryFolderPath();

// Runs `make` with this process's own folder in `folder` ("FOLDER/kestrum-PID", no
// trailing '/'), made (mode 0700) as needed, and gives what `make` returns: a file
// descriptor, or -1. The first time, a folder that a dead process of the same id left
// is emptied, and the files and folders of other dead processes are swept. -1 without
// calling `make` when the folder cannot be made.
int InProcessFolder(const std::string& folder, const std::function<int(const std::string& own)>& make);

// Removes `path`, a file of this process's folder, and the folder once it is empty.
bool RemoveProcessFile(const std::string& path);

// Removes, once per folder and process, the files of `folder` named with a hidden
// process prefix by a process that is no longer running and owned by this user.
void SweepDeadProcessFiles(const std::string& folder);

// The id a name made by this scheme carries ("kestrum-PID", "kestrum-PID-…",
// ".kestrum-PID-…" with `hidden`), 0 for any other name.
pid_t ProcessOfName(std::string_view name, bool hidden = false);

}  // namespace kestrum
