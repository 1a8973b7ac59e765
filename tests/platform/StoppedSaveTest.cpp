#include "platform/AtomicFile.h"
#include "platform/SaveLeftovers.h"
#include "platform/StoppedSave.h"
#include "tests/platform/SaveFixture.h"
#include "tests/support/CiRun.h"
#include "tests/support/SameBytes.h"
#include "tests/support/SystemCallFaults.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

using namespace zib;
using namespace zib::test;

namespace {

namespace fs = std::filesystem;

// A file of two names, `a.mid` and `b.mid`, whose save in place through
// `a.mid` failed so that not even its old bytes could be put back: what a
// stopped save leaves
struct CutFile {
    TempDir dir;
    TempDir state;
    ScopedEnvironment stateFolder{{{"XDG_STATE_HOME", state.path().string()}}};
    std::string oldBytes = saveBytes('o', AtomicFile::kCopyChunk * 2 + 3);
    std::string newBytes = saveBytes('n', AtomicFile::kCopyChunk * 3 + 5);
    FileIoFailure failure;

    CutFile()
    {
        const SaveNames names = makeSaveNames(dir.path(), SaveNameKind::HardLink, oldBytes);
        fs::rename(names.all.back(), dir / "b.mid");
        SystemCallFaults faults(dir / "a.mid", {{SystemCall::Pwrite, CallRole::Target, 2, ENOSPC, true}});
        writeFileAtomically(dir / "a.mid", newBytes, failure);
    }
};

// A record written as a save in place writes it, for the file `file`
fs::path writeRecord(const fs::path& folder, const fs::path& file, const SaveRecord& record, const char* pid)
{
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0);
    const fs::path path = saveRecordStem(st, folder).string() + pid;
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(writeFileAtomically(path, saveRecordBytes(record)), FileIoError::None);
    return path;
}

// Versions of a save of `file` kept under the names a save gives them
SaveRecord versionsOf(const fs::path& file, const std::string& tag, const std::string& before,
                      const std::string& saving, int64_t madeAt)
{
    SaveRecord record;
    record.file = file;
    record.before = file.string() + ".zibold-" + tag;
    record.saving = file.string() + ".zibnew-" + tag;
    record.identity = fileIdentityOf(file);
    record.madeAt = madeAt;
    if (!before.empty()) {
        EXPECT_EQ(writeFileAtomically(record.before, before), FileIoError::None);
    }
    if (!saving.empty()) {
        EXPECT_EQ(writeFileAtomically(record.saving, saving), FileIoError::None);
    }
    return record;
}

// A song and the saves folder, in folders of their own (XDG_STATE_HOME)
struct SongAndSavesFolder {
    TempDir dir, state;
    ScopedEnvironment stateFolder{{{"XDG_STATE_HOME", state.path().string()}}};
    fs::path saves = state / "zib" / "saves";
    fs::path song = dir / "song.mid";
    SongAndSavesFolder() { EXPECT_EQ(writeFileAtomically(song, std::string_view("the song now")), FileIoError::None); }
};

} // namespace

// The record of a stopped save is found by the file itself, whatever its
// names are now: through the other hard link, a symbolic link, a new name
// after a rename, the other name once the name saved through is removed. Not
// while a save that works holds it; not by a new file that took the name
// saved through; and a record cut short as it was written goes without a word.
TEST(StoppedSave, FoundByTheFileWhateverItsNamesAreNow)
{
    struct Row {
        const char* name;
        std::function<void(const fs::path& dir)> change; // what the user did after the save stopped
        const char* opened;
    };
    const Row rows[] = {
        {"the name saved through", [](const fs::path&) {}, "a.mid"},
        {"the other hard link", [](const fs::path&) {}, "b.mid"},
        {"a symbolic link to it", [](const fs::path& dir) { fs::create_symlink("b.mid", dir / "link.mid"); },
         "link.mid"},
        {"the name saved through renamed", [](const fs::path& dir) { fs::rename(dir / "a.mid", dir / "c.mid"); },
         "c.mid"},
        {"the name saved through removed", [](const fs::path& dir) { fs::remove(dir / "a.mid"); }, "b.mid"},
        {"moved to a subfolder", [](const fs::path& dir) {
             fs::create_directory(dir / "sub");
             fs::rename(dir / "a.mid", dir / "sub" / "a.mid");
             fs::remove(dir / "b.mid");
         },
         "sub/a.mid"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CutFile cut;
        ASSERT_FALSE(cut.failure.keptBackup.empty()) << describeFailure(cut.failure);
        row.change(cut.dir.path());
        const std::vector<StoppedSave> found = findStoppedSaves(cut.dir / row.opened);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].file, cut.dir / row.opened) << "named as it was opened";
        EXPECT_EQ(found[0].before, cut.failure.keptBackup);
        EXPECT_TRUE(SameBytes(fileText(found[0].before), cut.oldBytes));
        EXPECT_TRUE(SameBytes(fileText(found[0].saving), cut.newBytes));
        EXPECT_FALSE(stoppedSaveLeftFileWhole(found[0]));
    }

    CutFile cut;
    const fs::path record = findStoppedSaves(cut.dir / "a.mid").at(0).records.at(0);
    const int holding = ::open(record.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holding, LOCK_EX), 0);
    EXPECT_TRUE(findStoppedSaves(cut.dir / "b.mid").empty()) << "held by a save that works";
    ::close(holding);

    // a.mid names a new file now
    fs::remove(cut.dir / "a.mid");
    ASSERT_EQ(writeFileAtomically(cut.dir / "a.mid", std::string_view("another")), FileIoError::None);
    EXPECT_TRUE(findStoppedSaves(cut.dir / "a.mid").empty());
    EXPECT_EQ(findStoppedSaves(cut.dir / "b.mid").size(), 1u);

    fs::resize_file(record, 5);
    EXPECT_TRUE(findStoppedSaves(cut.dir / "b.mid").empty());
    EXPECT_FALSE(fs::exists(record)) << "a record cut short holds nothing";
}

// A record of a file that is gone, whose inode a new file has now (told
// apart by the birth time), offers the new file nothing and goes, with the
// copies it names; a record of the first kind, without the file's identity,
// is found through every name of the inode, also once the name it names is
// gone, and says that its versions may be an earlier file's.
TEST(StoppedSave, ARecordOfAFileThatIsGoneIsNeverOffered)
{
    const SongAndSavesFolder folders;
    const fs::path &dir = folders.dir.path(), &saves = folders.saves, &song = folders.song;
    SaveRecord gone = versionsOf(dir / "gone.mid", "0badf00d-77", "gone before", "gone saving", 1);
    gone.identity = fileIdentityOf(song);
    ASSERT_TRUE(gone.identity.hasBirth) << "the file system keeps no birth times";
    gone.identity.birthSeconds -= 100;
    const fs::path record = writeRecord(saves, song, gone, "77");
    EXPECT_TRUE(findStoppedSaves(song).empty());
    for (const fs::path& file : {record, gone.before, gone.saving})
        EXPECT_FALSE(fs::exists(file)) << file;

    // The first kind: the three names alone
    const fs::path before = song.string() + ".zibold-0badf00d-78";
    ASSERT_EQ(writeFileAtomically(before, std::string_view("before")), FileIoError::None);
    const std::string first = std::string("zibsave1") + '\0' + song.string() + '\0' + before.string() + '\0' + '\0';
    struct stat st {};
    ASSERT_EQ(::stat(song.c_str(), &st), 0);
    const fs::path firstRecord = saveRecordStem(st, saves).string() + "78";
    ASSERT_EQ(writeFileAtomically(firstRecord, first), FileIoError::None);
    fs::create_hard_link(song, dir / "other.mid");
    ASSERT_EQ(findStoppedSaves(dir / "other.mid").size(), 1u);
    EXPECT_EQ(findStoppedSaves(dir / "other.mid")[0].before, before);
    fs::rename(song, dir / "renamed.mid");
    for (const char* name : {"other.mid", "renamed.mid"}) {
        const std::vector<StoppedSave> found = findStoppedSaves(dir / name);
        ASSERT_EQ(found.size(), 1u) << name << ": the name it names is no longer the file";
        EXPECT_EQ(found[0].before, before);
        EXPECT_EQ(found[0].mayBeEarlierFile, EarlierFileDoubt::IdentityNotKept);
    }
}

// Several saves stopped or failed one after another leave one question:
// the version from before the first, the one the last was saving; the
// others go with it, settled by the next save that completes. A record
// lying beside the file (the saves folder could not be used) is found
// through its folder's names, once also through a name that spells its
// folder another way. Only the copies a save makes are offered or removed,
// whatever a record names. Where the version from before could not be
// looked at, it is not offered, and "Keep the File as It Is" removes only
// what was: the later save's backup, which may stand in its place, stays.
TEST(StoppedSave, SeveralStoppedSavesAskOnce)
{
    TempDir dir, state;
    ScopedEnvironment stateFolder({{"XDG_STATE_HOME", state.path().string()}});
    const fs::path saves = state / "zib" / "saves";
    const fs::path song = dir / "song.mid";
    ASSERT_EQ(writeFileAtomically(song, std::string_view("cut")), FileIoError::None);
    fs::create_hard_link(song, dir / "other.mid");
    const SaveRecord later = versionsOf(song, "0badf00d-2", "a copy of the cut file", "second saving", 200);
    const SaveRecord first = versionsOf(song, "0badf00d-1", "first before", "first saving", 100);
    SaveRecord foreign = versionsOf(song, "0badf00d-3", "", "", 50);
    foreign.before = dir / "precious.txt";
    ASSERT_EQ(writeFileAtomically(foreign.before, std::string_view("not a copy of a save")), FileIoError::None);
    const fs::path laterRecord = writeRecord(dir.path(), song, later, "2"); // beside the file
    const fs::path firstRecord = writeRecord(saves, song, first, "1");
    const fs::path foreignRecord = writeRecord(saves, song, foreign, "3");

    const std::vector<StoppedSave> found = findStoppedSaves(dir / "other.mid");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].before, first.before);
    EXPECT_EQ(found[0].saving, later.saving);
    EXPECT_EQ(found[0].records, (std::vector<fs::path>{foreignRecord, firstRecord, laterRecord}));
    EXPECT_FALSE(stoppedSaveLeftFileWhole(found[0]));
    const fs::path alias = dir / "alias.mid";
    fs::create_symlink(fs::path("..") / dir.path().filename() / "other.mid", alias);
    const std::vector<StoppedSave> throughAlias = findStoppedSaves(alias);
    ASSERT_EQ(throughAlias.size(), 1u);
    EXPECT_EQ(throughAlias[0].records.size(), 3u) << "each record once: one held twice fails its own lock";
    {
        StoppedSaveSearch search;
        {
            SystemCallFaults faults(song, {{SystemCall::Lstat, CallRole::Backup, 1, EIO}});
            search = searchStoppedSaves(dir / "other.mid");
        }
        ASSERT_EQ(search.saves.size(), 1u);
        const StoppedSave& asked = search.saves[0];
        EXPECT_EQ(asked.before, fs::path());
        EXPECT_EQ(asked.saving, later.saving);
        EXPECT_EQ(asked.judgement, StoppedSaveJudgement::CannotTell);
        EXPECT_EQ(asked.notTold, EIO);
        EXPECT_EQ(removeStoppedSave(asked), 0);
        for (const fs::path& kept : {first.before, later.before, first.saving, firstRecord, laterRecord})
            EXPECT_TRUE(fs::exists(kept)) << kept;
        EXPECT_FALSE(fs::exists(later.saving));
        EXPECT_FALSE(fs::exists(foreignRecord)) << "it names no copy";
        writeFileAtomically(later.saving, std::string_view("second saving"));
    }
    // The version chosen opens as the document; its save, completing, settles them all
    FileIoFailure failure;
    ASSERT_EQ(writeFileAtomically(dir / "other.mid", fileText(found[0].saving), failure), FileIoError::None)
        << describeFailure(failure);
    EXPECT_EQ(fileText(song), "second saving");
    EXPECT_EQ(fileText(dir / "other.mid"), "second saving");
    EXPECT_EQ(folderNames(dir.path()),
              (std::set<std::string>{"song.mid", "other.mid", "alias.mid", "precious.txt"}));
    EXPECT_TRUE(folderNames(saves).empty());
}

// A stopped save that kept one version, which the open could not look at,
// has nothing to offer: the open asks nothing, says that it could not tell,
// and removes nothing; the next open that can look asks.
TEST(StoppedSave, AnOpenWithNoVersionToOfferSaysItCouldNotTell)
{
    const SongAndSavesFolder folders;
    const SaveRecord record = versionsOf(folders.song, "0badf00d-9", "before", "", 9);
    const fs::path path = writeRecord(folders.saves, folders.song, record, "9");
    StoppedSaveSearch search;
    {
        SystemCallFaults faults(folders.song, {{SystemCall::Lstat, CallRole::Backup, 1, ENOMEM}});
        search = settleStoppedSavesAtOpen(folders.song);
    }
    releaseStoppedSavesOf(search, folders.song);
    EXPECT_TRUE(search.saves.empty()) << "a question that offers no version";
    EXPECT_EQ(search.notTold, ENOMEM);
    EXPECT_EQ(search.notToldAbout, record.before);
    EXPECT_FALSE(search.folders.empty()) << "where such versions lie";
    for (const fs::path& kept : {path, record.before})
        EXPECT_TRUE(fs::exists(kept)) << kept;
    const std::vector<StoppedSave> found = findStoppedSaves(folders.song);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].before, record.before);
}

// Only the user's own versions are offered: one that another user's file
// has taken the place of is not; a file that holds a kept version is whole.
// Run as the ordinary user, to whom a file of root's is another user's.
TEST(StoppedSave, OffersOnlyTheUsersOwnVersions)
{
    TempDir dir, state;
    GiveToOrdinaryUser(dir.path());
    GiveToOrdinaryUser(state.path());
    ScopedEnvironment stateFolder({{"XDG_STATE_HOME", state.path().string()}});
    const SaveRecord record = versionsOf(dir / "song.mid", "0badf00d-5", "", "", 5);
    const std::string report = AsOrdinaryUser([&] {
        std::string report;
        const fs::path song = dir / "song.mid";
        if (writeFileAtomically(song, std::string_view("cut")) != FileIoError::None) return std::string("no song");
        SaveRecord mine = record;
        mine.identity = fileIdentityOf(song);
        writeFileAtomically(mine.before, std::string_view("before"));
        writeFileAtomically(mine.saving, std::string_view("saving"));
        writeRecord(state / "zib" / "saves", song, mine, "5");
        std::vector<StoppedSave> found = findStoppedSaves(song);
        if (found.size() != 1 || found[0].before != mine.before || found[0].saving != mine.saving)
            report += "the user's own versions are not offered\n";
        if (writeFileAtomically(song, std::string_view("saving")) != FileIoError::None) report += "no save\n";
        return report;
    });
    EXPECT_EQ(report, "");
    // The completed save settled them; again, with root's file in the place of one version
    const fs::path song = dir / "song.mid";
    for (const fs::path& file : {record.before, record.saving})
        EXPECT_FALSE(fs::exists(file)) << "a completed save settles the versions: " << file;
    if (!TestsRunAsRoot()) {
        std::cout << "[ NOTE     ] another user's file in a version's place is tried only where the tests run "
                     "as root\n";
        return;
    }
    ASSERT_EQ(writeFileAtomically(record.before, std::string_view("root's file")), FileIoError::None);
    const std::string second = AsOrdinaryUser([&] {
        SaveRecord mine = record;
        mine.identity = fileIdentityOf(song);
        writeFileAtomically(mine.saving, std::string_view("saving"));
        writeFileAtomically(song, std::string_view("cut again"));
        mine.identity = fileIdentityOf(song);
        writeRecord(state / "zib" / "saves", song, mine, "6");
        const std::vector<StoppedSave> found = findStoppedSaves(song);
        if (found.size() != 1) return std::string("not found\n");
        std::string report;
        if (!found[0].before.empty()) report += "another user's file is offered: " + found[0].before.string() + "\n";
        if (found[0].saving != mine.saving) report += "the user's own version is not offered\n";
        return report;
    });
    EXPECT_EQ(second, "");
    EXPECT_EQ(fileText(record.before), "root's file") << "another user's file is never removed";
}

// Where the file system keeps no birth times, the inode's generation tells a
// new file that took a gone file's inode from it: that file's record offers
// nothing and goes with its copies, while a record of the same generation is
// the file's own. Where neither tells, the record holds while the name it
// names is the file, and its versions are said to maybe be an earlier
// file's.
TEST(StoppedSave, WithoutBirthTimesTheGenerationTellsTheFilesApart)
{
    const SongAndSavesFolder folders;
    const fs::path &saves = folders.saves, &song = folders.song;
    const FileIdentity now = fileIdentityOf(song);
    if (!now.hasGeneration) {
        reportMissingInCi("a file system that keeps inode generations");
        GTEST_SKIP() << "the file system here keeps no inode generations";
    }
    using E = EarlierFileDoubt;
    struct Row {
        const char* name;
        bool birth, generation, sameGeneration;
        bool offered;
        EarlierFileDoubt mayBeEarlier;
    };
    const Row rows[] = {
        {"the generation of a file that is gone", false, true, false, false, E::None},
        {"the file's own generation", false, true, true, true, E::None},
        // The file system keeps both: only the record lacks them
        {"neither a birth time nor a generation", false, false, false, true, E::IdentityNotKept},
        {"the file's birth time and generation", true, true, true, true, E::None},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string tag = "0badf00d-" + std::to_string(40 + n);
        SaveRecord record = versionsOf(song, tag, "before", "saving", 1);
        record.identity.hasBirth = row.birth;
        record.identity.hasGeneration = row.generation;
        if (!row.sameGeneration) record.identity.generation += 1;
        const fs::path path = writeRecord(saves, song, record, std::to_string(40 + n++).c_str());
        const std::vector<StoppedSave> found = findStoppedSaves(song);
        ASSERT_EQ(found.size(), row.offered ? 1u : 0u);
        for (const fs::path& file : {path, record.before, record.saving})
            EXPECT_EQ(fs::exists(file), row.offered) << file;
        if (!row.offered) continue;
        EXPECT_EQ(found[0].before, record.before);
        EXPECT_EQ(found[0].mayBeEarlierFile, row.mayBeEarlier);
        ASSERT_EQ(removeStoppedSave(found[0]), 0);
    }
    EXPECT_TRUE(folderNames(saves).empty());
}

namespace {

// Where a save in place stopped: in its copy, which leaves the file cut (its
// copy and the put back of its old bytes failed), or before it, which leaves
// the file whole (its copy failed at once and its copies could not be
// removed, as a kill between them and the copy leaves them)
enum class StoppedIn { Copy, BeforeCopy };

// A file whose save in place stopped: the backup, the version being saved
// and their record stay
struct StoppedFile {
    TempDir dir, state, data;
    ScopedEnvironment folders{
        {{"XDG_STATE_HOME", state.path().string()}, {"XDG_DATA_HOME", data.path().string()}}};
    SaveNames names;
    std::map<fs::path, std::string> kept; // every version and record, with its bytes
    fs::path before, saving;              // the versions among them
    std::string why;                      // empty, or why it could not be made
    std::string cut;                      // what the file holds

    StoppedFile(SaveNameKind kind, bool readOnlyFolder, size_t oldSize, size_t newSize,
                StoppedIn where = StoppedIn::Copy)
    {
        fs::create_directory(dir / "songs");
        names = makeSaveNames(dir / "songs", kind, saveBytes('o', oldSize));
        if (readOnlyFolder) ::chmod((dir / "songs").c_str(), 0555);
        FileIoFailure failure;
        {
            const std::vector<SystemCallFaults::Fault> faults =
                where == StoppedIn::Copy
                    ? std::vector<SystemCallFaults::Fault>{{SystemCall::Pwrite, CallRole::Target, 2, ENOSPC,
                                                            true}}
                    : std::vector<SystemCallFaults::Fault>{
                          {SystemCall::Pwrite, CallRole::Target, 1, ENOSPC},
                          {SystemCall::Unlink, CallRole::Temporary, 1, EBUSY, true}};
            SystemCallFaults failing(names.target, faults);
            writeFileAtomically(names.name, saveBytes('n', newSize), failure);
        }
        const std::vector<StoppedSave> found = findStoppedSaves(names.name);
        if ((where == StoppedIn::Copy && failure.keptBackup.empty()) || found.size() != 1 ||
            found[0].before.empty() || found[0].saving.empty()) {
            why = "no stopped save: " + describeFailure(failure);
            return;
        }
        before = found[0].before;
        saving = found[0].saving;
        for (const fs::path& file : {before, saving, found[0].records.at(0)})
            kept[file] = fileText(file);
        cut = fileText(names.target);
    }
    // Back as the stopped save left it: the file cut (the same inode, which
    // its record names) and every kept file there
    void reset() const
    {
        if (std::FILE* f = std::fopen(names.target.c_str(), "wb")) {
            std::fwrite(cut.data(), 1, cut.size(), f);
            std::fclose(f);
        }
        for (const auto& [file, bytes] : kept)
            if (fileText(file) != bytes) writeFileAtomically(file, bytes);
    }
    ~StoppedFile() { ::chmod((dir / "songs").c_str(), 0755); }
    // What of the kept files is gone or changed
    std::string lost() const
    {
        std::string lost;
        for (const auto& [file, bytes] : kept)
            if (fileText(file) != bytes) lost += " " + file.filename().string();
        return lost;
    }
    // What a question about the file says that is not so: the file holding
    // neither version where it holds one, or one where it holds neither;
    // where all was told, a version it found and did not offer; and the file
    // holding neither where it did not compare it with every version
    std::string untrue(const StoppedSave& asked, bool told) const
    {
        const bool holdsOne = cut == kept.at(before) || cut == kept.at(saving);
        std::string untrue;
        if (asked.judgement == StoppedSaveJudgement::NotWhole && holdsOne)
            untrue += "says the file holds neither; ";
        if (asked.judgement == StoppedSaveJudgement::Whole && !holdsOne)
            untrue += "says the file holds one; ";
        const bool allOffered = asked.before == before && asked.saving == saving;
        if (told && !allOffered) untrue += "does not offer every version it found; ";
        if (!allOffered && asked.judgement == StoppedSaveJudgement::NotWhole)
            untrue += "says the file holds neither without a version it did not offer; ";
        return untrue;
    }
    // What "Keep the File as It Is" removes that the question did not offer
    // (the record may go once both versions have)
    std::string removedUnoffered(const StoppedSave& asked) const
    {
        std::string removed;
        const bool versionsGone = !fs::exists(before) && !fs::exists(saving);
        for (const auto& [file, bytes] : kept)
            if (!fs::exists(file) && file != asked.before && file != asked.saving &&
                !(versionsGone && file.string().find(".zibsave-") != std::string::npos))
                removed += " " + file.filename().string();
        return removed;
    }
};

struct OpenCall {
    SystemCall call;
    CallRole role;
    int nth;
};

} // namespace

// One call of an open fails (each call the open makes, in turn, with EIO,
// with EINTR and with one of ENOMEM, EMFILE and ENOSPC) while it looks for and judges what a
// stopped save left of a file: a hard link cut by a longer version or by
// one as long, a hard link whose save stopped before its copy (the file
// whole), and, as the ordinary user, a file in a folder the user may not
// write, whose copies lie in the saves folder. The open never takes a cut
// file as whole and never removes a version: it asks, or says that it could
// not tell (a call that failed is a doubt, but for the lock, which a file
// system may not have); a call a signal stopped is made again. A question
// says only what is so: where nothing failed it offers every version it
// found, and without a version it did not offer it never says the file
// holds neither; "Keep the File as It Is" then removes only what it
// offered. Where it could not tell, a save of the file keeps every version,
// and the open after it asks.
TEST(StoppedSave, AnOpenThatCannotTellKeepsEveryVersionAndSaysSo)
{
    struct Scenario {
        const char* name;
        SaveNameKind kind;
        bool readOnlyFolder;
        size_t oldSize, newSize;
        StoppedIn stoppedIn;
    };
    const size_t chunk = AtomicFile::kCopyChunk;
    const Scenario scenarios[] = {
        {"a hard link cut by a longer version", SaveNameKind::HardLink, false, chunk * 2 + 3, chunk * 3 + 5,
         StoppedIn::Copy},
        {"a hard link cut by a version as long", SaveNameKind::HardLink, false, chunk * 2 + 3, chunk * 2 + 3,
         StoppedIn::Copy},
        {"a hard link whose save stopped before its copy", SaveNameKind::HardLink, false, chunk * 2 + 3,
         chunk * 3 + 5, StoppedIn::BeforeCopy},
        {"a file in a folder the user may not write", SaveNameKind::Plain, true, chunk * 2 + 3, chunk * 3 + 5,
         StoppedIn::Copy},
    };
    const int errors[] = {ENOMEM, EMFILE, ENOSPC};
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        const std::string report = RunInChild(scenario.readOnlyFolder, [&] {
            std::string report;
            const StoppedFile file(scenario.kind, scenario.readOnlyFolder, scenario.oldSize, scenario.newSize,
                                   scenario.stoppedIn);
            if (!file.why.empty()) return file.why;
            const bool whole = scenario.stoppedIn == StoppedIn::BeforeCopy;
            // The calls of an open that all goes well for: it asks, or, where
            // the file holds a version, settles without a word. Those of its
            // search come first (what follows removes), and of them those
            // before the file's open for its lock look for records a first
            // time, which a failure makes the search look again.
            std::vector<OpenCall> calls;
            size_t searchCalls = 0;
            {
                SystemCallFaults faults(file.names.target, {},
                                        [&](SystemCall, CallRole, int) { ++searchCalls; });
                searchStoppedSaves(file.names.name);
            }
            {
                StoppedSaveSearch search;
                {
                    SystemCallFaults faults(file.names.target, {},
                                            [&](SystemCall call, CallRole role, int nth) {
                                                calls.push_back({call, role, nth});
                                            });
                    search = settleStoppedSavesAtOpen(file.names.name);
                }
                if (search.saves.size() != (whole ? 0u : 1u) || search.notTold ||
                    (!whole && !search.saves[0].notToldAbout.empty()))
                    return std::string("the open without a fault does not do as it should\n");
                if (!whole) report += file.untrue(search.saves[0], true);
                for (const auto& [kept, bytes] : file.kept)
                    if (whole && fs::exists(kept))
                        report += "a whole file's versions stay: " + kept.string() + "\n";
            }
            if (calls.size() < 20) return "only " + std::to_string(calls.size()) + " calls\n";
            size_t firstLook = 0;
            while (firstLook < calls.size() &&
                   !(calls[firstLook].call == SystemCall::Open && calls[firstLook].role == CallRole::Target))
                ++firstLook;
            for (size_t each = 0; each < calls.size(); ++each) {
                const OpenCall& at = calls[each];
                // Every call fails with EIO and is stopped by a signal; the other errnos take turns
                for (const int error : {EIO, EINTR, errors[each % 3]}) {
                    const std::string row = "call " + std::to_string(int(at.call)) + " role " +
                                            std::to_string(int(at.role)) + " #" + std::to_string(at.nth) +
                                            " errno " + std::to_string(error) + ": ";
                    file.reset();
                    StoppedSaveSearch search;
                    int failed = 0;
                    {
                        SystemCallFaults faults(file.names.target, {{at.call, at.role, at.nth, error}});
                        search = settleStoppedSavesAtOpen(file.names.name);
                        failed = faults.Failed();
                    }
                    const bool asks = search.saves.size() == 1;
                    // A call the search makes again, or the shared lock, which a
                    // file system may not have, is gone round; the removal after it is no search
                    const bool goneRound = (each > 0 && each < firstLook) || each >= searchCalls ||
                                           (at.call == SystemCall::Flock && at.role == CallRole::Target);
                    if (failed != 1) report += row + "the call was not met\n";
                    if (!asks && !search.notTold && !whole)
                        report += row + "the cut file opens without a word\n";
                    if (error == EINTR && (asks == whole || search.notTold))
                        report += row + "not made again\n";
                    if (error != EINTR && !goneRound && !search.notTold) report += row + "no doubt\n";
                    if (asks) {
                        if (const std::string untrue = file.untrue(search.saves[0], !search.notTold);
                            !untrue.empty())
                            report += row + "the question " + untrue + "\n";
                    }
                    if (const std::string lost = file.lost(); !lost.empty() && (search.notTold || !whole))
                        report += row + "removed:" + lost + "\n";
                    struct stat st {};
                    ::stat(file.names.target.c_str(), &st);
                    if (search.notTold) {
                        if (!keepsStoppedSavesOf(st, file.names.target, file.names.name))
                            report += row + "its saves would not keep the versions\n";
                        // The document opened as it is, saved
                        if (writeFileAtomically(file.names.name, std::string_view("edited")) !=
                            FileIoError::None)
                            report += row + "the save failed\n";
                        const std::vector<StoppedSave> after = findStoppedSaves(file.names.name);
                        if (const std::string lost = file.lost(); !lost.empty())
                            report += row + "the save removed:" + lost + "\n";
                        if (after.size() != 1 || stoppedSaveLeftFileWhole(after[0]))
                            report += row + "the open after the save does not ask\n";
                    }
                    releaseStoppedSavesOf(search, file.names.name);
                    // Asked, the file kept as it is
                    if (asks) {
                        file.reset();
                        removeStoppedSave(search.saves[0]);
                        if (const std::string removed = file.removedUnoffered(search.saves[0]);
                            !removed.empty())
                            report +=
                                row + "the file kept as it is removed what was not offered:" + removed + "\n";
                    }
                }
            }
            return report;
        });
        EXPECT_EQ(report, "");
    }
}

// The open compares the file with the versions under its shared lock: a
// save that would write the file meanwhile waits, so the comparison never
// reads a file another save is rewriting.
TEST(StoppedSave, TheOpenComparesUnderTheFilesLock)
{
    const StoppedFile file(SaveNameKind::HardLink, false, AtomicFile::kCopyChunk + 9,
                           AtomicFile::kCopyChunk * 2);
    ASSERT_EQ(file.why, "");
    int comparisons = 0;
    std::string unlocked;
    {
        SystemCallFaults faults(file.names.target, {}, [&](SystemCall call, CallRole role, int nth) {
            // The lock is taken through the first open of the file; each comparison opens it again
            if (call != SystemCall::Open || role != CallRole::Target || nth < 2) return;
            ++comparisons;
            const int other = ::open(file.names.target.c_str(), O_RDONLY | O_CLOEXEC);
            if (::flock(other, LOCK_EX | LOCK_NB) == 0)
                unlocked += "comparison " + std::to_string(nth) + "\n";
            ::close(other);
        });
        const StoppedSaveSearch search = searchStoppedSaves(file.names.name);
        ASSERT_EQ(search.saves.size(), 1u);
        EXPECT_EQ(search.saves[0].judgement, StoppedSaveJudgement::NotWhole);
    }
    EXPECT_GE(comparisons, 2) << "the file is compared with both versions";
    EXPECT_EQ(unlocked, "") << "a save could have taken the file's lock while the open compared";
}
