#include "tests/support/OrdinaryUser.h"

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace zib::test {

bool TestsRunAsRoot()
{
    return ::geteuid() == 0;
}

std::string AsOrdinaryUser(const std::function<std::string()>& work)
{
    int fds[2];
    if (::pipe(fds) != 0) return "child failed: no pipe";
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return "child failed: no fork";
    }
    if (pid == 0) {
        ::close(fds[0]);
        if (TestsRunAsRoot() &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kOrdinaryGid) != 0 || ::setuid(kOrdinaryUid) != 0))
            ::_exit(2);
        const std::string text = work();
        const char* at = text.data();
        size_t left = text.size();
        while (left > 0) {
            const ssize_t done = ::write(fds[1], at, left);
            if (done <= 0) ::_exit(3);
            at += done;
            left -= size_t(done);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(buffer, size_t(got));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed: status " + std::to_string(status);
    return text;
}

void GiveToOrdinaryUser(const std::filesystem::path& path)
{
    if (!TestsRunAsRoot()) return;
    ::lchown(path.c_str(), kOrdinaryUid, kOrdinaryGid);
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        ::lchown(it->path().c_str(), kOrdinaryUid, kOrdinaryGid);
}

std::vector<std::string> OrdinaryUserLauncher()
{
    if (!TestsRunAsRoot()) return {};
    return {"setpriv", "--reuid=" + std::to_string(kOrdinaryUid), "--regid=" + std::to_string(kOrdinaryGid),
            "--clear-groups", "--"};
}

} // namespace zib::test
