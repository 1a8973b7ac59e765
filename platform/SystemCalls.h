#pragma once

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace zib {

// One name of a folder and the inode it names
struct FolderEntry {
    std::string name;
    ino_t inode = 0;
};

// The system calls the file writer makes (and the lock of the program's
// temporary folders), one pointer each. The shipped program calls the
// system's own through a table in read-only data; the tests' build of this
// file lets a test put others in place (tests/platform/SystemCallSeam.h) to
// make a chosen call fail or stop, and so walk every failure road of a save.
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
    // A rename that fails with EEXIST rather than replace a file of the new name
    int (*renameNoReplace)(const char* from, const char* to);
    int (*unlink)(const char* path);
    int (*flock)(int fd, int operation);
    // A lock on a range of the file that belongs to the open file
    // (F_OFD_SETLK), which conflicts with the POSIX locks (fcntl, lockf) of
    // other programs too
    int (*rangeLock)(int fd, int command, struct flock* lock);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*fchmod)(int fd, mode_t mode);
    // The names a folder holds, but "." and ".."; -1 with errno where it
    // cannot be read to its end
    int (*listFolder)(const char* folder, std::vector<FolderEntry>* entries);
};

// The system's own calls
const SystemCalls& realSystemCalls();
// The calls the writer makes now
const SystemCalls& systemCalls();

} // namespace zib
