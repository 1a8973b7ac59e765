// What a message about a file says under its own text, and why a file could
// not be read.
#include "ui/core/FileChecks.h"
#include "ui/core/FileMessages.h"
#include "ui/texts/UiText.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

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
        {FileDeed::Writing, ENOMEM, "", "Cannot open file\n\nFile: /songs/a.mid\nReason: Not enough memory"},
        {FileDeed::Reading, EMFILE, "",
         "Cannot open file\n\nFile: /songs/a.mid\nReason: Too many files are open"},
        {FileDeed::SavingDocument, ENOSPC, "",
         "Cannot open file\n\nFile: /songs/a.mid\nReason: No space left on the disk\n"
         "The document was not saved: it keeps its changes."},
        {FileDeed::SavingDocument, EIO, "/songs/a.mid.old",
         "Cannot open file\n\nFile: /songs/a.mid\nReason: Input/output error\n"
         "The document was not saved: it keeps its changes.\n"
         "The file's previous contents could not be put back: they are kept in /songs/a.mid.old\n"
         "The next save of the file that completes removes that copy."},
        {FileDeed::SavingDocument, 0, "", // no reason of the system's
         "Cannot open file\n\nFile: /songs/a.mid\nThe document was not saved: it keeps its changes."},
        {FileDeed::Writing, EACCES, "", "Cannot open file\n\nFile: /songs/a.mid\nReason: Permission denied"},
        {FileDeed::Writing, ENAMETOOLONG, "",
         "Cannot open file\n\nFile: /songs/a.mid\nReason: The name is too long"},
        {FileDeed::Writing, ENOENT, "",
         "Cannot open file\n\nFile: /songs/a.mid\nReason: The folder does not exist"},
        {FileDeed::Writing, EROFS, "",
         "Cannot open file\n\nFile: /songs/a.mid\nReason: The file system is read-only"},
        {FileDeed::Reading, EISDIR, "", "Cannot open file\n\nFile: /songs/a.mid\nReason: It is a folder"},
        // A file missing from a folder that is not there either
        {FileDeed::Reading, ENOENT, "",
         "Cannot open file\n\nFile: /songs/a.mid\nReason: The folder does not exist"},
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
    const int errors[] = {ENOSPC, EDQUOT, EACCES, EPERM,  EROFS,  ENAMETOOLONG, ENOENT,      ENOTDIR,
                          EISDIR, EIO,    EBUSY,  ENOMEM, EMFILE, ENFILE,       EWOULDBLOCK, ECANCELED};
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

// A save that wrote the file but whose flush the disk did not confirm, or
// that could not remove copies, says so with the file (and the reason, or
// each copy and which save it is of: this one or an earlier one of the
// file); one with nothing of either says nothing.
TEST(FileMessages, ASavesNoticeSaysWhatIsLeftToKnow)
{
    FileIoFailure failure = failureOf("/songs/a.mid", EIO);
    failure.error = FileIoError::None;
    EXPECT_EQ(SaveNoticeText(failure, 0), "");
    failure.notConfirmedOnDisk = true;
    EXPECT_EQ(SaveNoticeText(failure, 0),
              "The file was written, but the system could not confirm that it is on the disk.\n\n"
              "File: /songs/a.mid\nReason: Input/output error");
    failure.notConfirmedOnDisk = false;
    failure.systemError = 0;
    const LeftOverCopy own{"/songs/a.mid.zibold-0a1b2c3d-77", false};
    const LeftOverCopy ownNew{"/songs/a.mid.zibnew-0a1b2c3d-77", false};
    const LeftOverCopy earlier{"/songs/a.mid.zibnew-0a1b2c3d-12", true};
    const LeftOverCopy keptNew{"/songs/a.mid.zibnew-0a1b2c3d-77", false, LeftOverReason::KeptWithOthers};
    const LeftOverCopy unread{"/state/zib/saves/fe00-a1.zibsave-12", true, LeftOverReason::RecordStays};
    const LeftOverCopy notLookedIn{"/state/zib/saves", true, LeftOverReason::FolderNotLookedIn};
    const LeftOverCopy notLookedAt{"/songs/a.mid.zibold-0a1b2c3d-12", true, LeftOverReason::NotLookedAt};
    const LeftOverCopy notSettled{"/songs/a.mid.zibnew-0a1b2c3d-12", true, LeftOverReason::NotSettled};
    const LeftOverCopy ownRecord{"/state/zib/saves/fe00-a1.zibsave-77", false,
                                 LeftOverReason::RecordNotRemoved};
    const struct {
        std::vector<LeftOverCopy> copies;
        std::string said;
    } rows[] = {
        {{own},
         "The file was saved, but a copy that the save made could not be removed: "
         "/songs/a.mid.zibold-0a1b2c3d-77"},
        {{earlier},
         "The file was saved, but a copy that an earlier save of the file left could not be removed: "
         "/songs/a.mid.zibnew-0a1b2c3d-12"},
        {{own, ownNew, earlier},
         "The file was saved, but these copies could not be removed:\n"
         "Made by this save: /songs/a.mid.zibold-0a1b2c3d-77\nMade by this save: "
         "/songs/a.mid.zibnew-0a1b2c3d-77\n"
         "Left by an earlier save of the file: /songs/a.mid.zibnew-0a1b2c3d-12"},
        // What an earlier save left that could not be settled is named as it
        // is, and the save's own new version as kept, never as a copy that
        // could not be removed
        // A record is named only where no copy the user could open is found
        // beside it; the copies that stay are named as they are
        {{unread, keptNew},
         "The file was saved, but not everything that saves of the file left could be removed. These stay "
         "until "
         "the next save of the file that completes:\n"
         "A record of an earlier save that could not be read: /state/zib/saves/fe00-a1.zibsave-12\n"
         "Kept by this save, the same as the file, while the others stay: /songs/a.mid.zibnew-0a1b2c3d-77"},
        {{notLookedAt, notSettled, keptNew},
         "The file was saved, but not everything that saves of the file left could be removed. These stay "
         "until "
         "the next save of the file that completes:\n"
         "Left by an earlier save of the file, which Zib could not look at: /songs/a.mid.zibold-0a1b2c3d-12\n"
         "Left by an earlier save of the file whose record could not be read: "
         "/songs/a.mid.zibnew-0a1b2c3d-12\n"
         "Kept by this save, the same as the file, while the others stay: /songs/a.mid.zibnew-0a1b2c3d-77"},
        {{ownRecord},
         "The file was saved, but not everything that saves of the file left could be removed. These stay "
         "until "
         "the next save of the file that completes:\n"
         "A record whose copies are gone, which could not be removed: /state/zib/saves/fe00-a1.zibsave-77"},
        {{notLookedIn, keptNew},
         "The file was saved, but not everything that saves of the file left could be removed. These stay "
         "until "
         "the next save of the file that completes:\n"
         "A folder that could not be looked through for what earlier saves left: /state/zib/saves\n"
         "Kept by this save, the same as the file, while the others stay: /songs/a.mid.zibnew-0a1b2c3d-77"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.said);
        failure.leftOvers = row.copies;
        EXPECT_EQ(SaveNoticeText(failure, 0), row.said + "\n\nFile: /songs/a.mid");
        for (const int language : {1, 2}) {
            const std::string translated = SaveNoticeText(failure, language);
            EXPECT_EQ(translated.find("The file was saved"), std::string::npos) << translated;
            for (const char* english : {"Made by this save", "Left by an earlier", "Kept by this save",
                                        "A record of", "A record whose", "A folder that", "could not"})
                EXPECT_EQ(translated.find(english), std::string::npos) << translated;
            for (const LeftOverCopy& copy : row.copies)
                EXPECT_NE(translated.find(copy.file.string()), std::string::npos) << translated;
        }
    }
}

// A save that needed the saves folder names that folder with its own reason
// and says how to save.
TEST(FileMessages, ASaveThatNeededTheSavesFolderNamesIt)
{
    const struct {
        SavesFolderFault fault;
        int error;
        const char* reason;
    } folders[] = {
        {SavesFolderFault::None, ENOSPC, "No space left on the disk"},
        {SavesFolderFault::None, EACCES, "Permission denied"},
        {SavesFolderFault::NotAFolder, EPERM, "A file has the folder's name"},
        {SavesFolderFault::AnotherUsers, EPERM, "The folder belongs to another user"},
        {SavesFolderFault::OpenToOthers, EPERM, "Other users may open the folder"},
    };
    for (const auto& folder : folders) {
        SCOPED_TRACE(folder.reason);
        FileIoFailure needed = failureOf("/songs/a.mid", folder.error);
        needed.savesFolder = "/home/u/.local/state/zib/saves";
        needed.savesFolderFault = folder.fault;
        EXPECT_EQ(WithFailedFile("Cannot open file", {needed, FileDeed::SavingDocument}, 0),
                  std::string("Cannot open file\n\nFile: /songs/a.mid\n"
                              "The folder where Zib keeps the copies of a save, /home/u/.local/state/zib/saves, cannot "
                              "be used.\nReason: ") +
                      folder.reason +
                      "\nThe document was not saved: it keeps its changes.\n"
                      "To save the document, use Save As and choose a folder you may write to.");
        for (const int language : {1, 2})
            EXPECT_EQ(WithFailedFile("x", {needed, FileDeed::SavingDocument}, language).find("Save As"),
                      std::string::npos)
                << "translated";
    }
}

// The question after a stopped save names the file and each version that is
// kept, and only those; it says what each of its answers opens, a version as
// a changed document, and that the file changes only when the document is
// saved. Its answers have labels of their own in every language, and every
// line of it is translated.
TEST(FileMessages, AStoppedSavesQuestionSaysWhatEachAnswerOpens)
{
    const std::string opening =
        "A save of this file was stopped before it ended, and the file now holds neither the version from before "
        "that save nor the one being saved: it may be incomplete. The versions it kept are whole:";
    const std::string asking = "\n\nWhich version do you want to open?\n";
    const std::string openBefore =
        "\nVersion Before the Save opens the version from before the save as a changed document.";
    const std::string openSaving = "\nVersion Being Saved opens the version being saved as a changed document.";
    const std::string closing =
        "\nKeep the File as It Is opens the file as it is and removes the versions kept."
        "\nDecide Later opens the file as it is and keeps every version until the next save of the file that "
        "completes, which removes them.\n\nThe file changes only when the document is saved.\n\nFile: /s/a.mid";
    StoppedSave save;
    save.file = "/s/a.mid";
    save.before = "/s/a.mid.zibold-1-7";
    save.saving = "/s/a.mid.zibnew-1-7";
    save.records = {"/state/1-2.zibsave-7"};
    struct Row {
        const char* name;
        bool before, saving;
        std::string expected;
    };
    const Row rows[] = {
        {"both kept", true, true,
         opening + "\nFrom before the save: /s/a.mid.zibold-1-7\nBeing saved: /s/a.mid.zibnew-1-7" + asking +
             openBefore + openSaving + closing},
        {"only the version from before", true, false,
         opening + "\nFrom before the save: /s/a.mid.zibold-1-7" + asking + openBefore + closing},
        {"only the version being saved", false, true,
         opening + "\nBeing saved: /s/a.mid.zibnew-1-7" + asking + openSaving + closing},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StoppedSave asked = save;
        if (!row.before) asked.before.clear();
        if (!row.saving) asked.saving.clear();
        EXPECT_EQ(StoppedSaveQuestion(asked, 0), row.expected);
        // Translated line by line: no line of the English, but for the label
        // it begins with, is left in another language
        std::set<std::string> english;
        const std::string text = StoppedSaveQuestion(asked, 0);
        for (size_t at = 0, end = 0; at < text.size(); at = end + 1) {
            end = std::min(text.find('\n', at), text.size());
            std::string line = text.substr(at, end - at);
            for (const auto answer : {StoppedSaveAnswer::OpenBefore, StoppedSaveAnswer::OpenSaving,
                                      StoppedSaveAnswer::KeepAsItIs, StoppedSaveAnswer::DecideLater})
                if (const std::string label = StoppedSaveAnswerLabel(answer, 0); line.rfind(label, 0) == 0)
                    line.erase(0, label.size());
            if (!line.empty() && line.rfind("File: ", 0) != 0) english.insert(line);
        }
        for (const int language : {1, 2}) {
            const std::string translated = StoppedSaveQuestion(asked, language);
            for (const std::string& line : english)
                EXPECT_EQ(translated.find(line), std::string::npos) << "untranslated in " << language << ": " << line;
            for (const auto answer : {StoppedSaveAnswer::KeepAsItIs, StoppedSaveAnswer::DecideLater})
                EXPECT_NE(translated.find(StoppedSaveAnswerLabel(answer, language)), std::string::npos)
                    << "each answer named by its button's label";
        }
    }
    for (const int language : {1, 2}) {
        std::set<std::string> labels;
        for (const auto answer : {StoppedSaveAnswer::OpenBefore, StoppedSaveAnswer::OpenSaving,
                                  StoppedSaveAnswer::KeepAsItIs, StoppedSaveAnswer::DecideLater})
            labels.insert(StoppedSaveAnswerLabel(answer, language));
        EXPECT_EQ(labels.size(), 4u);
        EXPECT_EQ(labels.count(StoppedSaveAnswerLabel(StoppedSaveAnswer::DecideLater, 0)), 0u) << "translated";
    }
}

// Where nothing tells the file from an earlier one that had its inode, the
// question says that the versions may be that file's, and why: the file
// system keeps nothing that tells, or Zib has nothing (a record, or the
// file, lacks it); in every language, and else says nothing of it.
TEST(FileMessages, AStoppedSavesQuestionSaysWhenItsVersionsMayBeAnEarlierFiles)
{
    const std::pair<EarlierFileDoubt, std::string> doubts[] = {
        {EarlierFileDoubt::FileSystemCannotTell, "These versions may belong to an earlier file, now gone: "
                                                 "the file system cannot tell the two files apart."},
        {EarlierFileDoubt::IdentityNotKept, "These versions may belong to an earlier file, now gone: Zib has "
                                            "nothing that tells the two files apart."},
    };
    StoppedSave save;
    save.file = "/s/a.mid";
    save.saving = "/s/a.mid.zibnew-1-7";
    save.records = {"/state/1-2.zibsave-7"};
    const std::string fileLine = "\n\nFile: /s/a.mid";
    const std::string sure = StoppedSaveQuestion(save, 0);
    ASSERT_EQ(sure.substr(sure.size() - fileLine.size()), fileLine);
    EXPECT_EQ(sure.find("earlier file"), std::string::npos);
    for (const auto& [doubt, maybe] : doubts) {
        SCOPED_TRACE(maybe);
        save.mayBeEarlierFile = doubt;
        EXPECT_EQ(StoppedSaveQuestion(save, 0),
                  sure.substr(0, sure.size() - fileLine.size()) + "\n\n" + maybe + fileLine);
        for (const int language : {1, 2}) {
            ASSERT_TRUE(HasUiText(maybe));
            EXPECT_NE(UiText(maybe, language), maybe) << "translated";
            EXPECT_NE(StoppedSaveQuestion(save, language).find(UiText(maybe, language)), std::string::npos);
        }
    }
}

// Where the open could not read all it needs, the question says so, with
// what and why, that more versions may be kept, and that Decide Later keeps
// every version also when the file is saved; where it could not compare the
// file with the versions, it does not say the file holds neither. Where no
// version was found at all, the open says it could not check, where such
// versions lie, and that they are kept. In every language.
TEST(FileMessages, AnOpenThatCouldNotTellSaysWhatAndWhy)
{
    StoppedSave save;
    save.file = "/s/a.mid";
    save.before = "/s/a.mid.zibold-1-7";
    save.records = {"/state/1-2.zibsave-7"};
    save.notTold = EIO;
    save.notToldAbout = "/s/a.mid.zibnew-1-7";
    // The file compared with the versions: untold, or found to hold one
    // while something else could not be read
    const std::pair<StoppedSaveJudgement, std::string> judged[] = {
        {StoppedSaveJudgement::CannotTell, "Zib could not tell whether the file holds the version from "
                                           "before that save or the one being saved"},
        {StoppedSaveJudgement::Whole,
         "A save of this file was stopped before it ended. The file holds the same bytes as a version it "
         "kept, "
         "but Zib could not read everything it needs to tell whether the file is whole."},
    };
    for (const auto& [judgement, headline] : judged) {
        save.judgement = judgement;
        const std::string asked = StoppedSaveQuestion(save, 0);
        EXPECT_EQ(asked.find("the file now holds neither"), std::string::npos) << asked;
        for (const std::string& line :
             {headline,
              std::string("\nZib could not read everything it needs to tell: /s/a.mid.zibnew-1-7\nReason: "
                          "Input/output error\n"
                          "More versions may be kept than these: none is removed unless you choose so."),
              std::string(
                  "\nDecide Later opens the file as it is and keeps every version, also when the file is "
                  "saved.\n")})
            EXPECT_NE(asked.find(line), std::string::npos) << line << "\nin: " << asked;
        for (const int language : {1, 2})
            EXPECT_EQ(StoppedSaveQuestion(save, language).find("could not"), std::string::npos) << language;
    }
    save.judgement = StoppedSaveJudgement::CannotTell;

    StoppedSaveSearch search;
    search.notTold = EMFILE;
    search.notToldAbout = "/state/zib/saves";
    search.folders = {"/state/zib/saves", "/data/zib/saves", "/s"};
    EXPECT_EQ(
        StoppedSaveNotToldText("/s/a.mid", search, 0),
        "Zib could not check whether a save of this file was stopped before it ended. The file opens as it "
        "is; it may be incomplete.\n"
        "Zib could not read everything it needs to tell: /state/zib/saves\n"
        "Reason: Too many files are open\n\n"
        "The versions such a save keeps lie beside the file or in the first of these folders, with its "
        "records:\n/state/zib/saves\n/data/zib/saves\n/s\n\n"
        "Every version is kept, also when the document is saved: open the file again to check.\n\n"
        "File: /s/a.mid");
    for (const int language : {1, 2}) {
        for (const std::string& text :
             {StoppedSaveQuestion(save, language), StoppedSaveNotToldText("/s/a.mid", search, language)})
            for (const char* english : {"could not", "Reason:", "kept", "Decide Later"})
                EXPECT_EQ(text.find(english), std::string::npos)
                    << english << " in " << language << ": " << text;
    }
}

} // namespace
} // namespace zib
