#include "platform/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace zib {

namespace {

// As the system's own limit on the links of one path name
constexpr int kMaxLinkHops = 40;
// The temporary file lies beside the target, so that the rename stays within
// one file system.
constexpr const char* kTempTag = ".zibtmp";

// The file `path` names once its symbolic links are followed, a chain of
// them too; false for a link that cannot be read or a loop. A link to
// nothing gives the file it names, which a save then makes.
bool followLinks(const std::filesystem::path& path, std::filesystem::path& target)
{
    target = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(target, ec))) return true;
        const std::filesystem::path link = std::filesystem::read_symlink(target, ec);
        if (ec) return false;
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    return false;
}

// A new file for writing only, beside `target`, named after it with `tag`
// and the process id (a number after it when that name is taken: a file
// that is there already is never touched). Its name goes to `made`.
int createFileBeside(const std::filesystem::path& target, const char* tag, mode_t mode, std::filesystem::path& made)
{
    const std::string base = target.string() + tag + std::to_string(::getpid());
    for (int n = 0; n < 1000; ++n) {
        made = n == 0 ? base : base + "-" + std::to_string(n);
        int fd;
        do
            fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        while (fd < 0 && errno == EINTR);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool writeAllAt(int fd, const char* bytes, size_t n, off_t at)
{
    while (n > 0) {
        const ssize_t done = ::pwrite(fd, bytes, n, at);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        bytes += done;
        n -= size_t(done);
        at += done;
    }
    return true;
}

// The whole of `from` into `to`, which then holds those bytes and no more,
// on the disk
bool copyContents(int from, int to)
{
    char buffer[1 << 16];
    off_t at = 0;
    for (;;) {
        const ssize_t got = ::pread(from, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        if (!writeAllAt(to, buffer, size_t(got), at)) return false;
        at += got;
    }
    return ::ftruncate(to, at) == 0 && ::fsync(to) == 0;
}

// The owner and group of the file replaced: only root may give a file away,
// so where that fails the group alone is tried (one of the user's groups),
// and where that fails too the file stays the user's. Whether either took.
bool takeOwnerOf(int fd, const struct stat& old)
{
    return ::fchown(fd, old.st_uid, old.st_gid) == 0 || ::fchown(fd, uid_t(-1), old.st_gid) == 0;
}

int openForReading(const std::filesystem::path& path)
{
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

// A rename is on the disk once its folder is.
void syncFolderOf(const std::filesystem::path& file)
{
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

AtomicFile::AtomicFile(std::filesystem::path path) : m_path(std::move(path)) {}

AtomicFile::~AtomicFile()
{
    Discard();
}

FileIoError AtomicFile::Open()
{
    Discard();
    m_error = FileIoError::None;
    m_failure = FileIoFailure{};
    if (!followLinks(m_path, m_target)) return Fail(FileIoError::OpenFailed, errno);
    struct stat old {};
    const bool regular = ::stat(m_target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    int fd = -1;
    if (regular && old.st_nlink > 1) {
        // Opened now, unchanged until Commit, so that a file that cannot be
        // written fails before any work is done.
        m_original = ::open(m_target.c_str(), O_WRONLY | O_CLOEXEC);
        if (m_original < 0) return Fail(FileIoError::OpenFailed, errno);
        fd = createFileBeside(m_target, kTempTag, 0600, m_temp);
    } else if (regular) {
        // Made no looser than the file it replaces, then given its owner,
        // group and mode (an owner other than ours only for root).
        fd = createFileBeside(m_target, kTempTag, old.st_mode & 0777, m_temp);
        if (fd >= 0) {
            takeOwnerOf(fd, old);
            ::fchmod(fd, old.st_mode & 07777);
        }
    } else {
        // A new file: the mode the umask leaves of 0666, as any program's new file
        fd = createFileBeside(m_target, kTempTag, 0666, m_temp);
    }
    if (fd >= 0) m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        const int failed = errno;
        if (fd >= 0) ::close(fd);
        std::error_code ec;
        if (fd >= 0) std::filesystem::remove(m_temp, ec);
        CloseOriginal();
        return Fail(FileIoError::OpenFailed, failed);
    }
    return m_error;
}

FileIoError AtomicFile::Write(const void* bytes, size_t n)
{
    if (!m_file && m_error == FileIoError::None) m_error = FileIoError::OpenFailed;
    if (m_error != FileIoError::None) return m_error;
    if (n && std::fwrite(bytes, 1, n, m_file) != n) return Fail(FileIoError::WriteFailed, errno);
    return m_error;
}

FileIoError AtomicFile::Commit()
{
    if (!m_file && m_error == FileIoError::None) m_error = FileIoError::OpenFailed;
    if (m_error != FileIoError::None) {
        Discard();
        return m_error;
    }
    int failed = 0;
    if (std::fflush(m_file) != 0) failed = errno;
    if (::fsync(::fileno(m_file)) != 0 && !failed) failed = errno;
    if (std::fclose(m_file) != 0 && !failed) failed = errno;
    m_file = nullptr;
    std::error_code ec;
    if (failed) {
        std::filesystem::remove(m_temp, ec);
        CloseOriginal();
        return Fail(FileIoError::WriteFailed, failed);
    }
    if (m_original >= 0) return m_error = CopyIntoOriginal();
    std::filesystem::rename(m_temp, m_target, ec);
    if (ec) {
        const int failed = ec.value();
        std::filesystem::remove(m_temp, ec);
        return Fail(FileIoError::RenameFailed, failed);
    }
    syncFolderOf(m_target);
    return FileIoError::None;
}

// A file of several hard links: a rename would give only this name the new
// bytes and leave the others with the old file. So the finished temporary
// file is copied into the file itself. First the old bytes go to a second
// file beside it; a copy that fails then puts them back, and when even that
// fails the second file is kept, holding them: nothing is lost either way,
// and the failure is reported.
FileIoError AtomicFile::CopyIntoOriginal()
{
    std::filesystem::path kept;
    const int temp = openForReading(m_temp);
    const int current = openForReading(m_target);
    const int backup = temp >= 0 && current >= 0 ? createFileBeside(m_target, ".zibold", 0600, kept) : -1;
    FileIoError result = FileIoError::None;
    bool keepBackup = false;
    if (backup < 0 || !copyContents(current, backup)) {
        result = FileIoError::OpenFailed; // the original is untouched
    } else if (!copyContents(temp, m_original)) {
        result = FileIoError::WriteFailed;
        keepBackup = !copyContents(backup, m_original);
    }
    for (int fd : {temp, current, backup})
        if (fd >= 0) ::close(fd);
    CloseOriginal();
    std::error_code ec;
    std::filesystem::remove(m_temp, ec);
    if (backup >= 0 && !keepBackup) std::filesystem::remove(kept, ec);
    if (result != FileIoError::None) Fail(result, errno);
    if (keepBackup) m_failure.keptBackup = kept;
    return result;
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
    if (!m_file) return;
    std::fclose(m_file);
    m_file = nullptr;
    std::error_code ec;
    std::filesystem::remove(m_temp, ec);
}

} // namespace zib
