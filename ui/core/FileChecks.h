#pragma once

#include "platform/FileIo.h"

#include <filesystem>
#include <vector>

namespace zib {

// What the system says of a file the program is about to open or write, for
// the messages and questions that name it.

// Why reading `file` failed with `error`: the system's errno of opening it
// (EACCES, ENOENT ...), EISDIR for a folder, EIO for a file that opens but
// cannot be read whole.
FileIoFailure ReadFailureOf(const std::filesystem::path& file, FileIoError error);

// Whether `file` exists and the user may not write it (its mode, its owner,
// a read-only file system); a link counts as the file it names.
bool FileIsReadOnly(const std::filesystem::path& file);

// The backups an interrupted save of `file` left beside it: each holds the
// file's bytes from before that save.
std::vector<std::filesystem::path> InterruptedSaveBackups(const std::filesystem::path& file);

} // namespace zib
