/*
 * Gives each run one folder of kind "run-" in the system's temporary folder, made at the first
 * Current call.
 */
#include "platform/RunTempFolder.h"

namespace zib {

RunTempFolder::RunTempFolder(const std::filesystem::path& parent) : ProgramTempFolder(parent, "run-") {}

RunTempFolder& RunTempFolder::Current()
{
    static RunTempFolder folder(SystemTempFolder());
    return folder;
}

} // namespace zib
