#pragma once

#include <chrono>
#include <filesystem>
#include <sys/types.h>

namespace zib {

// The pieces a copy reads and writes
constexpr size_t kSaveCopyPiece = size_t(1) << 16;

// The steps a save is made of, through the writer's system calls
// (platform/SystemCalls.h), each giving 0 or the errno of the call that
// failed; an interrupted call is made again.

// Opens `path` into `fd`
int openRetrying(const std::filesystem::path& path, int flags, mode_t mode, int& fd);

// All `n` bytes written at `at`
int writeAllAt(int fd, const char* bytes, size_t n, off_t at);

// The first `size` bytes of `from` into `to`, which then holds those bytes
// and no more, on the disk. Exactly `size` bytes are read: a file that ends
// before (another program cut it) is EIO, never a copy padded to the size,
// and nothing is read past them. `toFailed`, where given, says whether the
// failure was `to`'s; `toChanged`, whether anything was written to `to` (a
// copy that failed before holds what `to` held).
int copyFileBytes(int from, int to, off_t size, bool* toFailed = nullptr, bool* toChanged = nullptr);

// The folder `file` lies in: "." for a name without one
std::filesystem::path folderOfFile(const std::filesystem::path& file);

// A new name is on the disk once its folder is.
int syncFolderOf(const std::filesystem::path& file);

// An exclusive lock on the file open as `fd` for writing, against the locks
// other programs take in any of the system's ways: flock, and POSIX or
// open-file locks (fcntl, lockf). Waited for up to `wait` through the
// program's LockWait: another save's copy is short, so a lock held longer
// belongs to a program that keeps the file (EWOULDBLOCK), which must not
// hang the save; the user may stop the wait (ECANCELED). A kind of lock the
// file system does not have (an error other than "held") is gone without.
// The locks go when the file is closed.
int lockFileForWriting(int fd, std::chrono::milliseconds wait, const std::filesystem::path& file);

} // namespace zib
