#include "platform/RunTempFolder.h"

#include "platform/FileIo.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zib {
namespace {

mode_t modeOf(const std::filesystem::path& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The files of a run lie in its folder, the user's alone, and a save onto one
// (as the MIDI writer and the text dump make) keeps it so.
TEST(RunTempFolder, FilesAreTheUsersAloneAndGoWithTheRun)
{
    test::TempDir dir;
    std::filesystem::path folder, file;
    {
        RunTempFolder run(dir.path());
        ASSERT_TRUE(run.ok());
        folder = run.path();
        EXPECT_EQ(folder.parent_path(), dir.path());
        EXPECT_EQ(folder.filename().string().rfind("zib-run-" + std::to_string(::getpid()) + "-", 0), 0u);
        EXPECT_EQ(modeOf(folder), 0700u);
        file = run.NewFile("TmpRary", ".mid");
        const std::filesystem::path other = run.NewFile("TmpRary", ".mid");
        ASSERT_FALSE(file.empty());
        EXPECT_NE(file, other);
        EXPECT_EQ(file.parent_path(), folder);
        EXPECT_EQ(file.extension(), ".mid");
        ::umask(022);
        ASSERT_EQ(writeFileAtomically(file, std::string_view("MThd")), FileIoError::None);
        EXPECT_EQ(modeOf(file), 0600u);
    }
    EXPECT_FALSE(std::filesystem::exists(folder));

    RunTempFolder missing(dir / "missing");
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.NewFile("StyleTxtDump", ".txt").empty());
}

// A child process that makes its run folder in `parent` and waits to be killed
struct RunningChild {
    pid_t pid = -1;
    std::filesystem::path folder;

    explicit RunningChild(const std::filesystem::path& parent)
    {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            RunTempFolder run(parent);
            const char made = run.ok() ? 'y' : 'n';
            (void)!::write(ready[1], &made, 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char made = 'n';
        if (::read(ready[0], &made, 1) != 1 || made != 'y') ADD_FAILURE() << "the child made no folder";
        ::close(ready[0]);
        const std::string prefix = "zib-run-" + std::to_string(pid) + "-";
        for (const auto& entry : std::filesystem::directory_iterator(parent))
            if (entry.path().filename().string().rfind(prefix, 0) == 0) folder = entry.path();
    }
    void Kill()
    {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
    ~RunningChild() { Kill(); }
};

// A pid no process has: a child's that has ended and been reaped
pid_t endedProcess()
{
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// At start the folders killed runs left go, one of this very process id too;
// a live run's, this run's own, another user's, one still locked (a run in
// another process namespace), a link and a folder of another name stay.
TEST(RunTempFolder, AStartRemovesOnlyTheFoldersOfKilledRuns)
{
    test::TempDir dir;
    RunningChild killed(dir.path()), alive(dir.path());
    ASSERT_FALSE(killed.folder.empty());
    ASSERT_FALSE(alive.folder.empty());
    ASSERT_EQ(writeFileAtomically(killed.folder / "TmpRary-1.mid", std::string_view("x")), FileIoError::None);
    killed.Kill();

    const std::string ended = "zib-run-" + std::to_string(endedProcess());
    const std::filesystem::path locked = dir / (ended + "-aaaaaa");
    const std::filesystem::path link = dir / (ended + "-bbbbbb");
    const std::filesystem::path target = dir / "target";
    const std::filesystem::path otherName = dir / "zib-XXabcd";
    const std::filesystem::path othersRun = dir / (ended + "-cccccc");
    // A killed run of this very process id, as every start gets in a process
    // namespace of its own, and this run's own, which it holds
    const std::filesystem::path sameId = dir / ("zib-run-" + std::to_string(::getpid()) + "-dddddd");
    RunTempFolder own(dir.path());
    ASSERT_TRUE(own.ok());
    for (const auto& folder : {locked, target, otherName, othersRun, sameId})
        std::filesystem::create_directory(folder);
    std::filesystem::create_directory_symlink(target, link);
    const int lock = ::open(locked.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    const bool otherUser = test::TestsRunAsRoot();
    if (otherUser) {
        ASSERT_EQ(::chown(othersRun.c_str(), test::kOrdinaryUid, test::kOrdinaryGid), 0);
    }

    RunTempFolder::RemoveEndedRuns(dir.path());
    ::close(lock);

    EXPECT_FALSE(std::filesystem::exists(killed.folder));
    EXPECT_TRUE(std::filesystem::is_directory(alive.folder));
    EXPECT_TRUE(std::filesystem::is_directory(locked));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::is_directory(target));
    EXPECT_TRUE(std::filesystem::is_directory(otherName));
    EXPECT_EQ(std::filesystem::is_directory(othersRun), otherUser) << "the user's own ended run goes";
    EXPECT_FALSE(std::filesystem::exists(sameId)) << "nobody holds it, whatever its process id";
    EXPECT_TRUE(std::filesystem::is_directory(own.path()));
}

} // namespace
} // namespace zib
