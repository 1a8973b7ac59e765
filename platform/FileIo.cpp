/*
 * Reads whole files into memory, writes them through AtomicFile, and turns a save's failure into a
 * sentence for the user. Reading opens the path without waiting, refuses folders and anything that
 * is not a regular file, and then readWhole checks the size against the caller's cap before a
 * lambda fills the caller's own buffer. Each write makes one AtomicFile and calls Open, Write and
 * Commit in that order. The overloads that take a FileIoFailure copy out its record, so callers
 * can pass it to fileFailureReason.
 */
#include "platform/FileIo.h"

#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace zib {

namespace {

// Opens the file and finds its size within `maxSize`; then `read` fills the
// caller's buffer of that size and gives the bytes it read.
template <typename Read>
FileIoError readWhole(const std::filesystem::path& path, uintmax_t maxSize, Read read)
{
    // The size comes from fstat at open, so a file that shrinks before the read gives a short
    // count and ReadFailed. A file of 10 bytes with a cap of 8 is TooLarge and is never read.
    std::FILE* f = nullptr;
    uintmax_t size = 0;
    FileIoError error = openFileForReading(path, f, size);
    if (error != FileIoError::None) return error;
    if (size > maxSize)
        error = FileIoError::TooLarge;
    else if (read(f, size_t(size)) != size_t(size))
        error = FileIoError::ReadFailed;
    std::fclose(f);
    return error;
}

} // namespace

FileIoError openFileForReading(const std::filesystem::path& path, std::FILE*& file, uintmax_t& size)
{
    file = nullptr;
    size = 0;
    // O_NONBLOCK keeps the open of a pipe from waiting for a writer. Such a file is then refused
    // below with EINVAL.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return FileIoError::OpenFailed;
    struct stat st {};
    FileIoError error = FileIoError::None;
    int systemError = 0;
    if (::fstat(fd, &st) != 0) {
        error = FileIoError::ReadFailed;
        systemError = errno;
    } else if (S_ISDIR(st.st_mode)) {
        error = FileIoError::ReadFailed;
        systemError = EISDIR;
    } else if (!S_ISREG(st.st_mode)) {
        error = FileIoError::OpenFailed;
        systemError = EINVAL;
    }
    // (Reads of a regular file never wait: the open's flag does nothing to them.)
    if (error == FileIoError::None) file = ::fdopen(fd, "rb");
    // This path is taken both when a check above failed and when fdopen failed. The descriptor is
    // closed, and errno is set again afterwards because close may change it.
    if (!file) {
        if (error == FileIoError::None) {
            error = FileIoError::OpenFailed;
            systemError = errno;
        }
        ::close(fd);
        errno = systemError;
        return error;
    }
    size = uintmax_t(st.st_size);
    return FileIoError::None;
}

FileIoError readWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& out, uintmax_t maxSize)
{
    out.clear();
    const FileIoError error = readWhole(path, maxSize, [&out](std::FILE* f, size_t size) {
        out.resize(size);
        // For an empty file fread is skipped, and the 0 it returns matches the expected size.
        return size ? std::fread(out.data(), 1, size, f) : 0;
    });
    // On any failure the vector is emptied, so partly read bytes never reach the caller.
    if (error != FileIoError::None) out.clear();
    return error;
}

void FileBytes::Free::operator()(uint8_t* bytes) const
{
    std::free(bytes);
}

FileIoError readWholeFile(const std::filesystem::path& path, FileBytes& out, uintmax_t maxSize)
{
    out = FileBytes{};
    const FileIoError error = readWhole(path, maxSize, [&out](std::FILE* f, size_t size) {
        constexpr size_t kHugePage = 2 * 1024 * 1024;
        void* memory = nullptr;
        if (size >= kHugePage) {
            // aligned_alloc needs a size that is a multiple of the alignment. For example, 3 MiB
            // is 3145728 bytes, which gives (3145728 + 2097151) / 2097152 = 2 pages, or 4194304
            // bytes.
            const size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
            memory = std::aligned_alloc(kHugePage, rounded);
#ifdef MADV_HUGEPAGE
            if (memory) ::madvise(memory, rounded, MADV_HUGEPAGE);
#endif
        } else {
            // An empty file still asks for 1 byte, so that a null result from malloc(0) is not
            // taken for a failed allocation.
            memory = std::malloc(size ? size : 1);
        }
        // A failed allocation throws out of readWholeFile instead of returning a FileIoError.
        if (!memory) throw std::bad_alloc();
        out.data.reset(static_cast<uint8_t*>(memory));
        out.size = size;
        return size ? std::fread(out.data.get(), 1, size, f) : 0;
    });
    if (error != FileIoError::None) out = FileBytes{};
    return error;
}

FileIoError writeFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes)
{
    AtomicFile file(path);
    if (const FileIoError error = file.Open(); error != FileIoError::None) return error;
    // The result of Write is not checked here, because a failed write makes Commit refuse and
    // return that failure.
    file.Write(bytes.data(), bytes.size());
    return file.Commit();
}

FileIoError writeFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                                FileIoFailure& failure)
{
    AtomicFile file(path);
    failure = FileIoFailure{};
    if (file.Open() == FileIoError::None) {
        file.Write(bytes.data(), bytes.size());
        file.Commit();
    }
    // The record is copied even when Open failed, so that the caller always gets that step's errno
    // and file.
    failure = file.Failure();
    return failure.error;
}

FileIoError writeFileAtomically(const std::filesystem::path& path, std::string_view text, FileIoFailure& failure)
{
    return writeFileAtomically(
        path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), failure);
}

std::string_view fileFailureReason(const FileIoFailure& failure)
{
    // The reasons are checked in order of precedence: a file that is not regular, then a fault of
    // the saves folder, then the errno.
    if (failure.notRegularFile) return "It is not a regular file";
    switch (failure.savesFolderFault) {
    case SavesFolderFault::None: break;
    case SavesFolderFault::NotAFolder: return "A file has the folder's name";
    case SavesFolderFault::AnotherUsers: return "The folder belongs to another user";
    case SavesFolderFault::OpenToOthers: return "Other users may open the folder";
    }
    switch (failure.systemError) {
    // An errno of 0 gives an empty reason, so there is nothing to tell the user.
    case 0: return {};
    case ENOSPC:
    case EDQUOT: return "No space left on the disk";
    case EACCES:
    case EPERM: return "Permission denied";
    case EROFS: return "The file system is read-only";
    case ENAMETOOLONG: return "The name is too long";
    case ENOENT:
    case ENOTDIR: return "The folder does not exist";
    case EISDIR: return "It is a folder";
    case EIO: return "Input/output error";
    case ENOMEM: return "Not enough memory";
    case EMFILE:
    case ENFILE: return "Too many files are open";
    case EWOULDBLOCK: return "Another program holds the file locked";
    case ECANCELED: return "The save was cancelled while another program held the file locked";
    default: return "The system refused the operation";
    }
}

FileIoError writeFileAtomically(const std::filesystem::path& path, std::string_view text)
{
    return writeFileAtomically(
        path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

FileIoError writeSettingsFile(const std::filesystem::path& path, std::string_view text, FileIoFailure& failure)
{
    std::error_code madeFolder;
    // The error_code overload does not throw. The save is tried anyway, because the folder may
    // already exist.
    std::filesystem::create_directories(path.parent_path(), madeFolder);
    const FileIoError error = writeFileAtomically(path, text, failure);
    // A folder that could not be made says why rather than that it is missing.
    if (error != FileIoError::None && madeFolder && failure.systemError == ENOENT)
        failure.systemError = madeFolder.value();
    return error;
}

FileIoFailure unreadableFileFailure(const std::filesystem::path& path)
{
    FileIoFailure failure;
    failure.error = FileIoError::ReadFailed;
    failure.file = path;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        failure.error = FileIoError::OpenFailed;
        failure.systemError = errno;
        return failure;
    }
    struct stat st {};
    // The open worked but the read did not, so the reason is either a folder (EISDIR) or a failure
    // of the file's bytes (EIO).
    failure.systemError = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) ? EISDIR : EIO;
    ::close(fd);
    return failure;
}

bool fileIsReadOnlyForUser(const std::filesystem::path& path)
{
    // A missing file is not read-only. The function gives true only when writing is refused for
    // permission or because the file system is read-only, and any other errno gives false.
    // AT_EACCESS checks with the effective user and group.
    if (::faccessat(AT_FDCWD, path.c_str(), F_OK, AT_EACCESS) != 0) return false;
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) return false;
    return errno == EACCES || errno == EPERM || errno == EROFS;
}

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code ec;
    // When both paths exist, equivalent compares the files themselves, so links and hard links
    // match. Otherwise the two paths are compared as written, after weakly_canonical, or lexically
    // normalized when that fails.
    if (std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec))
        return std::filesystem::equivalent(a, b, ec) && !ec;
    const auto normal = [](const std::filesystem::path& p) {
        std::error_code failed;
        const std::filesystem::path absolute = std::filesystem::weakly_canonical(p, failed);
        return failed ? p.lexically_normal() : absolute;
    };
    return normal(a) == normal(b);
}

} // namespace zib
