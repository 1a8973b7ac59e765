#pragma once

#include "platform/FileIo.h"

#include <cstdint>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace zib {

// The files a save makes while it works, named after the file it writes, a
// short hash and the process that made it, "<name><tag><hash>-<pid>" ("-<n>"
// after it where that name is taken), with the name cut short so that the
// whole stays within the system's 255 bytes:
// - ".zibtmp-": the temporary file that takes the new bytes;
// - ".zibcpy-": the backup of a file written in place while its old bytes
//   are copied into it; never offered to the user, as it may be cut short;
// - ".zibold-": that backup once it is whole and on the disk;
// - ".zibnew-": the temporary file once it is whole and on the disk, while
//   it is copied into a file written in place.
// They lie beside the file or, where its folder may not be written, in the
// user's saves folder (savesStateFolder); beside the file the hash is of its
// name, in the saves folder of its whole path. A save in place also keeps a
// record, named after the file's device and inode ("<dev>-<ino>.zibsave-<pid>"),
// in the saves folder (else, where that folder cannot be used, in the data
// folder, savesDataFolder, else beside the file), so that the versions it
// kept are found from every name of the file (platform/StoppedSave.h).
//
// A save holds a lock on each while it works, so one whose lock nobody
// holds is the leftover of a save that was stopped (killed, a power cut).

enum class SaveLeftover { Temporary, Copying, Backup, NewVersion };
enum class SaveLeftoverPlace { Beside, StateFolder };

// The file a save of `path` writes: `path` with its symbolic links followed
// (a chain of them too; a link to nothing gives the file it names, which the
// save makes). `st` and `exists` say what lies there. 0, or the errno of the
// step that failed (ELOOP for a loop of links); a file that is not there is
// no failure.
int findSaveTarget(const std::filesystem::path& path, std::filesystem::path& target, struct stat& st,
                   bool& exists);

// The folder and the start of the name of every leftover of `kind` a save of
// `target` (its links followed) makes in `place`; the process id follows.
std::filesystem::path saveLeftoverStem(const std::filesystem::path& target, SaveLeftover kind,
                                       SaveLeftoverPlace place);

// The start of the name of the record of a save in place of the file `st`
// describes, in `folder` (the saves folder, or the file's); the process id follows.
std::filesystem::path saveRecordStem(const struct stat& st, const std::filesystem::path& folder);

// What tells one file from another: its device and inode, and its birth
// time and its inode's generation where the file system keeps them. An inode
// is given again once its file is gone; the birth time tells the new file
// from the old, and so does the generation, which the file system changes
// each time it gives the number again (ext4 keeps it even where its inodes
// have no room for a birth time).
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool hasBirth = false;
    int64_t birthSeconds = 0;
    uint32_t birthNanoseconds = 0;
    bool hasGeneration = false;
    uint32_t generation = 0;
};
// The identity of the file open as `fd`, or that `path` names (its links
// followed; the generation where the file may be opened for reading). In
// `error`, 0 or the errno of a call that failed: then the identity is empty
// (inode 0), or has no generation where only its call failed.
FileIdentity fileIdentityOf(int fd, int* error = nullptr);
FileIdentity fileIdentityOf(const std::filesystem::path& path, int* error = nullptr);
bool sameInode(const FileIdentity& a, const FileIdentity& b);
// Whether the two are one file: the same inode, and the same birth time and
// generation where both have them
bool sameFileIdentity(const FileIdentity& a, const FileIdentity& b);
// Whether the two identities can tell one file from another that took its
// inode: both have a birth time, or both a generation
bool identitiesTellFilesApart(const FileIdentity& a, const FileIdentity& b);

// The user's folder for what a save cannot keep beside its file and for the
// records of saves in place: "zib/saves" in $XDG_STATE_HOME (by default
// ~/.local/state), which a restart keeps. Made when missing, readable by the
// user alone; refused (EPERM, with `fault` saying why) when it is no folder,
// another user's or open to others. 0 or the errno of the step that failed.
int savesStateFolder(std::filesystem::path& folder, SavesFolderFault* fault = nullptr);
// The same folder, not made: empty where it cannot be named
std::filesystem::path savesStateFolderPath();
// Where a record goes when the saves folder cannot be used: "zib/saves" in
// $XDG_DATA_HOME (by default ~/.local/share), also the user's own and kept
// by a restart; made and refused as the saves folder is
int savesDataFolder(std::filesystem::path& folder, SavesFolderFault* fault = nullptr);
std::filesystem::path savesDataFolderPath();

// The user's own leftovers named `stem` and then "<pid>" or "<pid>-<n>"
// whose save was stopped: nobody holds their lock (where the file system
// has no locks, their process is gone). A lock tried while a signal comes is
// tried again, never taken as held. In `error`, 0 or the errno of what could
// not be told: the folder could not be listed, or a leftover opened or
// locked (the ones told are given all the same).
std::vector<std::filesystem::path> stoppedSaveLeftovers(const std::filesystem::path& stem, int* error = nullptr);
// The same for several stems, each folder listed once: for each stem, its
// leftovers, those that could not be told (opened or locked), whether the
// folder could not be listed, and the errno of the first of these
struct StoppedLeftovers {
    std::vector<std::filesystem::path> stopped;
    std::vector<std::filesystem::path> notTold;
    bool notListed = false;
    int error = 0;
};
std::vector<StoppedLeftovers> stoppedSaveLeftovers(const std::vector<std::filesystem::path>& stems);

// Takes the lock of a stopped save's leftover for as long as it is acted on
// (read, removed with what it names): a save that has just made a file of
// that name, and not locked it yet, then waits, and finds the file gone if
// it is removed (it makes another). `fd`, to be closed, holds it; 0 when it
// is held (or where the file system has no locks), EWOULDBLOCK where a save
// that works holds it, else the errno of the open or lock (ENOENT: gone).
int holdStoppedLeftover(const std::filesystem::path& leftover, int& fd);

// Removes what stopped saves of `target` (the file a save writes, its links
// followed) left that never holds a whole version of the file: temporary
// files and backups being copied, of the user's own. A save does it before it
// makes its own.
void removeInterruptedSaveTemporaries(const std::filesystem::path& target);
// The stems of those files (stoppedSaveLeftovers finds them), and their removal,
// each held while it goes (holdStoppedLeftover)
std::vector<std::filesystem::path> interruptedSaveTemporaryStems(const std::filesystem::path& target);
void removeStoppedLeftovers(const std::vector<std::filesystem::path>& leftovers);

} // namespace zib
