#pragma once

#include "platform/FileIo.h"

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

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

// A file of the program's own settings (the settings, the instruments) that
// could not be written: the English `headline` translated, naming the file,
// then the system's reason, then `outcome`, what became of the change
std::string SettingsFileNotWrittenText(std::string_view headline, const FileIoFailure& failure,
                                       std::string_view outcome, int language);

// A save that wrote every name of the file but whose flush to the disk the
// system could not confirm: that notice, with the file and the system's
// reason; empty when the write was confirmed.
std::string NotConfirmedOnDiskText(const FileIoFailure& failure, int language);

// The system's reason for a failed read, as an English key of the text
// table: as fileFailureReason, but a missing file is "The file does not
// exist" (its folder is there); empty without a reason.
std::string_view ReadFailureReason(const FileIoFailure& failure);

// The notice that a save of a file was interrupted, naming the backups beside
// it that hold its bytes from before that save
std::string InterruptedSaveText(std::span<const std::filesystem::path> backups, int language);

} // namespace zib
