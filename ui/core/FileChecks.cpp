/*
 * Explains a failed read by reopening the file without blocking and checking it with fstat. The
 * result holds the errno of open or fstat, EISDIR for a folder, or a not-regular flag for other
 * kinds. EIO is set only for a regular file when error is ReadFailed; in other cases systemError
 * stays as FileIoFailure starts it.
 */
#include "ui/core/FileChecks.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zib {

FileIoFailure ReadFailureOf(const std::filesystem::path& file, FileIoError error)
{
    FileIoFailure failure;
    failure.error = error;
    failure.file = file;
    // Not waiting for a writer when it is a pipe
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        failure.systemError = errno;
        return failure;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        failure.systemError = errno;
    else if (S_ISDIR(st.st_mode))
        failure.systemError = EISDIR;
    else if (!S_ISREG(st.st_mode))
        failure.notRegularFile = true;
    else if (error == FileIoError::ReadFailed)
        failure.systemError = EIO;
    ::close(fd);
    return failure;
}

} // namespace zib
