#pragma once

#include "platform/FileIo.h"
#include "platform/SaveLeftovers.h"
#include "platform/SaveSteps.h"

#include <chrono>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace zib {

// A file written in pieces and put in place all at once: a reader never sees
// a half-written file, and a save that fails leaves every name of the file
// holding its old bytes, whole, and says why.
//
// The target is the file the path names once its symbolic links are
// followed: the links stay and the file they point to gets the new bytes (a
// link to nothing gets its target made). A file the user may not write is
// refused (EACCES), whatever its links, and so is a folder (EISDIR) and
// what is no regular file (a pipe, a device: Failure().notRegularFile). The
// pieces go to a temporary file (platform/SaveLeftovers.h names it); Commit
// then takes one of two roads:
// - Renamed: the temporary file, beside the target and given its owner, group
//   and mode (a new file: the mode the user's umask gives), is flushed to the
//   disk and renamed over the target.
// - In place: for a file of several hard links (a rename would give only one
//   name the new bytes), in a folder the user may not write, whose owner
//   and group a new file of the user's cannot take (a group-writable file of
//   another user), or that stopped or failed saves left versions of (its
//   settle then keeps the inode their records are found by), the file itself
//   is written, so that it keeps its names, owner, group and mode. Under a
//   lock on the file (a second save waits;
//   a lock held longer than the lock wait, by a program that keeps the
//   file, fails the save with EWOULDBLOCK rather than hang it, and the
//   program's LockWait tells the user and lets them stop it, ECANCELED),
//   its old bytes and the new ones are first made whole on the disk beside
//   it (else in the user's saves folder) and tied to it by a record
//   (platform/StoppedSave.h), written before anything else is made where
//   every name of the file finds it: in the saves folder, else in the
//   user's data folder, else, where every name lies in the file's folder,
//   beside the file. A copy that fails then puts the old bytes back, and
//   where even that fails the backup is kept and named in
//   Failure().keptBackup. A saves folder that cannot be used fails the save
//   only where the copies cannot lie beside the file either, or where the
//   record has no place that a name in another folder finds; the failure
//   then names it with its own reason (Failure().savesFolder), and so does
//   one of the copies that the saves folder holds.
// What a save that was stopped (killed) or failed left is found by the next
// ones: its temporary files are removed by the next save of the file, the
// versions a save in place kept are found from any name of the file by
// findStoppedSaves, and a save of the file that completes, by either road,
// settles them all (the file then holds what it saved). It settles them
// before its own copies go, so that, whatever stops it or fails there, the
// next open finds the file holding a version a record names; the copies it
// could not remove, its own or an earlier save's, Failure().leftOvers names.
//
// The result is a failure exactly when a name of the file does not hold the
// new bytes. So a failing flush of the temporary file or of the file written
// in place is a failure (the old bytes stay or are put back), but a failing
// flush of the folder after the rename, when every name holds the new bytes,
// is not: Commit succeeds and Failure().notConfirmedOnDisk says that the
// system could not confirm they are on the disk.
class AtomicFile {
public:
    // The pieces of a copy in place
    static constexpr size_t kCopyChunk = kSaveCopyPiece;
    // How long a save in place waits for the lock another save holds
    static constexpr std::chrono::milliseconds kLockWait{20000};

    explicit AtomicFile(std::filesystem::path path, std::chrono::milliseconds lockWait = kLockWait);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Writing: OpenFailed when the target cannot be written or the temporary
    // file cannot be made, WriteFailed when a piece does not go in (later
    // pieces are then refused too)
    FileIoError Open();
    FileIoError Write(const void* bytes, size_t n);
    FileIoError Write(std::string_view text) { return Write(text.data(), text.size()); }
    // Puts the new bytes in place, or leaves the old ones and gives the first
    // failure; the temporary file goes either way
    FileIoError Commit();
    // What the last failure was: the file, the system's errno of the step
    // that failed, a kept backup; or after a success, whether it is not
    // confirmed on the disk
    const FileIoFailure& Failure() const { return m_failure; }

private:
    FileIoError MakeTemporary(const struct stat& old, bool regular);
    FileIoError PrepareInPlace();
    int FlushPending();
    FileIoError Rename();
    FileIoError InPlaceWhereStoppedSavesBegan();
    FileIoError CopyIntoOriginal();
    // What a save in place keeps until its copy is done
    struct KeptVersions {
        std::filesystem::path copying;    // the backup while it is filled
        std::filesystem::path backup;     // its name once whole
        std::filesystem::path newVersion; // the temporary file's name once whole
        std::filesystem::path record;
        int backupFd = -1;
        int recordFd = -1;
        off_t backupSize = 0;
    };
    // Why a save in place could not keep its copies: the errno, and the
    // saves folder where it was that folder's
    struct KeepFailure {
        int error = 0;
        std::filesystem::path savesFolder;
        SavesFolderFault fault = SavesFolderFault::None;
    };
    KeepFailure PlanKeptVersions(SaveLeftoverPlace place);
    KeepFailure KeepRecord(SaveLeftoverPlace place);
    bool HasNamesInOtherFolders() const;
    int MakeKeptFiles(bool makeTemporary);
    int KeepBackup(KeptVersions& kept, std::filesystem::path& failedCopy);
    int KeepNewVersion(KeptVersions& kept);
    void DropKeptVersions(KeptVersions& kept);
    bool RemoveOwnCopy(const std::filesystem::path& copy, bool tell,
                       LeftOverReason why = LeftOverReason::CouldNotRemove);
    void RemoveOwnRecord();
    void KeepOwnRecord();
    // Settles what earlier saves left; whether all of it went
    bool Settle();
    FileIoError Fail(FileIoError error, int systemError);
    // A failure of `copy`, a copy the save keeps: where it lies in the saves
    // folder, the failure is that folder's
    FileIoError FailKeeping(FileIoError error, int systemError, const std::filesystem::path& copy);
    void CloseOriginal();
    void Discard();

    std::filesystem::path m_path;
    std::chrono::milliseconds m_lockWait;
    std::filesystem::path m_target; // m_path with its symbolic links followed
    std::filesystem::path m_temp;
    SaveLeftoverPlace m_tempPlace = SaveLeftoverPlace::Beside;
    int m_tempFd = -1;
    int m_original = -1; // the target open for reading and writing, while it is written in place
    struct stat m_old {};     // the target as the save found it
    bool m_existed = false;
    bool m_inPlace = false;
    bool m_keepStoppedSaves = false; // an open could not tell the file's stopped saves: they stay
    KeptVersions m_kept; // of a save in place
    std::vector<char> m_pending; // pieces not yet in the temporary file
    off_t m_tempSize = 0;        // bytes in the temporary file
    FileIoError m_error = FileIoError::None;
    FileIoFailure m_failure;
};

} // namespace zib
