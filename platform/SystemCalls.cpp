#include "platform/SystemCalls.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace zib {

namespace {

// Where the file system cannot rename without replacing, a new link and the
// old name's removal do the same: the link fails on a name that is there.
int renameWithoutReplacing(const char* from, const char* to)
{
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    if (::link(from, to) != 0) return -1;
    return ::unlink(from);
}

// Read with the system's own calls and the dots told byte by byte: the fuzz
// builds leave this function uninstrumented (fuzz/coverage-ignorelist.txt),
// since the names in a temporary folder differ from run to run.
int listFolderEntries(const char* folder, FolderEntryVisitor each, void* context)
{
    DIR* dir = ::opendir(folder);
    if (!dir) return -1;
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            error = errno;
            break;
        }
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        each(context, name, entry->d_ino);
    }
    ::closedir(dir);
    if (!error) return 0;
    errno = error;
    return -1;
}

// The request <linux/fs.h> names FS_IOC_GETVERSION (that header and
// <sys/mount.h> do not go together), which fills an int
int inodeGeneration(int fd, int* generation)
{
    constexpr unsigned long kGetGeneration = _IOR('v', 1, long);
    return ::ioctl(fd, kGetGeneration, generation);
}

const SystemCalls kRealSystemCalls = {
    [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    [](int fd, void* buffer, size_t n, off_t at) { return ::pread(fd, buffer, n, at); },
    [](int fd, const void* bytes, size_t n, off_t at) { return ::pwrite(fd, bytes, n, at); },
    [](int fd) { return ::fsync(fd); },
    [](int fd, off_t size) { return ::ftruncate(fd, size); },
    [](const char* path, struct stat* st) { return ::lstat(path, st); },
    [](int fd, struct stat* st) { return ::fstat(fd, st); },
    [](const char* path, char* buffer, size_t size) { return ::readlink(path, buffer, size); },
    [](const char* from, const char* to) { return ::rename(from, to); },
    renameWithoutReplacing,
    [](const char* path) { return ::unlink(path); },
    [](int fd, int operation) { return ::flock(fd, operation); },
    [](int fd, int command, struct flock* lock) { return ::fcntl(fd, command, lock); },
    [](int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); },
    [](int fd, mode_t mode) { return ::fchmod(fd, mode); },
    listFolderEntries,
    [](int folderFd, const char* path, int flags, unsigned mask, struct statx* st) {
        return ::statx(folderFd, path, flags, mask, st);
    },
    inodeGeneration,
};

#ifdef ZIB_SYSTEM_CALL_SEAM
const SystemCalls* g_systemCalls = &kRealSystemCalls;
#endif

} // namespace

const SystemCalls& realSystemCalls()
{
    return kRealSystemCalls;
}

#ifdef ZIB_SYSTEM_CALL_SEAM
// The tests' build: the calls can be swapped (tests/platform/SystemCallSeam.h)
const SystemCalls& systemCalls()
{
    return *g_systemCalls;
}

namespace test {

const SystemCalls* swapSystemCalls(const SystemCalls* calls)
{
    const SystemCalls* before = g_systemCalls;
    g_systemCalls = calls ? calls : &kRealSystemCalls;
    return before;
}

} // namespace test
#else
const SystemCalls& systemCalls()
{
    return kRealSystemCalls;
}
#endif

} // namespace zib
