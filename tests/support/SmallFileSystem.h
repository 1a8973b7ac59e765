#pragma once

#include <filesystem>
#include <string>

namespace zib::test {

// In a child process: a mount namespace of its own (in a user namespace of
// its own where the test is not root) with a tmpfs of `size` ("1m", "64k")
// at `folder`, to fill as a real full disk. An empty text, or why not.
std::string mountSmallTmpfs(const std::filesystem::path& folder, const char* size);

} // namespace zib::test
