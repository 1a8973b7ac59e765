#include "platform/ProgramTempFolder.h"

#include "platform/SystemCalls.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace zib {

namespace {

constexpr std::string_view kFolderPrefix = "zib-";
constexpr std::string_view kKinds[] = {"run-", ""};

bool isNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The process id in a folder name "zib-<kind><pid>-XXXXXX"; 0 when the name
// is not one of ours.
pid_t processOfFolder(std::string_view name)
{
    if (name.substr(0, kFolderPrefix.size()) != kFolderPrefix) return 0;
    name.remove_prefix(kFolderPrefix.size());
    for (std::string_view kind : kKinds)
        if (!kind.empty() && name.substr(0, kind.size()) == kind) {
            name.remove_prefix(kind.size());
            break;
        }
    const size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 9 || name.size() - dash - 1 != 6) return 0;
    long pid = 0;
    for (char c : name.substr(0, dash)) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    for (char c : name.substr(dash + 1))
        if (!isNameCharacter(c)) return 0;
    return pid_t(pid);
}

bool processIsRunning(pid_t pid)
{
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Whether `path` still names the folder open as `fd`: a folder removed (or
// removed and made again) after it was opened does not.
bool stillNamed(const std::filesystem::path& path, int fd)
{
    struct stat named {};
    struct stat open {};
    return ::lstat(path.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 && S_ISDIR(named.st_mode) &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// Whether nobody holds the folder open as `fd` of the process `pid`: its lock
// is taken here (and kept until `fd` closes), or, where the file system keeps
// no locks, the process is gone.
bool nobodyHolds(int fd, pid_t pid)
{
    if (systemCalls().flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EWOULDBLOCK) return false;
    return !processIsRunning(pid);
}

} // namespace

ProgramTempFolder::ProgramTempFolder(const std::filesystem::path& parent, std::string_view kind)
    : parent_(parent)
{
    const std::string pattern =
        (parent / (std::string(kFolderPrefix) + std::string(kind) + std::to_string(::getpid()) + "-XXXXXX"))
            .string();
    for (int tries = 0; tries < 100; ++tries) {
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        // mkdtemp makes the folder with mode 700 and fails rather than take a
        // name that exists, a link among them.
        if (!::mkdtemp(name.data())) {
            error_ = errno;
            return;
        }
        const int fd = ::open(name.data(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            error_ = errno;
            ::rmdir(name.data());
            return;
        }
        // The lock says the folder is alive. A start that removes left
        // folders may take a new one before it is locked: then that start
        // removes it, and another is made.
        if (systemCalls().flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            ::close(fd);
            continue;
        }
        if (!stillNamed(name.data(), fd)) {
            ::close(fd);
            continue;
        }
        path_ = name.data();
        lock_ = fd;
        return;
    }
    error_ = EEXIST;
}

ProgramTempFolder::~ProgramTempFolder()
{
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    ::close(lock_);
}

std::filesystem::path ProgramTempFolder::SystemTempFolder()
{
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) return std::filesystem::path(tmp);
    return "/tmp";
}

std::filesystem::path ProgramTempFolder::NewFileNamed(const std::filesystem::path& name) const
{
    if (path_.empty()) {
        errno = error_;
        return {};
    }
    const std::filesystem::path file = path_ / name;
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return {};
    ::close(fd);
    return file;
}

std::filesystem::path ProgramTempFolder::NewFile(std::string_view stem, std::string_view extension) const
{
    static std::mt19937_64 random{std::random_device{}()};
    for (int tries = 0; tries < 100; ++tries) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, "-%016llx", static_cast<unsigned long long>(random()));
        const std::filesystem::path file = NewFileNamed(std::string(stem) + suffix + std::string(extension));
        if (!file.empty() || errno != EEXIST) return file;
    }
    return {};
}

void ProgramTempFolder::RemoveEndedRuns(const std::filesystem::path& parent)
{
    std::error_code ec;
    for (std::filesystem::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t pid = processOfFolder(it->path().filename().string());
        if (pid <= 0) continue;
        // Not a link (O_NOFOLLOW), a folder (O_DIRECTORY) and the user's own
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // A folder stays while another process holds it, whatever the
        // process id in its name says: in a process namespace of its own a
        // run's id may be that of a live process here (pid 1), and a killed
        // run's that of this very start.
        if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && nobodyHolds(fd, pid) &&
            stillNamed(it->path(), fd)) {
            std::error_code removed;
            std::filesystem::remove_all(it->path(), removed);
        }
        ::close(fd);
    }
}

} // namespace zib
