#include "platform/AtomicFile.h"
#include "platform/SaveLeftovers.h"
#include "platform/StoppedSave.h"
#include "tests/platform/SaveFixture.h"
#include "tests/support/CiRun.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/SameBytes.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SmallFileSystem.h"
#include "tests/support/SystemCallFaults.h"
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

// Where the save that completes after the stop is killed in its settle
enum class SettleKill {
    None,
    OwnNewVersion, // as it removes its own new version
    EarlierBackup, // as it removes the stopped save's backup
    EarlierRecord, // as it removes the stopped save's record
};

struct AfterStop {
    const char* name;
    After after;
    bool throughOtherName; // opened through the file's other name, else the name saved (or its new name)
    bool everyPoint;       // tried after every stop, else after the points marked `also`
    Answer answer = Answer::Before;
    SettleKill settleKill = SettleKill::None;
};

// The call a settle is killed at: the first removal of the file it names
std::pair<SystemCall, CallRole> settleKillCall(SettleKill kill)
{
    switch (kill) {
    case SettleKill::OwnNewVersion: return {SystemCall::Unlink, CallRole::Temporary};
    case SettleKill::EarlierBackup: return {SystemCall::Unlink, CallRole::EarlierBackup};
    case SettleKill::EarlierRecord:
    case SettleKill::None: break;
    }
    return {SystemCall::Unlink, CallRole::EarlierRecord};
}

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
// of its save meets (call, role, nth; the Earlier roles name the files of
// saves that were there as it began): held there until it is killed, or,
// where it was started to be resumed, until `resume` says go on
struct StoppedChild {
    ChildRun run;
    bool stopped = false; // false when it never met the call
    int resume = -1;      // a byte written here lets a resumable child go on
};
StoppedChild stopAt(const std::filesystem::path& target, SystemCall call, CallRole role, int nth,
                    const std::function<void()>& work, bool tellEarlier = false, bool resumable = false)
{
    int stopped[2], goOn[2];
    if (::pipe(stopped) != 0) return {};
    if (::pipe(goOn) != 0) {
        ::close(stopped[0]);
        ::close(stopped[1]);
        return {};
    }
    StoppedChild child;
    child.run = StartInChild(true, [&] {
        ::close(stopped[0]);
        ::close(goOn[1]);
        SystemCallFaults stop(
            target, {},
            [&](SystemCall made, CallRole about, int n) {
                if (made != call || about != role || n != nth) return;
                (void)!::write(stopped[1], "s", 1);
                if (resumable && awaitByte(goOn[0])) return;
                for (;;)
                    ::pause();
            },
            tellEarlier);
        work();
        return std::string(resumable ? "" : "the save was not stopped");
    });
    ::close(stopped[1]);
    ::close(goOn[0]);
    child.stopped = awaitByte(stopped[0]);
    ::close(stopped[0]);
    child.resume = goOn[1];
    return child;
}

// Lets a child stopped to be resumed go on and says how it ended
std::string resume(StoppedChild& child)
{
    (void)!::write(child.resume, "g", 1);
    ::close(child.resume);
    return FinishChild(child.run);
}

// Kills the child and says how it ended
std::string kill(StoppedChild& child)
{
    ::kill(child.run.pid, SIGKILL);
    if (child.resume >= 0) ::close(child.resume);
    child.resume = -1;
    return FinishChild(child.run);
}

// Runs `work` in a child as the ordinary user and kills it as a call of its
// save meets `point` (call, role, nth); false when it never did
bool killedAt(const std::filesystem::path& target, SystemCall call, CallRole role, int nth,
              const std::function<void()>& work, std::string& ended, bool tellEarlier = false)
{
    StoppedChild child = stopAt(target, call, role, nth, work, tellEarlier);
    ended = kill(child);
    return child.stopped;
}

// A folder of songs, a state folder (XDG_STATE_HOME) and a data folder
// (XDG_DATA_HOME), in a folder others may enter
struct UserFolders {
    TempDir dir;
    std::filesystem::path songs = dir / "songs";
    std::filesystem::path state = dir / "state";
    std::filesystem::path data = dir / "data";
    UserFolders()
    {
        ::chmod(dir.path().c_str(), 0755);
        std::filesystem::create_directory(songs);
        std::filesystem::create_directory(state);
        std::filesystem::create_directory(data);
    }
    // The saves folder and the one records go to where it cannot be used
    std::filesystem::path saves() const { return state / "zib" / "saves"; }
    std::filesystem::path dataSaves() const { return data / "zib" / "saves"; }
    // XDG_STATE_HOME and XDG_DATA_HOME naming them
    EnvironmentList environment() const
    {
        return {{"XDG_STATE_HOME", state.string()}, {"XDG_DATA_HOME", data.string()}};
    }
};

// A song of `kind` in the user's folders, all given to the ordinary user,
// with their environment set
struct UserSong {
    UserFolders top;
    SaveNames names;
    ScopedEnvironment folders;
    UserSong(SaveNameKind kind, const std::string& bytes)
        : names(makeSaveNames(top.songs, kind, bytes)), folders(top.environment())
    {
        GiveToOrdinaryUser(top.dir.path());
    }
};

// A song's bytes before a save, those of a save that was stopped or failed
// and those of the save after it: each spans copy pieces of its own
const std::string kSongBefore = saveBytes('o', AtomicFile::kCopyChunk * 3 + 1);
const std::string kSongCut = saveBytes('c', AtomicFile::kCopyChunk * 4 + 2);
const std::string kSongAfter = saveBytes('n', AtomicFile::kCopyChunk + 3);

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

// A file of two names whose save in place through the first failed with its
// copy and the put back of its old bytes, as the ordinary user: the file is
// cut, its backup, the version being saved and the record stay. Empty, or
// what went wrong.
std::string failSaveKeepingBackup(const SaveNames& names, const std::string& bytes)
{
    return RunInChild(true, [&] {
        SystemCallFaults faults(names.target, {{SystemCall::Pwrite, CallRole::Target, 2, ENOSPC, true}});
        FileIoFailure failure;
        writeFileAtomically(names.name, bytes, failure);
        return failure.keptBackup.empty() ? "no backup kept: " + describeFailure(failure) : std::string();
    });
}

// Saves `bytes` to `name` as the ordinary user: empty, or why it failed
std::string savedAsUser(const std::filesystem::path& name, const std::string& bytes)
{
    return RunInChild(true, [&] {
        FileIoFailure failure;
        return writeFileAtomically(name, bytes, failure) == FileIoError::None
                   ? std::string()
                   : "the save of " + name.filename().string() + ": " + describeFailure(failure) + "\n";
    });
}

// What the next open through each of `names` asks, as the ordinary user
std::string askedThrough(const std::vector<std::filesystem::path>& names)
{
    return RunInChild(true, [&] {
        std::string asked;
        for (const auto& name : names)
            for (const StoppedSave& save : findStoppedSaves(name))
                if (!stoppedSaveLeftFileWhole(save))
                    asked += "asked through " + name.filename().string() + ": " + describeStoppedSave(save) + "\n";
        return asked;
    });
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
        {"decided later, then saved, killed as the save removes its own new version", After::DecideLaterAndSave,
         false, false, Answer::Before, SettleKill::OwnNewVersion},
        {"decided later, then saved, killed as the save removes the earlier backup", After::DecideLaterAndSave, false,
         false, Answer::Before, SettleKill::EarlierBackup},
        {"decided later, then saved, killed as the save removes the earlier record", After::DecideLaterAndSave, false,
         false, Answer::Before, SettleKill::EarlierRecord},
        {"another run saves it, killed as it removes its own new version", After::OtherRunSaves, false, false,
         Answer::Before, SettleKill::OwnNewVersion},
        {"another run saves it, killed as it removes the earlier backup", After::OtherRunSaves, false, false,
         Answer::Before, SettleKill::EarlierBackup},
        {"another run saves it, killed as it removes the earlier record", After::OtherRunSaves, false, false,
         Answer::Before, SettleKill::EarlierRecord},
    };
    std::set<SettleKill> settleKillsMet;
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
                ScopedEnvironment folders(top.environment());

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
                    return report + leftoversIn({folder, saves, top.dataSaves()});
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

                // A completed save, by this run or another, settles it all;
                // killed in that settle, it leaves what the next open reads
                // as whole, through either name, and the next save settles it
                if ((after.after == After::DecideLaterAndSave || after.after == After::OtherRunSaves) &&
                    after.settleKill != SettleKill::None) {
                    const std::filesystem::path through =
                        after.after == After::OtherRunSaves ? otherName(names) : opened;
                    const std::string earlier = leftoversIn({saves, folder});
                    const bool earlierRecord = earlier.find(".zibsave-") != std::string::npos;
                    const bool meets = after.settleKill == SettleKill::OwnNewVersion ? kind.inPlace || earlierRecord
                                       : after.settleKill == SettleKill::EarlierBackup
                                           ? earlier.find(".zibold-") != std::string::npos
                                           : earlierRecord;
                    const auto [call, role] = settleKillCall(after.settleKill);
                    std::string ended;
                    EXPECT_EQ(killedAt(names.target, call, role, 1,
                                       [&] { writeFileAtomically(through, nextBytes); }, ended, true),
                              meets)
                        << ended;
                    if (meets) settleKillsMet.insert(after.settleKill);
                    report.clear();
                    for (const auto& name : names.all)
                        if (fileText(name) != nextBytes) report += name.filename().string() + " not saved\n";
                    report += askedThrough(names.all) + savedAsUser(opened, nextBytes);
                    EXPECT_EQ(report + savedWithNothingLeft(), "");
                    ::chmod(folder.c_str(), 0755);
                    continue;
                }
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
    EXPECT_EQ(settleKillsMet.size(), 3u) << "each kill in a settle is met";
}

// A save that waits for the lock of another run's save, which is killed
// during its copy, goes on once the lock is gone and completes: it settles
// what the killed save left, so the next open asks nothing through any name
// and nothing of either save is left. The file of two names, or in a folder
// the user may not write; the waiting save begun after the killed one or
// before it (so that its record is the older); and the waiting save killed
// in turn as it settles (the first removal of the killed save's files),
// which leaves what the next open reads as whole and the save after it
// settles.
TEST(AtomicFileProcesses, ASaveWaitingOnAKilledSaveSettlesWhatItLeft)
{
    const std::string oldBytes = saveBytes('o', AtomicFile::kCopyChunk * 3 + 1);
    const std::string newBytes = saveBytes('n', AtomicFile::kCopyChunk * 4 + 2);
    const std::string waitingBytes = saveBytes('w', AtomicFile::kCopyChunk + 9);
    for (const bool lockedFolder : {false, true})
        for (const bool begunFirst : {false, true})
            for (const bool killedInSettle : {false, true}) {
                SCOPED_TRACE(std::string(lockedFolder ? "a link to a file in a folder the user may not write"
                                                      : "a hard link") +
                             (begunFirst ? ", the waiting save begun first" : ", the waiting save begun after") +
                             (killedInSettle ? ", killed as it settles" : ""));
                const UserFolders top;
                const SaveNames names = makeSaveNames(
                    top.songs, lockedFolder ? SaveNameKind::SymbolicLink : SaveNameKind::HardLink, oldBytes);
                GiveToOrdinaryUser(top.dir.path());
                if (lockedFolder) {
                    ASSERT_EQ(::chmod(top.songs.c_str(), 0555), 0);
                }
                ScopedEnvironment folders(top.environment());
                // The second save, through the other name: says when it is open,
                // goes on when told, says when it first tries the lock and, where
                // it is to be killed there, when it settles
                int opened[2], goOn[2], trying[2], settling[2];
                for (int* pipe : {opened, goOn, trying, settling})
                    ASSERT_EQ(::pipe(pipe), 0);
                const auto startWaiting = [&] {
                    return StartInChild(true, [&] {
                        for (const int unused : {opened[0], goOn[1], trying[0], settling[0]})
                            ::close(unused);
                        // The file as this save opens it, through its name
                        SystemCallFaults watch(otherName(names), {}, [&](SystemCall call, CallRole role, int nth) {
                            if (call == SystemCall::Flock && role == CallRole::Target && nth == 1) {
                                (void)!::write(trying[1], "t", 1);
                                ::close(trying[1]);
                            }
                            // Its settle's first removal: of the killed save's backup
                            if (killedInSettle && call == SystemCall::Unlink && role == CallRole::Backup &&
                                nth == 1) {
                                (void)!::write(settling[1], "s", 1);
                                for (;;)
                                    ::pause();
                            }
                        });
                        AtomicFile file(otherName(names));
                        if (file.Open() != FileIoError::None) return "not opened: " + describeFailure(file.Failure());
                        file.Write(waitingBytes);
                        (void)!::write(opened[1], "o", 1);
                        if (!awaitByte(goOn[0])) return std::string("never told to go on");
                        if (file.Commit() != FileIoError::None)
                            return "the waiting save: " + describeFailure(file.Failure());
                        return std::string();
                    });
                };
                ChildRun waiting;
                if (begunFirst) {
                    waiting = startWaiting();
                    ASSERT_TRUE(awaitByte(opened[0]));
                }
                StoppedChild first = stopAt(names.target, SystemCall::Pwrite, CallRole::Target, 3,
                                            [&] { writeFileAtomically(names.name, newBytes); });
                ASSERT_TRUE(first.stopped) << kill(first);
                if (!begunFirst) {
                    waiting = startWaiting();
                    ASSERT_TRUE(awaitByte(opened[0]));
                }
                for (const int unused : {opened[1], trying[1], settling[1], opened[0]})
                    ::close(unused);
                ::close(goOn[0]);
                ASSERT_EQ(::write(goOn[1], "g", 1), 1);
                ::close(goOn[1]);
                const bool tried = awaitByte(trying[0]);
                ::close(trying[0]);
                kill(first);
                EXPECT_TRUE(tried) << "the second save never tried the lock";
                if (killedInSettle) {
                    EXPECT_TRUE(awaitByte(settling[0])) << "the second save never settled";
                    ::kill(waiting.pid, SIGKILL);
                    FinishChild(waiting);
                } else {
                    EXPECT_EQ(FinishChild(waiting), "");
                }
                ::close(settling[0]);
                std::string report;
                for (const auto& name : names.all)
                    if (fileText(name) != waitingBytes)
                        report += name.filename().string() + " does not hold the last save\n";
                report += askedThrough(names.all);
                if (killedInSettle) report += savedAsUser(names.name, waitingBytes);
                EXPECT_EQ(report + leftoversIn({top.songs, top.saves(), top.dataSaves()}), "");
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

// A saves folder the user cannot use (full, with room for a record but not
// for copies, open to others, a file in its place, in a read-only folder,
// another user's) fails no save whose copies can lie beside the file: its
// record goes to the user's data folder, else, where every name of the file
// lies in its folder (a hard link beside it), beside it too, and all goes
// once the save is done. Where the file has a name in another folder, the
// record lies where every name finds it: killed during its copy, or failed
// so that the backup is kept, the save leaves a way back that an open
// through either name finds, and a completed save through the other name
// settles it; where no folder of the user's takes the record (the data
// folder cannot be used either), the save refuses, naming the saves folder
// and its reason, rather than leave a way back that a name cannot find.
// Where the copies cannot lie beside the file (a folder the user may not
// write), the save fails and names the saves folder and its own reason (no
// room, though the song's disk has plenty), and the file keeps its bytes.
// The saves run as the ordinary user.
TEST(AtomicFileProcesses, ASavesFolderThatCannotBeUsedFailsOnlyASaveThatNeedsIt)
{
    struct Fault {
        const char* name;
        const char* reason;
        const char* mount; // a small file system there, filled but for this many bytes (or nothing)
        size_t room;
        bool dataToo; // the data folder cannot be used either
        std::function<void(const std::filesystem::path& state)> make;
    };
    const auto saves = [](const std::filesystem::path& state) { return state / "zib" / "saves"; };
    const auto aFileInItsPlace = [&](const std::filesystem::path& state) {
        std::filesystem::create_directories(saves(state).parent_path());
        writeFileAtomically(saves(state), std::string_view("a file"));
        GiveToOrdinaryUser(state);
    };
    const Fault faults[] = {
        {"full", "No space left on the disk", "64k", 0, false, [](const std::filesystem::path&) {}},
        {"with room for the record only", "No space left on the disk", "64k", 8192, false,
         [](const std::filesystem::path&) {}},
        {"open to others", "Other users may open the folder", nullptr, 0, false,
         [&](const std::filesystem::path& state) {
             std::filesystem::create_directories(saves(state));
             GiveToOrdinaryUser(state);
             ::chmod(saves(state).c_str(), 0755);
         }},
        {"a file in its place", "A file has the folder's name", nullptr, 0, false, aFileInItsPlace},
        {"a file in its place, and in the data folder's", "A file has the folder's name", nullptr, 0, true,
         aFileInItsPlace},
        {"in a read-only folder", "Permission denied", nullptr, 0, false,
         [](const std::filesystem::path& state) {
             GiveToOrdinaryUser(state);
             ::chmod(state.c_str(), 0555);
         }},
        {"another user's", "The folder belongs to another user", nullptr, 0, false,
         [&](const std::filesystem::path& state) {
             GiveToOrdinaryUser(state);
             std::filesystem::create_directories(saves(state));
             ::chown(saves(state).c_str(), 0, 0);
             ::chmod(saves(state).c_str(), 0700);
         }},
    };
    // Where the file's names lie
    enum class Names { HardLinkBeside, InALockedFolder, AnotherInAnotherFolder };
    // What becomes of the save
    enum class Stop { None, Killed, Failed };
    const std::string oldBytes = saveBytes('o', AtomicFile::kCopyChunk + 5);
    const std::string newBytes = saveBytes('n', AtomicFile::kCopyChunk * 3 + 7);
    const std::string nextBytes = saveBytes('x', 77);
    for (const Fault& fault : faults)
        for (const Names where : {Names::HardLinkBeside, Names::InALockedFolder, Names::AnotherInAnotherFolder})
            for (const Stop stop : {Stop::None, Stop::Killed, Stop::Failed}) {
                const bool refused = where == Names::AnotherInAnotherFolder && fault.dataToo;
                if (stop != Stop::None && (where != Names::AnotherInAnotherFolder || refused)) continue;
                SCOPED_TRACE(std::string("a saves folder ") + fault.name +
                             (where == Names::HardLinkBeside    ? ", a hard link beside"
                              : where == Names::InALockedFolder ? ", a file in a read-only folder"
                                                                : ", a hard link in another folder") +
                             (stop == Stop::Killed ? ", killed during its copy"
                              : stop == Stop::Failed ? ", its copy and its put back failed"
                                                     : ""));
                if (fault.name == std::string("another user's") && !TestsRunAsRoot()) {
                    std::cout << "[ NOTE     ] a saves folder of another user is made where the tests run as root\n";
                    continue;
                }
                const UserFolders top;
                const std::filesystem::path &folder = top.songs, &state = top.state;
                const std::filesystem::path elsewhere = top.dir / "elsewhere";
                const SaveNameKind kind =
                    where == Names::InALockedFolder ? SaveNameKind::Plain : SaveNameKind::HardLink;
                SaveNames names = makeSaveNames(folder, kind, oldBytes);
                if (where == Names::AnotherInAnotherFolder) {
                    std::filesystem::create_directory(elsewhere);
                    std::filesystem::rename(names.all.back(), elsewhere / "b.mid");
                    names.all.back() = elsewhere / "b.mid";
                }
                GiveToOrdinaryUser(top.dir.path());
                fault.make(state);
                if (fault.dataToo) aFileInItsPlace(top.data);
                if (where == Names::InALockedFolder) {
                    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
                }
                const std::set<std::string> besideBefore = folderNames(folder);
                ScopedEnvironment folders(top.environment());
                const std::string report = RunInChild(false, [&]() -> std::string {
                    if (fault.mount) {
                        if (const std::string why = mountSmallTmpfs(state, fault.mount); !why.empty())
                            return "SKIP " + why;
                        std::filesystem::create_directories(saves(state));
                        ::chmod(state.c_str(), 0755);
                        ::chmod(saves(state).c_str(), 0700);
                        GiveToOrdinaryUser(state);
                        // Filled to the last page, then the room asked for freed
                        std::string chunk(4096, 'f');
                        if (std::FILE* fill = std::fopen((state / "filler").c_str(), "wb")) {
                            while (std::fwrite(chunk.data(), 1, chunk.size(), fill) == chunk.size() &&
                                   std::fflush(fill) == 0)
                                ;
                            std::fclose(fill);
                        }
                        std::error_code ec;
                        const uintmax_t filled = std::filesystem::file_size(state / "filler", ec);
                        if (fault.room) std::filesystem::resize_file(state / "filler", filled - fault.room, ec);
                    }
                    std::string report;
                    if (stop == Stop::Killed) {
                        std::string ended;
                        if (!killedAt(names.target, SystemCall::Pwrite, CallRole::Target, 3,
                                      [&] { writeFileAtomically(names.name, newBytes); }, ended))
                            return "the save was not killed: " + ended;
                    } else if (stop == Stop::Failed) {
                        report += failSaveKeepingBackup(names, newBytes);
                    }
                    report += RunInChild(true, [&] {
                        std::string report;
                        if (stop != Stop::None) {
                            // Every name finds the way back, to whole versions
                            for (const auto& name : names.all) {
                                const std::vector<StoppedSave> found = findStoppedSaves(name);
                                const std::string through = " through " + name.filename().string() + "\n";
                                if (found.size() != 1) {
                                    report += std::to_string(found.size()) + " questions" + through;
                                    continue;
                                }
                                if (stoppedSaveLeftFileWhole(found[0])) report += "a cut file asks nothing" + through;
                                if (fileText(found[0].before) != oldBytes || fileText(found[0].saving) != newBytes)
                                    report += "not both versions, whole: " + describeStoppedSave(found[0]) + through;
                            }
                            // A completed save through the other name settles it
                            FileIoFailure failure;
                            if (writeFileAtomically(names.all.back(), nextBytes, failure) != FileIoError::None)
                                report += "the completed save: " + describeFailure(failure) + "\n";
                            for (const auto& name : names.all)
                                if (!findStoppedSaves(name).empty())
                                    report += "asked after a completed save through " + name.filename().string() + "\n";
                            return report;
                        }
                        FileIoFailure failure;
                        writeFileAtomically(names.name, newBytes, failure);
                        if (where != Names::InALockedFolder && !refused) {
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
                        for (const auto& name : names.all)
                            if (fileText(name) != oldBytes) report += name.filename().string() + " lost its bytes\n";
                        return report;
                    });
                    return report + leftoversIn({folder, elsewhere, saves(state), top.dataSaves()});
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

// An open that comes while a completing save settles what two earlier saves
// left (held as it removes the first earlier backup) waits for the save's
// lock, and then finds nothing to ask about: the save settled it all under
// that lock. Were the settle made after the lock went, or the open not
// wait, the open would read what the settle had not yet removed.
TEST(AtomicFileProcesses, AnOpenWaitsForASaveThatSettlesAndThenAsksNothing)
{
    const UserSong song(SaveNameKind::HardLink, kSongBefore);
    const SaveNames& names = song.names;
    ASSERT_EQ(failSaveKeepingBackup(names, kSongCut), "");
    ASSERT_EQ(failSaveKeepingBackup(names, kSongCut), "");

    StoppedChild saving = stopAt(names.target, SystemCall::Unlink, CallRole::EarlierBackup, 1,
                                 [&] { writeFileAtomically(names.name, kSongAfter); }, true, true);
    ASSERT_TRUE(saving.stopped) << kill(saving);
    // The open, through the other name, says when it tries the file's lock again
    int waiting[2];
    ASSERT_EQ(::pipe(waiting), 0);
    ChildRun opening = StartInChild(true, [&] {
        ::close(waiting[0]);
        // The file as the open reaches it, through that name
        SystemCallFaults watch(otherName(names), {}, [&](SystemCall call, CallRole role, int nth) {
            if (call == SystemCall::Flock && role == CallRole::Target && nth == 2) {
                (void)!::write(waiting[1], "w", 1);
                ::close(waiting[1]);
            }
        });
        std::string found;
        for (const StoppedSave& save : findStoppedSaves(otherName(names)))
            found += "found: " + describeStoppedSave(save) + "\n";
        return found;
    });
    ::close(waiting[1]);
    const bool waited = awaitByte(waiting[0]); // false once the open ended without waiting
    ::close(waiting[0]);
    EXPECT_EQ(resume(saving), "");
    EXPECT_TRUE(waited) << "the open did not wait for the save's lock";
    EXPECT_EQ(FinishChild(opening), "");
    for (const auto& name : names.all)
        EXPECT_TRUE(SameBytes(fileText(name), kSongAfter)) << name;
    EXPECT_EQ(leftoversIn({song.top.songs, song.top.saves(), song.top.dataSaves()}), "");
}

// A file that lost its second name after a save in place of it was killed
// during its copy is saved in place once more (a rename would leave the
// stopped save's record under an inode no name has), and that save killed
// in its settle at each removal leaves what the next open reads as whole;
// the save after it leaves nothing. On the disk and on a tmpfs, where an
// inode's number is never given again.
TEST(AtomicFileProcesses, ASettleKilledAfterTheFileLostItsSecondNameLeavesItWhole)
{
    const std::string &oldBytes = kSongBefore, &cutBytes = kSongCut, &newBytes = kSongAfter;
    for (const bool tmpfs : {false, true})
        for (const SettleKill kill :
             {SettleKill::OwnNewVersion, SettleKill::EarlierBackup, SettleKill::EarlierRecord}) {
            SCOPED_TRACE(std::string(tmpfs ? "on a tmpfs" : "on the disk") + ", killed at the removal " +
                         (kill == SettleKill::OwnNewVersion   ? "of its own new version"
                          : kill == SettleKill::EarlierBackup ? "of the earlier backup"
                                                              : "of the earlier record"));
            const UserFolders top;
            const std::string report = RunInChild(false, [&]() -> std::string {
                if (tmpfs) {
                    if (const std::string why = mountSmallTmpfs(top.songs, "16m"); !why.empty()) return "SKIP " + why;
                    ::chmod(top.songs.c_str(), 0755);
                }
                SaveNames names = makeSaveNames(top.songs, SaveNameKind::HardLink, oldBytes);
                GiveToOrdinaryUser(top.dir.path());
                ::setenv("XDG_STATE_HOME", top.state.c_str(), 1);
                ::setenv("XDG_DATA_HOME", top.data.c_str(), 1);
                std::string ended;
                if (!killedAt(names.target, SystemCall::Pwrite, CallRole::Target, 3,
                              [&] { writeFileAtomically(names.name, cutBytes); }, ended))
                    return "the first save was not killed: " + ended;
                std::filesystem::remove(otherName(names));
                names.all = {names.name};
                const auto [call, role] = settleKillCall(kill);
                if (!killedAt(names.target, call, role, 1, [&] { writeFileAtomically(names.name, newBytes); }, ended,
                              true))
                    return "the settle was not killed: " + ended;
                std::string report;
                if (fileText(names.name) != newBytes) report += "the completed save is not in the file\n";
                report += askedThrough(names.all) + savedAsUser(names.name, oldBytes);
                if (fileText(names.name) != oldBytes) report += "the next save is not in the file\n";
                return report + leftoversIn({top.songs, top.saves(), top.dataSaves()});
            });
            if (report.rfind("SKIP ", 0) == 0) {
                reportMissingInCi("a tmpfs to mount (" + report.substr(5) + ")");
                continue;
            }
            EXPECT_EQ(report, "");
        }
}

// A save that began by the rename road (a file of one name) while another
// run's save in place of the file, through a second name made meanwhile,
// was killed during its copy, and that name then removed: a rename would
// leave what the killed save left where no name of the file leads, so the
// save writes in place and settles it. Its settle then completes, fails to
// remove the killed save's backup (which the notice names), or is killed at
// that removal; either way the next open through the file's name asks
// nothing, and the next save leaves nothing.
TEST(AtomicFileProcesses, ASaveRenamedIntoPlaceSettlesWhatASaveStoppedSinceLeft)
{
    enum class Settle { Completes, FailsAtTheBackup, KilledAtTheBackup };
    for (const Settle settle : {Settle::Completes, Settle::FailsAtTheBackup, Settle::KilledAtTheBackup}) {
        SCOPED_TRACE("settle " + std::to_string(int(settle)));
        const UserSong song(SaveNameKind::Plain, kSongBefore);
        const SaveNames& names = song.names;
        const UserFolders& top = song.top;
        const std::filesystem::path second = top.songs / "second.mid";
        int opened[2], goOn[2];
        ASSERT_EQ(::pipe(opened), 0);
        ASSERT_EQ(::pipe(goOn), 0);
        ChildRun renaming = StartInChild(true, [&] {
            ::close(opened[0]);
            ::close(goOn[1]);
            AtomicFile file(names.name);
            if (file.Open() != FileIoError::None) return "not opened: " + describeFailure(file.Failure());
            file.Write(kSongAfter);
            (void)!::write(opened[1], "o", 1);
            if (!awaitByte(goOn[0])) return std::string("never told to go on");
            std::vector<SystemCallFaults::Fault> faults;
            if (settle == Settle::FailsAtTheBackup)
                faults.push_back({SystemCall::Unlink, CallRole::EarlierBackup, 1, EIO});
            SystemCallFaults calls(
                names.target, faults,
                [&](SystemCall call, CallRole role, int nth) {
                    if (settle == Settle::KilledAtTheBackup && call == SystemCall::Unlink &&
                        role == CallRole::EarlierBackup && nth == 1)
                        ::raise(SIGKILL);
                },
                true);
            if (file.Commit() != FileIoError::None) return "not saved: " + describeFailure(file.Failure());
            std::string named;
            for (const LeftOverCopy& left : file.Failure().leftOvers)
                named += left.file.filename().string() + (left.earlierSave ? " (earlier)" : "") + "\n";
            return named;
        });
        ::close(opened[1]);
        ::close(goOn[0]);
        ASSERT_TRUE(awaitByte(opened[0]));
        ::close(opened[0]);
        std::filesystem::create_hard_link(names.target, second);
        std::string ended;
        ASSERT_TRUE(killedAt(
            second, SystemCall::Pwrite, CallRole::Target, 3, [&] { writeFileAtomically(second, kSongCut); },
            ended))
            << ended;
        ASSERT_NE(leftoversIn({top.saves()}), "") << "the killed save's record";
        std::string earlierBackup;
        for (const std::string& name : folderNames(top.songs))
            if (name.find(".zibold-") != std::string::npos) earlierBackup = name;
        std::filesystem::remove(second);
        ASSERT_EQ(::write(goOn[1], "g", 1), 1);
        ::close(goOn[1]);
        const std::string notice = FinishChild(renaming);
        switch (settle) {
        case Settle::Completes:
            EXPECT_EQ(notice, "");
            break;
        case Settle::FailsAtTheBackup:
            EXPECT_NE(notice.find(earlierBackup + " (earlier)\n"), std::string::npos) << notice;
            break;
        case Settle::KilledAtTheBackup:
            EXPECT_NE(notice.find("child failed"), std::string::npos) << notice;
            break;
        }
        EXPECT_TRUE(SameBytes(fileText(names.name), kSongAfter));
        EXPECT_EQ(askedThrough({names.name}), "");
        if (settle != Settle::Completes) {
            EXPECT_NE(leftoversIn({top.songs, top.saves(), top.dataSaves()}), "") << "what the settle left";
            EXPECT_EQ(savedAsUser(names.name, kSongBefore), "");
        }
        EXPECT_EQ(leftoversIn({top.songs, top.saves(), top.dataSaves()}), "");
    }
}

// On a file system that keeps no birth times (ext4 with 128-byte inodes), a
// file whose save in place failed so that its versions were kept, both of
// its names removed, and a new file made under its name that is given its
// inode: the inode's generation tells the new file from the old, so the old
// file's versions are never offered to it and go, and its save leaves
// nothing. On a small ext4 image, mounted where the tests run as root.
TEST(AtomicFileProcesses, ANewFileGivenARemovedFilesInodeIsNotOfferedItsVersions)
{
    const std::string &oldBytes = kSongBefore, &cutBytes = kSongCut, &newBytes = kSongAfter;
    const UserFolders top;
    GiveToOrdinaryUser(top.dir.path());
    ScopedEnvironment folders(top.environment());
    const std::string report = RunInChild(false, [&]() -> std::string {
        if (const std::string why = mountExt4WithoutBirthTimes(top.songs, top.dir / "ext4.img"); !why.empty())
            return "SKIP " + why;
        ::chmod(top.songs.c_str(), 0755);
        GiveToOrdinaryUser(top.songs);
        const SaveNames names = makeSaveNames(top.songs, SaveNameKind::HardLink, oldBytes);
        GiveToOrdinaryUser(top.songs);
        if (fileIdentityOf(names.target).hasBirth) return std::string("the file system keeps birth times");
        if (const std::string failed = failSaveKeepingBackup(names, cutBytes); !failed.empty()) return failed;
        struct stat gone {};
        ::stat(names.target.c_str(), &gone);
        for (const auto& name : names.all)
            std::filesystem::remove(name);
        // New files until one is given the inode: it takes the name
        std::string report = "no new file was given the removed file's inode\n";
        for (int n = 0; n < 64 && !report.empty(); ++n) {
            const std::filesystem::path made = top.songs / ("new-" + std::to_string(n));
            if (writeFileAtomically(made, newBytes) != FileIoError::None) break;
            struct stat st {};
            ::stat(made.c_str(), &st);
            if (st.st_ino != gone.st_ino) continue;
            std::filesystem::rename(made, names.target);
            report.clear();
        }
        GiveToOrdinaryUser(top.songs);
        report += RunInChild(true, [&] {
            std::string offered;
            for (const StoppedSave& save : findStoppedSaves(names.target))
                offered += "the removed file's versions are offered: " + describeStoppedSave(save) + "\n";
            return offered;
        });
        report += savedAsUser(names.target, oldBytes);
        return report + leftoversIn({top.songs, top.saves(), top.dataSaves()});
    });
    if (report.rfind("SKIP ", 0) == 0) {
        reportMissingInCi("a small ext4 file system to mount (" + report.substr(5) + ")");
        GTEST_SKIP() << "no ext4 image can be mounted here: " << report.substr(5);
    }
    EXPECT_EQ(report, "");
}

// Two saves of a file of one name: the first has made its temporary file
// and not yet locked it when the second, as it begins, judges what saves of
// the file left, takes that file for a stopped save's and removes it. The
// first, finding its file gone once it has its lock, makes another: both
// saves complete, the file holds the first's bytes and nothing is left.
TEST(AtomicFileProcesses, ASaveWhoseNewFileIsTakenBeforeItsLockMakesItAgain)
{
    const UserSong song(SaveNameKind::Plain, kSongBefore);
    const SaveNames& names = song.names;
    StoppedChild first = stopAt(
        names.target, SystemCall::Flock, CallRole::Temporary, 1,
        [&] { writeFileAtomically(names.name, kSongAfter); }, false, true);
    ASSERT_TRUE(first.stopped) << kill(first);
    EXPECT_EQ(savedAsUser(names.name, kSongCut), "");
    EXPECT_EQ(resume(first), "");
    EXPECT_TRUE(SameBytes(fileText(names.name), kSongAfter)) << "the first save's bytes";
    EXPECT_EQ(leftoversIn({song.top.songs, song.top.saves(), song.top.dataSaves()}), "");
}
