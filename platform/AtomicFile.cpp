#include "platform/AtomicFile.h"

#include "platform/SaveLeftovers.h"
#include "platform/SystemCalls.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zib {

namespace {

int openRetrying(const std::filesystem::path& path, int flags, mode_t mode, int& fd)
{
    do
        fd = systemCalls().open(path.c_str(), flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd < 0 ? errno : 0;
}

// A new file of the save's own named `stem` and the process id (a number
// after it where that name is taken: a file that is there is never
// touched), open for reading and writing. It is locked while it lives, so
// that the next save can tell it from one of a save that was stopped.
int createLeftover(const std::filesystem::path& stem, mode_t mode, std::filesystem::path& made, int& fd)
{
    const std::string base = stem.string() + std::to_string(::getpid());
    int error = EEXIST;
    for (int n = 0; n < 1000 && error == EEXIST; ++n) {
        made = n == 0 ? base : base + "-" + std::to_string(n);
        error = openRetrying(made, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode, fd);
    }
    if (error) {
        made.clear();
        fd = -1;
        return error;
    }
    systemCalls().flock(fd, LOCK_EX | LOCK_NB);
    return 0;
}

int writeAllAt(int fd, const char* bytes, size_t n, off_t at)
{
    while (n > 0) {
        const ssize_t done = systemCalls().pwrite(fd, bytes, n, at);
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) return errno;
        if (done == 0) return EIO;
        bytes += done;
        n -= size_t(done);
        at += done;
    }
    return 0;
}

// An exclusive lock on `fd`, waited for up to `wait`: another save's copy
// is short, so a lock held longer belongs to a program that keeps the file
// (EWOULDBLOCK), which must not hang the save.
int lockWaiting(int fd, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (systemCalls().flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) return errno;
        const timespec pause{0, 5'000'000};
        ::nanosleep(&pause, nullptr);
    }
}

// The whole of `from` into `to`, which then holds those bytes and no more,
// on the disk
int copyWholeFile(int from, int to)
{
    const SystemCalls& calls = systemCalls();
    std::vector<char> buffer(AtomicFile::kCopyChunk);
    off_t at = 0;
    for (;;) {
        const ssize_t got = calls.pread(from, buffer.data(), buffer.size(), at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) break;
        if (const int error = writeAllAt(to, buffer.data(), size_t(got), at)) return error;
        at += got;
    }
    if (calls.ftruncate(to, at) != 0) return errno;
    return calls.fsync(to) == 0 ? 0 : errno;
}

// A new name is on the disk once its folder is.
int syncFolderOf(const std::filesystem::path& file)
{
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    int fd = -1;
    if (const int error = openRetrying(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0, fd)) return error;
    const int error = systemCalls().fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

} // namespace

AtomicFile::AtomicFile(std::filesystem::path path, std::chrono::milliseconds lockWait)
    : m_path(std::move(path)), m_lockWait(lockWait)
{
}

AtomicFile::~AtomicFile()
{
    Discard();
}

FileIoError AtomicFile::Open()
{
    Discard();
    m_error = FileIoError::None;
    m_failure = FileIoFailure{};
    m_inPlace = false;
    m_tempSize = 0;
    struct stat old {};
    bool exists = false;
    if (const int error = findSaveTarget(m_path, m_target, old, exists))
        return Fail(FileIoError::OpenFailed, error);
    if (exists && S_ISDIR(old.st_mode)) return Fail(FileIoError::OpenFailed, EISDIR);
    const bool regular = exists && S_ISREG(old.st_mode);
    if (exists && !regular) {
        // A pipe, device or socket: a rename would put a file in its place
        Fail(FileIoError::OpenFailed, 0);
        m_failure.notRegularFile = true;
        return m_error;
    }
    if (regular) {
        // Opened now, so that a file the user may not write is refused before
        // any work is done; written through this when it is written in place
        if (const int error =
                openRetrying(m_target, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0, m_original))
            return Fail(FileIoError::OpenFailed, error);
        if (systemCalls().fstat(m_original, &old) != 0) {
            const int error = errno;
            CloseOriginal();
            return Fail(FileIoError::OpenFailed, error);
        }
        m_inPlace = old.st_nlink > 1;
    }
    removeInterruptedSaveTemporaries(m_target);
    return MakeTemporary(old, regular);
}

// The temporary file, and with it the road: renamed where the temporary file
// beside the target can take the target's owner, group and mode, else in place.
FileIoError AtomicFile::MakeTemporary(const struct stat& old, bool regular)
{
    const SystemCalls& calls = systemCalls();
    int error = 0;
    bool besideRefused = false;
    if (!m_inPlace) {
        // Made no looser than the file it replaces; a new file gets the umask's mode.
        error = createLeftover(saveLeftoverStem(m_target, SaveLeftover::Temporary, SaveLeftoverPlace::Beside),
                               regular ? 0600 : 0666, m_temp, m_tempFd);
        if (!error && regular)
            m_inPlace = calls.fchown(m_tempFd, old.st_uid, old.st_gid) != 0 ||
                        calls.fchmod(m_tempFd, old.st_mode & 07777) != 0;
        besideRefused = regular && (error == EACCES || error == EPERM);
        if (besideRefused) m_inPlace = true;
    }
    if (m_inPlace && m_tempFd < 0) {
        if (!besideRefused)
            error =
                createLeftover(saveLeftoverStem(m_target, SaveLeftover::Temporary, SaveLeftoverPlace::Beside),
                               0600, m_temp, m_tempFd);
        if (m_tempFd < 0)
            error = createLeftover(
                saveLeftoverStem(m_target, SaveLeftover::Temporary, SaveLeftoverPlace::TempFolder), 0600,
                m_temp, m_tempFd);
    }
    if (m_tempFd < 0) {
        CloseOriginal();
        return Fail(FileIoError::OpenFailed, error);
    }
    if (!m_inPlace) CloseOriginal();
    return FileIoError::None;
}

FileIoError AtomicFile::Write(const void* bytes, size_t n)
{
    if (m_tempFd < 0 && m_error == FileIoError::None) Fail(FileIoError::OpenFailed, 0);
    if (m_error != FileIoError::None) return m_error;
    const char* from = static_cast<const char*>(bytes);
    // Small pieces gather in memory; a large one goes straight to the file
    if (m_pending.size() + n <= kCopyChunk) {
        m_pending.insert(m_pending.end(), from, from + n);
        return FileIoError::None;
    }
    if (const int error = FlushPending()) return Fail(FileIoError::WriteFailed, error);
    if (n < kCopyChunk) {
        m_pending.assign(from, from + n);
        return FileIoError::None;
    }
    if (const int error = writeAllAt(m_tempFd, from, n, m_tempSize))
        return Fail(FileIoError::WriteFailed, error);
    m_tempSize += off_t(n);
    return FileIoError::None;
}

int AtomicFile::FlushPending()
{
    if (m_pending.empty()) return 0;
    const int error = writeAllAt(m_tempFd, m_pending.data(), m_pending.size(), m_tempSize);
    m_tempSize += off_t(m_pending.size());
    m_pending.clear();
    return error;
}

FileIoError AtomicFile::Commit()
{
    if (m_tempFd < 0 && m_error == FileIoError::None) Fail(FileIoError::OpenFailed, 0);
    if (m_error != FileIoError::None) {
        Discard();
        return m_error;
    }
    int error = FlushPending();
    if (!error && systemCalls().fsync(m_tempFd) != 0) error = errno;
    if (error) {
        Discard();
        return Fail(FileIoError::WriteFailed, error);
    }
    return m_inPlace ? CopyIntoOriginal() : Rename();
}

FileIoError AtomicFile::Rename()
{
    if (systemCalls().rename(m_temp.c_str(), m_target.c_str()) != 0) {
        const int error = errno;
        Discard();
        return Fail(FileIoError::RenameFailed, error);
    }
    m_temp.clear(); // it is the target now
    Discard();
    if (const int error = syncFolderOf(m_target)) {
        m_failure.notConfirmedOnDisk = true;
        m_failure.systemError = error;
        m_failure.file = m_path;
    }
    return FileIoError::None;
}

// The finished temporary file copied into the file itself, its old bytes in
// a backup first, all under a lock on the file.
FileIoError AtomicFile::CopyIntoOriginal()
{
    const SystemCalls& calls = systemCalls();
    int error = lockWaiting(m_original, m_lockWait);
    if (error) {
        Discard();
        return Fail(FileIoError::OpenFailed, error);
    }
    std::filesystem::path backup;
    int backupFd = -1;
    for (const SaveLeftoverPlace place : {SaveLeftoverPlace::Beside, SaveLeftoverPlace::TempFolder}) {
        error =
            createLeftover(saveLeftoverStem(m_target, SaveLeftover::Backup, place), 0600, backup, backupFd);
        if (!error) error = copyWholeFile(m_original, backupFd);
        if (!error) error = syncFolderOf(backup);
        if (!error) break;
        if (backupFd >= 0) {
            calls.unlink(backup.c_str());
            ::close(backupFd);
            backupFd = -1;
        }
    }
    if (error) {
        Discard();
        return Fail(FileIoError::WriteFailed, error);
    }
    const int copyError = copyWholeFile(m_tempFd, m_original);
    const bool keepBackup = copyError && copyWholeFile(backupFd, m_original) != 0;
    if (!keepBackup) calls.unlink(backup.c_str());
    ::close(backupFd);
    Discard();
    if (!copyError) return FileIoError::None;
    Fail(FileIoError::WriteFailed, copyError);
    if (keepBackup) m_failure.keptBackup = backup;
    return m_error;
}

FileIoError AtomicFile::Fail(FileIoError error, int systemError)
{
    m_error = error;
    m_failure.error = error;
    m_failure.systemError = systemError;
    m_failure.file = m_path;
    return error;
}

void AtomicFile::CloseOriginal()
{
    if (m_original >= 0) ::close(m_original);
    m_original = -1;
}

void AtomicFile::Discard()
{
    CloseOriginal();
    if (!m_temp.empty()) systemCalls().unlink(m_temp.c_str());
    m_temp.clear();
    if (m_tempFd >= 0) ::close(m_tempFd);
    m_tempFd = -1;
    m_pending.clear();
}

} // namespace zib
