#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <type_traits>

namespace zib {

// What a folder's listing gives for each name it holds: the name, the inode
// it names, and the context the caller gave
using FolderEntryVisitor = void (*)(void* context, const char* name, ino_t inode);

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
    // Gives each name a folder holds, but "." and "..", to `each` as it
    // reads them; -1 with errno where the folder cannot be read to its end
    // (the names given before stay given)
    int (*listFolder)(const char* folder, FolderEntryVisitor each, void* context);
    // statx(2): what the system keeps of a file, its birth time among it
    int (*statx)(int folderFd, const char* path, int flags, unsigned mask, struct statx* st);
    // The generation of the inode open as `fd`, where the file system keeps
    // one (FS_IOC_GETVERSION); -1 with errno else
    int (*fileGeneration)(int fd, int* generation);
};

// Each name `folder` holds, with its inode, to `each(name, inode)` as the
// listing reads it, through the writer's calls; 0, or -1 with errno
template <typename Each> int forEachFolderEntry(const char* folder, Each&& each);

// The system's own calls
const SystemCalls& realSystemCalls();
// The calls the writer makes now
const SystemCalls& systemCalls();

template <typename Each> int forEachFolderEntry(const char* folder, Each&& each)
{
    using Visitor = std::remove_reference_t<Each>;
    return systemCalls().listFolder(
        folder,
        [](void* context, const char* name, ino_t inode) { (*static_cast<Visitor*>(context))(name, inode); },
        const_cast<void*>(static_cast<const void*>(&each)));
}

} // namespace zib
