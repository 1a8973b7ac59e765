/*
 * Makes a ProgramTempFolder with no kind in its name.
 */
#include "platform/PrivateTempFolder.h"

namespace zib {

PrivateTempFolder::PrivateTempFolder(const std::filesystem::path& parent) : ProgramTempFolder(parent, "") {}

} // namespace zib
