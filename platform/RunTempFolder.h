#pragma once

#include "platform/ProgramTempFolder.h"

namespace zib {

// The program's own folder for the temporary files of one run (the MIDI file
// a style tree plays, the text a style frame's pane shows): made in `parent`
// as "zib-run-<process id>-XXXXXX" and removed when the run ends, as every
// folder of the program's own in the temporary folder is
// (ProgramTempFolder). A run that was killed leaves its folder behind; the
// next start removes it (RemoveEndedRuns).
class RunTempFolder : public ProgramTempFolder {
public:
    explicit RunTempFolder(const std::filesystem::path& parent);

    // The folder of this run in the system's temporary folder, made at its
    // first use
    static RunTempFolder& Current();
};

} // namespace zib
