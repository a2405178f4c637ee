// Every file a command writes goes through here, so that nothing the user owns is
// changed unless it is named as the output, and then only by a whole new file:
// - the output is written to a new temporary file of our own beside the target
//   (".kestrum-PID-XXXXXX.tmp" in the target's folder) and renamed over it when whole;
//   a failure removes the temporary file and leaves the target as it was;
// - the target is never opened for writing, so a check or a failure cannot cut it;
// - a symbolic link at the target is refused (the file it names could be anything
//   the user owns), and so are a folder and a block device; a character device, FIFO
//   or socket (/dev/null, a pipe, /dev/stdout on a terminal) is written to as a stream;
// - an output that is one of the command's inputs, or another of its outputs, is
//   refused before anything is written.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// Writes `bytes` as the output `path`, or on stdout for "" and "-". False, with a
// one-line reason, when nothing was written.
bool WriteOutputFile(const std::string& path, std::string_view bytes, std::string& error);

// The same for an output made in pieces: `make` hands each piece, in order, to the
// writer it is given as soon as the piece is made, so that a large output is never
// held whole. A piece that cannot be written fails the output.
using WritePiece = std::function<void(std::string_view piece)>;
using MakePieces = std::function<void(const WritePiece& write)>;
bool WriteOutputPieces(const std::string& path, const MakePieces& make, std::string& error);

// The same for an output that something else writes: `fill` writes the file at the
// temporary path it is given (a new empty file, ours) and reports whether it did;
// for "" and "-" that file is then copied to stdout.
using FillFile = std::function<bool(const std::string& temporary, std::string& error)>;
bool WriteOutputFileBy(const std::string& path, const FillFile& fill, std::string& error);

// One file a command reads, with what it is for the message: "the page", "the page image".
struct CommandInput {
    std::string path;
    std::string role;
};

// False, with a one-line reason, when an output is the same file as an input or as
// another output (by identity when both exist, else by folder and name). Empty paths
// and "-" (stdout) are passed over.
bool OutputsApart(const std::vector<std::string>& outputs, const std::vector<CommandInput>& inputs, std::string& error);

// Whether two paths name one file: by identity when both exist (links followed), else
// by their folders' real paths and their names.
bool SameFile(const std::string& a, const std::string& b);

// Removes what a process that died while writing into the folder of `outputPath`
// left there: its temporary files, known by its process id.
void RemoveTemporariesOf(const std::string& outputPath, pid_t writer);

// The folders of `path` made as needed; one that cannot be made shows as the output
// that cannot be written.
void MakeFoldersOf(const std::string& path);
