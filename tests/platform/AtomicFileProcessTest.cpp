#include "platform/AtomicFile.h"
#include "platform/SaveLeftovers.h"
#include "platform/StoppedSave.h"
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

// The roads of a save a kill point lies on
enum class Road { Both, InPlace, Renamed };

// Where a save is killed: before the nth call of a kind about a file
struct KillPoint {
    const char* name;
    SystemCall call;
    CallRole role;
    int nth;
    Road road;
};

// The names a save goes through, and the file's other name
struct KilledSaveKind {
    const char* name;
    SaveNameKind kind;
    bool lockedFolder; // a folder the user may not write: the file is written in place
    bool inPlace;
};

// What is left of the version before the save and the one being saved
std::string describeStoppedSave(const StoppedSave& save)
{
    return "record " + save.record.filename().string() + ", before " + save.before.string() + ", saving " +
           save.saving.string();
}

// Every name of the file but the one saved through that shows its bytes
std::filesystem::path otherName(const SaveNames& names)
{
    for (const auto& name : names.all)
        if (name != names.name) return name;
    return names.name;
}

} // namespace

// A save killed before each call that changes the disk, through a link to a
// plain file (renamed), a hard link and a file in a folder the user may not
// write (in place): the open finds what it left from either name of the
// file. Every version it offers is whole; a file that holds the old or the
// new bytes is whole and the leftovers go without a question; a file cut
// short by the kill is put back as the user chooses (the version before the
// save, the one being saved, or as it is), and then nothing of the stopped
// save is left and the next save goes as any other.
TEST(AtomicFileProcesses, AKilledSaveLeavesOnlyWholeVersionsThatTheOpenFindsFromEveryName)
{
    const KillPoint points[] = {
        {"writing the temporary file", SystemCall::Pwrite, CallRole::Temporary, 1, Road::Both},
        {"flushing the temporary file", SystemCall::Fsync, CallRole::Temporary, 1, Road::Both},
        {"renaming it over the file", SystemCall::Rename, CallRole::Temporary, 1, Road::Renamed},
        {"flushing the folder", SystemCall::Fsync, CallRole::Folder, 1, Road::Both},
        {"the first write of the backup", SystemCall::Pwrite, CallRole::Backup, 1, Road::InPlace},
        {"the third write of the backup", SystemCall::Pwrite, CallRole::Backup, 3, Road::InPlace},
        {"naming the whole backup", SystemCall::RenameNoReplace, CallRole::Backup, 1, Road::InPlace},
        {"naming the whole new version", SystemCall::RenameNoReplace, CallRole::Temporary, 1, Road::InPlace},
        {"writing the record", SystemCall::Pwrite, CallRole::Record, 1, Road::InPlace},
        {"the first write of the copy in place", SystemCall::Pwrite, CallRole::Target, 1, Road::InPlace},
        {"the third write of the copy in place", SystemCall::Pwrite, CallRole::Target, 3, Road::InPlace},
        {"the last write of the copy in place", SystemCall::Pwrite, CallRole::Target, 5, Road::InPlace},
        {"flushing the copy in place", SystemCall::Fsync, CallRole::Target, 1, Road::InPlace},
        {"removing the backup after the copy", SystemCall::Unlink, CallRole::Backup, 1, Road::InPlace},
        {"removing the new version after the copy", SystemCall::Unlink, CallRole::Temporary, 1, Road::InPlace},
        {"removing the record after the copy", SystemCall::Unlink, CallRole::Record, 1, Road::InPlace},
    };
    const KilledSaveKind kinds[] = {
        {"a link to a plain file", SaveNameKind::SymbolicLink, false, false},
        {"a hard link", SaveNameKind::HardLink, false, true},
        {"a link to a file in a folder the user may not write", SaveNameKind::SymbolicLink, true, true},
    };
    enum class Choice { Before, Saving, AsItIs };
    const std::string oldBytes = saveBytes('o', AtomicFile::kCopyChunk * 3 + 1);
    const std::string newBytes = saveBytes('n', AtomicFile::kCopyChunk * 4 + 2);
    const std::string nextBytes = saveBytes('x', 100);
    int asked = 0;
    for (const KilledSaveKind& kind : kinds)
        for (const KillPoint& point : points) {
            if (point.road != Road::Both && (point.road == Road::InPlace) != kind.inPlace) continue;
            for (const bool throughOtherName : {false, true}) {
                SCOPED_TRACE(std::string(kind.name) + ", killed before " + point.name + ", opened through " +
                             (throughOtherName ? "the other name" : "the name saved"));
                TempDir top;
                ASSERT_EQ(::chmod(top.path().c_str(), 0755), 0);
                const std::filesystem::path folder = top / "songs";
                const std::filesystem::path state = top / "state";
                std::filesystem::create_directory(folder);
                std::filesystem::create_directory(state);
                const SaveNames names = makeSaveNames(folder, kind.kind, oldBytes);
                GiveToOrdinaryUser(top.path());
                if (kind.lockedFolder) {
                    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
                }
                const std::filesystem::path saves = state / "zib" / "saves";

                int stopped[2];
                ASSERT_EQ(::pipe(stopped), 0);
                ChildRun saving = StartInChild(true, [&] {
                    ::close(stopped[0]);
                    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
                    SystemCallFaults stop(names.target, {}, [&](SystemCall call, CallRole role, int nth) {
                        if (call != point.call || role != point.role || nth != point.nth) return;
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

                const std::string left = fileText(names.target);
                const bool whole = left == oldBytes || left == newBytes;
                const Choice choice = Choice(asked % 3);
                asked += whole ? 0 : 1;
                // The open, as the user who saved
                const std::string report = RunInChild(true, [&] {
                    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
                    const std::filesystem::path opened = throughOtherName ? otherName(names) : names.name;
                    std::string report;
                    const std::vector<StoppedSave> found = findStoppedSaves(opened);
                    for (const StoppedSave& save : found) {
                        if (!save.before.empty() && fileText(save.before) != oldBytes)
                            report += "a version from before the save that is not whole: " +
                                      describeStoppedSave(save) + "\n";
                        if (!save.saving.empty() && fileText(save.saving) != newBytes)
                            report += "a version being saved that is not whole: " + describeStoppedSave(save) + "\n";
                        if (stoppedSaveLeftFileWhole(save) != whole)
                            report += std::string(whole ? "a whole file gets a question: "
                                                        : "a cut file gets no question: ") +
                                      describeStoppedSave(save) + "\n";
                    }
                    if (!whole && (found.size() != 1 || found[0].before.empty() || found[0].saving.empty()))
                        return report + "the cut file's versions are not both found (" +
                               std::to_string(found.size()) + " stopped saves)\n";
                    // Settled as the program settles it
                    std::string expected = left;
                    for (const StoppedSave& save : found) {
                        FileIoFailure failure;
                        if (whole || choice == Choice::AsItIs) {
                            if (removeStoppedSave(save) != 0) report += "the leftovers do not go\n";
                        } else {
                            expected = choice == Choice::Before ? oldBytes : newBytes;
                            if (putBackStoppedSave(save, choice == Choice::Before ? save.before : save.saving,
                                                   failure) != FileIoError::None)
                                report += "put back: " + describeFailure(failure) + "\n";
                        }
                    }
                    for (const auto& name : names.all)
                        if (fileText(name) != expected)
                            report += name.filename().string() + " does not hold the version chosen\n";
                    if (!findStoppedSaves(opened).empty()) report += "asked again after the choice\n";
                    FileIoFailure failure;
                    if (writeFileAtomically(opened, nextBytes, failure) != FileIoError::None)
                        report += "the next save: " + describeFailure(failure) + "\n";
                    for (const auto& name : names.all)
                        if (fileText(name) != nextBytes) report += name.filename().string() + " not saved next\n";
                    // No version nor record is left; what a save killed
                    // before its record was whole had begun (never a
                    // version) goes at a save through the name it went
                    // through.
                    for (const auto& place : {folder, saves})
                        for (const std::string& name : folderNames(place))
                            for (const char* tag : {".zibold-", ".zibnew-", ".zibsave-"})
                                if (name.find(tag) != std::string::npos) report += "left: " + name + "\n";
                    writeFileAtomically(names.name, nextBytes);
                    for (const auto& place : {folder, saves})
                        for (const std::string& name : folderNames(place))
                            if (name.find(".zib") != std::string::npos) report += "left: " + name + "\n";
                    return report;
                });
                EXPECT_EQ(report, "");
                ::chmod(folder.c_str(), 0755);
            }
        }
    EXPECT_GT(asked, 6) << "kills during the copy in place cut the file";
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
        ::setenv("XDG_STATE_HOME", (disk / "state").c_str(), 1);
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
            if (!folderNames(disk / "state" / "zib" / "saves").empty())
                report += tag + "files left in the saves folder\n";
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
