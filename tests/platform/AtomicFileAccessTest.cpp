#include "platform/AtomicFile.h"
#include "tests/platform/SaveFixture.h"
#include "tests/support/SystemCallFaults.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/SameBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace zib;
using namespace zib::test;

namespace {

// Who owns a file or folder of a case: the user the save runs as, or root
enum class Owner { User, Root };

struct AccessCase {
    const char* name;
    mode_t fileMode;
    Owner fileOwner;
    Owner fileGroup;
    mode_t folderMode;
    Owner folderOwner;
    bool hardLink;
    bool refused; // else written in place
};

// What the saving child saw
struct AccessResult {
    int error = -1;
    int systemError = 0;
    bool readOnly = false;
    std::string keptBackup;
};

uid_t userId()
{
    return TestsRunAsRoot() ? kOrdinaryUid : ::geteuid();
}

gid_t groupId()
{
    return TestsRunAsRoot() ? kOrdinaryGid : ::getegid();
}

// A folder the saving user may write into, for its saves folder
void openToTheUser(const std::filesystem::path& folder, mode_t mode)
{
    ASSERT_EQ(::chown(folder.c_str(), userId(), groupId()), 0);
    ASSERT_EQ(::chmod(folder.c_str(), mode), 0);
}

// Saves `bytes` to `name` as the unprivileged user, with `faults`, its
// state folder (of its saves folder) `temp`
AccessResult saveAsUser(const std::filesystem::path& name, const std::filesystem::path& target,
                        const std::filesystem::path& temp, const std::string& bytes,
                        const std::vector<SystemCallFaults::Fault>& faults)
{
    const std::string report = RunInChild(true, [&] {
        ::setenv("XDG_STATE_HOME", temp.c_str(), 1);
        const bool readOnly = fileIsReadOnlyForUser(name);
        FileIoFailure failure;
        {
            SystemCallFaults fail(target, faults);
            writeFileAtomically(name, bytes, failure);
        }
        return std::to_string(int(failure.error)) + " " + std::to_string(failure.systemError) + " " +
               std::to_string(int(readOnly)) + " " + failure.keptBackup.string();
    });
    AccessResult result;
    std::istringstream in(report);
    int readOnly = 0;
    in >> result.error >> result.systemError >> readOnly;
    std::getline(in >> std::ws, result.keptBackup);
    result.readOnly = readOnly != 0;
    if (result.error < 0) ADD_FAILURE() << "the saving child said: " << report;
    return result;
}

} // namespace

// A save as an ordinary user (the test drops to one where it runs as root):
// a file the user may not write is refused with its reason, whatever its
// links, and the file chooser's query says it is read-only; a writable file
// in a folder the user may not write, or one whose owner or group a file of
// the user's cannot take, is written in place and keeps its owner, group and
// mode, its backup beside it or in the user's saves folder, and a failure
// there puts the old bytes back (or keeps the backup and names it, with the
// version being saved beside it and the record that ties both to the file).
TEST(AtomicFileAccess, AFileTheUserMayNotWriteIsRefusedOneOfAnotherIsWrittenInPlace)
{
    const AccessCase cases[] = {
        {"a read-only file", 0444, Owner::User, Owner::User, 0755, Owner::User, false, true},
        {"a read-only file of two names", 0444, Owner::User, Owner::User, 0755, Owner::User, true, true},
        {"another user's file the user may only read", 0644, Owner::Root, Owner::Root, 0777, Owner::User,
         false, true},
        {"a file in a folder the user may not write", 0644, Owner::User, Owner::User, 0555, Owner::User,
         false, false},
        {"a file of two names in a folder the user may not write", 0644, Owner::User, Owner::User, 0555,
         Owner::User, true, false},
        {"another user's group-writable file", 0664, Owner::Root, Owner::User, 0755, Owner::User, false,
         false},
        {"a file of a group the user is not in", 0606, Owner::User, Owner::Root, 0755, Owner::User, false,
         false},
    };
    struct Fault {
        const char* name;
        std::vector<SystemCallFaults::Fault> faults;
        bool fails;
        bool keepsBackup;
    };
    using C = SystemCall;
    using R = CallRole;
    const Fault faults[] = {
        {"none", {}, false, false},
        {"a later chunk of the copy", {{C::Pwrite, R::Target, 2, ENOSPC}}, true, false},
        {"the copy's final flush", {{C::Fsync, R::Target, 1, EIO}}, true, false},
        {"the copy and its restore", {{C::Pwrite, R::Target, 2, ENOSPC, true}}, true, true},
    };
    const std::string oldBytes = saveBytes('o', AtomicFile::kCopyChunk * 2 + 5);
    const std::string newBytes = saveBytes('n', AtomicFile::kCopyChunk * 3 + 9);
    const auto idOf = [](Owner owner, bool group) {
        return owner == Owner::Root ? 0u : group ? groupId() : userId();
    };
    for (const AccessCase& c : cases) {
        const bool othersFile = c.fileOwner == Owner::Root || c.fileGroup == Owner::Root;
        if (othersFile && !TestsRunAsRoot()) {
            std::cout << "[ NOTE     ] '" << c.name
                      << "' needs a file of another user: it runs where the tests run as root\n";
            continue;
        }
        for (const Fault& fault : faults) {
            if (c.refused && !fault.faults.empty()) continue;
            SCOPED_TRACE(std::string(c.name) + ", failing: " + fault.name);
            TempDir top;
            TempDir temp;
            ASSERT_EQ(::chmod(top.path().c_str(), 0755), 0);
            openToTheUser(temp.path(), 0700);
            const std::filesystem::path folder = top / "songs";
            std::filesystem::create_directory(folder);
            const SaveNames names =
                makeSaveNames(folder, c.hardLink ? SaveNameKind::HardLink : SaveNameKind::Plain, oldBytes);
            ASSERT_EQ(::chown(names.target.c_str(), idOf(c.fileOwner, false), idOf(c.fileGroup, true)), 0);
            ASSERT_EQ(::chmod(names.target.c_str(), c.fileMode), 0);
            ASSERT_EQ(::chown(folder.c_str(), idOf(c.folderOwner, false), idOf(c.folderOwner, true)), 0);
            ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
            struct stat before {};
            ASSERT_EQ(::stat(names.target.c_str(), &before), 0);
            const std::set<std::string> namesBefore = folderNames(folder);

            const AccessResult result =
                saveAsUser(names.name, names.target, temp.path(), newBytes, fault.faults);
            ::chmod(folder.c_str(), 0755);

            EXPECT_EQ(result.readOnly, c.refused);
            const bool fails = c.refused || fault.fails;
            EXPECT_EQ(result.error != 0, fails);
            EXPECT_EQ(result.systemError, c.refused              ? EACCES
                                          : fault.faults.empty() ? 0
                                                                 : fault.faults[0].error);
            struct stat after {};
            EXPECT_EQ(::stat(names.target.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino) << "the file itself is written";
            EXPECT_EQ(after.st_uid, before.st_uid);
            EXPECT_EQ(after.st_gid, before.st_gid);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_nlink, before.st_nlink);
            const std::filesystem::path saves = temp / "zib" / "saves";
            std::set<std::string> leftBeside = namesBefore, leftInState;
            if (fault.keepsBackup) {
                EXPECT_FALSE(result.keptBackup.empty());
                EXPECT_TRUE(SameBytes(fileText(result.keptBackup), oldBytes));
                const std::filesystem::path keptIn = std::filesystem::path(result.keptBackup).parent_path();
                const bool beside = keptIn == folder;
                EXPECT_EQ(beside, c.folderMode != 0555) << "beside where the folder takes it";
                std::set<std::string>& left = beside ? leftBeside : leftInState;
                left.insert(std::filesystem::path(result.keptBackup).filename().string());
                for (const auto& [in, tag] : {std::pair(keptIn, ".zibnew-"), std::pair(saves, ".zibsave-")})
                    for (const std::string& name : folderNames(in))
                        if (name.find(tag) != std::string::npos) (in == folder ? leftBeside : leftInState).insert(name);
                EXPECT_EQ(leftBeside.size() + leftInState.size(), namesBefore.size() + 3)
                    << "the backup, the version being saved and the record";
            } else {
                EXPECT_EQ(result.keptBackup, "");
                for (const auto& name : names.all)
                    EXPECT_TRUE(SameBytes(fileText(name), fails ? oldBytes : newBytes)) << name;
            }
            EXPECT_EQ(folderNames(folder), leftBeside);
            EXPECT_EQ(folderNames(saves), leftInState);
        }
    }
}

// The file chooser's query: only a file that is there and may not be written
TEST(AtomicFileAccess, AReadOnlyFileIsToldFromOneThatCanBeWritten)
{
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(writeFileAtomically(dir / "open.mid", std::string_view("x")), FileIoError::None);
    ASSERT_EQ(writeFileAtomically(dir / "closed.mid", std::string_view("x")), FileIoError::None);
    ASSERT_EQ(::chown((dir / "open.mid").c_str(), userId(), groupId()), 0);
    ASSERT_EQ(::chown((dir / "closed.mid").c_str(), userId(), groupId()), 0);
    ASSERT_EQ(::chmod((dir / "closed.mid").c_str(), 0444), 0);
    std::filesystem::create_symlink("closed.mid", dir / "link.mid");
    const std::string seen = RunInChild(true, [&] {
        std::string answers;
        for (const char* name : {"open.mid", "closed.mid", "link.mid", "missing.mid"})
            answers += fileIsReadOnlyForUser(dir / name) ? '1' : '0';
        return answers;
    });
    EXPECT_EQ(seen, "0110");
}
