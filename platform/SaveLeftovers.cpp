#include "platform/SaveLeftovers.h"

#include "platform/SaveSteps.h"
#include "platform/SystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

// Whether a lock that failed with `error` says only that the file system
// has no locks
bool noLocksHere(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS || error == EINVAL;
}

struct FoundLeftover {
    std::filesystem::path path;
    long pid;
    size_t stem; // which of the stems it is named by
};

// Each entry of `folder` named one of `stems` and then "<pid>" or
// "<pid>-<n>"; `error` 0, or the errno of a listing that failed (a folder
// that is not there, no folder, or one the user may not read holds none of
// the user's; a listing a signal stopped is made again). The names are
// compared as the listing reads them, byte by byte: the fuzz builds leave
// this function uninstrumented (fuzz/coverage-ignorelist.txt), since the
// names in a temporary folder differ from run to run.
std::vector<FoundLeftover> scanFolderForLeftovers(const std::filesystem::path& folder,
                                                  const std::vector<std::string>& stems, int& error)
{
    std::vector<FoundLeftover> found;
    const auto match = [&](const char* name, ino_t) {
        for (size_t stem = 0; stem < stems.size(); ++stem) {
            const std::string& start = stems[stem];
            size_t at = 0;
            while (at < start.size() && name[at] == start[at])
                ++at;
            if (at < start.size()) continue;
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
            found.push_back({folder / name, pid, stem});
            return;
        }
    };
    const char* listed = folder.empty() ? "." : folder.c_str();
    for (;;) {
        found.clear();
        error = 0;
        if (forEachFolderEntry(listed, match) == 0) return found;
        if (errno == EINTR) continue;
        if (errno != ENOENT && errno != ENOTDIR && errno != EACCES && errno != EPERM) error = errno;
        found.clear();
        return found;
    }
}

// Whether a leftover of the user's own is one of a stopped save. A working
// save holds the lock of each of its leftovers, so a lock that can be taken
// tells; only where the file system has no locks does the process id, whose
// process is then gone (never this one: where every start gets the same id,
// the id alone would keep a leftover for good, or take a live one). `error`
// says why it could not be told (one that is gone, or that the user may not
// open, is no stopped save of the user's).
bool isStoppedSaveLeftover(const FoundLeftover& leftover, int& error)
{
    const SystemCalls& calls = systemCalls();
    error = 0;
    int fd = -1;
    if (const int failed = openRetrying(leftover.path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0, fd)) {
        if (failed != ENOENT && failed != EACCES && failed != EPERM) error = failed;
        return false;
    }
    struct stat st {};
    int done = 0;
    while ((done = calls.fstat(fd, &st)) != 0 && errno == EINTR) {
    }
    if (done != 0) {
        error = errno;
        ::close(fd);
        return false;
    }
    bool stopped = S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    int locked = 0;
    while (stopped && (locked = calls.flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (stopped && locked != 0) {
        const int why = errno;
        if (why != EWOULDBLOCK && !noLocksHere(why)) error = why; // the lock could not be tried: not told
        stopped = noLocksHere(why) && leftover.pid > 0 && leftover.pid != long(::getpid()) &&
                  leftover.pid <= long(INT_MAX) && ::kill(pid_t(leftover.pid), 0) != 0 && errno == ESRCH;
    }
    ::close(fd);
    return stopped;
}

std::string tagOf(SaveLeftover kind)
{
    switch (kind) {
    case SaveLeftover::Temporary: return ".zibtmp-";
    case SaveLeftover::Copying: return ".zibcpy-";
    case SaveLeftover::Backup: return ".zibold-";
    case SaveLeftover::NewVersion: return ".zibnew-";
    }
    return ".zibtmp-";
}

// The user's temporary folder, where an earlier version kept what it could
// not keep beside the file
std::filesystem::path userTempFolder()
{
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    return ec || folder.empty() ? std::filesystem::path("/tmp") : folder;
}

// `target`'s whole path, for the hash of a leftover kept away from it
std::string wholePathOf(const std::filesystem::path& target)
{
    std::error_code ec;
    const std::filesystem::path absolute =
        std::filesystem::absolute(target.parent_path().empty() ? "." : target.parent_path(), ec);
    std::filesystem::path folder = std::filesystem::weakly_canonical(absolute, ec);
    if (ec) folder = absolute.lexically_normal();
    return (folder / target.filename()).string();
}

std::string leftoverName(const std::filesystem::path& target, SaveLeftover kind, bool wholePath)
{
    const std::string name = target.filename().string();
    return leftoverNamePart(name) + tagOf(kind) +
           leftoverHashText(leftoverHash(wholePath ? wholePathOf(target) : name)) + "-";
}

} // namespace

int findSaveTarget(const std::filesystem::path& path, std::filesystem::path& target, struct stat& st,
                   bool& exists)
{
    const SystemCalls& calls = systemCalls();
    target = path;
    for (int hop = 0; hop <= kMaxSaveLinkHops; ++hop) {
        st = {};
        int done = 0;
        while ((done = calls.lstat(target.c_str(), &st)) != 0 && errno == EINTR) {
        }
        exists = done == 0;
        if (!exists) {
            // Not there (nor its folder, which the save then finds): made new
            const int error = errno;
            return error == ENOENT || error == ENOTDIR ? 0 : error;
        }
        if (!S_ISLNK(st.st_mode)) return 0;
        std::string link(PATH_MAX, '\0');
        ssize_t n = 0;
        while ((n = calls.readlink(target.c_str(), link.data(), link.size())) < 0 && errno == EINTR) {
        }
        if (n < 0) return errno;
        if (size_t(n) >= link.size()) return ENAMETOOLONG;
        link.resize(size_t(n));
        const std::filesystem::path next(link);
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return ELOOP;
}

std::filesystem::path saveLeftoverStem(const std::filesystem::path& target, SaveLeftover kind,
                                       SaveLeftoverPlace place)
{
    // Files of every folder meet in the saves folder: the hash tells them apart by their whole path.
    if (place == SaveLeftoverPlace::Beside) return target.parent_path() / leftoverName(target, kind, false);
    return savesStateFolderPath() / leftoverName(target, kind, true);
}

std::filesystem::path saveRecordStem(const struct stat& st, const std::filesystem::path& folder)
{
    char name[64];
    std::snprintf(name, sizeof name, "%llx-%llx.zibsave-", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    return folder / name;
}

namespace {

FileIdentity identityFromStatx(const struct statx& st)
{
    FileIdentity identity;
    identity.device = uint64_t(::makedev(st.stx_dev_major, st.stx_dev_minor));
    identity.inode = st.stx_ino;
    identity.hasBirth = (st.stx_mask & STATX_BTIME) != 0;
    if (identity.hasBirth) {
        identity.birthSeconds = st.stx_btime.tv_sec;
        identity.birthNanoseconds = st.stx_btime.tv_nsec;
    }
    return identity;
}

// Whether a call that failed with `error` says only that the file system
// keeps no inode generations
bool noGenerationsKept(int error)
{
    return error == ENOTTY || error == ENOTSUP || error == EOPNOTSUPP || error == EINVAL || error == ENOSYS;
}

// The inode's generation, where the file system keeps one; 0, or the errno
// of a call that failed otherwise
int addGeneration(int fd, FileIdentity& identity)
{
    int generation = 0;
    int done = 0;
    while ((done = systemCalls().fileGeneration(fd, &generation)) != 0 && errno == EINTR) {
    }
    if (done != 0) return noGenerationsKept(errno) ? 0 : errno;
    identity.hasGeneration = true;
    identity.generation = uint32_t(generation);
    return 0;
}

int statxRetrying(int folderFd, const char* path, int flags, struct statx& st)
{
    int done = 0;
    while ((done = systemCalls().statx(folderFd, path, flags, STATX_INO | STATX_BTIME, &st)) != 0 &&
           errno == EINTR) {
    }
    return done == 0 ? 0 : errno;
}

} // namespace

FileIdentity fileIdentityOf(int fd, int* error)
{
    struct statx st {};
    const int failed = statxRetrying(fd, "", AT_EMPTY_PATH, st);
    if (error) *error = failed;
    if (failed) return {};
    FileIdentity identity = identityFromStatx(st);
    const int generationFailed = addGeneration(fd, identity);
    if (error) *error = generationFailed;
    return identity;
}

FileIdentity fileIdentityOf(const std::filesystem::path& path, int* error)
{
    int fd = -1;
    if (openRetrying(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0, fd) == 0) {
        const FileIdentity identity = fileIdentityOf(fd, error);
        ::close(fd);
        return identity;
    }
    // A file the user may not read: what statx tells of it, without its generation
    struct statx st {};
    const int failed = statxRetrying(AT_FDCWD, path.c_str(), 0, st);
    if (error) *error = failed;
    if (failed) return {};
    return identityFromStatx(st);
}

bool sameInode(const FileIdentity& a, const FileIdentity& b)
{
    return a.inode != 0 && a.device == b.device && a.inode == b.inode;
}

bool sameFileIdentity(const FileIdentity& a, const FileIdentity& b)
{
    if (!sameInode(a, b)) return false;
    if (a.hasBirth && b.hasBirth && (a.birthSeconds != b.birthSeconds || a.birthNanoseconds != b.birthNanoseconds))
        return false;
    return !a.hasGeneration || !b.hasGeneration || a.generation == b.generation;
}

bool identitiesTellFilesApart(const FileIdentity& a, const FileIdentity& b)
{
    return (a.hasBirth && b.hasBirth) || (a.hasGeneration && b.hasGeneration);
}

namespace {

// "zib/saves" in the folder $`variable` names, else in `fallback` of the home
std::filesystem::path savesFolderIn(const char* variable, const char* fallback)
{
    std::filesystem::path base;
    if (const char* xdg = std::getenv(variable); xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
        base = std::filesystem::path(home) / fallback;
    } else if (const passwd* user = ::getpwuid(::geteuid()); user && user->pw_dir && *user->pw_dir == '/') {
        base = std::filesystem::path(user->pw_dir) / fallback;
    } else {
        return {};
    }
    return base / "zib" / "saves";
}

// Makes `folder` where missing and says whether it is one the user's files may go in
int usableSavesFolder(const std::filesystem::path& folder, SavesFolderFault* fault)
{
    if (fault) *fault = SavesFolderFault::None;
    if (folder.empty()) return ENOENT;
    std::error_code ec;
    std::filesystem::create_directories(folder.parent_path(), ec);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        // A state folder that could not be made says why rather than that it is missing
        const int error = errno;
        return ec && error == ENOENT ? ec.value() : error;
    }
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return errno;
    // Another user's folder, or one others may read, is not where the user's files go.
    SavesFolderFault why = SavesFolderFault::None;
    if (!S_ISDIR(st.st_mode))
        why = SavesFolderFault::NotAFolder;
    else if (st.st_uid != ::geteuid())
        why = SavesFolderFault::AnotherUsers;
    else if ((st.st_mode & 077) != 0)
        why = SavesFolderFault::OpenToOthers;
    if (fault) *fault = why;
    return why == SavesFolderFault::None ? 0 : EPERM;
}

} // namespace

std::filesystem::path savesStateFolderPath()
{
    return savesFolderIn("XDG_STATE_HOME", ".local/state");
}

int savesStateFolder(std::filesystem::path& folder, SavesFolderFault* fault)
{
    folder = savesStateFolderPath();
    return usableSavesFolder(folder, fault);
}

std::filesystem::path savesDataFolderPath()
{
    return savesFolderIn("XDG_DATA_HOME", ".local/share");
}

int savesDataFolder(std::filesystem::path& folder, SavesFolderFault* fault)
{
    folder = savesDataFolderPath();
    return usableSavesFolder(folder, fault);
}

std::vector<StoppedLeftovers> stoppedSaveLeftovers(const std::vector<std::filesystem::path>& stems)
{
    std::vector<StoppedLeftovers> result(stems.size());
    std::vector<bool> listed(stems.size(), false);
    for (size_t first = 0; first < stems.size(); ++first) {
        if (listed[first]) continue;
        // Every stem of this folder, told in one listing
        const std::filesystem::path folder = stems[first].parent_path();
        std::vector<std::string> names;
        std::vector<size_t> which;
        for (size_t each = first; each < stems.size(); ++each)
            if (!listed[each] && stems[each].parent_path() == folder) {
                listed[each] = true;
                names.push_back(stems[each].filename().string());
                which.push_back(each);
            }
        int failed = 0;
        for (const FoundLeftover& leftover : scanFolderForLeftovers(folder, names, failed)) {
            StoppedLeftovers& of = result[which[leftover.stem]];
            int notTold = 0;
            if (isStoppedSaveLeftover(leftover, notTold)) of.stopped.push_back(leftover.path);
            if (notTold) {
                of.notTold.push_back(leftover.path);
                if (!of.error) of.error = notTold;
            }
        }
        for (const size_t each : which) {
            if (failed) {
                result[each].notListed = true;
                result[each].error = failed;
            }
            std::sort(result[each].stopped.begin(), result[each].stopped.end());
        }
    }
    return result;
}

std::vector<std::filesystem::path> stoppedSaveLeftovers(const std::filesystem::path& stem, int* error)
{
    StoppedLeftovers found = std::move(stoppedSaveLeftovers(std::vector<std::filesystem::path>{stem})[0]);
    if (error) *error = found.error;
    return std::move(found.stopped);
}

int holdStoppedLeftover(const std::filesystem::path& leftover, int& fd)
{
    fd = -1;
    if (const int error = openRetrying(leftover, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0, fd)) return error;
    int error = 0;
    while (systemCalls().flock(fd, LOCK_EX | LOCK_NB) != 0 && (error = errno) == EINTR)
        error = 0;
    // Held, or a file system without locks, where the process id told
    if (error == 0 || noLocksHere(error)) return 0;
    ::close(fd);
    fd = -1;
    return error;
}

std::vector<std::filesystem::path> interruptedSaveTemporaryStems(const std::filesystem::path& target)
{
    std::vector<std::filesystem::path> stems;
    for (const SaveLeftover kind : {SaveLeftover::Temporary, SaveLeftover::Copying}) {
        stems.push_back(saveLeftoverStem(target, kind, SaveLeftoverPlace::Beside));
        if (const std::filesystem::path state = savesStateFolderPath(); !state.empty())
            stems.push_back(saveLeftoverStem(target, kind, SaveLeftoverPlace::StateFolder));
    }
    stems.push_back(userTempFolder() / leftoverName(target, SaveLeftover::Temporary, true));
    return stems;
}

void removeStoppedLeftovers(const std::vector<std::filesystem::path>& leftovers)
{
    for (const std::filesystem::path& leftover : leftovers) {
        int held = -1;
        if (holdStoppedLeftover(leftover, held) == 0)
            while (systemCalls().unlink(leftover.c_str()) != 0 && errno == EINTR) {
            }
        if (held >= 0) ::close(held);
    }
}

void removeInterruptedSaveTemporaries(const std::filesystem::path& target)
{
    for (const StoppedLeftovers& found : stoppedSaveLeftovers(interruptedSaveTemporaryStems(target)))
        removeStoppedLeftovers(found.stopped);
}

} // namespace zib
