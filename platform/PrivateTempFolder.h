#pragma once

#include "platform/ProgramTempFolder.h"

namespace zib {

// A folder of the program's own for the temporary files of one command: made
// fresh in `parent` as "zib-<process id>-XXXXXX" and removed with everything
// in it when the object goes, on every road out of the command, as every
// folder of the program's own in the temporary folder is
// (ProgramTempFolder). A file the command puts there can never be a file of
// the user's; a command that was killed leaves its folder to the next start.
class PrivateTempFolder : public ProgramTempFolder {
public:
    explicit PrivateTempFolder(const std::filesystem::path& parent);
};

} // namespace zib
