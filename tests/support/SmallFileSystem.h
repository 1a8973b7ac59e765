#pragma once

#include <filesystem>
#include <string>

namespace zib::test {

// In a child process: a mount namespace of its own (in a user namespace of
// its own where the test is not root) with a tmpfs of `size` ("1m", "64k")
// at `folder`, to fill as a real full disk. An empty text, or why not.
std::string mountSmallTmpfs(const std::filesystem::path& folder, const char* size);

// In a child process run as root: a mount namespace of its own with a small
// ext4 file system at `folder`, made in the file `image` (2 MiB) with inodes
// of 128 bytes, which have no room for birth times (ext4 still keeps each
// inode's generation). An empty text, or why not (not root, no mkfs.ext4, no
// loop device).
std::string mountExt4WithoutBirthTimes(const std::filesystem::path& folder, const std::filesystem::path& image);

} // namespace zib::test
