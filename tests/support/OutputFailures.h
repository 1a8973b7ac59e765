#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zib::test {

// The ways a file the program writes beside a document fails, for the
// tables of the commands that write one. Each row gives the folder the
// output goes into and runs the command in a child process:
// - full file system: every write of bytes into a file of the folder fails
//   with ENOSPC (the writer's system calls, swapped in the child; files
//   elsewhere, temporary ones among them, are written);
// - folder without write permission: a folder of mode 555, the child run as
//   the ordinary user (root would pass every mode);
// - missing folder: a folder that is not there.
struct OutputFailure {
    enum class Kind { FullFileSystem, FolderNotWritable, FolderMissing, FullAfterTheFirstFile };
    const char* name;
    Kind kind;
    const char* reason; // the system's reason, as a message says it
};
extern const OutputFailure kOutputFailures[3];
// A file system that fills up during a command that writes several files:
// the first file written into the folder takes all its bytes, every later
// one fails with ENOSPC. The command stops at its second file, with one
// written: its count of what it wrote must say so.
extern const OutputFailure kFullAfterTheFirstFile;

// Makes the folder of `failure` under `dir` (nothing for a missing one),
// then runs `command` with it in a child under that failure and gives back
// what the command returned (or "child failed: ...").
std::string
RunUnderOutputFailure(const OutputFailure& failure, const std::filesystem::path& dir,
                      const std::function<std::string(const std::filesystem::path& folder)>& command);

// The names in `folder` and below it, sorted, one per line ("" for a folder
// that is not there): what a failed command left behind.
std::string FilesIn(const std::filesystem::path& folder);

// Messages through a child's text: joined with a separator no message holds,
// and split again
std::string JoinMessages(const std::vector<std::string>& messages);
std::vector<std::string> SplitMessages(const std::string& joined);

// How many of `messages` name `file` with `reason` ("File: ..." and
// "Reason: ..." lines)
int MessagesNaming(const std::vector<std::string>& messages, const std::filesystem::path& file,
                   const std::string& reason);

} // namespace zib::test
