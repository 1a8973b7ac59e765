// What a message about a file says under its own text, and why a file could
// not be read.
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
    const int errors[] = {ENOSPC, EDQUOT, EACCES, EPERM, EROFS, ENAMETOOLONG, ENOENT, ENOTDIR, EISDIR, EIO, EBUSY, EWOULDBLOCK};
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
    ASSERT_EQ(::mkfifo((dir / "pipe.mid").c_str(), 0600), 0);
    EXPECT_EQ(reasonOf(dir / "pipe.mid", FileIoError::OpenFailed), "It is not a regular file");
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

// A save that wrote the file but whose flush the disk did not confirm says
// so with the file and the reason; a confirmed one says nothing.
TEST(FileMessages, AWriteTheDiskDidNotConfirmIsTold)
{
    FileIoFailure failure = failureOf("/songs/a.mid", EIO);
    failure.error = FileIoError::None;
    EXPECT_EQ(NotConfirmedOnDiskText(failure, 0), "");
    failure.notConfirmedOnDisk = true;
    EXPECT_EQ(NotConfirmedOnDiskText(failure, 0),
              "The file was written, but the system could not confirm that it is on the disk.\n\n"
              "File: /songs/a.mid\nReason: Input/output error");
}

// The notice of an interrupted save names every backup it left.
TEST(FileMessages, AnInterruptedSaveNamesItsBackups)
{
    EXPECT_EQ(InterruptedSaveText(std::vector<fs::path>{"/s/a.mid.zibold1", "/s/a.mid.zibold2"}, 0),
              "A save of this file was interrupted: the file may be incomplete. Its contents from before that save "
              "are kept in:\n/s/a.mid.zibold1\n/s/a.mid.zibold2");
}

} // namespace
} // namespace zib
