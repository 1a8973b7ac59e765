#include "platform/AtomicFile.h"
#include "platform/SaveLeftovers.h"
#include "tests/platform/SaveFixture.h"
#include "tests/platform/SystemCallFaults.h"
#include "tests/support/CiRun.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SmallFileSystem.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zib;
using namespace zib::test;

namespace {

// The whole file, read under a shared lock: what a reader sees between saves
std::string lockedFileText(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "<unreadable>";
    ::flock(fd, LOCK_SH);
    std::string text = fileText(path);
    ::close(fd);
    return text;
}

// Waits for one byte from `fd`; false at its end or after a minute (a hang)
bool awaitByte(int fd)
{
    pollfd ready{fd, POLLIN, 0};
    char byte = 0;
    return ::poll(&ready, 1, 60000) == 1 && ::read(fd, &byte, 1) == 1;
}

} // namespace

// Two processes save one file of two names at once, round after round, their
// copies slowed so that they would overlap: the lock keeps them apart, so
// that between saves both names always hold one save's bytes, whole.
TEST(AtomicFileProcesses, TwoSavesOfAHardLinkedFileNeverMix)
{
    TempDir dir;
    const SaveNames names = makeSaveNames(dir.path(), SaveNameKind::HardLink, "start");
    const std::string first = saveBytes('a', AtomicFile::kCopyChunk * 5 + 3);
    const std::string second = saveBytes('b', AtomicFile::kCopyChunk * 3 + 11);
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    const auto saver = [&](const std::string& mine, const std::filesystem::path& name) {
        return [&, name] {
            ::close(start[1]);
            if (!awaitByte(start[0])) return std::string("no start");
            std::string report;
            // Each chunk of the copy waits a little, so that two unlocked copies interleave
            SystemCallFaults slow(names.target, {}, [](SystemCall call, CallRole role, int) {
                if (call != SystemCall::Pwrite || role != CallRole::Target) return;
                const timespec pause{0, 200000};
                ::nanosleep(&pause, nullptr);
            });
            for (int round = 0; round < 30; ++round) {
                FileIoFailure failure;
                if (writeFileAtomically(name, mine, failure) != FileIoError::None)
                    report +=
                        "round " + std::to_string(round) + " failed: " + describeFailure(failure) + "\n";
                for (const auto& each : names.all) {
                    const std::string now = lockedFileText(each);
                    if (now != first && now != second)
                        report +=
                            "round " + std::to_string(round) + ": " + each.filename().string() + " mixed\n";
                }
            }
            return report;
        };
    };
    ChildRun one = StartInChild(false, saver(first, names.all[0]));
    ChildRun two = StartInChild(false, saver(second, names.all[1]));
    ::close(start[0]);
    ASSERT_EQ(::write(start[1], "go", 2), 2);
    ::close(start[1]);
    EXPECT_EQ(FinishChild(one), "");
    EXPECT_EQ(FinishChild(two), "");
    EXPECT_EQ(folderNames(dir.path()), (std::set<std::string>{"a.mid", "other-a.mid"}));
}

namespace {

struct KillCase {
    const char* name;
    SaveNameKind kind;
    std::string base;  // the file's name
    bool lockedFolder; // a folder the user may not write
    SystemCall stopCall;
    CallRole stopRole;
    int stopAt;
    bool inPlace;
};

} // namespace

// A save killed half-way: a copy in place leaves its backup, which the
// function a document asks names (the file itself may be cut short); either
// road leaves its temporary file, which the next save of the file removes.
// The backup stays until the user removes it.
TEST(AtomicFileProcesses, AKilledSaveLeavesABackupThatIsFoundAndATemporaryFileTheNextSaveRemoves)
{
    const KillCase cases[] = {
        {"renamed, killed before the temporary file is flushed", SaveNameKind::SymbolicLink, "a.mid", false,
         SystemCall::Fsync, CallRole::Temporary, 1, false},
        {"in place, killed half-way through the copy", SaveNameKind::HardLink, "a.mid", false,
         SystemCall::Pwrite, CallRole::Target, 2, true},
        {"in place through a link, a name of 255 bytes", SaveNameKind::LinkToHardLink,
         std::string(248, 'l') + ".mid", false, SystemCall::Pwrite, CallRole::Target, 3, true},
        {"in place in a folder the user may not write", SaveNameKind::Plain, "a.mid", true,
         SystemCall::Pwrite, CallRole::Target, 2, true},
    };
    const std::string oldBytes = saveBytes('o', AtomicFile::kCopyChunk * 3 + 1);
    const std::string newBytes = saveBytes('n', AtomicFile::kCopyChunk * 4 + 2);
    const std::string nextBytes = saveBytes('x', 100);
    for (const KillCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir top;
        TempDir temp;
        ASSERT_EQ(::chmod(top.path().c_str(), 0755), 0);
        const std::filesystem::path folder = top / "songs";
        std::filesystem::create_directory(folder);
        // The names are made the trailing "l" shorter, so that "target-" fits
        const std::string base = c.base.size() > 240 ? c.base.substr(7) : c.base;
        const SaveNames names = makeSaveNames(folder, c.kind, oldBytes, base);
        const uid_t user = TestsRunAsRoot() ? kOrdinaryUid : ::geteuid();
        const gid_t group = TestsRunAsRoot() ? kOrdinaryGid : ::getegid();
        for (const auto& path : {folder, temp.path(), names.target})
            ASSERT_EQ(::lchown(path.c_str(), user, group), 0);
        for (const auto& link : names.links)
            ASSERT_EQ(::lchown(link.c_str(), user, group), 0);
        ASSERT_EQ(::chmod(temp.path().c_str(), 0700), 0);
        if (c.lockedFolder) {
            ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
        }

        int stopped[2];
        ASSERT_EQ(::pipe(stopped), 0);
        ChildRun saving = StartInChild(true, [&] {
            ::close(stopped[0]);
            ::setenv("TMPDIR", temp.path().c_str(), 1);
            SystemCallFaults stop(names.target, {}, [&](SystemCall call, CallRole role, int nth) {
                if (call != c.stopCall || role != c.stopRole || nth != c.stopAt) return;
                (void)!::write(stopped[1], "s", 1);
                for (;;)
                    ::pause();
            });
            writeFileAtomically(names.name, newBytes);
            return std::string("the save was not stopped");
        });
        ::close(stopped[1]);
        const bool stoppedThere = awaitByte(stopped[0]);
        ::close(stopped[0]);
        ::kill(saving.pid, SIGKILL);
        const std::string ended = FinishChild(saving);
        ASSERT_TRUE(stoppedThere) << ended;

        const auto temporaries = [&] {
            size_t n = 0;
            for (const auto& place : {folder, temp.path()})
                for (const std::string& name : folderNames(place))
                    n += name.find(".zibtmp-") != std::string::npos;
            return n;
        };
        EXPECT_EQ(temporaries(), 1u);
        // The user's temporary folder is the one the save had
        ScopedEnvironment tempFolder({{"TMPDIR", temp.path().string()}});
        const std::vector<std::filesystem::path> backups = interruptedSaveBackups(names.name);
        ASSERT_EQ(backups.size(), c.inPlace ? 1u : 0u);
        if (c.inPlace) {
            EXPECT_EQ(backups[0].parent_path(), c.lockedFolder ? temp.path() : folder);
            EXPECT_EQ(fileText(backups[0]), oldBytes);
            EXPECT_NE(fileText(names.target), oldBytes) << "killed half-way through the copy";
        } else {
            EXPECT_EQ(fileText(names.target), oldBytes);
        }

        // The next save of the file, by the same user
        const std::string next = RunInChild(true, [&] {
            ::setenv("TMPDIR", temp.path().c_str(), 1);
            FileIoFailure failure;
            writeFileAtomically(names.name, nextBytes, failure);
            return failure ? describeFailure(failure) : std::string();
        });
        EXPECT_EQ(next, "");
        for (const auto& name : names.all)
            EXPECT_EQ(fileText(name), nextBytes);
        EXPECT_EQ(temporaries(), 0u);
        EXPECT_EQ(interruptedSaveBackups(names.name), backups);
        ::chmod(folder.c_str(), 0755);
    }
}

// A real full file system (a tmpfs of 1 MiB): room for the temporary file
// and the backup, not for the grown file. A file written in place is put back
// whole and the failure says the disk is full; a file replaced by a rename
// stays as it was; one that fits is saved.
TEST(AtomicFileProcesses, AFullDiskLeavesTheFileWholeAndSaysSo)
{
    TempDir dir;
    const std::filesystem::path disk = dir / "disk";
    std::filesystem::create_directory(disk);
    const std::string report = RunInChild(false, [&]() -> std::string {
        if (const std::string why = mountSmallTmpfs(disk, "1m"); !why.empty()) return "SKIP " + why;
        std::filesystem::create_directory(disk / "temp");
        ::setenv("TMPDIR", (disk / "temp").c_str(), 1);
        struct Row {
            const char* name;
            SaveNameKind kind;
            size_t oldSize, newSize;
            bool fits;
        };
        const Row rows[] = {
            {"hard link, grown past the room", SaveNameKind::HardLink, 200 << 10, 500 << 10, false},
            {"link to a hard link, grown past the room", SaveNameKind::LinkToHardLink, 200 << 10, 500 << 10,
             false},
            {"plain file, its new bytes past the room", SaveNameKind::Plain, 200 << 10, 900 << 10, false},
            {"plain file with room", SaveNameKind::Plain, 200 << 10, 500 << 10, true},
        };
        std::string report;
        for (const Row& row : rows) {
            const std::filesystem::path folder = disk / "songs";
            std::filesystem::create_directory(folder);
            const std::string oldBytes = saveBytes('o', row.oldSize);
            const std::string newBytes = saveBytes('n', row.newSize);
            const SaveNames names = makeSaveNames(folder, row.kind, oldBytes);
            const std::set<std::string> before = folderNames(folder);
            FileIoFailure failure;
            writeFileAtomically(names.name, newBytes, failure);
            const std::string tag = std::string(row.name) + ": ";
            if (bool(failure) == row.fits) report += tag + "result " + describeFailure(failure) + "\n";
            if (!row.fits && failure.systemError != ENOSPC)
                report += tag + "errno " + std::to_string(failure.systemError) + "\n";
            for (const auto& name : names.all)
                if (fileText(name) != (row.fits ? newBytes : oldBytes))
                    report += tag + name.filename().string() + " does not hold the bytes it should\n";
            if (folderNames(folder) != before) report += tag + "files left beside\n";
            if (!folderNames(disk / "temp").empty()) report += tag + "files left in the temporary folder\n";
            std::filesystem::remove_all(folder);
        }
        return report;
    });
    if (report.rfind("SKIP ", 0) == 0) {
        reportMissingInCi("a small file system to fill (" + report.substr(5) + ")");
        GTEST_SKIP() << "no small file system can be mounted here: " << report;
    }
    EXPECT_EQ(report, "");
}
