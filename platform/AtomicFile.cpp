#include "platform/AtomicFile.h"

#include "platform/LockWait.h"
#include "platform/SaveLeftovers.h"
#include "platform/StoppedSave.h"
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

// An exclusive lock on `fd`, waited for up to `wait` through the program's
// LockWait: another save's copy is short, so a lock held longer belongs to
// a program that keeps the file (EWOULDBLOCK), which must not hang the save;
// the user may stop the wait (ECANCELED). A file system without locks
// (an error other than "would block") is written without one.
int lockWaiting(int fd, std::chrono::milliseconds wait, const std::filesystem::path& file)
{
    const auto tryLock = [fd] {
        for (;;) {
            if (systemCalls().flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
            if (errno == EINTR) continue;
            return errno == EWOULDBLOCK ? EWOULDBLOCK : 0;
        }
    };
    return LockWait::Current().Wait(file, tryLock, wait);
}

// A name for a version a save in place keeps: `stem` and the process id (a
// number after it where that name is taken), which nothing has; the version
// takes it once it is whole
int freeLeftoverName(const std::filesystem::path& stem, std::filesystem::path& name)
{
    const std::string base = stem.string() + std::to_string(::getpid());
    for (int n = 0; n < 1000; ++n) {
        name = n == 0 ? base : base + "-" + std::to_string(n);
        struct stat st {};
        if (systemCalls().lstat(name.c_str(), &st) != 0) {
            if (errno == ENOENT) return 0;
            return errno;
        }
    }
    name.clear();
    return EEXIST;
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
    if (MakeTemporary(old, regular) != FileIoError::None || !m_inPlace) return m_error;
    // A save in place says what it will keep before it writes anything
    int error = PlanKeptVersions(m_kept);
    if (!error) error = KeepRecord(m_kept);
    if (error) {
        Discard();
        return Fail(FileIoError::OpenFailed, error);
    }
    return FileIoError::None;
}

// The temporary file, and with it the road: renamed where the temporary file
// beside the target can take the target's owner, group and mode, else in place.
FileIoError AtomicFile::MakeTemporary(const struct stat& old, bool regular)
{
    const SystemCalls& calls = systemCalls();
    int error = 0;
    bool besideRefused = false;
    m_tempPlace = SaveLeftoverPlace::Beside;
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
        if (m_tempFd < 0) {
            std::filesystem::path folder;
            error = savesStateFolder(folder);
            if (!error)
                error = createLeftover(
                    saveLeftoverStem(m_target, SaveLeftover::Temporary, SaveLeftoverPlace::StateFolder), 0600,
                    m_temp, m_tempFd);
            m_tempPlace = SaveLeftoverPlace::StateFolder;
        }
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

// The finished temporary file copied into the file itself, under a lock on
// the file. Before the copy, both versions are made whole on the disk under
// the names a stopped save's way back offers: the file's old bytes in a
// backup (filled under a name that is never offered, and named a backup
// only once it is whole), the new ones in the temporary file. The record in
// the saves folder that ties them to the file was made as the save opened,
// so that whatever stops the save, the file's every name leads to what it
// left.
FileIoError AtomicFile::CopyIntoOriginal()
{
    const SystemCalls& calls = systemCalls();
    if (const int error = lockWaiting(m_original, m_lockWait, m_path)) {
        Discard();
        return Fail(FileIoError::OpenFailed, error);
    }
    int error = KeepBackup(m_kept);
    if (!error) error = KeepNewVersion(m_kept);
    if (error) {
        Discard();
        return Fail(FileIoError::WriteFailed, error);
    }
    const int copyError = copyWholeFile(m_tempFd, m_original);
    if (copyError && copyWholeFile(m_kept.backupFd, m_original) != 0) {
        // The file may be cut short: the backup, the new version and the
        // record stay, for the user to choose at the next open.
        const std::filesystem::path backup = m_kept.backup;
        for (int fd : {m_kept.backupFd, m_kept.recordFd})
            ::close(fd);
        m_kept = KeptVersions{};
        m_temp.clear();
        Discard();
        Fail(FileIoError::WriteFailed, copyError);
        m_failure.keptBackup = backup;
        return m_error;
    }
    // The file is whole: the copies go, the record last, so that it names
    // what a failed removal leaves
    for (std::filesystem::path* copy : {&m_kept.backup, &m_temp})
        if (calls.unlink(copy->c_str()) != 0 && m_failure.leftOver.empty()) m_failure.leftOver = *copy;
    m_kept.backup.clear();
    m_temp.clear();
    Discard();
    if (!copyError) {
        if (!m_failure.leftOver.empty()) m_failure.file = m_path;
        return FileIoError::None;
    }
    m_failure.leftOver.clear();
    return Fail(FileIoError::WriteFailed, copyError);
}

// Where the versions will lie: the backup beside the file where its folder
// takes a file of the user's, else in the saves folder; the new version where
// the temporary file is. Each name is free now and is taken only by a whole
// version.
int AtomicFile::PlanKeptVersions(KeptVersions& kept)
{
    int error = 0;
    for (const SaveLeftoverPlace place : {SaveLeftoverPlace::Beside, SaveLeftoverPlace::StateFolder}) {
        std::filesystem::path folder;
        if (place == SaveLeftoverPlace::StateFolder && (error = savesStateFolder(folder)) != 0) break;
        error = createLeftover(saveLeftoverStem(m_target, SaveLeftover::Copying, place), 0600, kept.copying,
                               kept.backupFd);
        if (!error) error = freeLeftoverName(saveLeftoverStem(m_target, SaveLeftover::Backup, place), kept.backup);
        if (!error) break;
        if (kept.backupFd >= 0) {
            systemCalls().unlink(kept.copying.c_str());
            ::close(kept.backupFd);
        }
        kept = KeptVersions{};
    }
    if (error) return error;
    return freeLeftoverName(saveLeftoverStem(m_target, SaveLeftover::NewVersion, m_tempPlace), kept.newVersion);
}

// The record that ties both versions to the file, found by the file itself
// from any of its names
int AtomicFile::KeepRecord(KeptVersions& kept)
{
    std::filesystem::path folder;
    if (const int error = savesStateFolder(folder)) return error;
    struct stat file {};
    if (systemCalls().fstat(m_original, &file) != 0) return errno;
    if (const int error = createLeftover(saveRecordStem(file), 0600, kept.record, kept.recordFd)) return error;
    const std::string bytes = saveRecordBytes(m_target, kept.backup, kept.newVersion);
    int error = writeAllAt(kept.recordFd, bytes.data(), bytes.size(), 0);
    if (!error && systemCalls().fsync(kept.recordFd) != 0) error = errno;
    if (!error) error = syncFolderOf(kept.record);
    return error;
}

// The file's old bytes, whole and on the disk, named a backup
int AtomicFile::KeepBackup(KeptVersions& kept)
{
    int error = copyWholeFile(m_original, kept.backupFd);
    if (!error && systemCalls().renameNoReplace(kept.copying.c_str(), kept.backup.c_str()) != 0) error = errno;
    if (error) return error;
    kept.copying.clear();
    return syncFolderOf(kept.backup);
}

// The new bytes, whole and on the disk since Commit flushed them, named the
// version being saved
int AtomicFile::KeepNewVersion(KeptVersions& kept)
{
    if (systemCalls().renameNoReplace(m_temp.c_str(), kept.newVersion.c_str()) != 0) return errno;
    m_temp = kept.newVersion;
    return syncFolderOf(m_temp);
}

// A save in place that goes no further removes what it made for it
void AtomicFile::DropKeptVersions(KeptVersions& kept)
{
    // The record last, so that it names what a failed removal leaves
    for (const std::filesystem::path* made : {&kept.copying, &kept.backup, &kept.record})
        if (!made->empty() && (made != &kept.backup || kept.copying.empty()))
            systemCalls().unlink(made->c_str());
    for (int fd : {kept.backupFd, kept.recordFd})
        if (fd >= 0) ::close(fd);
    kept = KeptVersions{};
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
    DropKeptVersions(m_kept);
    CloseOriginal();
    if (!m_temp.empty()) systemCalls().unlink(m_temp.c_str());
    m_temp.clear();
    if (m_tempFd >= 0) ::close(m_tempFd);
    m_tempFd = -1;
    m_pending.clear();
}

} // namespace zib
