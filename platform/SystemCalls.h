#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace zib {

// The system calls the file writer makes, one pointer each. They are the
// system's own; a test puts others in place (swapSystemCalls) to make a
// chosen call fail or stop, and so walks every failure road of a save.
struct SystemCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*pread)(int fd, void* buffer, size_t n, off_t at);
    ssize_t (*pwrite)(int fd, const void* bytes, size_t n, off_t at);
    int (*fsync)(int fd);
    int (*ftruncate)(int fd, off_t size);
    int (*lstat)(const char* path, struct stat* st);
    int (*fstat)(int fd, struct stat* st);
    ssize_t (*readlink)(const char* path, char* buffer, size_t size);
    int (*rename)(const char* from, const char* to);
    int (*unlink)(const char* path);
    int (*flock)(int fd, int operation);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*fchmod)(int fd, mode_t mode);
};

// The system's own calls
const SystemCalls& realSystemCalls();
// The calls the writer makes now
const SystemCalls& systemCalls();
// For tests only (not guarded for threads): makes `calls` the writer's calls
// and gives the ones it replaced, to be put back the same way.
const SystemCalls* swapSystemCalls(const SystemCalls* calls);

} // namespace zib
