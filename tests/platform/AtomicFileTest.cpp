#include "platform/AtomicFile.h"
#include "platform/LockWait.h"
#include "platform/SaveLeftovers.h"
#include "platform/StoppedSave.h"
#include "tests/platform/SaveFixture.h"
#include "tests/support/SameBytes.h"
#include "tests/support/SystemCallFaults.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zib;

namespace {

std::string contents(const std::filesystem::path& path)
{
    std::vector<uint8_t> back;
    readWholeFile(path, back);
    return std::string(back.begin(), back.end());
}

size_t entries(const std::filesystem::path& dir)
{
    size_t n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir))
        ++n;
    return n;
}

} // namespace

TEST(AtomicFile, PiecesReplaceTheTargetOnlyAtCommit)
{
    test::TempDir dir;
    ASSERT_EQ(writeFileAtomically(dir / "t.txt", std::string_view("old")), FileIoError::None);
    {
        AtomicFile file(dir / "t.txt");
        ASSERT_EQ(file.Open(), FileIoError::None);
        EXPECT_EQ(file.Write("new "), FileIoError::None);
        EXPECT_EQ(contents(dir / "t.txt"), "old");
        // Dropped before Commit: the target stays, the temporary file goes
    }
    EXPECT_EQ(contents(dir / "t.txt"), "old");
    EXPECT_EQ(entries(dir.path()), 1u);

    AtomicFile file(dir / "t.txt");
    ASSERT_EQ(file.Open(), FileIoError::None);
    file.Write("new ");
    file.Write("text");
    EXPECT_EQ(file.Commit(), FileIoError::None);
    EXPECT_EQ(contents(dir / "t.txt"), "new text");
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(AtomicFile, WritesWithoutAnOpenFileFailAndLeaveNothing)
{
    test::TempDir dir;
    AtomicFile missing(dir / "nope" / "x.txt");
    EXPECT_EQ(missing.Open(), FileIoError::OpenFailed);
    EXPECT_EQ(missing.Write("x"), FileIoError::OpenFailed);
    EXPECT_EQ(missing.Commit(), FileIoError::OpenFailed);
    AtomicFile never(dir / "y.txt");
    EXPECT_EQ(never.Write("x"), FileIoError::OpenFailed);
    EXPECT_EQ(never.Commit(), FileIoError::OpenFailed);
    EXPECT_EQ(entries(dir.path()), 0u);
}

namespace {

mode_t modeOf(const std::filesystem::path& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

// A file of "old" at `path`, mode 600
void oldFile(const std::filesystem::path& path)
{
    ASSERT_EQ(writeFileAtomically(path, std::string_view("old")), FileIoError::None);
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
}

} // namespace

// Each kind of name a user may save through: the name stays what it was (a
// link stays a link, a hard link keeps its other names), every name of the
// file shows the new bytes, and the file keeps its mode.
TEST(AtomicFile, KeepsLinksAndModeOfTheFileItWrites)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        // Makes the name to write and gives every name that must show the new bytes
        std::function<std::vector<fs::path>(const fs::path& dir)> make;
        bool symlink;
        uintmax_t hardLinks;
    };
    const Case cases[] = {
        {"plain file", [](const fs::path& d) { oldFile(d / "a.mid"); return std::vector<fs::path>{d / "a.mid"}; },
         false, 1},
        {"symbolic link",
         [](const fs::path& d) {
             oldFile(d / "target.mid");
             fs::create_symlink("target.mid", d / "a.mid");
             return std::vector<fs::path>{d / "a.mid", d / "target.mid"};
         },
         true, 1},
        {"chain of links, the last one absolute",
         [](const fs::path& d) {
             oldFile(d / "target.mid");
             fs::create_symlink(d / "target.mid", d / "middle.mid");
             fs::create_symlink("middle.mid", d / "a.mid");
             return std::vector<fs::path>{d / "a.mid", d / "middle.mid", d / "target.mid"};
         },
         true, 1},
        {"link to another folder",
         [](const fs::path& d) {
             fs::create_directory(d / "other");
             oldFile(d / "other" / "target.mid");
             fs::create_symlink("other/target.mid", d / "a.mid");
             return std::vector<fs::path>{d / "a.mid", d / "other" / "target.mid"};
         },
         true, 1},
        {"hard link",
         [](const fs::path& d) {
             oldFile(d / "a.mid");
             fs::create_hard_link(d / "a.mid", d / "b.mid");
             return std::vector<fs::path>{d / "a.mid", d / "b.mid"};
         },
         false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::vector<fs::path> names = c.make(dir.path());
        const size_t files = entries(dir.path());
        ASSERT_EQ(writeFileAtomically(names[0], std::string_view("new bytes")), FileIoError::None);
        EXPECT_EQ(fs::is_symlink(names[0]), c.symlink);
        EXPECT_EQ(fs::hard_link_count(names[0]), c.hardLinks);
        for (const fs::path& name : names)
            EXPECT_EQ(contents(name), "new bytes") << name;
        EXPECT_EQ(modeOf(names[0]), 0600u);
        EXPECT_EQ(entries(dir.path()), files) << "no file left beside";
    }
}

// A link to nothing writes the file it names, and the link stays.
TEST(AtomicFile, ADanglingLinkWritesItsTarget)
{
    test::TempDir dir;
    std::filesystem::create_symlink("new.mid", dir / "a.mid");
    ASSERT_EQ(writeFileAtomically(dir / "a.mid", std::string_view("made")), FileIoError::None);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "a.mid"));
    EXPECT_EQ(contents(dir / "new.mid"), "made");
    // A loop of links names no file: refused, nothing made.
    std::filesystem::create_symlink("loop2", dir / "loop1");
    std::filesystem::create_symlink("loop1", dir / "loop2");
    EXPECT_EQ(writeFileAtomically(dir / "loop1", std::string_view("x")), FileIoError::OpenFailed);
    EXPECT_EQ(entries(dir.path()), 4u);
}

// A new file gets what the umask leaves of 0666, as any program's new file;
// an existing one keeps its mode whatever the umask.
TEST(AtomicFile, ANewFileTakesTheUmaskAnOldOneItsMode)
{
    test::TempDir dir;
    const mode_t before = ::umask(027);
    const FileIoError made = writeFileAtomically(dir / "new.txt", std::string_view("x"));
    ASSERT_EQ(writeFileAtomically(dir / "open.txt", std::string_view("x")), FileIoError::None);
    ::chmod((dir / "open.txt").c_str(), 0664);
    const FileIoError rewritten = writeFileAtomically(dir / "open.txt", std::string_view("y"));
    ::umask(before);
    ASSERT_EQ(made, FileIoError::None);
    ASSERT_EQ(rewritten, FileIoError::None);
    EXPECT_EQ(modeOf(dir / "new.txt"), 0640u);
    EXPECT_EQ(modeOf(dir / "open.txt"), 0664u);
}

// The group of the file replaced stays where the system lets the user give
// it (root: the owner too).
TEST(AtomicFile, KeepsTheOwnerAndGroupTheSystemAllows)
{
    test::TempDir dir;
    const auto path = dir / "a.sty";
    ASSERT_EQ(writeFileAtomically(path, std::string_view("old")), FileIoError::None);
    uid_t owner = ::geteuid();
    gid_t group = ::getegid();
    if (owner == 0) {
        owner = 65534;
        group = 65534;
    } else {
        // One of the user's other groups, where there is one
        std::vector<gid_t> groups(size_t(std::max(::getgroups(0, nullptr), 0)));
        groups.resize(size_t(std::max(::getgroups(int(groups.size()), groups.data()), 0)));
        for (gid_t g : groups)
            if (g != group) group = g;
    }
    ASSERT_EQ(::chown(path.c_str(), owner, group), 0);
    ASSERT_EQ(writeFileAtomically(path, std::string_view("new")), FileIoError::None);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, owner);
    EXPECT_EQ(st.st_gid, group);
}

// A file of several names written in place: when the old bytes cannot even
// be put aside (here a file-size limit stops it), the write fails before the
// file is touched, and nothing is left beside it.
TEST(AtomicFile, AHardLinkedFileThatCannotBeWrittenStaysWhole)
{
    test::TempDir dir;
    const std::string old(100000, 'o');
    ASSERT_EQ(writeFileAtomically(dir / "a.sty", std::string_view(old)), FileIoError::None);
    std::filesystem::create_hard_link(dir / "a.sty", dir / "b.sty");
    struct rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const struct rlimit before = limit;
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = 50000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const FileIoError error = writeFileAtomically(dir / "a.sty", std::string_view("new"));
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_NE(error, FileIoError::None);
    EXPECT_EQ(contents(dir / "a.sty"), old);
    EXPECT_EQ(std::filesystem::hard_link_count(dir / "a.sty"), 2u);
    EXPECT_EQ(entries(dir.path()), 2u);
}

namespace {

// A waiter the user stops at once
struct StoppedLockWait : LockWait {
    int Wait(const std::filesystem::path&, const std::function<int()>& tryLock, std::chrono::milliseconds) override
    {
        const int error = tryLock();
        return error == EWOULDBLOCK ? ECANCELED : error;
    }
};

} // namespace

namespace {

// The ways another program locks a whole file
enum class LockKind { Flock, Posix, OpenFile };

// Another process that holds `path` locked in `kind`'s way until it is told
// to let go (LetGo) or ends
class LockHolder {
public:
    LockHolder(const std::filesystem::path& path, LockKind kind)
    {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(m_letGo) != 0) return;
        m_child = test::StartInChild(false, [&, ready] {
            ::close(ready[0]);
            ::close(m_letGo[1]);
            const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
            struct flock range {};
            range.l_type = F_WRLCK;
            range.l_whence = SEEK_SET;
            const bool locked = kind == LockKind::Flock   ? ::flock(fd, LOCK_EX) == 0
                                : kind == LockKind::Posix ? ::fcntl(fd, F_SETLK, &range) == 0
                                                          : ::fcntl(fd, F_OFD_SETLK, &range) == 0;
            (void)!::write(ready[1], locked ? "l" : "f", 1);
            char byte = 0;
            (void)!::read(m_letGo[0], &byte, 1);
            return std::string();
        });
        ::close(ready[1]);
        ::close(m_letGo[0]);
        char byte = 0;
        m_locked = ::read(ready[0], &byte, 1) == 1 && byte == 'l';
        ::close(ready[0]);
    }
    ~LockHolder()
    {
        LetGo();
        test::FinishChild(m_child);
    }
    bool Locked() const { return m_locked; }
    // The lock goes as the holder ends
    void LetGo()
    {
        if (m_letGo[1] >= 0) ::close(m_letGo[1]);
        m_letGo[1] = -1;
    }

private:
    test::ChildRun m_child;
    int m_letGo[2] = {-1, -1};
    bool m_locked = false;
};

} // namespace

// A save in place waits for the lock another program holds on the file, in
// any of the system's ways (flock, a POSIX lock, an open-file lock): it
// tries again while the lock is held and goes on once it is gone, fails with
// the reason when it is held past the wait or the user stops the wait, and
// goes on without a lock where the file system has none. What the rows check
// holds on a busy machine too: the holder lets go only after the save has
// found it holding twice, and the save that gives up has waited its time and
// tried again only within it.
TEST(AtomicFile, ASaveInPlaceWaitsForALockButNotForGood)
{
    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;
    StoppedLockWait stopping;
    const struct {
        const char* name;
        bool held, released;
        std::chrono::milliseconds wait;
        LockWait* waiter;
        int lockError; // every lock of the file fails so
        const char* reason;
    } cases[] = {
        {"a lock released while the save waits", true, true, AtomicFile::kLockWait, nullptr, 0, ""},
        {"a lock held past the wait", true, false, 50ms, nullptr, 0, "Another program holds the file locked"},
        {"a wait the user stops", true, false, AtomicFile::kLockWait, &stopping, 0,
         "The save was cancelled while another program held the file locked"},
        {"a file system without locks", false, true, AtomicFile::kLockWait, nullptr, EOPNOTSUPP, ""},
        {"a file system that has no room for locks", false, true, AtomicFile::kLockWait, nullptr, ENOLCK, ""},
    };
    for (const auto& c : cases)
        for (const LockKind kind : {LockKind::Flock, LockKind::Posix, LockKind::OpenFile}) {
            SCOPED_TRACE(std::string(c.name) + (kind == LockKind::Flock   ? ", flock"
                                                : kind == LockKind::Posix ? ", a POSIX lock"
                                                                          : ", an open-file lock"));
            test::TempDir dir;
            ASSERT_EQ(writeFileAtomically(dir / "a.sty", std::string_view("old")), FileIoError::None);
            std::filesystem::create_hard_link(dir / "a.sty", dir / "b.sty");
            std::optional<LockHolder> holder;
            if (c.held) {
                holder.emplace(dir / "b.sty", kind);
                ASSERT_TRUE(holder->Locked());
            }
            // When each try at the lock began
            std::vector<Clock::time_point> tries;
            FileIoError error = FileIoError::None;
            FileIoFailure failure;
            Clock::time_point began, ended;
            LockWait::Set(c.waiter);
            {
                std::vector<test::SystemCallFaults::Fault> faults;
                if (c.lockError) {
                    faults.push_back({test::SystemCall::Flock, test::CallRole::Target, 1, c.lockError, true});
                    faults.push_back({test::SystemCall::RangeLock, test::CallRole::Target, 1, c.lockError, true});
                }
                test::SystemCallFaults watch(dir / "a.sty", faults, [&](test::SystemCall call, test::CallRole role, int) {
                    // A try ends at the lock the other program holds
                    const test::SystemCall held =
                        kind == LockKind::Flock ? test::SystemCall::Flock : test::SystemCall::RangeLock;
                    if (call != held || role != test::CallRole::Target) return;
                    tries.push_back(Clock::now());
                    // Two tries have found the lock held (a third has come):
                    // the holder lets go, before or during this one
                    if (tries.size() == 3 && c.released && holder) holder->LetGo();
                });
                AtomicFile file(dir / "a.sty", c.wait);
                ASSERT_EQ(file.Open(), FileIoError::None);
                ASSERT_EQ(file.Write("new"), FileIoError::None);
                began = Clock::now();
                error = file.Commit();
                ended = Clock::now();
                failure = file.Failure();
            }
            LockWait::Set(nullptr);
            holder.reset();

            EXPECT_EQ(error == FileIoError::None, c.released) << test::describeFailure(failure);
            if (c.held && c.released) {
                // Twice found held, then taken
                EXPECT_GE(tries.size(), 3u);
            }
            if (c.held && !c.released && c.waiter == nullptr) {
                // Given up once the wait had passed, and not tried again after it
                ASSERT_GE(tries.size(), 1u);
                EXPECT_GE(ended - began, c.wait);
                for (size_t i = 0; i + 1 < tries.size(); ++i)
                    EXPECT_LT(tries[i] - tries.front(), c.wait) << "try " << i + 1 << " of " << tries.size();
            }
            EXPECT_EQ(contents(dir / "a.sty"), c.released ? "new" : "old");
            EXPECT_EQ(contents(dir / "b.sty"), c.released ? "new" : "old");
            EXPECT_EQ(entries(dir.path()), 2u);
            EXPECT_EQ(fileFailureReason(failure), c.reason);
        }
}

// A file that has the temporary file's name, held by a save that works, is
// gone round: the write takes another name and leaves it as it is.
TEST(AtomicFile, LeavesAFileOfTheTemporaryNameThatASaveHoldsAlone)
{
    test::TempDir dir;
    const auto taken =
        saveLeftoverStem(dir / "t.txt", SaveLeftover::Temporary, SaveLeftoverPlace::Beside).string() +
        std::to_string(::getpid());
    ASSERT_EQ(writeFileAtomically(taken, std::string_view("mine")), FileIoError::None);
    const int holding = ::open(taken.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holding, LOCK_EX), 0);
    ASSERT_EQ(writeFileAtomically(dir / "t.txt", std::string_view("new")), FileIoError::None);
    ::close(holding);
    EXPECT_EQ(contents(dir / "t.txt"), "new");
    EXPECT_EQ(contents(taken), "mine");
    EXPECT_EQ(entries(dir.path()), 2u);
}

namespace {

// The id of a process that has ended
pid_t endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

std::string leftoverName(const std::filesystem::path& target, SaveLeftover kind, SaveLeftoverPlace place,
                         long pid, const std::string& tail = "")
{
    return saveLeftoverStem(target, kind, place).string() + std::to_string(pid) + tail;
}

} // namespace

// What stopped saves left that never holds a whole version of the file (a
// temporary file, a backup being copied) goes at the next save of the file,
// through a link too, beside it and in the saves folder. A leftover is told
// stopped by its lock, not its process id: one named with this very process's
// id (as every start gets where the program runs in a namespace of its own)
// goes when nobody holds it; one a working save holds stays, as do another
// file's, a whole version a stopped save kept, and a file that only looks
// like a leftover.
TEST(AtomicFile, LeftoversOfStoppedSavesAreToldByTheirLock)
{
    namespace fs = std::filesystem;
    test::TempDir dir;
    test::TempDir state;
    test::ScopedEnvironment stateFolder({{"XDG_STATE_HOME", state.path().string()}});
    fs::path saves;
    ASSERT_EQ(savesStateFolder(saves), 0);
    const fs::path file = dir / "a.mid";
    ASSERT_EQ(writeFileAtomically(file, std::string_view("now")), FileIoError::None);
    fs::create_symlink("a.mid", dir / "link.mid");
    const pid_t ended = endedProcess();
    const pid_t self = ::getpid();
    const auto make = [](const fs::path& path) {
        ASSERT_EQ(writeFileAtomically(path, std::string_view("old")), FileIoError::None);
    };
    using K = SaveLeftover;
    using P = SaveLeftoverPlace;

    const std::vector<fs::path> stopped = {
        leftoverName(file, K::Temporary, P::Beside, ended),
        leftoverName(file, K::Temporary, P::StateFolder, ended, "-1"),
        leftoverName(file, K::Copying, P::Beside, self),
        leftoverName(file, K::Copying, P::StateFolder, ended),
        leftoverName(file, K::Temporary, P::Beside, self, "-2"),
    };
    const fs::path held = leftoverName(file, K::Temporary, P::Beside, ended, "-5");
    const std::vector<fs::path> kept = {
        held,
        leftoverName(dir / "b.mid", K::Temporary, P::Beside, ended), // another file's
        leftoverName(file, K::Backup, P::Beside, ended),             // whole versions
        leftoverName(file, K::NewVersion, P::StateFolder, ended),
        dir / ("a.mid.zibtmp-0000000g-" + std::to_string(ended)), // no hash of the name
        leftoverName(file, K::Temporary, P::Beside, ended, "x"),  // more after the id
        dir / ("a.mid.zibtmp" + std::to_string(ended)),
    };
    for (const auto& path : stopped)
        make(path);
    for (const auto& path : kept)
        make(path);
    // Held by a save that works
    const int holding = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holding, LOCK_EX), 0);

    ASSERT_EQ(writeFileAtomically(dir / "link.mid", std::string_view("new")), FileIoError::None);
    EXPECT_EQ(contents(file), "new");
    for (const auto& path : stopped)
        EXPECT_FALSE(fs::exists(path)) << path;
    for (const auto& path : kept)
        EXPECT_EQ(contents(path), "old") << path;
    ::close(holding);
}

// A name of up to 255 bytes, the longest a file may have, saves on both
// roads (its temporary file and backup take names of their own length, cut
// short at a whole character), and a failure there keeps it whole too.
TEST(AtomicFile, TheLongestNamesSaveOnEveryRoad)
{
    namespace fs = std::filesystem;
    const std::string oldBytes(AtomicFile::kCopyChunk * 2, 'o');
    const std::string newBytes(AtomicFile::kCopyChunk * 3, 'n');
    std::string accented;
    while (accented.size() < 250)
        accented += "\xc3\xa9"; // é
    for (const std::string& name :
         {std::string(255, 'x'), std::string(244, 'y') + ".mid", accented + "z.mid"}) {
        SCOPED_TRACE(name.size());
        test::TempDir dir;
        test::TempDir state;
        test::ScopedEnvironment stateFolder({{"XDG_STATE_HOME", state.path().string()}});
        const fs::path file = dir / name;
        ASSERT_EQ(writeFileAtomically(file, oldBytes), FileIoError::None);
        ASSERT_EQ(writeFileAtomically(file, newBytes), FileIoError::None);
        EXPECT_TRUE(test::SameBytes(contents(file), newBytes));
        // Written in place: its backup beside it
        fs::create_hard_link(file, dir / "other");
        ASSERT_EQ(writeFileAtomically(file, oldBytes), FileIoError::None);
        EXPECT_TRUE(test::SameBytes(contents(dir / "other"), oldBytes));
        // The copy and its restore fail: the backup keeps the old bytes, under
        // a name of whole characters that says whose it is
        FileIoFailure failure;
        {
            test::SystemCallFaults faults(
                file, {{test::SystemCall::Pwrite, test::CallRole::Target, 2, ENOSPC, true}});
            writeFileAtomically(file, newBytes, failure);
        }
        ASSERT_EQ(failure.systemError, ENOSPC);
        ASSERT_EQ(failure.keptBackup.parent_path(), dir.path());
        const std::string kept = failure.keptBackup.filename().string();
        EXPECT_LE(kept.size(), 255u);
        const std::string part = kept.substr(0, kept.find(".zibold-"));
        EXPECT_EQ(name.compare(0, part.size(), part), 0) << "the file's name, cut short";
        EXPECT_TRUE(part.size() == name.size() || (uint8_t(name[part.size()]) & 0xC0) != 0x80)
            << "at a whole character";
        EXPECT_TRUE(test::SameBytes(contents(failure.keptBackup), oldBytes));
        const std::vector<StoppedSave> stopped = findStoppedSaves(dir / "other");
        ASSERT_EQ(stopped.size(), 1u);
        EXPECT_EQ(stopped[0].before, failure.keptBackup);
        EXPECT_EQ(stopped[0].saving.parent_path(), dir.path());
        EXPECT_LE(stopped[0].saving.filename().string().size(), 255u);
        EXPECT_TRUE(test::SameBytes(contents(stopped[0].saving), newBytes));
        // The file, its other name, the backup and the new version; the record
        EXPECT_EQ(entries(dir.path()), 4u);
        EXPECT_EQ(entries(state / "zib" / "saves"), 1u);
    }
}
