#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace zib::test {

// Tests of permissions run as an ordinary user even when the suite runs as
// root (as CI does): root passes every mode, so such a test could never fail
// there. As root they drop to this user and group; as any other user they
// stay that user.
inline constexpr uid_t kOrdinaryUid = 65534;
inline constexpr gid_t kOrdinaryGid = 65534;

// Whether the tests run as root, and so drop to the ordinary user where modes matter
bool TestsRunAsRoot();

// Runs `body` in a forked child, as the ordinary user when `ordinary` (and
// the tests run as root), and gives back the text it returned; a child that
// did not start or end well gives a text that says so ("child failed: ...").
std::string RunInChild(bool ordinary, const std::function<std::string()>& body);
// The same in two steps, for children that run side by side
struct ChildRun {
    int pid = -1;
    int output = -1; // what the body returns comes through it
};
ChildRun StartInChild(bool ordinary, const std::function<std::string()>& body);
std::string FinishChild(ChildRun& child);

// RunInChild as the ordinary user
inline std::string AsOrdinaryUser(const std::function<std::string()>& work)
{
    return RunInChild(true, work);
}

// Gives `path` and everything below it to the ordinary user (as root; as
// another user it is that user's already), so that a program started as that
// user may read and write there.
void GiveToOrdinaryUser(const std::filesystem::path& path);

// The words that start a program as the ordinary user, before the program's
// own path: setpriv to uid and gid 65534 without other groups as root, none otherwise.
std::vector<std::string> OrdinaryUserLauncher();

} // namespace zib::test
