#pragma once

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
// record in the saves folder, named after the file's device and inode
// ("<dev>-<ino>.zibsave-<pid>"), so that the versions it kept are found from
// every name of the file (platform/StoppedSave.h).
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
// describes, in the saves folder; the process id follows.
std::filesystem::path saveRecordStem(const struct stat& st);

// The user's folder for what a save cannot keep beside its file and for the
// records of saves in place: "zib/saves" in $XDG_STATE_HOME (by default
// ~/.local/state), which a restart keeps. Made when missing, readable by the
// user alone; refused (EPERM) when it is another user's or open to others.
// 0 or the errno of the step that failed.
int savesStateFolder(std::filesystem::path& folder);
// The same folder, not made: empty where it cannot be named
std::filesystem::path savesStateFolderPath();

// The user's own leftovers named `stem` and then "<pid>" or "<pid>-<n>"
// whose save was stopped: nobody holds their lock (where the file system
// has no locks, their process is gone).
std::vector<std::filesystem::path> stoppedSaveLeftovers(const std::filesystem::path& stem);

// Removes what stopped saves of `target` (the file a save writes, its links
// followed) left that never holds a whole version of the file: temporary
// files and backups being copied, of the user's own. A save does it before it
// makes its own.
void removeInterruptedSaveTemporaries(const std::filesystem::path& target);

} // namespace zib
