#include "platform/AtomicFile.h"
#include "platform/SaveLeftovers.h"
#include "platform/StoppedSave.h"
#include "tests/platform/SaveFixture.h"
#include "tests/support/SystemCallFaults.h"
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
#include <functional>
#include <iostream>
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

// Where a save is stopped: killed before the nth call of a kind about a
// file, or (`fails`) failed there and at every later such call, so that not
// even the old bytes can be put back
struct KillPoint {
    const char* name;
    SystemCall call;
    CallRole role;
    int nth;
    Road road;
    bool fails = false;
    bool also = false; // one of the points every road after the stop is tried from
};

// The names a save goes through, and the file's other name
struct KilledSaveKind {
    const char* name;
    SaveNameKind kind;
    bool lockedFolder; // a folder the user may not write: the file is written in place
    bool inPlace;
};

// What follows the stopped save before and at the next open
enum class After {
    Nothing,            // opened as it is
    NameRenamed,        // the name saved through renamed
    NameRemoved,        // the name saved through removed
    DecideLaterAndSave, // the question left for later, then the file saved
    OtherRunSaves,      // another run saves the file through its other name
};

// The answer to the question about a cut file: what opens, and what the user does with it
enum class Answer {
    Before,        // the version from before the save opens; its save writes the file
    Saving,        // the version being saved opens; its save writes the file
    ClosedUnsaved, // a version opens and is closed without saving
    AsItIs,        // the file as it is; the versions go
};

struct AfterStop {
    const char* name;
    After after;
    bool throughOtherName; // opened through the file's other name, else the name saved (or its new name)
    bool everyPoint;       // tried after every stop, else after the points marked `also`
    Answer answer = Answer::Before;
};

// What is left of the version before the save and the one being saved
std::string describeStoppedSave(const StoppedSave& save)
{
    std::string records;
    for (const auto& record : save.records)
        records += record.filename().string() + " ";
    return "records " + records + "before " + save.before.string() + ", saving " + save.saving.string();
}

// Every name of the file but the one saved through that shows its bytes
std::filesystem::path otherName(const SaveNames& names)
{
    for (const auto& name : names.all)
        if (name != names.name) return name;
    return names.name;
}

// A child that runs `work` as the ordinary user and stops, paused, as a call
// of its save meets (call, role, nth): held there until it is killed
struct StoppedChild {
    ChildRun run;
    bool stopped = false; // false when it never met the call
};
StoppedChild stopAt(const std::filesystem::path& target, SystemCall call, CallRole role, int nth,
                    const std::function<void()>& work)
{
    int stopped[2];
    if (::pipe(stopped) != 0) return {};
    StoppedChild child;
    child.run = StartInChild(true, [&] {
        ::close(stopped[0]);
        SystemCallFaults stop(target, {}, [&](SystemCall made, CallRole about, int n) {
            if (made != call || about != role || n != nth) return;
            (void)!::write(stopped[1], "s", 1);
            for (;;)
                ::pause();
        });
        work();
        return std::string("the save was not stopped");
    });
    ::close(stopped[1]);
    child.stopped = awaitByte(stopped[0]);
    ::close(stopped[0]);
    return child;
}

// Kills the child and says how it ended
std::string kill(StoppedChild& child)
{
    ::kill(child.run.pid, SIGKILL);
    return FinishChild(child.run);
}

// Runs `work` in a child as the ordinary user and kills it as a call of its
// save meets `point` (call, role, nth); false when it never did
bool killedAt(const std::filesystem::path& target, SystemCall call, CallRole role, int nth,
              const std::function<void()>& work, std::string& ended)
{
    StoppedChild child = stopAt(target, call, role, nth, work);
    ended = kill(child);
    return child.stopped;
}

// A folder of songs and a state folder (XDG_STATE_HOME), in a folder others may enter
struct UserFolders {
    TempDir dir;
    std::filesystem::path songs = dir / "songs";
    std::filesystem::path state = dir / "state";
    UserFolders()
    {
        ::chmod(dir.path().c_str(), 0755);
        std::filesystem::create_directory(songs);
        std::filesystem::create_directory(state);
    }
};

// The copies, temporary files and records a save makes that are left in `folders`
std::string leftoversIn(const std::vector<std::filesystem::path>& folders)
{
    std::string left;
    for (const auto& place : folders)
        for (const std::string& name : folderNames(place))
            for (const char* tag : {".zibtmp-", ".zibcpy-", ".zibold-", ".zibnew-", ".zibsave-"})
                if (name.find(tag) != std::string::npos) left += "left: " + name + "\n";
    return left;
}

} // namespace

// A save stopped before each call that changes the disk (killed, or failed
// so that not even the old bytes went back), through a link to a plain file
// (renamed), a hard link and a file in a folder the user may not write (in
// place); then what a user does next: opens it through either name, renames
// or removes the name saved through, leaves the question for later and saves,
// or saves it from another run. Every version offered is whole; a file that
// holds the old or the new bytes is whole and the leftovers go without a
// question; a file cut short asks once, about whole versions. Its answers
// write nothing: a version chosen only opens, so every name holds what the
// stop left until the version is saved, which puts it in every name and
// settles the rest; a version closed unsaved leaves the same question for
// the next open; the file kept as it is stays so. Once a save of the file
// has completed, nothing is asked and nothing of the stopped save is left.
TEST(AtomicFileProcesses, AKilledSaveLeavesOnlyWholeVersionsThatTheOpenFindsFromEveryName)
{
    const KillPoint points[] = {
        {"writing the temporary file", SystemCall::Pwrite, CallRole::Temporary, 1, Road::Both},
        {"flushing the temporary file", SystemCall::Fsync, CallRole::Temporary, 1, Road::Both},
        {"renaming it over the file", SystemCall::Rename, CallRole::Temporary, 1, Road::Renamed, false, true},
        {"flushing the folder", SystemCall::Fsync, CallRole::Folder, 1, Road::Both},
        {"making the record", SystemCall::Open, CallRole::Record, 1, Road::InPlace},
        {"writing the record", SystemCall::Pwrite, CallRole::Record, 1, Road::InPlace},
        {"making the temporary file", SystemCall::Open, CallRole::Temporary, 1, Road::InPlace},
        {"making the backup", SystemCall::Open, CallRole::Backup, 1, Road::InPlace},
        {"the first write of the backup", SystemCall::Pwrite, CallRole::Backup, 1, Road::InPlace},
        {"the third write of the backup", SystemCall::Pwrite, CallRole::Backup, 3, Road::InPlace},
        {"naming the whole backup", SystemCall::RenameNoReplace, CallRole::Backup, 1, Road::InPlace},
        {"naming the whole new version", SystemCall::RenameNoReplace, CallRole::Temporary, 1, Road::InPlace, false,
         true},
        {"the first write of the copy in place", SystemCall::Pwrite, CallRole::Target, 1, Road::InPlace},
        {"the third write of the copy in place", SystemCall::Pwrite, CallRole::Target, 3, Road::InPlace, false,
         true},
        {"the last write of the copy in place", SystemCall::Pwrite, CallRole::Target, 5, Road::InPlace},
        {"flushing the copy in place", SystemCall::Fsync, CallRole::Target, 1, Road::InPlace},
        {"removing the backup after the copy", SystemCall::Unlink, CallRole::Backup, 1, Road::InPlace},
        {"removing the new version after the copy", SystemCall::Unlink, CallRole::Temporary, 1, Road::InPlace},
        {"removing the record after the copy", SystemCall::Unlink, CallRole::Record, 1, Road::InPlace, false,
         true},
        {"a copy and its restore that fail (the backup kept)", SystemCall::Pwrite, CallRole::Target, 2,
         Road::InPlace, true, true},
    };
    const KilledSaveKind kinds[] = {
        {"a link to a plain file", SaveNameKind::SymbolicLink, false, false},
        {"a hard link", SaveNameKind::HardLink, false, true},
        {"a link to a file in a folder the user may not write", SaveNameKind::SymbolicLink, true, true},
    };
    const AfterStop afters[] = {
        {"opened through the name saved, the version from before saved", After::Nothing, false, true,
         Answer::Before},
        {"opened through the other name, the version being saved saved", After::Nothing, true, true,
         Answer::Saving},
        {"opened through the other name, a version closed unsaved", After::Nothing, true, false,
         Answer::ClosedUnsaved},
        {"opened through the name saved, the file kept as it is", After::Nothing, false, false, Answer::AsItIs},
        {"the name saved renamed, opened through the new name", After::NameRenamed, false, false, Answer::Saving},
        {"the name saved renamed, opened through the other name", After::NameRenamed, true, false, Answer::Before},
        {"the name saved removed, opened through the other name", After::NameRemoved, true, false, Answer::Saving},
        {"decided later, then saved", After::DecideLaterAndSave, false, false},
        {"another run saves it through the other name", After::OtherRunSaves, false, false},
    };
    const std::string oldBytes = saveBytes('o', AtomicFile::kCopyChunk * 3 + 1);
    const std::string newBytes = saveBytes('n', AtomicFile::kCopyChunk * 4 + 2);
    const std::string nextBytes = saveBytes('x', 100);
    int asked = 0;
    for (const KilledSaveKind& kind : kinds)
        for (const KillPoint& point : points) {
            if (point.road != Road::Both && (point.road == Road::InPlace) != kind.inPlace) continue;
            for (const AfterStop& after : afters) {
                if (!after.everyPoint && !point.also) continue;
                SCOPED_TRACE(std::string(kind.name) + ", stopped before " + point.name + ", " + after.name);
                const UserFolders top;
                const std::filesystem::path &folder = top.songs, &state = top.state;
                SaveNames names = makeSaveNames(folder, kind.kind, oldBytes);
                GiveToOrdinaryUser(top.dir.path());
                if (kind.lockedFolder) {
                    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
                }
                const std::filesystem::path saves = state / "zib" / "saves";
                ScopedEnvironment stateFolder({{"XDG_STATE_HOME", state.string()}});

                if (point.fails) {
                    const std::string failed = RunInChild(true, [&] {
                        SystemCallFaults faults(names.target, {{point.call, point.role, point.nth, EIO, true}});
                        FileIoFailure failure;
                        writeFileAtomically(names.name, newBytes, failure);
                        return failure.keptBackup.empty() ? "no backup kept: " + describeFailure(failure)
                                                          : std::string();
                    });
                    ASSERT_EQ(failed, "");
                } else {
                    std::string ended;
                    ASSERT_TRUE(killedAt(names.target, point.call, point.role, point.nth,
                                         [&] { writeFileAtomically(names.name, newBytes); }, ended))
                        << ended;
                }

                // What the user does to the names (the folder's owner may)
                std::filesystem::path opened = after.throughOtherName ? otherName(names) : names.name;
                if (after.after == After::NameRenamed || after.after == After::NameRemoved) {
                    const std::filesystem::path saved = names.name, other = otherName(names);
                    const std::filesystem::path moved = folder / "renamed.mid";
                    if (after.after == After::NameRenamed)
                        std::filesystem::rename(saved, moved);
                    else
                        std::filesystem::remove(saved);
                    std::erase(names.all, saved);
                    if (after.after == After::NameRenamed) names.all.push_back(moved);
                    if (names.target == saved) names.target = after.after == After::NameRenamed ? moved : other;
                    if (!after.throughOtherName) opened = moved;
                    names.name = opened;
                }

                const std::string left = fileText(names.target);
                const bool whole = left == oldBytes || left == newBytes;
                asked += whole ? 0 : 1;
                // Every name holds the next save, and nothing of the stopped save is left,
                // whatever name that save went through
                const auto savedWithNothingLeft = [&] {
                    std::string report;
                    for (const auto& name : names.all)
                        if (fileText(name) != nextBytes) report += name.filename().string() + " not saved next\n";
                    return report + leftoversIn({folder, saves});
                };
                // The next open, as the user who saved
                std::string report = RunInChild(true, [&] {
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
                               std::to_string(found.size()) + " questions)\n";
                    return report;
                });
                ASSERT_EQ(report, "");

                // A completed save, by this run or another, settles it all
                if (after.after == After::DecideLaterAndSave || after.after == After::OtherRunSaves) {
                    const std::filesystem::path through =
                        after.after == After::OtherRunSaves ? otherName(names) : opened;
                    report = RunInChild(true, [&] {
                        FileIoFailure failure;
                        if (writeFileAtomically(through, nextBytes, failure) != FileIoError::None)
                            return "the save: " + describeFailure(failure) + "\n";
                        return std::string();
                    });
                    report += RunInChild(true, [&] {
                        std::string report;
                        if (!findStoppedSaves(opened).empty()) report += "asked after a completed save\n";
                        return report;
                    });
                    EXPECT_EQ(report + savedWithNothingLeft(), "");
                    ::chmod(folder.c_str(), 0755);
                    continue;
                }

                // Answered as the program answers, then saved
                report = RunInChild(true, [&] {
                    std::string report;
                    // What every name holds, and whether a name asks
                    const auto everyNameHolds = [&](const std::string& expected, const char* when) {
                        for (const auto& name : names.all)
                            if (fileText(name) != expected)
                                report += name.filename().string() + " " + when + " does not hold " +
                                          (expected == left ? "what the stop left" : "the version chosen") + "\n";
                    };
                    const auto askedThroughAName = [&] {
                        std::string asked;
                        for (const auto& name : names.all)
                            if (!findStoppedSaves(name).empty()) asked += name.filename().string() + " ";
                        return asked;
                    };
                    std::string saved = nextBytes;
                    for (const StoppedSave& save : findStoppedSaves(opened)) {
                        if (stoppedSaveLeftFileWhole(save) || after.answer == Answer::AsItIs) {
                            if (removeStoppedSave(save) != 0) report += "the leftovers do not go\n";
                            continue;
                        }
                        // The version opens as the document: read, and nothing written
                        const std::filesystem::path version =
                            after.answer == Answer::Saving ? save.saving : save.before;
                        const std::string chosen = fileText(version);
                        everyNameHolds(left, "after the answer");
                        const std::vector<StoppedSave> again = findStoppedSaves(opened);
                        if (again.size() != 1 || again[0].before != save.before || again[0].saving != save.saving ||
                            stoppedSaveLeftFileWhole(again[0]))
                            report += "the next open does not ask again about the same versions\n";
                        // Closed without saving: that was all
                        if (after.answer == Answer::ClosedUnsaved) continue;
                        saved = chosen;
                    }
                    FileIoFailure failure;
                    if (writeFileAtomically(opened, saved, failure) != FileIoError::None)
                        report += "the save: " + describeFailure(failure) + "\n";
                    everyNameHolds(saved, "after the save");
                    if (const std::string asked = askedThroughAName(); !asked.empty())
                        report += "asked after the save through " + asked + "\n";
                    return report;
                });
                EXPECT_EQ(report + leftoversIn({folder, saves}), "");
                ::chmod(folder.c_str(), 0755);
            }
        }
    EXPECT_GT(asked, 6) << "kills during the copy in place cut the file";
}

// A save that waits for the lock of another run's save, which is killed
// during its copy, goes on once the lock is gone and completes: it settles
// what the killed save left, so the next open asks nothing through any name
// and nothing of either save is left. The file of two names, or in a folder
// the user may not write.
TEST(AtomicFileProcesses, ASaveWaitingOnAKilledSaveSettlesWhatItLeft)
{
    const std::string oldBytes = saveBytes('o', AtomicFile::kCopyChunk * 3 + 1);
    const std::string newBytes = saveBytes('n', AtomicFile::kCopyChunk * 4 + 2);
    const std::string waitingBytes = saveBytes('w', AtomicFile::kCopyChunk + 9);
    for (const bool lockedFolder : {false, true}) {
        SCOPED_TRACE(lockedFolder ? "a link to a file in a folder the user may not write" : "a hard link");
        const UserFolders top;
        const SaveNames names = makeSaveNames(
            top.songs, lockedFolder ? SaveNameKind::SymbolicLink : SaveNameKind::HardLink, oldBytes);
        GiveToOrdinaryUser(top.dir.path());
        if (lockedFolder) {
            ASSERT_EQ(::chmod(top.songs.c_str(), 0555), 0);
        }
        ScopedEnvironment stateFolder({{"XDG_STATE_HOME", top.state.string()}});
        StoppedChild first = stopAt(names.target, SystemCall::Pwrite, CallRole::Target, 3,
                                    [&] { writeFileAtomically(names.name, newBytes); });
        ASSERT_TRUE(first.stopped) << kill(first);
        // The second save, through the other name, says when it first tries the lock
        int trying[2];
        ASSERT_EQ(::pipe(trying), 0);
        ChildRun waiting = StartInChild(true, [&] {
            ::close(trying[0]);
            // The file as this save opens it, through its name
            SystemCallFaults watch(otherName(names), {}, [&](SystemCall call, CallRole role, int nth) {
                if (call == SystemCall::Flock && role == CallRole::Target && nth == 1) {
                    (void)!::write(trying[1], "t", 1);
                    ::close(trying[1]);
                }
            });
            FileIoFailure failure;
            if (writeFileAtomically(otherName(names), waitingBytes, failure) != FileIoError::None)
                return "the waiting save: " + describeFailure(failure);
            return std::string();
        });
        ::close(trying[1]);
        const bool tried = awaitByte(trying[0]);
        ::close(trying[0]);
        kill(first);
        EXPECT_TRUE(tried) << "the second save never tried the lock";
        EXPECT_EQ(FinishChild(waiting), "");
        std::string report;
        for (const auto& name : names.all)
            if (fileText(name) != waitingBytes) report += name.filename().string() + " does not hold the last save\n";
        report += RunInChild(true, [&] {
            std::string asked;
            for (const auto& name : names.all)
                if (!findStoppedSaves(name).empty()) asked += "asked through " + name.filename().string() + "\n";
            return asked;
        });
        EXPECT_EQ(report + leftoversIn({top.songs, top.state / "zib" / "saves"}), "");
        ::chmod(top.songs.c_str(), 0755);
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

// A saves folder the user cannot use (full, open to others, a file in its
// place, in a read-only folder, another user's) fails no save whose copies
// can lie beside the file (a hard link in a folder the user writes): its
// record lies there too, and all goes once the save is done. Where they
// cannot (a file in a folder the user may not write), the save fails and
// says that the saves folder cannot be used and why, and the file keeps its
// bytes. The saves run as the ordinary user.
TEST(AtomicFileProcesses, ASavesFolderThatCannotBeUsedFailsOnlyASaveThatNeedsIt)
{
    struct Fault {
        const char* name;
        const char* reason;
        bool full; // a small file system, filled
        std::function<void(const std::filesystem::path& state)> make;
    };
    const auto saves = [](const std::filesystem::path& state) { return state / "zib" / "saves"; };
    const Fault faults[] = {
        {"full", "No space left on the disk", true, [](const std::filesystem::path&) {}},
        {"open to others", "Other users may open the folder", false,
         [&](const std::filesystem::path& state) {
             std::filesystem::create_directories(saves(state));
             GiveToOrdinaryUser(state);
             ::chmod(saves(state).c_str(), 0755);
         }},
        {"a file in its place", "A file has the folder's name", false,
         [&](const std::filesystem::path& state) {
             std::filesystem::create_directories(saves(state).parent_path());
             writeFileAtomically(saves(state), std::string_view("a file"));
             GiveToOrdinaryUser(state);
         }},
        {"in a read-only folder", "Permission denied", false,
         [](const std::filesystem::path& state) {
             GiveToOrdinaryUser(state);
             ::chmod(state.c_str(), 0555);
         }},
        {"another user's", "The folder belongs to another user", false,
         [&](const std::filesystem::path& state) {
             GiveToOrdinaryUser(state);
             std::filesystem::create_directories(saves(state));
             ::chown(saves(state).c_str(), 0, 0);
             ::chmod(saves(state).c_str(), 0700);
         }},
    };
    const std::string oldBytes = saveBytes('o', AtomicFile::kCopyChunk + 5);
    const std::string newBytes = saveBytes('n', AtomicFile::kCopyChunk * 2 + 7);
    for (const Fault& fault : faults)
        for (const bool lockedFolder : {false, true}) {
            SCOPED_TRACE(std::string("a saves folder ") + fault.name +
                         (lockedFolder ? ", a file in a read-only folder" : ", a hard link"));
            if (fault.name == std::string("another user's") && !TestsRunAsRoot()) {
                std::cout << "[ NOTE     ] a saves folder of another user is made where the tests run as root\n";
                continue;
            }
            const UserFolders top;
            const std::filesystem::path &folder = top.songs, &state = top.state;
            const SaveNames names =
                makeSaveNames(folder, lockedFolder ? SaveNameKind::Plain : SaveNameKind::HardLink, oldBytes);
            GiveToOrdinaryUser(folder);
            GiveToOrdinaryUser(state);
            fault.make(state);
            if (lockedFolder) {
                ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
            }
            const std::set<std::string> besideBefore = folderNames(folder);
            ScopedEnvironment stateFolder({{"XDG_STATE_HOME", state.string()}});
            const std::string report = RunInChild(false, [&]() -> std::string {
                if (fault.full) {
                    if (const std::string why = mountSmallTmpfs(state, "64k"); !why.empty()) return "SKIP " + why;
                    std::filesystem::create_directories(saves(state));
                    ::chmod(state.c_str(), 0755);
                    ::chmod(saves(state).c_str(), 0700);
                    GiveToOrdinaryUser(state);
                    // Filled to the last page
                    std::string chunk(4096, 'f');
                    if (std::FILE* fill = std::fopen((state / "filler").c_str(), "wb")) {
                        while (std::fwrite(chunk.data(), 1, chunk.size(), fill) == chunk.size() && std::fflush(fill) == 0)
                            ;
                        std::fclose(fill);
                    }
                }
                return RunInChild(true, [&] {
                    FileIoFailure failure;
                    writeFileAtomically(names.name, newBytes, failure);
                    std::string report;
                    if (!lockedFolder) {
                        if (failure) report += "the save failed: " + describeFailure(failure) + "\n";
                        for (const auto& name : names.all)
                            if (fileText(name) != newBytes) report += name.filename().string() + " not saved\n";
                        return report;
                    }
                    if (!failure) return std::string("the save did not fail\n");
                    if (failure.savesFolder != saves(state))
                        report += "the saves folder is not named: '" + failure.savesFolder.string() + "'\n";
                    if (fileFailureReason(failure) != fault.reason)
                        report += "the reason given: " + std::string(fileFailureReason(failure)) + "\n";
                    if (failure.file != names.name) report += "the file is not named\n";
                    if (fileText(names.target) != oldBytes) report += "the file lost its bytes\n";
                    return report;
                });
            });
            if (report.rfind("SKIP ", 0) == 0) {
                reportMissingInCi("a small file system to fill (" + report.substr(5) + ")");
                continue;
            }
            EXPECT_EQ(report, "");
            EXPECT_EQ(folderNames(folder), besideBefore) << "nothing left beside the file";
            ::chmod(folder.c_str(), 0755);
            ::chmod(state.c_str(), 0755);
        }
}
