#pragma once

#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace zib {

// The files a save makes beside the file it writes: a temporary file that
// takes the new bytes, and, for a file written in place, a backup of its old
// bytes. Each is named after the file, a short hash and the process that
// made it, "<name>.zibtmp-<hash>-<pid>" and "<name>.zibold-<hash>-<pid>"
// ("-<n>" after it where that name is taken), with the name cut short so
// that the whole stays within the system's 255 bytes. Beside the file the
// hash is of its name; in the user's temporary folder, where a save that
// cannot make them beside the file (a folder the user may not write) keeps
// them, of its whole path. A save holds
// a lock on each while it works, so one that nobody holds and whose process
// is gone is the leftover of a save that was stopped (killed, a power cut).

enum class SaveLeftover { Temporary, Backup };
enum class SaveLeftoverPlace { Beside, TempFolder };

// The file a save of `path` writes: `path` with its symbolic links followed
// (a chain of them too; a link to nothing gives the file it names, which the
// save makes). `st` and `exists` say what lies there. 0, or the errno of the
// step that failed (ELOOP for a loop of links); a file that is not there is
// no failure.
int findSaveTarget(const std::filesystem::path& path, std::filesystem::path& target, struct stat& st,
                   bool& exists);

// The folder and the start of the name of every temporary file or backup a
// save of `target` (its links followed) makes in `place`; the process id
// follows.
std::filesystem::path saveLeftoverStem(const std::filesystem::path& target, SaveLeftover kind,
                                       SaveLeftoverPlace place);

// The user's temporary folder
std::filesystem::path userTempFolder();

// The backups of stopped saves of `file` (links followed), beside it and in
// the user's temporary folder: each holds the bytes the file had before a save
// that was stopped while it wrote them in place, so that the file itself may
// be cut short or mixed; an earlier version's "<name>.zibold<pid>" too. A
// document that opens the file names them to the user; nothing removes them.
std::vector<std::filesystem::path> interruptedSaveBackups(const std::filesystem::path& file);

// Removes the temporary files of stopped saves of `target` (the file a save
// writes, its links followed) that are the user's own. A save does it before
// it makes its own.
void removeInterruptedSaveTemporaries(const std::filesystem::path& target);

} // namespace zib
