#pragma once

#include "platform/FileIo.h"
#include "platform/SaveLeftovers.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zib {

// What a save in place says in its record before it makes anything: the
// file it writes and the names its copies will take, so that whatever stops
// it, the file's every name leads to them.
struct SaveRecord {
    std::filesystem::path file;   // the file saved, through the name the save went through, links followed
    std::filesystem::path before; // the file's bytes from before the save, once whole
    std::filesystem::path saving; // the bytes being saved, once whole
    // The files the save fills before they are whole (never offered): the
    // temporary file, the backup being copied
    std::vector<std::filesystem::path> unfinished;
    FileIdentity identity; // the file's, which an open finds the record by
    int64_t madeAt = 0;    // when the save began, nanoseconds of the system's clock
};
std::string saveRecordBytes(const SaveRecord& record);
// When a save begins, by the system's clock
int64_t saveRecordTimeNow();

// Why versions found by the file's device and inode may be those of an
// earlier file that had its inode, now gone
enum class EarlierFileDoubt {
    None,                 // the birth time or the generation tells the files apart
    FileSystemCannotTell, // the file system keeps neither
    IdentityNotKept,      // it keeps one, but a record lacks it (its save could not read it, or
                          // kept none) or the open could not read the file's
};

// How an open judged a file that stopped saves left versions of
enum class StoppedSaveJudgement {
    Whole,      // it holds one of the versions: nothing need be asked
    NotWhole,   // it holds none of them: it may be cut short or mixed
    CannotTell, // a comparison could not read both files to their ends
};

// What saves in place of a file that were stopped (killed, a power cut) or
// failed left: their records, and whole copies of the file from before the
// first of them and of the version the last one was saving, where they are
// still there. A save in place copies into the file only once both are
// whole and on the disk, so a file that holds neither may be cut short or
// mixed, and then only these copies hold the user's work. The next save of
// the file that completes settles them all (AtomicFile).
struct StoppedSave {
    std::filesystem::path file;   // the file, by the name it was opened through
    std::filesystem::path before; // the file's bytes from before the first stopped save; empty when gone
    std::filesystem::path saving; // the bytes the last one was saving; empty when gone
    std::vector<std::filesystem::path> records;   // oldest first
    std::vector<std::filesystem::path> leftovers; // every other file the records name that is there
    // Files the records name that could not be looked at (a stat failed):
    // never removed, nor a record that names one
    std::vector<std::filesystem::path> notLookedAt;
    // Whether nothing tells this file from an earlier one that had its
    // inode, and why: then the versions may be that file's
    EarlierFileDoubt mayBeEarlierFile = EarlierFileDoubt::None;
    // Whether the file holds one of the versions, judged as they were found,
    // under the file's lock
    StoppedSaveJudgement judgement = StoppedSaveJudgement::NotWhole;
    // What could not be told as the versions were looked for and compared:
    // 0, or the errno of the first read or call that failed, and what it was
    // about. Then more may be kept than these, or the file may be whole
    // after all: nothing is taken as known.
    int notTold = 0;
    std::filesystem::path notToldAbout;
};

// What an open found of the stopped saves of a file
struct StoppedSaveSearch {
    std::vector<StoppedSave> saves; // empty, or one with every version found
    // 0, or the errno of the first step that failed while the open looked
    // for them or compared: then a stopped save may be there unseen, or its
    // versions untold, and every version stays
    int notTold = 0;
    std::filesystem::path notToldAbout; // the file, folder, record or version of that step
    // Where it could not tell: where the records of the file's stopped saves
    // lie (the versions lie beside the file or in the first of them, the
    // saves folder), each folder once
    std::vector<std::filesystem::path> folders;
    // The file's device and inode, where they could be read (inode 0 else)
    uint64_t device = 0;
    uint64_t inode = 0;
};

// The stopped saves of the file `path` names, through any of its names (the
// record is found by the file itself, not its name: in the saves folder or
// the data folder, or beside the file in its folder or the folder of
// `path`), as one: none, or one StoppedSave with the versions that are
// still there and are the user's own, and how the file compares with them.
// Read and compared under a shared lock on the file, once a save of the
// file that holds its lock (and settles them) is done. A record cut short as
// it was written holds nothing and goes, and so does one of a file that is
// gone (an inode given again to a new file, told by its birth time or
// generation); one that nothing tells from such a record is the file's,
// through every name, and says so (mayBeEarlierFile). A record that cannot
// be read stays, and so does everything else where a call fails: the search
// says what it could not tell. A version it could not look at is neither
// offered nor taken as gone (notLookedAt), and leaves the judgement that
// needed it untold.
StoppedSaveSearch searchStoppedSaves(const std::filesystem::path& path);
// Its saves alone
std::vector<StoppedSave> findStoppedSaves(const std::filesystem::path& path);

// Whether the search found the file holding the version from before the
// first save or one a save was saving (a save that completed keeps its own
// until what earlier saves left is gone), or no version left, and told all
// it looked at: then it is whole and nothing need be asked
bool stoppedSaveLeftFileWhole(const StoppedSave& save);

// What an open of `path` does before it reads the file: the search, after
// which a stopped save that left the file whole is removed, where all was
// told. What remains in its saves is to be asked about, where it offers a
// version. Where the search could not tell, nothing goes, and the saves of
// the file in this run keep what stopped saves left (keepStoppedSavesOf),
// for an open that can tell; an open that tells all ends that.
StoppedSaveSearch settleStoppedSavesAtOpen(const std::filesystem::path& path);

// The files of this run whose stopped saves an open could not tell, found
// by their device and inode, else by the name they were opened through:
// a save of such a file writes it in place and settles nothing, so that
// the versions stay for an open that can judge them
void keepStoppedSavesOf(const StoppedSaveSearch& search, const std::filesystem::path& name);
void releaseStoppedSavesOf(const StoppedSaveSearch& search, const std::filesystem::path& name);
bool keepsStoppedSavesOf(const struct stat& st, const std::filesystem::path& target,
                         const std::filesystem::path& name);

// Removes the versions, what the saves began and never finished, and the
// records last: a record only once nothing it names is there (a file that
// could not be looked at keeps its record); 0, or the errno of the first
// that could not go (its record then stays)
int removeStoppedSave(const StoppedSave& save);

// Whether stopped or failed saves of the file `st` describes left records
// (found as findStoppedSaves finds them), or whether that cannot be told
bool mayHaveStoppedSaves(const struct stat& st, const std::filesystem::path& target,
                         const std::filesystem::path& name);
// The stems of those records (stoppedSaveLeftovers finds them), one in each
// folder a record of the file may lie in
std::vector<std::filesystem::path> stoppedSaveRecordStems(const struct stat& st,
                                                          const std::filesystem::path& target,
                                                          const std::filesystem::path& name);

// What a settle did: whether every copy the records it found name went (a
// record that stays then names none that is there); the copies it could not
// remove, and those it could not look at, each still named by a record; the
// records it could not read or lock, which stay with whatever they name, and
// the copies of the file's earlier saves found beside them; the records
// whose copies went but that could not be removed themselves; and the
// folders it could not look through to their end, where records may stay
struct SettleOutcome {
    bool complete = true;
    std::vector<std::filesystem::path> notRemoved;
    std::vector<std::filesystem::path> notLookedAt;
    std::vector<std::filesystem::path> notRead;
    std::vector<std::filesystem::path> notSettled;
    std::vector<std::filesystem::path> recordsNotRemoved;
    std::vector<std::filesystem::path> notLookedIn;
};

// Settles what stopped or failed saves of the file `st` describes left
// (found as findStoppedSaves finds them, from `target`'s folder and
// `name`'s): a save of the file that completed calls it under the file's
// lock. A record goes only once the copies it names are gone; a copy that
// cannot be told or removed, a record that cannot be read or locked, or a
// folder that cannot be listed leaves the settle incomplete, for the next
// open or save to end.
SettleOutcome settleStoppedSaves(const struct stat& st, const std::filesystem::path& target,
                                 const std::filesystem::path& name);

} // namespace zib
