/*
 * Helpers for save tests. makeSaveNames writes bytes to a file and reaches it through a plain
 * name, a symbolic link, a hard link, or a symbolic link to a hard-linked file, and records which
 * names show those bytes and which of them are links. saveBytes builds tagged filler text.
 * fileText, folderNames and describeFailure turn files, folders and save results into values and
 * messages for checks.
 */
#include "tests/platform/SaveFixture.h"

#include <system_error>

namespace zib::test {

const char* saveNameKindText(SaveNameKind kind)
{
    switch (kind) {
    case SaveNameKind::Plain:
        return "plain file";
    case SaveNameKind::SymbolicLink:
        return "symbolic link";
    case SaveNameKind::HardLink:
        return "hard link";
    case SaveNameKind::LinkToHardLink:
        return "symbolic link to a hard link";
    }
    // Reached only for a value outside the four cases, such as an integer cast to the enum.
    return "?";
}

SaveNames makeSaveNames(const std::filesystem::path& folder, SaveNameKind kind, const std::string& bytes,
                        const std::string& base)
{
    namespace fs = std::filesystem;
    SaveNames names;
    names.name = folder / base;
    const bool symbolic = kind == SaveNameKind::SymbolicLink || kind == SaveNameKind::LinkToHardLink;
    // For the symbolic kinds the bytes go to "target-" plus the base, and the name is the link.
    // For the others the name is the file itself.
    names.target = symbolic ? folder / ("target-" + base) : names.name;
    if (std::FILE* f = std::fopen(names.target.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    names.all.push_back(names.target);
    if (symbolic) {
        // The link stores only the bare filename, so it resolves relative to `folder`: "a.mid"
        // points to "target-a.mid".
        fs::create_symlink(names.target.filename(), names.name);
        names.all.push_back(names.name);
        names.links.push_back(names.name);
    }
    if (kind == SaveNameKind::HardLink || kind == SaveNameKind::LinkToHardLink) {
        // For LinkToHardLink the hard link is to the target, so `all` ends as target-a.mid, a.mid
        // and other-a.mid.
        fs::create_hard_link(names.target, folder / ("other-" + base));
        names.all.push_back(folder / ("other-" + base));
    }
    return names;
}

std::string saveBytes(char tag, size_t size)
{
    std::string bytes;
    bytes.reserve(size + 32);
    for (size_t line = 0; bytes.size() < size; ++line)
        bytes += std::string(1, tag) + " line " + std::to_string(line) + "\n";
    bytes.resize(size);
    return bytes;
}

std::string fileText(const std::filesystem::path& path)
{
    std::vector<uint8_t> bytes;
    if (readWholeFile(path, bytes) != FileIoError::None) return "<unreadable>";
    return std::string(bytes.begin(), bytes.end());
}

std::set<std::string> folderNames(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    std::error_code ec;
    // The error_code overload gives an empty set for a missing folder instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        names.insert(entry.path().filename().string());
    return names;
}

std::string describeFailure(const FileIoFailure& failure)
{
    return "error " + std::to_string(int(failure.error)) + ", errno " + std::to_string(failure.systemError) +
           ", kept backup '" + failure.keptBackup.string() + "'" +
           (failure.notConfirmedOnDisk ? ", not confirmed on the disk" : "");
}

} // namespace zib::test
