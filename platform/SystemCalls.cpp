#include "platform/SystemCalls.h"

#include <cstdio>
#include <sys/file.h>
#include <unistd.h>

namespace zib {

namespace {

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
    [](const char* path) { return ::unlink(path); },
    [](int fd, int operation) { return ::flock(fd, operation); },
    [](int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); },
    [](int fd, mode_t mode) { return ::fchmod(fd, mode); },
};

const SystemCalls* g_systemCalls = &kRealSystemCalls;

} // namespace

const SystemCalls& realSystemCalls()
{
    return kRealSystemCalls;
}

const SystemCalls& systemCalls()
{
    return *g_systemCalls;
}

const SystemCalls* swapSystemCalls(const SystemCalls* calls)
{
    const SystemCalls* before = g_systemCalls;
    g_systemCalls = calls ? calls : &kRealSystemCalls;
    return before;
}

} // namespace zib
