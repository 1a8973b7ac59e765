#pragma once

#include "platform/FileIo.h"

#include <filesystem>

namespace zib {

// What the system says of a file the program could not open, for the message
// that names it.

// Why reading `file` failed with `error`: the system's errno of opening it
// (EACCES, ENOENT ...), EISDIR for a folder, EIO for a file that opens but
// cannot be read whole.
FileIoFailure ReadFailureOf(const std::filesystem::path& file, FileIoError error);

} // namespace zib
