#include "platform/AtomicFile.h"
#include "platform/StoppedSave.h"
#include "tests/platform/SaveFixture.h"
#include "tests/support/SameBytes.h"
#include "tests/support/SystemCallFaults.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <ostream>
#include <sys/stat.h>

using namespace zib;
using namespace zib::test;

namespace {

// What a failing step does to a save on one road
enum class StepOutcome {
    NotMet,       // the road never makes that call
    Fails,        // every name keeps its old bytes, the failure is said
    KeepsBackup,  // not even the old bytes could be put back: the backup holds them
    NotConfirmed, // every name new, but not confirmed on the disk
    LeavesCopy,   // every name new, but a copy the save made could not be removed: the result names it
    Succeeds,     // met, and the save goes round it
};

struct SaveStep {
    const char* name;
    std::vector<SystemCallFaults::Fault> faults;
    StepOutcome renamed; // a plain file or a symbolic link to one
    StepOutcome inPlace; // a file of several hard links
    int error;           // the errno a failure reports
    bool throughLinksOnly = false;
};

using C = SystemCall;
using R = CallRole;
using O = StepOutcome;

const SaveStep kSaveSteps[] = {
    {"no failure", {}, O::Succeeds, O::Succeeds, 0},
    {"the stat of the name", {{C::Lstat, R::Any, 1, EIO}}, O::Fails, O::Fails, EIO},
    {"the stat of the open file", {{C::Fstat, R::Target, 1, ENOMEM}}, O::Fails, O::Fails, ENOMEM},
    {"reading the link", {{C::Readlink, R::Any, 1, EIO}}, O::Fails, O::Fails, EIO, true},
    {"opening the file", {{C::Open, R::Target, 1, EACCES}}, O::Fails, O::Fails, EACCES},
    {"the temporary file's write", {{C::Pwrite, R::Temporary, 1, ENOSPC}}, O::Fails, O::Fails, ENOSPC},
    {"the temporary file's flush", {{C::Fsync, R::Temporary, 1, EIO}}, O::Fails, O::Fails, EIO},
    {"giving the temporary file the owner (written in place)",
     {{C::Fchown, R::Temporary, 1, EPERM}},
     O::Succeeds,
     O::NotMet,
     0},
    {"the rename", {{C::Rename, R::Temporary, 1, EIO}}, O::Fails, O::NotMet, EIO},
    // In place, the saves folder's flush, after which the record lies beside the file
    {"the folder's flush", {{C::Fsync, R::Folder, 1, EIO}}, O::NotConfirmed, O::Succeeds, EIO},
    {"every folder's flush", {{C::Fsync, R::Folder, 1, EIO, true}}, O::NotConfirmed, O::Fails, EIO},
    {"the lock, which the file system does not have",
     {{C::Flock, R::Target, 1, ENOLCK}},
     O::NotMet,
     O::Succeeds,
     0},
    {"making the backup anywhere", {{C::Open, R::Backup, 1, EACCES, true}}, O::NotMet, O::Fails, EACCES},
    {"the backup's write anywhere", {{C::Pwrite, R::Backup, 1, ENOSPC, true}}, O::NotMet, O::Fails, ENOSPC},
    {"the backup's flush", {{C::Fsync, R::Backup, 1, EIO}}, O::NotMet, O::Fails, EIO},
    {"naming the whole backup anywhere",
     {{C::RenameNoReplace, R::Backup, 1, EIO, true}},
     O::NotMet,
     O::Fails,
     EIO},
    {"naming the whole new version", {{C::RenameNoReplace, R::Temporary, 1, EIO}}, O::NotMet, O::Fails, EIO},
    {"making the record anywhere", {{C::Open, R::Record, 1, ENOSPC, true}}, O::NotMet, O::Fails, ENOSPC},
    {"writing the record anywhere", {{C::Pwrite, R::Record, 1, ENOSPC, true}}, O::NotMet, O::Fails, ENOSPC},
    {"flushing the record anywhere", {{C::Fsync, R::Record, 1, EIO, true}}, O::NotMet, O::Fails, EIO},
    // The saves folder full: the record lies beside the file
    {"writing the record in the saves folder",
     {{C::Pwrite, R::Record, 1, ENOSPC}},
     O::NotMet,
     O::Succeeds,
     0},
    {"the lock on a range, which the file system does not have",
     {{C::RangeLock, R::Target, 1, EINVAL}},
     O::NotMet,
     O::Succeeds,
     0},
    {"removing the backup after the copy", {{C::Unlink, R::Backup, 1, EBUSY}}, O::NotMet, O::LeavesCopy, 0},
    {"removing the new version after the copy",
     {{C::Unlink, R::Temporary, 1, EBUSY}},
     O::NotMet,
     O::LeavesCopy,
     0},
    {"a later chunk of the copy in place", {{C::Pwrite, R::Target, 2, ENOSPC}}, O::NotMet, O::Fails, ENOSPC},
    {"a later read of the copy in place", {{C::Pread, R::Temporary, 2, EIO}}, O::NotMet, O::Fails, EIO},
    // A copy that fails before it writes anything leaves the old bytes as they were: nothing to put back
    {"the copy's first read, and every read of the backup",
     {{C::Pread, R::Temporary, 1, EIO}, {C::Pread, R::Backup, 1, EIO, true}},
     O::NotMet,
     O::Fails,
     EIO},
    {"the copy's cut to length", {{C::Ftruncate, R::Target, 1, EFBIG}}, O::NotMet, O::Fails, EFBIG},
    {"the copy's final flush", {{C::Fsync, R::Target, 1, EIO}}, O::NotMet, O::Fails, EIO},
    {"the copy and every write of its restore",
     {{C::Pwrite, R::Target, 2, ENOSPC, true}},
     O::NotMet,
     O::KeepsBackup,
     ENOSPC},
    {"the copy and the restore's read of the backup",
     {{C::Pwrite, R::Target, 2, ENOSPC}, {C::Pread, R::Backup, 1, EIO}},
     O::NotMet,
     O::KeepsBackup,
     ENOSPC},
    // Nothing is read past the bytes a copy knows of: reads that would fail there are never made
    {"every read past the copy's bytes, and the restore's",
     {{C::Pread, R::Temporary, 6, EIO, true}, {C::Pread, R::Backup, 1, EIO, true}},
     O::NotMet,
     O::NotMet,
     0},
    // The record names the file by the device and inode the save read as it
    // opened it, whatever else of the file's identity cannot be read
    {"the file's identity, then the copy and every write of its restore",
     {{C::Statx, R::Target, 1, EIO}, {C::Pwrite, R::Target, 2, ENOSPC, true}},
     O::NotMet,
     O::KeepsBackup,
     ENOSPC},
    {"the file's generation, then the copy and every write of its restore",
     {{C::FileGeneration, R::Target, 1, ENOMEM}, {C::Pwrite, R::Target, 2, ENOSPC, true}},
     O::NotMet,
     O::KeepsBackup,
     ENOSPC},
    // A file the save has just made that it cannot tell from another goes
    {"the stat of the temporary file just made", {{C::Fstat, R::Temporary, 1, EIO}}, O::Fails, O::Fails, EIO},
    {"the stat of the temporary file just made, stopped by a signal",
     {{C::Fstat, R::Temporary, 1, EINTR}},
     O::Succeeds,
     O::Succeeds,
     0},
    {"the stat of the temporary file's name",
     {{C::Lstat, R::Temporary, 1, ENOMEM}},
     O::Fails,
     O::Fails,
     ENOMEM},
    {"the stat of the backup just made", {{C::Fstat, R::Backup, 1, EIO}}, O::NotMet, O::Fails, EIO},
    {"the stat of the record just made, anywhere",
     {{C::Fstat, R::Record, 1, EMFILE, true}},
     O::NotMet,
     O::Fails,
     EMFILE},
    {"the stat of the name", {{C::Lstat, R::Any, 1, EINTR}}, O::Succeeds, O::Succeeds, 0},
    {"the copy's final flush and the restore's",
     {{C::Fsync, R::Target, 1, EIO, true}},
     O::NotMet,
     O::KeepsBackup,
     EIO},
};

bool viaHardLinks(SaveNameKind kind)
{
    return kind == SaveNameKind::HardLink || kind == SaveNameKind::LinkToHardLink;
}

} // namespace

// Every step of a save failed in turn, through every kind of name: afterwards
// every name holds its old bytes or the new ones, whole (or, where not even the
// old bytes could be put back, the backup the result names holds them), the
// result is a failure exactly when a name is not new and says the failed
// step's errno, and nothing is left beside the file or in the temporary
// folder but that backup. The files span several copy chunks, the new one
// longer than the old.
TEST(AtomicFileFaults, EveryFailedStepLeavesEveryNameWholeAndSaysWhy)
{
    const std::string oldBytes = saveBytes('o', AtomicFile::kCopyChunk * 2 + 1000);
    const std::string newBytes = saveBytes('n', AtomicFile::kCopyChunk * 4 + 77);
    for (const SaveNameKind kind : {SaveNameKind::Plain, SaveNameKind::SymbolicLink, SaveNameKind::HardLink,
                                    SaveNameKind::LinkToHardLink}) {
        for (const SaveStep& step : kSaveSteps) {
            SCOPED_TRACE(std::string(saveNameKindText(kind)) + ", failing: " + step.name);
            TempDir dir;
            TempDir state;
            ScopedEnvironment stateFolder({{"XDG_STATE_HOME", state.path().string()}});
            const SaveNames names = makeSaveNames(dir.path(), kind, oldBytes);
            ASSERT_EQ(::chmod(names.target.c_str(), 0640), 0);
            const std::set<std::string> before = folderNames(dir.path());
            struct stat old {};
            ASSERT_EQ(::stat(names.target.c_str(), &old), 0);

            FileIoFailure failure;
            int failed = 0;
            {
                SystemCallFaults faults(names.target, step.faults);
                writeFileAtomically(names.name, newBytes, failure);
                failed = faults.Failed();
            }

            StepOutcome outcome = viaHardLinks(kind) ? step.inPlace : step.renamed;
            const bool throughLink = !names.links.empty();
            if (step.throughLinksOnly && !throughLink) outcome = StepOutcome::NotMet;
            EXPECT_EQ(failed > 0, outcome != StepOutcome::NotMet && !step.faults.empty())
                << "the step is met exactly on its road";
            const bool fails = outcome == StepOutcome::Fails || outcome == StepOutcome::KeepsBackup;
            EXPECT_EQ(bool(failure), fails) << describeFailure(failure);
            EXPECT_EQ(failure.systemError, fails || outcome == StepOutcome::NotConfirmed ? step.error : 0);
            if (outcome == StepOutcome::LeavesCopy) {
                EXPECT_EQ(failure.file, names.name);
            }
            EXPECT_EQ(failure.notConfirmedOnDisk, outcome == StepOutcome::NotConfirmed);
            if (fails) {
                EXPECT_EQ(failure.file, names.name);
            }

            bool everyNameNew = true;
            for (const auto& name : names.all) {
                const std::string now = fileText(name);
                everyNameNew = everyNameNew && now == newBytes;
                if (outcome != StepOutcome::KeepsBackup) {
                    EXPECT_TRUE(now == oldBytes || now == newBytes) << name << " holds neither, whole";
                }
            }
            EXPECT_EQ(everyNameNew, !fails);
            const std::filesystem::path saves = state / "zib" / "saves";
            std::set<std::string> leftBeside = before, leftInState;
            if (outcome == StepOutcome::KeepsBackup) {
                // The backup, the version being saved and the record that
                // ties them to the file, which every name of it finds
                ASSERT_FALSE(failure.keptBackup.empty());
                EXPECT_TRUE(SameBytes(fileText(failure.keptBackup), oldBytes));
                for (const auto& name : names.all) {
                    const std::vector<StoppedSave> stopped = findStoppedSaves(name);
                    ASSERT_EQ(stopped.size(), 1u) << name;
                    EXPECT_EQ(stopped[0].before, failure.keptBackup);
                    EXPECT_TRUE(SameBytes(fileText(stopped[0].saving), newBytes));
                    const std::string left = fileText(names.target);
                    EXPECT_EQ(stoppedSaveLeftFileWhole(stopped[0]), left == oldBytes || left == newBytes);
                    for (const auto& kept : {stopped[0].before, stopped[0].saving, stopped[0].records.at(0)})
                        (kept.parent_path() == dir.path() ? leftBeside : leftInState).insert(kept.filename().string());
                }
                // The name the save went through renamed, or removed: the
                // open through every other name still asks, and says of the
                // file's identity only what is so (a record whose save could
                // not read it lacks it)
                const bool identityRead =
                    std::none_of(step.faults.begin(), step.faults.end(),
                                 [](const auto& f) { return f.call == C::Statx && f.role == R::Target; });
                const std::filesystem::path other = dir / "other-a.mid", renamed = dir / "renamed.mid";
                for (const bool removed : {false, true}) {
                    if (!viaHardLinks(kind)) break;
                    SCOPED_TRACE(removed ? "the name saved through removed"
                                         : "the name saved through renamed");
                    if (removed)
                        std::filesystem::remove(names.target);
                    else
                        std::filesystem::rename(names.target, renamed);
                    for (const auto& name : {other, renamed}) {
                        if (removed && name == renamed) continue;
                        const StoppedSaveSearch search = searchStoppedSaves(name);
                        EXPECT_EQ(search.saves.size(), 1u) << name << " does not ask";
                        for (const StoppedSave& asked : search.saves) {
                            EXPECT_EQ(asked.before, failure.keptBackup) << name;
                            EXPECT_EQ(asked.mayBeEarlierFile, identityRead
                                                                  ? EarlierFileDoubt::None
                                                                  : EarlierFileDoubt::IdentityNotKept);
                        }
                    }
                    if (removed)
                        std::filesystem::create_hard_link(other, names.target);
                    else
                        std::filesystem::rename(renamed, names.target);
                }
            } else {
                EXPECT_EQ(failure.keptBackup, std::filesystem::path());
            }
            if (outcome == StepOutcome::LeavesCopy) {
                // Said now, each copy named by the save's record: the open
                // after it asks nothing, as the file holds a version it names
                ASSERT_FALSE(failure.leftOvers.empty());
                for (const LeftOverCopy& left : failure.leftOvers) {
                    EXPECT_FALSE(left.earlierSave);
                    const std::string copy = fileText(left.file);
                    EXPECT_TRUE(copy == oldBytes || copy == newBytes) << left.file;
                }
                for (const auto& name : names.all) {
                    const std::vector<StoppedSave> found = findStoppedSaves(name);
                    ASSERT_EQ(found.size(), 1u) << name;
                    EXPECT_TRUE(stoppedSaveLeftFileWhole(found[0])) << name;
                    std::vector<std::filesystem::path> kept = found[0].leftovers;
                    kept.insert(kept.end(), found[0].records.begin(), found[0].records.end());
                    for (const auto& version : {found[0].before, found[0].saving})
                        if (!version.empty()) kept.push_back(version);
                    for (const auto& file : kept)
                        (file.parent_path() == dir.path() ? leftBeside : leftInState).insert(file.filename().string());
                }
                for (const LeftOverCopy& left : failure.leftOvers)
                    EXPECT_TRUE(leftBeside.count(left.file.filename().string())) << left.file;
            } else {
                EXPECT_TRUE(failure.leftOvers.empty());
            }
            EXPECT_EQ(folderNames(dir.path()), leftBeside);
            EXPECT_EQ(folderNames(saves), leftInState);

            // The names stay what they were, the file keeps its mode
            for (const auto& link : names.links)
                EXPECT_TRUE(std::filesystem::is_symlink(link));
            struct stat now {};
            ASSERT_EQ(::stat(names.target.c_str(), &now), 0);
            EXPECT_EQ(now.st_nlink, old.st_nlink);
            EXPECT_EQ(now.st_mode, old.st_mode);
            if (viaHardLinks(kind) ||
                (step.faults.size() == 1 && step.faults[0].call == SystemCall::Fchown)) {
                EXPECT_EQ(now.st_ino, old.st_ino) << "written in place";
            }

            // The next save settles whatever is left
            const std::string nextBytes = saveBytes('x', AtomicFile::kCopyChunk + 3);
            FileIoFailure next;
            EXPECT_EQ(writeFileAtomically(names.name, nextBytes, next), FileIoError::None) << describeFailure(next);
            for (const auto& name : names.all)
                EXPECT_TRUE(SameBytes(fileText(name), nextBytes)) << name;
            EXPECT_EQ(folderNames(dir.path()), before) << "after the next save";
            EXPECT_TRUE(folderNames(saves).empty()) << "after the next save";
        }
    }
}

namespace {

// A step of the settle of a completing save that fails once: what the
// notice then names, by role and reason (the save's own new version stays,
// and is named, while what it settles or its own backup stays)
struct Named {
    CallRole role;
    LeftOverReason why;
    bool operator==(const Named&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Named& named)
{
    return out << "{role " << int(named.role) << ", reason " << int(named.why) << "}";
}

using W = LeftOverReason;
const Named kOwnNewVersionKept{R::Temporary, W::KeptWithOthers};
const std::vector<Named> kEarlierVersionsNotSettled{
    {R::EarlierBackup, W::NotSettled}, {R::EarlierTemporary, W::NotSettled}, kOwnNewVersionKept};

struct SettleStep {
    const char* name;
    SystemCallFaults::Fault fault;
    std::vector<Named> named;
    bool settledNow; // the failure is gone round: nothing is left after the save itself
    bool earlierCopiesGone = false; // the earlier save's backup and new version removed before
    bool earlierRecordCut = false;  // and its record cut short, as a save stopped while writing it leaves it
};

const SettleStep kSettleSteps[] = {
    {"no failure", {C::Open, R::Other, 1000, 0}, {}, true},
    {"listing the saves folder",
     {C::ListFolder, R::Folder, 1, EIO},
     {{R::Folder, W::FolderNotLookedIn}, kOwnNewVersionKept},
     false},
    {"listing the saves folder, stopped by a signal", {C::ListFolder, R::Folder, 1, EINTR}, {}, true},
    {"listing the file's folder",
     {C::ListFolder, R::Folder, 3, ENOMEM},
     {{R::Folder, W::FolderNotLookedIn}, kOwnNewVersionKept},
     false},
    // A record that cannot be read names copies no one knows: the notice
    // names the earlier save's versions found beside the file instead
    {"opening the earlier record", {C::Open, R::EarlierRecord, 1, EIO}, kEarlierVersionsNotSettled, false},
    {"opening the earlier record once it is found",
     {C::Open, R::EarlierRecord, 2, EMFILE},
     kEarlierVersionsNotSettled,
     false},
    {"opening the earlier record, stopped by a signal", {C::Open, R::EarlierRecord, 1, EINTR}, {}, true},
    {"the stat of the earlier record",
     {C::Fstat, R::EarlierRecord, 1, EIO},
     kEarlierVersionsNotSettled,
     false},
    {"locking the earlier record, stopped by a signal", {C::Flock, R::EarlierRecord, 1, EINTR}, {}, true},
    {"reading the earlier record", {C::Pread, R::EarlierRecord, 1, EIO}, kEarlierVersionsNotSettled, false},
    // Where no copy of it is found, the record is what is named
    {"reading the earlier record, its copies gone",
     {C::Pread, R::EarlierRecord, 1, EIO},
     {{R::EarlierRecord, W::RecordStays}, kOwnNewVersionKept},
     false,
     true},
    {"reading the earlier record, stopped by a signal", {C::Pread, R::EarlierRecord, 1, EINTR}, {}, true},
    // A copy that cannot be looked at may be there: it is named, and its record stays
    {"the stat of the earlier backup",
     {C::Lstat, R::EarlierBackup, 1, EIO},
     {{R::EarlierBackup, W::NotLookedAt}, kOwnNewVersionKept},
     false},
    {"the stat of the earlier new version",
     {C::Lstat, R::EarlierTemporary, 1, EIO},
     {{R::EarlierTemporary, W::NotLookedAt}, kOwnNewVersionKept},
     false},
    {"removing the earlier backup",
     {C::Unlink, R::EarlierBackup, 1, EIO},
     {{R::EarlierBackup, W::CouldNotRemove}, kOwnNewVersionKept},
     false},
    {"removing the earlier backup, stopped by a signal", {C::Unlink, R::EarlierBackup, 1, EINTR}, {}, true},
    {"removing the earlier new version",
     {C::Unlink, R::EarlierTemporary, 1, EBUSY},
     {{R::EarlierTemporary, W::CouldNotRemove}, kOwnNewVersionKept},
     false},
    // A record whose copies are gone, left alone, is named too
    {"removing the earlier record",
     {C::Unlink, R::EarlierRecord, 1, EIO},
     {{R::EarlierRecord, W::RecordNotRemoved}},
     false},
    {"removing the earlier record cut short as it was written",
     {C::Unlink, R::EarlierRecord, 1, EIO},
     {{R::EarlierRecord, W::RecordNotRemoved}},
     false,
     true,
     true},
    {"removing the save's own backup",
     {C::Unlink, R::Backup, 1, EBUSY},
     {{R::Backup, W::CouldNotRemove}, kOwnNewVersionKept},
     false},
    {"removing the save's own backup, stopped by a signal", {C::Unlink, R::Backup, 1, EINTR}, {}, true},
    {"removing the save's own new version",
     {C::Unlink, R::Temporary, 1, EBUSY},
     {{R::Temporary, W::CouldNotRemove}},
     false},
    {"removing the save's own new version, stopped by a signal",
     {C::Unlink, R::Temporary, 1, EINTR},
     {},
     true},
    {"removing the save's own record",
     {C::Unlink, R::Record, 1, EIO},
     {{R::Record, W::RecordNotRemoved}},
     false},
    {"removing the save's own record, stopped by a signal", {C::Unlink, R::Record, 1, EINTR}, {}, true},
};

// What the notice names, by its role and reason
Named namedOf(const LeftOverCopy& copy)
{
    const std::string name = copy.file.filename().string();
    if (std::filesystem::is_directory(copy.file)) return {R::Folder, copy.why};
    if (name.find(".zibsave-") != std::string::npos)
        return {copy.earlierSave ? R::EarlierRecord : R::Record, copy.why};
    const bool backup = name.find(".zibold-") != std::string::npos;
    if (copy.earlierSave) return {backup ? R::EarlierBackup : R::EarlierTemporary, copy.why};
    return {backup ? R::Backup : R::Temporary, copy.why};
}

// The save files in `folder`, by name
std::set<std::string> saveFilesIn(const std::filesystem::path& folder)
{
    std::set<std::string> files;
    for (const std::string& name : folderNames(folder))
        for (const char* tag : {".zibtmp-", ".zibcpy-", ".zibold-", ".zibnew-", ".zibsave-"})
            if (name.find(tag) != std::string::npos) files.insert(name);
    return files;
}

} // namespace

// A save that completes after an earlier one failed (its copy and the put
// back of the old bytes, so that the file is cut and the earlier backup,
// new version and record stay) settles them, and one call of that settle
// fails in turn: listing a folder of records, opening, locking or reading
// the earlier record, the stat or the removal of one of its copies or of the
// save's own. Whatever fails, the file holds the completed save, the notice
// names each copy it could not remove and whose it is, the next open through
// either name asks nothing, and after the next save nothing is left. A call
// that a signal stopped is made again: nothing is left at once.
TEST(AtomicFileFaults, EveryFailedStepOfTheSettleLeavesWhatTheNextOpenReadsAsWhole)
{
    const std::string oldBytes = saveBytes('o', AtomicFile::kCopyChunk * 2 + 1000);
    const std::string cutBytes = saveBytes('c', AtomicFile::kCopyChunk * 3 + 10);
    const std::string newBytes = saveBytes('n', AtomicFile::kCopyChunk * 2 + 77);
    for (const SettleStep& step : kSettleSteps) {
        SCOPED_TRACE(std::string("failing: ") + step.name);
        TempDir dir, state, data;
        ScopedEnvironment folders({{"XDG_STATE_HOME", state.path().string()}, {"XDG_DATA_HOME", data.path().string()}});
        const std::filesystem::path saves = state / "zib" / "saves";
        const SaveNames names = makeSaveNames(dir.path(), SaveNameKind::HardLink, oldBytes);
        const std::set<std::string> before = folderNames(dir.path());
        FileIoFailure failure;
        {
            SystemCallFaults faults(names.target, {{C::Pwrite, R::Target, 2, ENOSPC, true}});
            writeFileAtomically(names.name, cutBytes, failure);
        }
        ASSERT_FALSE(failure.keptBackup.empty()) << describeFailure(failure);
        ASSERT_EQ(saveFilesIn(dir.path()).size(), 2u) << "the earlier backup and new version";
        ASSERT_EQ(saveFilesIn(saves).size(), 1u) << "the earlier record";
        if (step.earlierCopiesGone)
            for (const std::string& copy : saveFilesIn(dir.path()))
                std::filesystem::remove(dir / copy);
        if (step.earlierRecordCut) std::filesystem::resize_file(saves / *saveFilesIn(saves).begin(), 5);

        // The completing save, its fault armed once its copy is on the disk
        int failed = 0;
        {
            SystemCallFaults faults(names.target, {},
                                    [&](SystemCall call, CallRole role, int nth) {
                                        if (call == C::Fsync && role == R::Target && nth == 1) faults.Arm({step.fault});
                                    },
                                    true);
            writeFileAtomically(names.name, newBytes, failure);
            failed = faults.Failed();
        }
        EXPECT_EQ(failed, step.fault.error ? 1 : 0) << "the step is met";
        EXPECT_FALSE(failure) << describeFailure(failure);
        for (const auto& name : names.all)
            EXPECT_TRUE(SameBytes(fileText(name), newBytes)) << name;
        std::vector<Named> named;
        for (const LeftOverCopy& left : failure.leftOvers) {
            named.push_back(namedOf(left));
            EXPECT_TRUE(std::filesystem::exists(left.file))
                << left.file << ": the notice names only what is left";
        }
        EXPECT_EQ(named, step.named) << "what the notice names";
        if (step.settledNow) {
            EXPECT_EQ(folderNames(dir.path()), before);
            EXPECT_TRUE(folderNames(saves).empty());
        }

        // The next open, through either name
        for (const auto& name : names.all)
            for (const StoppedSave& save : findStoppedSaves(name))
                EXPECT_TRUE(stoppedSaveLeftFileWhole(save)) << name << " asks";
        // The next save settles what is left
        const std::string nextBytes = saveBytes('x', 999);
        EXPECT_EQ(writeFileAtomically(names.all.back(), nextBytes, failure), FileIoError::None)
            << describeFailure(failure);
        for (const auto& name : names.all)
            EXPECT_EQ(fileText(name), nextBytes) << name;
        EXPECT_EQ(folderNames(dir.path()), before) << "after the next save";
        EXPECT_TRUE(folderNames(saves).empty()) << "after the next save";
    }
}

// Another program cuts the file while a save in place copies it into its
// backup: the read comes short, so the backup is no whole version and the
// save fails with the system's reason before it writes the file (which
// keeps what that program left). Were the backup padded to the size and the
// copy failed after it, it would be kept and offered; none is.
TEST(AtomicFileFaults, ABackupCutShortByAnotherProgramIsNeverOffered)
{
    const std::string oldBytes = saveBytes('o', AtomicFile::kCopyChunk * 3 + 5);
    const std::string newBytes = saveBytes('n', AtomicFile::kCopyChunk * 2 + 9);
    const off_t cutTo = off_t(AtomicFile::kCopyChunk + 100);
    TempDir dir, state, data;
    ScopedEnvironment folders({{"XDG_STATE_HOME", state.path().string()}, {"XDG_DATA_HOME", data.path().string()}});
    const SaveNames names = makeSaveNames(dir.path(), SaveNameKind::HardLink, oldBytes);
    const std::set<std::string> before = folderNames(dir.path());
    FileIoFailure failure;
    {
        // The copy into the file and every write of the put back fail too
        SystemCallFaults faults(names.target, {{C::Pwrite, R::Target, 2, ENOSPC, true}},
                                [&](SystemCall call, CallRole role, int nth) {
                                    if (call == C::Pread && role == R::Target && nth == 2)
                                        ::truncate(names.target.c_str(), cutTo);
                                });
        writeFileAtomically(names.name, newBytes, failure);
    }
    EXPECT_EQ(failure.error, FileIoError::WriteFailed);
    EXPECT_EQ(failure.systemError, EIO) << describeFailure(failure);
    EXPECT_EQ(failure.keptBackup, std::filesystem::path());
    for (const auto& name : names.all) {
        EXPECT_EQ(fileText(name), oldBytes.substr(0, size_t(cutTo))) << name;
        EXPECT_TRUE(findStoppedSaves(name).empty()) << name;
    }
    EXPECT_EQ(folderNames(dir.path()), before);
    EXPECT_TRUE(folderNames(state / "zib" / "saves").empty());
}
