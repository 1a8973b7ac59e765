// What a message about a file says under its own text, and what the system is
// asked of a file first: why it could not be read, whether the user may write
// it, which backups an interrupted save left beside it.
#include "ui/core/FileChecks.h"
#include "ui/core/FileMessages.h"
#include "ui/texts/UiText.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace zib {
namespace {

namespace fs = std::filesystem;

FileIoFailure failureOf(const fs::path& file, int systemError, const fs::path& keptBackup = {})
{
    FileIoFailure failure;
    failure.error = FileIoError::WriteFailed;
    failure.systemError = systemError;
    failure.file = file;
    failure.keptBackup = keptBackup;
    return failure;
}

TEST(FileMessages, AFailedFileIsNamedWithTheReasonAndWhatBecameOfTheWork)
{
    struct Case {
        FileDeed deed;
        int systemError;
        const char* keptBackup;
        const char* shown;
    };
    const Case cases[] = {
        {FileDeed::SavingDocument, ENOSPC, "",
         "Cannot open file\n\nFile: /songs/a.mid\nReason: No space left on the disk\n"
         "The document was not saved: it keeps its changes."},
        {FileDeed::SavingDocument, EIO, "/songs/a.mid.old",
         "Cannot open file\n\nFile: /songs/a.mid\nReason: Input/output error\n"
         "The document was not saved: it keeps its changes.\n"
         "The file's previous contents could not be put back: they are kept in /songs/a.mid.old"},
        {FileDeed::SavingDocument, 0, "", // no reason of the system's
         "Cannot open file\n\nFile: /songs/a.mid\nThe document was not saved: it keeps its changes."},
        {FileDeed::Writing, EACCES, "", "Cannot open file\n\nFile: /songs/a.mid\nReason: Permission denied"},
        {FileDeed::Writing, ENAMETOOLONG, "", "Cannot open file\n\nFile: /songs/a.mid\nReason: The name is too long"},
        {FileDeed::Writing, ENOENT, "", "Cannot open file\n\nFile: /songs/a.mid\nReason: The folder does not exist"},
        {FileDeed::Writing, EROFS, "",
         "Cannot open file\n\nFile: /songs/a.mid\nReason: The file system is read-only"},
        {FileDeed::Reading, EISDIR, "", "Cannot open file\n\nFile: /songs/a.mid\nReason: It is a folder"},
        // A file missing from a folder that is not there either
        {FileDeed::Reading, ENOENT, "", "Cannot open file\n\nFile: /songs/a.mid\nReason: The folder does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(WithFailedFile("Cannot open file", {failureOf("/songs/a.mid", c.systemError, c.keptBackup), c.deed},
                                 0),
                  c.shown);
    }
    // In the user's language, the reason too
    EXPECT_EQ(WithFailedFile("Impossibile aprire il file", {failureOf("/a.mid", ENOSPC), FileDeed::SavingDocument}, 1),
              "Impossibile aprire il file\n\nFile: /a.mid\nMotivo: Spazio esaurito sul disco\n"
              "Il documento non è stato salvato: conserva le sue modifiche.");
}

TEST(FileMessages, EveryReasonOfTheSystemIsTranslated)
{
    const int errors[] = {ENOSPC, EDQUOT, EACCES, EPERM, EROFS, ENAMETOOLONG, ENOENT, ENOTDIR, EISDIR, EIO, EBUSY};
    test::TempDir dir;
    for (int error : errors) {
        for (const fs::path& file : {fs::path("/no/such/folder/a.mid"), dir / "a.mid"}) {
            const FileIoFailure failure = failureOf(file, error);
            for (const std::string_view reason : {fileFailureReason(failure), ReadFailureReason(failure)}) {
                SCOPED_TRACE(reason);
                EXPECT_FALSE(reason.empty());
                EXPECT_TRUE(HasUiText(reason));
            }
        }
    }
}

// The file's line is added once: a text that names the file on a line of its
// own stays; one that only holds the name within a longer one does not.
TEST(FileMessages, AMessageNamesItsFileOnce)
{
    EXPECT_EQ(NamingFile("Not DASK or not supported file format!", "/s/a.sty", 0),
              "Not DASK or not supported file format!\n\nFile: /s/a.sty");
    EXPECT_EQ(NamingFile("Cannot open file\n\nFile: /s/a.sty\nReason: It is a folder", "/s/a.sty", 0),
              "Cannot open file\n\nFile: /s/a.sty\nReason: It is a folder");
    EXPECT_EQ(NamingFile("Kept in:\n/s/a.sty.zibold1", "/s/a.sty", 0), "Kept in:\n/s/a.sty.zibold1\n\nFile: /s/a.sty");
    EXPECT_EQ(NamingFile("Fehler", "/s/a.sty", 2), "Fehler\n\nDatei: /s/a.sty");
}

// Why a read failed, as the user would be told; a file the user may not read
// is tried by an ordinary user.
TEST(FileChecks, AFailedReadGivesTheSystemsReason)
{
    test::TempDir dir;
    fs::create_directories(dir / "folder.mid");
    const auto reasonOf = [](const fs::path& file, FileIoError error) {
        return std::string(ReadFailureReason(ReadFailureOf(file, error)));
    };
    EXPECT_EQ(reasonOf(dir / "folder.mid", FileIoError::ReadFailed), "It is a folder");
    EXPECT_EQ(reasonOf(dir / "missing.mid", FileIoError::OpenFailed), "The file does not exist");
    EXPECT_EQ(reasonOf(dir / "nowhere" / "missing.mid", FileIoError::OpenFailed), "The folder does not exist");
    test::GiveToOrdinaryUser(dir.path());
    const std::string locked = test::AsOrdinaryUser([&] {
        const fs::path file = dir / "locked.mid";
        if (writeFileAtomically(file, std::string_view("MThd")) != FileIoError::None) return std::string("unwritten");
        ::chmod(file.c_str(), 0);
        return reasonOf(file, FileIoError::OpenFailed);
    });
    EXPECT_EQ(locked, "Permission denied");
}

// Whether the user may write a file, as an ordinary user finds it: a file
// through a link counts as itself; a missing file or a dangling link is no
// read-only file (a save makes it).
TEST(FileChecks, AFileTheUserMayNotWriteIsReadOnly)
{
    test::TempDir dir;
    test::GiveToOrdinaryUser(dir.path());
    const std::string found = test::AsOrdinaryUser([&] {
        const auto make = [&](const char* name, mode_t mode) {
            writeFileAtomically(dir / name, std::string_view("x"));
            ::chmod((dir / name).c_str(), mode);
        };
        make("open.sty", 0644);
        make("shut.sty", 0444);
        fs::create_symlink("shut.sty", dir / "link.sty");
        fs::create_symlink("open.sty", dir / "openlink.sty");
        fs::create_symlink("none.sty", dir / "dangling.sty");
        std::string out;
        for (const char* name : {"open.sty", "shut.sty", "link.sty", "openlink.sty", "dangling.sty", "missing.sty"})
            out += std::string(name) + "=" + (FileIsReadOnly(dir / name) ? "read-only" : "writable") + " ";
        return out;
    });
    EXPECT_EQ(found, "open.sty=writable shut.sty=read-only link.sty=read-only openlink.sty=writable "
                     "dangling.sty=writable missing.sty=writable ");
}

// The backups of a file's old bytes that an interrupted save left beside it,
// and nothing else: not another file's, not a temporary file of the new bytes.
TEST(FileChecks, TheBackupsOfAnInterruptedSaveAreFound)
{
    test::TempDir dir;
    for (const char* name : {"a.mid", "a.mid.zibold12", "a.mid.zibold3-1", "a.mid.zibtmp12", "a.mid.zibold",
                             "a.mid.ziboldx", "a.mid.zibold12-", "ab.mid.zibold12", "b.mid.zibold5"})
        ASSERT_EQ(writeFileAtomically(dir / name, std::string_view("x")), FileIoError::None);
    EXPECT_EQ(InterruptedSaveBackups(dir / "a.mid"),
              (std::vector<fs::path>{dir / "a.mid.zibold12", dir / "a.mid.zibold3-1"}));
    EXPECT_TRUE(InterruptedSaveBackups(dir / "c.mid").empty());
    EXPECT_TRUE(InterruptedSaveBackups(dir / "nowhere" / "a.mid").empty());
    EXPECT_EQ(InterruptedSaveText(std::vector<fs::path>{"/s/a.mid.zibold1", "/s/a.mid.zibold2"}, 0),
              "A save of this file was interrupted: the file may be incomplete. Its contents from before that save "
              "are kept in:\n/s/a.mid.zibold1\n/s/a.mid.zibold2");
}

} // namespace
} // namespace zib
