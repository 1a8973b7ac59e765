#pragma once

#include <filesystem>
#include <string_view>

namespace zib {

// The program's own folder for the temporary files of one run (the MIDI file
// a style tree plays, the text a style frame's pane shows): made in `parent`
// as "zib-run-<process id>-XXXXXX", readable only by the user (mode 700),
// locked for as long as the run lasts and removed with everything in it when
// the object goes. A run that was killed leaves its folder behind; the next
// start removes it (RemoveEndedRuns).
class RunTempFolder {
public:
    explicit RunTempFolder(const std::filesystem::path& parent);
    ~RunTempFolder();
    RunTempFolder(const RunTempFolder&) = delete;
    RunTempFolder& operator=(const RunTempFolder&) = delete;

    // The folder of this run in the system's temporary folder ($TMPDIR,
    // else /tmp), made at its first use
    static RunTempFolder& Current();
    // The system's temporary folder: $TMPDIR, else /tmp
    static std::filesystem::path SystemTempFolder();

    // False when the folder could not be made (no room, no permission)
    bool ok() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }
    // The folder, or where it was to be made: what a message names
    const std::filesystem::path& place() const { return path_.empty() ? parent_ : path_; }

    // A new empty file of the folder, `stem`, a random suffix and
    // `extension`, readable and writable by the user alone (mode 600): a
    // save onto it keeps that mode. Empty when it cannot be made, with errno
    // saying why (why the folder could not be made, where it was not).
    std::filesystem::path NewFile(std::string_view stem, std::string_view extension) const;

    // Removes the folders of `parent` that killed runs left: named as this
    // class names them, the user's own (not links), whose process is gone and
    // whose lock no run holds. A live run's folder stays.
    static void RemoveEndedRuns(const std::filesystem::path& parent);

private:
    std::filesystem::path parent_;
    std::filesystem::path path_;
    int error_ = 0; // why the folder could not be made
    int lock_ = -1; // the folder, open and locked while the run lasts
};

} // namespace zib
