#include "platform/ProgramTempFolder.h"

#include "platform/FileIo.h"
#include "platform/PrivateTempFolder.h"
#include "platform/RunTempFolder.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/SystemCallSeam.h"
#include "tests/support/TempDir.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace zib {
namespace {

// The two folders the program makes in the temporary folder: a run's and a
// command's
enum class Kind { Run, Command };

std::string kindText(Kind kind)
{
    return kind == Kind::Run ? "run-" : "";
}

// A folder of either kind, made in `parent`
struct MadeFolder {
    std::optional<RunTempFolder> run;
    std::optional<PrivateTempFolder> command;

    MadeFolder(Kind kind, const std::filesystem::path& parent)
    {
        if (kind == Kind::Run)
            run.emplace(parent);
        else
            command.emplace(parent);
    }
    const ProgramTempFolder* operator->() const
    {
        if (run) return &*run;
        return &*command;
    }
};

mode_t modeOf(const std::filesystem::path& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A folder's name with another process id in it, as a run in another process
// namespace gives its folder
std::filesystem::path withProcess(const std::filesystem::path& folder, Kind kind, pid_t pid)
{
    const std::string name = folder.filename().string();
    return folder.parent_path() /
           ("zib-" + kindText(kind) + std::to_string(pid) + name.substr(name.size() - 7));
}

// A pid no process has: a child's that has ended and been reaped
pid_t endedProcess()
{
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// A child process that makes a folder of `kind` in `parent`, puts a file in
// it and holds it until it is killed
struct FolderHolder {
    pid_t pid = -1;
    std::filesystem::path folder;

    FolderHolder(Kind kind, const std::filesystem::path& parent)
    {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            MadeFolder made(kind, parent);
            const std::string name = made->ok() && !made->NewFile("TmpRary", ".mid").empty()
                                         ? made->path().filename().string()
                                         : std::string();
            (void)!::write(ready[1], name.data(), name.size());
            ::close(ready[1]);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        std::string name;
        char buffer[256];
        for (ssize_t n; (n = ::read(ready[0], buffer, sizeof buffer)) > 0;)
            name.append(buffer, size_t(n));
        ::close(ready[0]);
        if (name.empty())
            ADD_FAILURE() << "the child made no folder";
        else
            folder = parent / name;
    }
    // Killed as a run or a command is: its folder stays behind
    void Kill()
    {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
    ~FolderHolder() { Kill(); }
};

// A folder of either kind is the user's alone (mode 700), as are the files
// made in it (mode 600, which a save onto one keeps, whatever the umask gives
// a new file), and it goes with everything in it.
TEST(ProgramTempFolder, FilesAreTheUsersAloneAndGoWithTheFolder)
{
    for (const Kind kind : {Kind::Run, Kind::Command}) {
        SCOPED_TRACE(kind == Kind::Run ? "a run's folder" : "a command's folder");
        test::TempDir dir;
        const mode_t umask = ::umask(022);
        std::filesystem::path folder;
        {
            MadeFolder made(kind, dir.path()), other(kind, dir.path());
            ASSERT_TRUE(made->ok());
            ASSERT_TRUE(other->ok());
            folder = made->path();
            EXPECT_NE(folder, other->path());
            EXPECT_EQ(folder.parent_path(), dir.path());
            EXPECT_EQ(made->place(), folder);
            EXPECT_EQ(folder.filename().string().rfind(
                          "zib-" + kindText(kind) + std::to_string(::getpid()) + "-", 0),
                      0u);
            EXPECT_EQ(modeOf(folder), 0700u);

            const std::filesystem::path file = made->NewFile("TmpRary", ".mid");
            ASSERT_FALSE(file.empty());
            EXPECT_NE(file, made->NewFile("TmpRary", ".mid"));
            EXPECT_EQ(file.parent_path(), folder);
            EXPECT_EQ(file.extension(), ".mid");
            const std::filesystem::path named = made->NewFileNamed("Pop_tmp_V11.mid");
            EXPECT_EQ(named, folder / "Pop_tmp_V11.mid");
            EXPECT_TRUE(made->NewFileNamed("Pop_tmp_V11.mid").empty()) << "a file of that name is there";
            EXPECT_EQ(errno, EEXIST);
            for (const auto& written : {file, named}) {
                ASSERT_EQ(writeFileAtomically(written, std::string_view("MThd")), FileIoError::None);
                EXPECT_EQ(modeOf(written), 0600u) << written;
            }
            std::filesystem::create_directory(folder / "sub");
            ASSERT_EQ(writeFileAtomically(folder / "sub" / "y", std::string_view("y")), FileIoError::None);
        }
        ::umask(umask);
        EXPECT_FALSE(std::filesystem::exists(folder));
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

        // A parent that does not exist: no folder, no file, and nothing to remove
        MadeFolder missing(kind, dir / "missing");
        EXPECT_FALSE(missing->ok());
        EXPECT_TRUE(missing->path().empty());
        EXPECT_EQ(missing->place(), dir / "missing");
        EXPECT_TRUE(missing->NewFile("StyleTxtDump", ".txt").empty());
        EXPECT_EQ(errno, ENOENT);
        EXPECT_TRUE(missing->NewFileNamed("Pop_tmp_V11.mid").empty());
    }
}

// Each folder a run or a command left in the temporary folder goes at the
// next start exactly when nobody holds it, whatever process id its name
// carries: a run in a process namespace of its own gets ids that live
// processes have here (pid 1, this very start's). The lock is held by another
// process, as a run or a command in progress holds it; a folder nobody holds
// is one a killed process left.
TEST(ProgramTempFolder, AStartRemovesTheFoldersNobodyHolds)
{
    enum class Pid { Gone, ThisRun, AnotherLive };
    struct Row {
        Kind kind;
        bool held;
        Pid pid;
    };
    std::vector<Row> rows;
    for (const Kind kind : {Kind::Run, Kind::Command})
        for (const bool held : {true, false})
            for (const Pid pid : {Pid::Gone, Pid::ThisRun, Pid::AnotherLive})
                rows.push_back({kind, held, pid});

    test::TempDir dir;
    std::vector<std::unique_ptr<FolderHolder>> holders;
    std::vector<std::filesystem::path> folders;
    for (const Row& row : rows) {
        holders.push_back(std::make_unique<FolderHolder>(row.kind, dir.path()));
        FolderHolder& holder = *holders.back();
        ASSERT_FALSE(holder.folder.empty());
        if (!row.held) holder.Kill();
        const pid_t pid = row.pid == Pid::Gone ? endedProcess() : row.pid == Pid::ThisRun ? ::getpid() : 1;
        folders.push_back(withProcess(holder.folder, row.kind, pid));
        ASSERT_EQ(::rename(holder.folder.c_str(), folders.back().c_str()), 0);
    }

    ProgramTempFolder::RemoveEndedRuns(dir.path());

    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        EXPECT_EQ(std::filesystem::exists(folders[i]), row.held)
            << (row.kind == Kind::Run ? "a run's folder, " : "a command's folder, ")
            << (row.held ? "held, " : "nobody holds it, ")
            << (row.pid == Pid::Gone      ? "its process gone"
                : row.pid == Pid::ThisRun ? "the process id of this run"
                                          : "the process id of another live process");
    }
}

// What is no folder the program left stays: this run's own folders, another
// user's, a link (and the folder it points to), a file, and folders of other
// names.
TEST(ProgramTempFolder, AStartLeavesWhatIsNoLeftFolder)
{
    test::TempDir dir;
    RunTempFolder run(dir.path());
    PrivateTempFolder command(dir.path());
    ASSERT_TRUE(run.ok());
    ASSERT_TRUE(command.ok());
    const std::string ended = std::to_string(endedProcess());
    const std::filesystem::path othersRun = dir / ("zib-run-" + ended + "-cccccc");
    const std::filesystem::path othersCommand = dir / ("zib-" + ended + "-cccccc");
    const std::filesystem::path target = dir / "target";
    const std::filesystem::path link = dir / ("zib-" + ended + "-bbbbbb");
    const std::filesystem::path file = dir / ("zib-run-" + ended + "-ffffff");
    const std::vector<std::filesystem::path> otherNames = {dir / "zib-XXabcd",
                                                           dir / ("zib-" + ended + "-abc"),
                                                           dir / ("zib-run-" + ended + "-abc+ef"),
                                                           dir / ("zib-tmp-" + ended + "-abcdef"),
                                                           dir / ("zib-run-" + ended + "x-abcdef"),
                                                           dir / ("zib-run--abcdef")};
    for (const auto& folder : otherNames)
        std::filesystem::create_directory(folder);
    for (const auto& folder : {othersRun, othersCommand, target})
        std::filesystem::create_directory(folder);
    std::filesystem::create_directory_symlink(target, link);
    ASSERT_EQ(writeFileAtomically(file, std::string_view("x")), FileIoError::None);
    const bool otherUser = test::TestsRunAsRoot();
    if (otherUser) {
        ASSERT_EQ(::chown(othersRun.c_str(), test::kOrdinaryUid, test::kOrdinaryGid), 0);
        ASSERT_EQ(::chown(othersCommand.c_str(), test::kOrdinaryUid, test::kOrdinaryGid), 0);
    }

    ProgramTempFolder::RemoveEndedRuns(dir.path());

    EXPECT_TRUE(std::filesystem::is_directory(run.path())) << "this run holds it";
    EXPECT_TRUE(std::filesystem::is_directory(command.path())) << "this run's command holds it";
    EXPECT_EQ(std::filesystem::is_directory(othersRun), otherUser) << "the user's own ended run's goes";
    EXPECT_EQ(std::filesystem::is_directory(othersCommand), otherUser)
        << "the user's own ended command's goes";
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::is_directory(target));
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    for (const auto& folder : otherNames)
        EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
}

// Calls whose lock always fails as on a file system that keeps no locks
int noLocks(int, int)
{
    errno = ENOLCK;
    return -1;
}

// Where the file system keeps no locks, the process id in the name decides:
// a folder of a live process (this run's, another's) stays, one whose
// process is gone goes; a folder is made all the same.
TEST(ProgramTempFolder, WithoutLocksTheProcessIdDecides)
{
    enum class Pid { Gone, ThisRun, AnotherLive };
    test::TempDir dir;
    std::vector<std::pair<std::filesystem::path, Pid>> left;
    for (const Kind kind : {Kind::Run, Kind::Command})
        for (const Pid pid : {Pid::Gone, Pid::ThisRun, Pid::AnotherLive}) {
            FolderHolder holder(kind, dir.path());
            ASSERT_FALSE(holder.folder.empty());
            holder.Kill();
            const pid_t id = pid == Pid::Gone ? endedProcess() : pid == Pid::ThisRun ? ::getpid() : 1;
            left.emplace_back(withProcess(holder.folder, kind, id), pid);
            ASSERT_EQ(::rename(holder.folder.c_str(), left.back().first.c_str()), 0);
        }

    SystemCalls calls = realSystemCalls();
    calls.flock = noLocks;
    const SystemCalls* before = test::swapSystemCalls(&calls);
    {
        PrivateTempFolder command(dir.path());
        EXPECT_TRUE(command.ok());
        ProgramTempFolder::RemoveEndedRuns(dir.path());
        EXPECT_TRUE(std::filesystem::is_directory(command.path()));
    }
    test::swapSystemCalls(before);

    for (const auto& [folder, pid] : left)
        EXPECT_EQ(std::filesystem::exists(folder), pid != Pid::Gone) << folder;
}

// A start that removes left folders while a run makes its own may reach the
// new folder before its maker locks it. Whether that start removed it or
// still holds it, the maker ends with a folder of its own that is there and
// that the next start leaves.
struct RaceAtTheLock {
    static inline std::filesystem::path parent;
    static inline int startHolds = -1; // the folder the start holds
    static inline bool armed = false;

    // The maker's first lock, after the start's removal
    static int afterRemoval(int fd, int operation)
    {
        if (armed) {
            armed = false;
            const SystemCalls* seam = test::swapSystemCalls(nullptr);
            ProgramTempFolder::RemoveEndedRuns(parent);
            test::swapSystemCalls(seam);
        }
        return realSystemCalls().flock(fd, operation);
    }
    // The maker's first lock, while the start holds the folder
    static int whileHeld(int fd, int operation)
    {
        if (armed) {
            armed = false;
            for (const auto& entry : std::filesystem::directory_iterator(parent)) {
                startHolds = ::open(entry.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                ::flock(startHolds, LOCK_EX | LOCK_NB);
            }
        }
        return realSystemCalls().flock(fd, operation);
    }
};

TEST(ProgramTempFolder, AFolderAStartReachesFirstIsMadeAgain)
{
    for (const auto lock : {&RaceAtTheLock::afterRemoval, &RaceAtTheLock::whileHeld}) {
        SCOPED_TRACE(lock == &RaceAtTheLock::afterRemoval ? "removed before its lock" : "held at its lock");
        test::TempDir dir;
        RaceAtTheLock::parent = dir.path();
        RaceAtTheLock::armed = true;
        SystemCalls calls = realSystemCalls();
        calls.flock = lock;
        const SystemCalls* before = test::swapSystemCalls(&calls);
        PrivateTempFolder command(dir.path());
        test::swapSystemCalls(before);
        EXPECT_FALSE(RaceAtTheLock::armed);
        if (RaceAtTheLock::startHolds >= 0) ::close(RaceAtTheLock::startHolds);
        RaceAtTheLock::startHolds = -1;

        ASSERT_TRUE(command.ok());
        ProgramTempFolder::RemoveEndedRuns(dir.path());
        EXPECT_TRUE(std::filesystem::is_directory(command.path()));
        EXPECT_FALSE(command.NewFile("TmpRary", ".mid").empty());
    }
}

} // namespace
} // namespace zib
