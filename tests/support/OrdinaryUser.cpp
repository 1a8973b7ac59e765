/*
 * Runs test code in a forked child, dropping to the ordinary user when the suite runs as root, and
 * hands back the text the code returned through a pipe. StartInChild and FinishChild split this so
 * that several children can run at once, and RunInChild does both. The other helpers prepare files
 * and command lines for programs started as that user.
 */
#include "tests/support/OrdinaryUser.h"

#include <cerrno>
#include <cstdio>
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

ChildRun StartInChild(bool ordinary, const std::function<std::string()>& body)
{
    ChildRun run;
    int channel[2];
    if (::pipe(channel) != 0) return run;
    // Flushing stdio before fork keeps buffered output from being written twice, once by each
    // process.
    std::fflush(nullptr);
    run.pid = ::fork();
    if (run.pid < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return run;
    }
    if (run.pid == 0) {
        ::close(channel[0]);
        if (ordinary && TestsRunAsRoot() &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kOrdinaryGid) != 0 || ::setuid(kOrdinaryUid) != 0))
            ::_exit(2);
        const std::string text = body();
        const char* at = text.data();
        for (size_t left = text.size(); left > 0;) {
            const ssize_t done = ::write(channel[1], at, left);
            if (done < 0 && errno == EINTR) continue;
            // The child ends with status 3 when the pipe takes no bytes. _exit skips the atexit
            // handlers and stdio buffers copied from the parent.
            if (done <= 0) ::_exit(3);
            at += done;
            left -= size_t(done);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    run.output = channel[0];
    return run;
}

std::string FinishChild(ChildRun& child)
{
    if (child.pid < 0) return "child failed: no child process";
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(child.output, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // Reading stops at end of file, which comes once the child's write end is closed by its
        // exit.
        if (got <= 0) break;
        text.append(buffer, size_t(got));
    }
    ::close(child.output);
    int status = 0;
    while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The run is reset, so its closed descriptor and reaped pid are not used again.
    child = ChildRun{};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return text + "child failed: status " + std::to_string(status);
    return text;
}

std::string RunInChild(bool ordinary, const std::function<std::string()>& body)
{
    ChildRun child = StartInChild(ordinary, body);
    return FinishChild(child);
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
