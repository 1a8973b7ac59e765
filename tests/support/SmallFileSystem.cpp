/*
 * Sets up small file systems inside a child process for tests that need a full disk or ext4 inodes
 * without birth times. Each function first gives the process its own mount namespace and makes
 * every mount in it private, so the new mount is never seen outside the process. On success each
 * returns an empty string; otherwise it returns a short reason that names the step that failed,
 * with errno's text where there is one.
 */
#include "tests/support/SmallFileSystem.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/loop.h>
#include <sched.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zib::test {

std::string mountSmallTmpfs(const std::filesystem::path& folder, const char* size)
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid == 0) {
        // Root needs only a new mount namespace. Another user needs a user namespace as well, to
        // be allowed to mount.
        if (::unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
    } else {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("unshare: ") + std::strerror(errno);
        const auto put = [](const char* file, const std::string& text) {
            const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
            const bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
            if (fd >= 0) ::close(fd);
            return written;
        };
        // setgroups must be denied before an unprivileged process may write gid_map. Each map ties
        // the caller's own id to itself, one id long, so files keep the same owner inside and out.
        if (!put("/proc/self/setgroups", "deny") ||
            !put("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
            !put("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
            return "cannot map the user";
    }
    // Recursively private, so the mount below does not spread back to the parent namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("private mounts: ") + std::strerror(errno);
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) != 0)
        return std::string("mount: ") + std::strerror(errno);
    return {};
}

namespace {

// Runs mkfs.ext4 on `image` quietly (its warnings go nowhere); 0, or why not
std::string makeExt4(const std::filesystem::path& image)
{
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // Both stdout and stderr go to /dev/null in the child, so the warnings from mkfs never reach
    // the test output.
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    std::string result = "no mkfs.ext4";
    for (const char* program : {"/usr/sbin/mkfs.ext4", "/sbin/mkfs.ext4"}) {
        if (::access(program, X_OK) != 0) continue;
        // -I 128 sets the inode size and -b 1024 the block size; -F makes mkfs accept a plain file
        // without asking.
        const char* argv[] = {program, "-q", "-F", "-I", "128", "-b", "1024", image.c_str(), nullptr};
        pid_t pid = -1;
        if (posix_spawn(&pid, program, &quiet, nullptr, const_cast<char**>(argv), environ) != 0) continue;
        int status = 0;
        // The wait is repeated when a signal interrupts it, so the status is not read before the
        // child has ended.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A spawn that fails moves on to the next path, but a program that runs and fails ends the
        // search.
        result = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : "mkfs.ext4 failed";
        break;
    }
    posix_spawn_file_actions_destroy(&quiet);
    return result;
}

} // namespace

std::string mountExt4WithoutBirthTimes(const std::filesystem::path& folder, const std::filesystem::path& image)
{
    if (::geteuid() != 0) return "not root";
    if (const int made = ::open(image.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600); made >= 0) {
        // 2 << 20 is 2,097,152 bytes, that is 2 MiB.
        const bool sized = ::ftruncate(made, 2 << 20) == 0;
        ::close(made);
        if (!sized) return std::string("image: ") + std::strerror(errno);
    } else {
        return std::string("image: ") + std::strerror(errno);
    }
    if (const std::string why = makeExt4(image); !why.empty()) return why;
    if (::unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("private mounts: ") + std::strerror(errno);
    // A free loop device over the image, let go as the file system is unmounted
    const int file = ::open(image.c_str(), O_RDWR | O_CLOEXEC);
    const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    if (file < 0 || control < 0) {
        const std::string why = std::string(file < 0 ? "image: " : "/dev/loop-control: ") + std::strerror(errno);
        for (const int fd : {file, control})
            if (fd >= 0) ::close(fd);
        return why;
    }
    std::string why = "no free loop device";
    // Another process may take the free device between LOOP_CTL_GET_FREE and LOOP_CONFIGURE, so
    // the loop asks again, at most 20 times; it stops as soon as `why` is empty.
    for (int tries = 0; tries < 20 && !why.empty(); ++tries) {
        const int n = ::ioctl(control, LOOP_CTL_GET_FREE);
        if (n < 0) {
            why = std::string("LOOP_CTL_GET_FREE: ") + std::strerror(errno);
            break;
        }
        const std::string device = "/dev/loop" + std::to_string(n);
        const int loop = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
        if (loop < 0) {
            why = device + ": " + std::strerror(errno);
            continue;
        }
        loop_config config{};
        config.fd = uint32_t(file);
        // With autoclear, the device lets go of the image once it is unmounted and no descriptor
        // holds it, so closing `loop` and `file` below leaves the mount in place.
        config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
        if (::ioctl(loop, LOOP_CONFIGURE, &config) != 0) {
            why = device + ": " + std::strerror(errno); // taken meanwhile: another
        } else if (::mount(device.c_str(), folder.c_str(), "ext4", 0, nullptr) != 0) {
            why = std::string("mount: ") + std::strerror(errno);
            ::ioctl(loop, LOOP_CLR_FD, 0);
            // A mount error is not tried again on another device: the device is unbound and the
            // loop ends with this reason.
            tries = 20;
        } else {
            why.clear();
        }
        ::close(loop);
    }
    ::close(control);
    ::close(file);
    return why;
}

} // namespace zib::test
