#pragma once

#include "platform/FileIo.h"
#include "platform/StoppedSave.h"

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zib {

// The lines a message about a file adds under its own text, so that the user
// knows which file it is about, why it failed and what became of the work;
// each in `language` (0 English, 1 Italian, 2 German).

// What the program was doing with the file that failed
enum class FileDeed {
    Reading,        // opening it
    Writing,        // writing a file the user chose (an extracted item, say)
    SavingDocument, // saving a document, which keeps its changes
};

// A file that failed and what was being done with it
struct FailedFile {
    FileIoFailure failure; // the file, the system's errno, a backup of its old bytes
    FileDeed deed = FileDeed::Writing;
};
bool operator==(const FailedFile& a, const FailedFile& b);

// `text`, a blank line and "File: <file>"; a text that has that line
// already stays as it is
std::string NamingFile(std::string_view text, const std::filesystem::path& file, int language);

// `text` naming the failed file, then the system's reason, for a save that
// the document was not saved and keeps its changes, and where the file's old
// bytes lie when they could not be put back
std::string WithFailedFile(std::string_view text, const FailedFile& failed, int language);

// What a save that wrote every name of the file has to say: that the
// system could not confirm its flush to the disk (with the system's reason),
// or that copies it made or an earlier save of the file left could not be
// removed (naming each, and which save it is of), each with the file; empty
// when there is nothing to say.
std::string SaveNoticeText(const FileIoFailure& failure, int language);

// That notice about copies as English texts of the catalogue: its text and
// value, then, where it names several, a line and its value for each
struct LeftOverNotice {
    std::string text;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> lines;
};
LeftOverNotice LeftOverCopiesNotice(const std::vector<LeftOverCopy>& copies);

// A file of the program's own settings (the settings, the instruments) that
// could not be written: the English `headline` translated, naming the file,
// then the system's reason, then `outcome`, what became of the change
std::string SettingsFileNotWrittenText(std::string_view headline, const FileIoFailure& failure,
                                       std::string_view outcome, int language);

// The system's reason for a failed read, as an English key of the text
// table: as fileFailureReason, but a missing file is "The file does not
// exist" (its folder is there); empty without a reason.
std::string_view ReadFailureReason(const FileIoFailure& failure);

// The question the open asks of a file that a stopped save left holding
// neither the version from before it nor the one it was saving: it names
// the versions that are kept (and, where nothing tells the file from an
// earlier one of its name, says they may be that file's), says what each
// answer StoppedSaveAnswer lists opens, and that the file changes only when
// the document is saved
std::string StoppedSaveQuestion(const StoppedSave& save, int language);

// What the open says of a file whose stopped saves it could not check (a
// read or call failed and no version was found): that it opens the file as
// it is, what it could not read and why, where the versions of such a save
// lie, and that they are kept
std::string StoppedSaveNotToldText(const std::filesystem::path& file, const StoppedSaveSearch& search,
                                   int language);

// The answers to that question, in the order of the box's buttons. None
// writes the file: a version chosen opens as the file's document, changed,
// and only its save writes the file (and, completing, settles the stopped
// saves).
enum class StoppedSaveAnswer {
    OpenBefore,  // the version from before the save, opened as the file's document
    OpenSaving,  // the version that was being saved, opened so
    KeepAsItIs,  // the file as it is; the versions go
    DecideLater, // the file as it is; the question comes again at the next open
};
// The label of an answer's button
std::string StoppedSaveAnswerLabel(StoppedSaveAnswer answer, int language);

} // namespace zib
