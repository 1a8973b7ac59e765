#pragma once

#include "platform/FileIo.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zib {

// What a save in place that was stopped (killed, a power cut) left of a
// file: its record, and whole copies of the file from before the save and of
// the version that was being saved, where the save had made them. A save in
// place copies into the file only once both are whole and on the disk, so
// a file that holds neither may be cut short or mixed, and then only these
// copies hold the user's work.
struct StoppedSave {
    std::filesystem::path record;
    std::filesystem::path file;   // the file the save wrote, through the name it went through
    std::filesystem::path before; // the file's bytes from before the save; empty when gone
    std::filesystem::path saving; // the bytes being saved; empty when gone
};

// The record of a save in place of `file` (its links followed) that keeps
// the versions `before` and `saving`
std::string saveRecordBytes(const std::filesystem::path& file, const std::filesystem::path& before,
                            const std::filesystem::path& saving);

// The stopped saves of the file `path` names, through any of its names (the
// record is found by the file itself, not its name), each with the versions
// that are still there and are the user's own
std::vector<StoppedSave> findStoppedSaves(const std::filesystem::path& path);

// Whether the file holds one of the versions the save kept, or no version is
// left: then it is whole and nothing need be asked
bool stoppedSaveLeftFileWhole(const StoppedSave& save);

// Removes the record, the versions and what the save began and never
// finished; 0, or the errno of the first that could not go (the record then
// stays)
int removeStoppedSave(const StoppedSave& save);

// Writes `version` (save.before or save.saving) into the file through the
// writer, then removes what the save left; on failure keeps it all and says
// why in `failure`
FileIoError putBackStoppedSave(const StoppedSave& save, const std::filesystem::path& version,
                               FileIoFailure& failure);

} // namespace zib
