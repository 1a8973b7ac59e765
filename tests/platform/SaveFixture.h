#pragma once

#include "platform/FileIo.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace zib::test {

// The kinds of name a user saves through
enum class SaveNameKind { Plain, SymbolicLink, HardLink, LinkToHardLink };
const char* saveNameKindText(SaveNameKind kind);

// A file of `bytes` in `folder` reached through a name of `kind`
struct SaveNames {
    std::filesystem::path name;               // the name saved through
    std::filesystem::path target;             // the file it names, links followed
    std::vector<std::filesystem::path> all;   // every name that shows the file's bytes
    std::vector<std::filesystem::path> links; // the symbolic links among them
};
SaveNames makeSaveNames(const std::filesystem::path& folder, SaveNameKind kind, const std::string& bytes,
                        const std::string& base = "a.mid");

// Bytes of `size` that differ from one copy chunk to the next and from any
// other `tag`'s, so that a file holding a mix of two is told from each
std::string saveBytes(char tag, size_t size);
// The whole file, or "<unreadable>"
std::string fileText(const std::filesystem::path& path);
// The names in a folder
std::set<std::string> folderNames(const std::filesystem::path& folder);

// What a save's result says, in one line, for a check's message
std::string describeFailure(const FileIoFailure& failure);

} // namespace zib::test
