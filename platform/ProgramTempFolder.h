#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zib {

// A folder of the program's own in the system's temporary folder, for files
// no other user may read: made fresh in `parent` under a name no other folder
// has ("zib-<kind><process id>-XXXXXX"), readable only by the user (mode
// 700), locked for as long as it lives and removed with everything in it when
// the object goes. A process that was killed leaves its folders behind, and
// the next start removes every one nobody holds (RemoveEndedRuns). Every
// folder the program makes there follows this one rule; RunTempFolder and
// PrivateTempFolder say what each is for.
class ProgramTempFolder {
public:
    ~ProgramTempFolder();
    ProgramTempFolder(const ProgramTempFolder&) = delete;
    ProgramTempFolder& operator=(const ProgramTempFolder&) = delete;

    // The system's temporary folder: $TMPDIR, else /tmp
    static std::filesystem::path SystemTempFolder();

    // False when the folder could not be made (no room, no permission)
    bool ok() const { return !path_.empty(); }
    // The folder; empty when it could not be made
    const std::filesystem::path& path() const { return path_; }
    // The folder, or where it was to be made: what a message names
    const std::filesystem::path& place() const { return path_.empty() ? parent_ : path_; }

    // A new empty file of the folder, readable and writable by the user alone
    // (mode 600): a save onto it keeps that mode. Empty when it cannot be
    // made, with errno saying why (why the folder could not be made, where it
    // was not).
    // Named `name` (EEXIST where a file has that name):
    std::filesystem::path NewFileNamed(const std::filesystem::path& name) const;
    // Named `stem`, a random suffix and `extension`:
    std::filesystem::path NewFile(std::string_view stem, std::string_view extension) const;

    // Removes the folders of `parent` that ended runs left: named as this
    // class names them, the user's own (not links), whose lock nobody holds.
    // Where the file system keeps no locks, the process id in the name
    // decides: a folder of a live process stays.
    static void RemoveEndedRuns(const std::filesystem::path& parent);

protected:
    // `kind` goes between "zib-" and the process id: "run-" for a run's
    // folder, "" for a command's
    ProgramTempFolder(const std::filesystem::path& parent, std::string_view kind);

private:
    std::filesystem::path parent_;
    std::filesystem::path path_;
    int error_ = 0; // why the folder could not be made
    int lock_ = -1; // the folder, open and locked while it lives
};

} // namespace zib
