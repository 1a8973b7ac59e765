#include "ui/core/FileChecks.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace zib {

namespace {

// The writer keeps a file's old bytes in "<name>.zibold<pid>" (with "-<n>"
// when that name was taken) while it copies a hard-linked file in place.
bool isOldBytesBackupOf(std::string_view name, std::string_view file)
{
    constexpr std::string_view kTag = ".zibold";
    if (name.size() <= file.size() + kTag.size() || name.substr(0, file.size()) != file ||
        name.substr(file.size(), kTag.size()) != kTag)
        return false;
    const std::string_view number = name.substr(file.size() + kTag.size());
    const size_t dash = number.find('-');
    const auto digits = [](std::string_view text) {
        return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return dash == std::string_view::npos ? digits(number)
                                          : digits(number.substr(0, dash)) && digits(number.substr(dash + 1));
}

} // namespace

FileIoFailure ReadFailureOf(const std::filesystem::path& file, FileIoError error)
{
    FileIoFailure failure;
    failure.error = error;
    failure.file = file;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        failure.systemError = errno;
        return failure;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
        failure.systemError = EISDIR;
    else if (error == FileIoError::ReadFailed)
        failure.systemError = EIO;
    ::close(fd);
    return failure;
}

bool FileIsReadOnly(const std::filesystem::path& file)
{
    // As the program's own user and groups would be checked when it writes
    if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0) return false;
    return errno == EACCES || errno == EPERM || errno == EROFS;
}

std::vector<std::filesystem::path> InterruptedSaveBackups(const std::filesystem::path& file)
{
    std::vector<std::filesystem::path> found;
    const std::string name = file.filename().string();
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (isOldBytesBackupOf(it->path().filename().string(), name)) found.push_back(file.parent_path() / it->path().filename());
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace zib
