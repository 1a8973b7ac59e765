#include "platform/PrivateTempFolder.h"

#include <stdlib.h>
#include <string>
#include <system_error>
#include <vector>

namespace zib {

PrivateTempFolder::PrivateTempFolder(const std::filesystem::path& parent)
{
    std::string pattern = (parent / "zib-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkdtemp makes the folder with mode 700 and fails rather than take a
    // name that exists, a link among them.
    if (::mkdtemp(name.data())) path_ = std::filesystem::path(name.data());
}

PrivateTempFolder::~PrivateTempFolder()
{
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

} // namespace zib
