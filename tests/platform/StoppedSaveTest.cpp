#include "platform/AtomicFile.h"
#include "platform/SaveLeftovers.h"
#include "platform/StoppedSave.h"
#include "tests/platform/SaveFixture.h"
#include "tests/support/SameBytes.h"
#include "tests/platform/SystemCallFaults.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <iostream>
#include <fcntl.h>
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

} // namespace

// The record of a stopped save is found through every name of its file (the
// other hard link, a symbolic link), not while a save that works holds it,
// and not once the name it went through names another file; a record cut
// short as it was written is removed without a word.
TEST(StoppedSave, FoundFromEveryNameWhileItIsOfThatFile)
{
    CutFile cut;
    ASSERT_FALSE(cut.failure.keptBackup.empty()) << describeFailure(cut.failure);
    fs::create_symlink("b.mid", cut.dir / "link.mid");
    for (const char* name : {"a.mid", "b.mid", "link.mid"}) {
        SCOPED_TRACE(name);
        const std::vector<StoppedSave> found = findStoppedSaves(cut.dir / name);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].file, cut.dir / "a.mid");
        EXPECT_EQ(found[0].before, cut.failure.keptBackup);
        EXPECT_TRUE(SameBytes(fileText(found[0].before), cut.oldBytes));
        EXPECT_TRUE(SameBytes(fileText(found[0].saving), cut.newBytes));
        EXPECT_FALSE(stoppedSaveLeftFileWhole(found[0]));
    }
    const fs::path record = findStoppedSaves(cut.dir / "a.mid").at(0).record;

    const int holding = ::open(record.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holding, LOCK_EX), 0);
    EXPECT_TRUE(findStoppedSaves(cut.dir / "b.mid").empty()) << "held by a save that works";
    ::close(holding);

    // b.mid alone keeps the file; a.mid names a new one
    fs::remove(cut.dir / "a.mid");
    ASSERT_EQ(writeFileAtomically(cut.dir / "a.mid", std::string_view("another")), FileIoError::None);
    EXPECT_TRUE(findStoppedSaves(cut.dir / "b.mid").empty());
    EXPECT_TRUE(findStoppedSaves(cut.dir / "a.mid").empty());

    fs::resize_file(record, 5);
    fs::remove(cut.dir / "a.mid");
    fs::create_hard_link(cut.dir / "b.mid", cut.dir / "a.mid");
    EXPECT_TRUE(findStoppedSaves(cut.dir / "b.mid").empty());
    EXPECT_FALSE(fs::exists(record)) << "a record cut short holds nothing";
}

// Only the user's own versions are offered: one that another user's file
// has taken the place of is not; a file that holds a kept version is whole.
TEST(StoppedSave, OffersOnlyTheUsersOwnVersions)
{
    CutFile cut;
    const std::vector<StoppedSave> found = findStoppedSaves(cut.dir / "b.mid");
    ASSERT_EQ(found.size(), 1u);
    ASSERT_EQ(writeFileAtomically(cut.dir / "b.mid", cut.newBytes), FileIoError::None);
    EXPECT_TRUE(stoppedSaveLeftFileWhole(findStoppedSaves(cut.dir / "b.mid").at(0)));
    if (!TestsRunAsRoot()) {
        std::cout << "[ NOTE     ] a file of another user is made where the tests run as root\n";
        return;
    }
    ASSERT_EQ(::chown(found[0].before.c_str(), kOrdinaryUid, kOrdinaryGid), 0);
    const std::vector<StoppedSave> now = findStoppedSaves(cut.dir / "b.mid");
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0].before, fs::path()) << "another user's file";
    EXPECT_EQ(now[0].saving, found[0].saving);
}
