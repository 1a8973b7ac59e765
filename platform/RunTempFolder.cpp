#include "platform/RunTempFolder.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace zib {

namespace {

constexpr std::string_view kRunFolderPrefix = "zib-run-";

// The process id in a folder name "zib-run-<pid>-XXXXXX"; 0 when the name is
// not one of ours.
pid_t runOfFolder(std::string_view name)
{
    if (name.substr(0, kRunFolderPrefix.size()) != kRunFolderPrefix) return 0;
    name.remove_prefix(kRunFolderPrefix.size());
    const size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 9 || name.size() - dash - 1 != 6) return 0;
    long pid = 0;
    for (char c : name.substr(0, dash)) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid_t(pid);
}

bool processIsRunning(pid_t pid)
{
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

} // namespace

RunTempFolder::RunTempFolder(const std::filesystem::path& parent) : parent_(parent)
{
    std::string pattern = (parent / (std::string(kRunFolderPrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkdtemp makes the folder with mode 700 and fails rather than take a
    // name that exists, a link among them.
    if (!::mkdtemp(name.data())) {
        error_ = errno;
        return;
    }
    path_ = name.data();
    // The lock says the run is alive to a start in another process namespace,
    // where the process id alone says nothing.
    lock_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock_ >= 0) ::flock(lock_, LOCK_EX | LOCK_NB);
}

RunTempFolder::~RunTempFolder()
{
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    if (lock_ >= 0) ::close(lock_);
}

RunTempFolder& RunTempFolder::Current()
{
    static RunTempFolder folder(SystemTempFolder());
    return folder;
}

std::filesystem::path RunTempFolder::SystemTempFolder()
{
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) return std::filesystem::path(tmp);
    return "/tmp";
}

std::filesystem::path RunTempFolder::NewFile(std::string_view stem, std::string_view extension) const
{
    if (path_.empty()) {
        errno = error_;
        return {};
    }
    static std::mt19937_64 random{std::random_device{}()};
    for (int tries = 0; tries < 100; ++tries) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, "-%016llx", static_cast<unsigned long long>(random()));
        const std::filesystem::path file = path_ / (std::string(stem) + suffix + std::string(extension));
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return file;
        }
        if (errno != EEXIST) return {};
    }
    return {};
}

void RunTempFolder::RemoveEndedRuns(const std::filesystem::path& parent)
{
    std::error_code ec;
    for (std::filesystem::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t pid = runOfFolder(it->path().filename().string());
        // A run holds its folder's lock while it lasts: a folder nobody holds
        // is a killed run's, even of this very process id (where every
        // start gets the same one, in a process namespace). A folder of
        // another live process is left, as one just made may not be locked yet.
        if (pid <= 0 || (pid != ::getpid() && processIsRunning(pid))) continue;
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code removed;
            std::filesystem::remove_all(it->path(), removed);
        }
        ::close(fd);
    }
}

} // namespace zib
