#include "platform/SaveLeftovers.h"

#include "platform/SystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <dirent.h>
#include <string>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace zib {

namespace {

// As the system's own limit on the links of one path name
constexpr int kMaxSaveLinkHops = 40;
// The longest file name the usual file systems take
constexpr size_t kLongestFileName = 255;
// What follows the file's name in a leftover's: ".zibtmp-", the 8 digits of
// the hash, "-", a process id of up to 10 digits, "-" and up to 3 digits
constexpr size_t kLeftoverTailLength = 8 + 8 + 1 + 10 + 4;

// FNV-1a: a short hash that is the same in every build and run
uint32_t leftoverHash(const std::string& bytes)
{
    uint32_t hash = 2166136261u;
    for (const char c : bytes)
        hash = (hash ^ uint8_t(c)) * 16777619u;
    return hash;
}

std::string leftoverHashText(uint32_t hash)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(8, '0');
    for (size_t i = 8; i-- > 0; hash >>= 4)
        text[i] = kDigits[hash & 15];
    return text;
}

// `name` cut short enough for a leftover's name, never inside a character
std::string leftoverNamePart(std::string name)
{
    constexpr size_t kLongest = kLongestFileName - kLeftoverTailLength;
    if (name.size() <= kLongest) return name;
    size_t end = kLongest;
    while (end > 0 && (uint8_t(name[end]) & 0xC0) == 0x80)
        --end;
    name.resize(end);
    return name;
}

struct FoundLeftover {
    std::filesystem::path path;
    long pid;
};

// Each entry of `folder` named `stem` and then "<pid>" or "<pid>-<n>". Read
// with the system's own calls and compared byte by byte: the fuzz builds
// leave this function uninstrumented (fuzz/coverage-ignorelist.txt), since
// the names in a temporary folder differ from run to run.
std::vector<FoundLeftover> scanFolderForLeftovers(const std::filesystem::path& folder,
                                                  const std::string& stem)
{
    std::vector<FoundLeftover> found;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return found;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        size_t at = 0;
        while (at < stem.size() && name[at] == stem[at])
            ++at;
        if (at < stem.size()) continue;
        long pid = 0;
        size_t digits = 0;
        for (; name[at] >= '0' && name[at] <= '9' && digits < 11; ++at, ++digits)
            pid = pid * 10 + (name[at] - '0');
        if (digits == 0 || digits > 10) continue;
        if (name[at] == '-') {
            const size_t first = ++at;
            while (name[at] >= '0' && name[at] <= '9')
                ++at;
            if (at == first) continue;
        }
        if (name[at] != '\0') continue;
        found.push_back({folder / name, pid});
    }
    ::closedir(dir);
    return found;
}

// Whether a leftover is one of a stopped save: its process is gone and
// nobody holds its lock (a process of another user, or one whose id cannot
// be told, counts as running). This process's own count as stopped only
// where `ownStopped` (a backup it kept, which nothing holds). Gives its owner.
bool isStoppedSaveLeftover(const FoundLeftover& leftover, bool ownStopped, uid_t& owner)
{
    if (leftover.pid <= 0) return false;
    if (leftover.pid == long(::getpid())) {
        if (!ownStopped) return false;
    } else if (leftover.pid <= long(INT_MAX) && (::kill(pid_t(leftover.pid), 0) == 0 || errno != ESRCH)) {
        return false;
    }
    const int fd = ::open(leftover.path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    const bool stopped = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    owner = st.st_uid;
    return stopped;
}

// The backups of stopped saves named `stem`..., or the user's own
// temporary files of them, but never one of this process's
std::vector<std::filesystem::path> stoppedSaveLeftovers(const std::filesystem::path& stem, SaveLeftover kind)
{
    const bool temporary = kind == SaveLeftover::Temporary;
    std::vector<std::filesystem::path> stopped;
    for (const FoundLeftover& leftover :
         scanFolderForLeftovers(stem.parent_path(), stem.filename().string())) {
        uid_t owner = 0;
        if (isStoppedSaveLeftover(leftover, !temporary, owner) && (!temporary || owner == ::geteuid()))
            stopped.push_back(leftover.path);
    }
    return stopped;
}

} // namespace

int findSaveTarget(const std::filesystem::path& path, std::filesystem::path& target, struct stat& st,
                   bool& exists)
{
    const SystemCalls& calls = systemCalls();
    target = path;
    for (int hop = 0; hop <= kMaxSaveLinkHops; ++hop) {
        st = {};
        exists = calls.lstat(target.c_str(), &st) == 0;
        if (!exists) {
            // Not there (nor its folder, which the save then finds): made new
            const int error = errno;
            return error == ENOENT || error == ENOTDIR ? 0 : error;
        }
        if (!S_ISLNK(st.st_mode)) return 0;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = calls.readlink(target.c_str(), link.data(), link.size());
        if (n < 0) return errno;
        if (size_t(n) >= link.size()) return ENAMETOOLONG;
        link.resize(size_t(n));
        const std::filesystem::path next(link);
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return ELOOP;
}

std::filesystem::path userTempFolder()
{
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    return ec || folder.empty() ? std::filesystem::path("/tmp") : folder;
}

std::filesystem::path saveLeftoverStem(const std::filesystem::path& target, SaveLeftover kind,
                                       SaveLeftoverPlace place)
{
    const std::string name = target.filename().string();
    const std::string tag = kind == SaveLeftover::Temporary ? ".zibtmp-" : ".zibold-";
    if (place == SaveLeftoverPlace::Beside)
        return target.parent_path() /
               (leftoverNamePart(name) + tag + leftoverHashText(leftoverHash(name)) + "-");
    // Files of every folder meet in the temporary folder: the hash tells them apart by their whole path.
    std::error_code ec;
    const std::filesystem::path absolute =
        std::filesystem::absolute(target.parent_path().empty() ? "." : target.parent_path(), ec);
    std::filesystem::path folder = std::filesystem::weakly_canonical(absolute, ec);
    if (ec) folder = absolute.lexically_normal();
    return userTempFolder() /
           (leftoverNamePart(name) + tag + leftoverHashText(leftoverHash((folder / name).string())) + "-");
}

std::vector<std::filesystem::path> interruptedSaveBackups(const std::filesystem::path& file)
{
    std::filesystem::path target;
    struct stat st {};
    bool exists = false;
    if (findSaveTarget(file, target, st, exists) != 0) target = file;
    std::vector<std::filesystem::path> found;
    for (const SaveLeftoverPlace place : {SaveLeftoverPlace::Beside, SaveLeftoverPlace::TempFolder})
        for (std::filesystem::path& backup : stoppedSaveLeftovers(
                 saveLeftoverStem(target, SaveLeftover::Backup, place), SaveLeftover::Backup))
            found.push_back(std::move(backup));
    // An earlier version named its backup "<name>.zibold<pid>"
    for (std::filesystem::path& backup :
         stoppedSaveLeftovers(target.string() + ".zibold", SaveLeftover::Backup))
        found.push_back(std::move(backup));
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

void removeInterruptedSaveTemporaries(const std::filesystem::path& target)
{
    for (const SaveLeftoverPlace place : {SaveLeftoverPlace::Beside, SaveLeftoverPlace::TempFolder})
        for (const std::filesystem::path& temp : stoppedSaveLeftovers(
                 saveLeftoverStem(target, SaveLeftover::Temporary, place), SaveLeftover::Temporary))
            ::unlink(temp.c_str());
}

} // namespace zib
