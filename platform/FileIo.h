#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zib {

// Why the user's saves folder cannot be used, beyond the system's errno
enum class SavesFolderFault {
    None,
    NotAFolder,   // a file has its name
    AnotherUsers, // it belongs to another user
    OpenToOthers, // other users may read or enter it
};

// Whole-file reading and all-or-nothing writing.
enum class FileIoError {
    None = 0,
    OpenFailed,   // the file could not be opened or created
    ReadFailed,   // a read returned fewer bytes than the file holds
    WriteFailed,  // a short write or a failing close
    RenameFailed, // the finished temporary file could not take the target's place
    TooLarge,     // the file is larger than the caller allows
};

// Why a file that a save wrote every name of leaves another file behind
enum class LeftOverReason {
    CouldNotRemove,    // a copy of the file that could not be removed
    KeptWithOthers,    // the save's own new version, kept (it holds what the file holds) while others stay
    NotLookedAt,       // a copy an earlier save left that could not be looked at: it stays, and its record
    NotSettled,        // a copy an earlier save of the file left, where a record could not be read
    RecordStays,       // an earlier save's record that could not be read, where no copy of the file's
                       // earlier saves is found: it stays with whatever it names
    RecordNotRemoved,  // a record whose copies are gone that could not be removed
    FolderNotLookedIn, // a folder that could not be looked through for what earlier saves left
};

// A file that a save which wrote every name leaves behind: a copy of the
// file it made, or what an earlier save of the file left and it settled
struct LeftOverCopy {
    std::filesystem::path file;
    bool earlierSave = false; // an earlier save's, not this one's
    LeftOverReason why = LeftOverReason::CouldNotRemove;
    bool operator==(const LeftOverCopy&) const = default;
};

// What went wrong with a file, for the message that tells the user: which
// file, the system's reason, and where the old bytes lie when a failed save
// could not put them back.
struct FileIoFailure {
    FileIoError error = FileIoError::None;
    int systemError = 0;              // the system's errno of the failed step; 0 when it has none
    std::filesystem::path file;       // the file as the caller named it
    std::filesystem::path keptBackup; // set only when the file's old bytes now lie only there
    // A write that succeeded, every name holding the new bytes, but whose
    // flush of the folder failed (`systemError` says why): the system could
    // not confirm that the bytes are on the disk
    bool notConfirmedOnDisk = false;
    // A write that succeeded, every name holding the new bytes, but that
    // could not remove these copies of the old or the new bytes, its own or
    // an earlier save's, each of which is left for the user (a record still
    // names them, so that the next save of the file that completes removes them)
    std::vector<LeftOverCopy> leftOvers;
    // A save refused because its target is neither a regular file nor a
    // folder (a pipe, a device, a socket), which a save would replace
    bool notRegularFile = false;
    // A save in place that needed the user's saves folder, which cannot be
    // used (for its copies, or for its record where the file has names in
    // other folders): the folder; `systemError` and `savesFolderFault` say why
    std::filesystem::path savesFolder;
    SavesFolderFault savesFolderFault = SavesFolderFault::None;
    explicit operator bool() const { return error != FileIoError::None; }
};

// The system's reason for `failure` as an English text the program's text
// tables translate ("No space left on the disk", "Permission denied", "The
// file system is read-only", "The name is too long", "The folder does not
// exist", "It is not a regular file", ...); for a saves folder that cannot be
// used, its own reason; empty when the failure has no reason of the system's.
std::string_view fileFailureReason(const FileIoFailure& failure);

// The file open for reading (`file`, to be closed by the caller) and its
// size. Nothing waits: a pipe, a device or a socket is refused (OpenFailed,
// errno EINVAL) rather than read until a writer comes; a folder is
// ReadFailed.
FileIoError openFileForReading(const std::filesystem::path& path, std::FILE*& file, uintmax_t& size);

// Reads the whole file; fails with TooLarge past `maxSize` bytes.
FileIoError readWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& out,
                          uintmax_t maxSize = uintmax_t(1) << 31);

// A file's bytes in a buffer that is not cleared before the read fills it (a
// large file's memory is touched once, in huge pages where the system has them)
struct FileBytes {
    struct Free {
        void operator()(uint8_t* bytes) const;
    };
    std::unique_ptr<uint8_t, Free> data;
    size_t size = 0;
};
FileIoError readWholeFile(const std::filesystem::path& path, FileBytes& out, uintmax_t maxSize = uintmax_t(1) << 31);

// Whether the two paths name one file: the same file on disk (through links,
// "..", another spelling of the folder), or, where one does not exist, the
// same path once made absolute and normal.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// Whether `path` (its links followed) is a file the user may not write: a save
// onto it is refused. False for a file that is not there.
bool fileIsReadOnlyForUser(const std::filesystem::path& path);

// Writes `bytes` to `path` all or nothing, through AtomicFile: on any failure
// every name of the file keeps its old bytes and no temporary file is left, so
// a reader never sees a half-written file. Links and the file's mode, owner
// and group are kept as AtomicFile keeps them.
FileIoError writeFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes);
FileIoError writeFileAtomically(const std::filesystem::path& path, std::string_view text);
// The same, saying in `failure` what went wrong (cleared on success, but for
// `notConfirmedOnDisk` and `leftOvers`)
FileIoError writeFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                                FileIoFailure& failure);
FileIoError writeFileAtomically(const std::filesystem::path& path, std::string_view text, FileIoFailure& failure);

// Writes a file of the program's settings folder as writeFileAtomically does,
// making its folder first when the program has not written there yet; a
// folder that cannot be made gives the system's reason for that.
FileIoError writeSettingsFile(const std::filesystem::path& path, std::string_view text, FileIoFailure& failure);

// Why a file that is there could not be read: the system's reason for not
// opening it, EISDIR for a folder, else EIO (a read that failed, a size past
// the reader's limit).
FileIoFailure unreadableFileFailure(const std::filesystem::path& path);

} // namespace zib
