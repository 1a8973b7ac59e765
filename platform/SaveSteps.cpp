/*
 * Steps a save takes on its files: opening, writing and copying bytes at offsets until all are
 * done, syncing a file's folder, and locking a file for writing with both flock and an
 * open-file-description range lock, waited on through LockWait. Each returns 0 or an errno.
 */
#include "platform/SaveSteps.h"

#include "platform/LockWait.h"
#include "platform/SystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace zib {

int openRetrying(const std::filesystem::path& path, int flags, mode_t mode, int& fd)
{
    // An open a signal stopped (EINTR) is tried again; any other failure gives its errno, with fd
    // left negative.
    do
        fd = systemCalls().open(path.c_str(), flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd < 0 ? errno : 0;
}

int writeAllAt(int fd, const char* bytes, size_t n, off_t at)
{
    while (n > 0) {
        const ssize_t done = systemCalls().pwrite(fd, bytes, n, at);
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) return errno;
        // A pwrite that writes nothing would loop for ever, so it is taken as EIO.
        if (done == 0) return EIO;
        bytes += done;
        n -= size_t(done);
        at += done;
    }
    return 0;
}

int copyFileBytes(int from, int to, off_t size, bool* toFailed, bool* toChanged)
{
    const SystemCalls& calls = systemCalls();
    if (toFailed) *toFailed = false;
    if (toChanged) *toChanged = false;
    const auto failedTo = [toFailed](int error) {
        if (toFailed) *toFailed = true;
        return error;
    };
    // The buffer holds at most kSaveCopyPiece bytes, fewer for a smaller file; a size of 0 gives
    // an empty buffer and no reads.
    std::vector<char> buffer(size_t(std::min<off_t>(size, off_t(kSaveCopyPiece))));
    off_t at = 0;
    while (at < size) {
        const ssize_t got = calls.pread(from, buffer.data(), size_t(std::min<off_t>(size - at, off_t(kSaveCopyPiece))), at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return EIO; // the file is shorter than it was
        // A write that failed may have written some of its bytes
        if (toChanged) *toChanged = true;
        if (const int error = writeAllAt(to, buffer.data(), size_t(got), at)) return failedTo(error);
        at += got;
    }
    // Even an empty copy truncates `to`, so it counts as changed.
    if (toChanged) *toChanged = true;
    int done = 0;
    // Cuts off whatever `to` held past `size`.
    while ((done = calls.ftruncate(to, size)) != 0 && errno == EINTR) {
    }
    if (done != 0) return failedTo(errno);
    return calls.fsync(to) == 0 ? 0 : failedTo(errno);
}

std::filesystem::path folderOfFile(const std::filesystem::path& file)
{
    return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

int syncFolderOf(const std::filesystem::path& file)
{
    int fd = -1;
    // An fsync of the folder puts its entries (names made, renamed or removed in it) on the disk.
    if (const int error = openRetrying(folderOfFile(file), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0, fd)) return error;
    const int error = systemCalls().fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

int lockFileForWriting(int fd, std::chrono::milliseconds wait, const std::filesystem::path& file)
{
    const auto tryLock = [fd] {
        const SystemCalls& calls = systemCalls();
        int error = 0;
        while (calls.flock(fd, LOCK_EX | LOCK_NB) != 0 && (error = errno) == EINTR)
            error = 0;
        // A flock another holds is told to LockWait as held; a flock that failed otherwise still
        // goes on to the range lock.
        if (error == EWOULDBLOCK) return EWOULDBLOCK;
        // The whole file, as far as it ever grows
        struct flock range {};
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        int rangeError = 0;
        while (calls.rangeLock(fd, F_OFD_SETLK, &range) != 0 && (rangeError = errno) == EINTR)
            rangeError = 0;
        if (rangeError == EAGAIN || rangeError == EACCES) {
            // Held by another program: let it go on, the flock too
            if (!error) calls.flock(fd, LOCK_UN);
            return EWOULDBLOCK;
        }
        // A range lock that fails for any other reason is not taken as held.
        return 0;
    };
    return LockWait::Current().Wait(file, tryLock, wait);
}

} // namespace zib
