#pragma once

#include <filesystem>

namespace zib {

// A folder of the program's own for the temporary files of one command: made
// fresh in `parent` under a name no other folder has, readable only by the
// user (mode 700), and removed with everything in it when the object goes, on
// every road out of the command. A file the command puts there can never be
// a file of the user's.
class PrivateTempFolder {
public:
    explicit PrivateTempFolder(const std::filesystem::path& parent);
    ~PrivateTempFolder();
    PrivateTempFolder(const PrivateTempFolder&) = delete;
    PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

    // False when the folder could not be made (no room, no permission)
    bool ok() const { return !path_.empty(); }
    // The folder; empty when it could not be made
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace zib
