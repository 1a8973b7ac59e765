#include "ui/core/FileMessages.h"

#include "ui/core/FormatText.h"
#include "ui/texts/UiText.h"

#include <cerrno>
#include <system_error>

namespace zib {

namespace {

std::string formatted(std::string_view english, std::string_view value, int language)
{
    return FormatText(UiText(english, language), {value});
}

} // namespace

bool operator==(const FailedFile& a, const FailedFile& b)
{
    return a.deed == b.deed && a.failure.error == b.failure.error &&
           a.failure.systemError == b.failure.systemError && a.failure.file == b.failure.file &&
           a.failure.keptBackup == b.failure.keptBackup;
}

std::string NamingFile(std::string_view text, const std::filesystem::path& file, int language)
{
    const std::string line = formatted("File: %s", file.string(), language);
    for (size_t at = text.find(line); at != std::string_view::npos; at = text.find(line, at + 1)) {
        const size_t end = at + line.size();
        if (at > 0 && text[at - 1] == '\n' && (end == text.size() || text[end] == '\n')) return std::string(text);
    }
    return std::string(text) + "\n\n" + line;
}

std::string WithFailedFile(std::string_view text, const FailedFile& failed, int language)
{
    const FileIoFailure& failure = failed.failure;
    std::string out = NamingFile(text, failure.file, language);
    const std::string_view reason =
        failed.deed == FileDeed::Reading ? ReadFailureReason(failure) : fileFailureReason(failure);
    if (!reason.empty()) out += "\n" + formatted("Reason: %s", UiText(reason, language), language);
    if (failed.deed == FileDeed::SavingDocument)
        out += "\n" + UiText("The document was not saved: it keeps its changes.", language);
    if (!failure.keptBackup.empty())
        out += "\n" + formatted("The file's previous contents could not be put back: they are kept in %s",
                                failure.keptBackup.string(), language);
    return out;
}

std::string SettingsFileNotWrittenText(std::string_view headline, const FileIoFailure& failure,
                                       std::string_view outcome, int language)
{
    return WithFailedFile(UiText(headline, language), {failure, FileDeed::Writing}, language) + "\n" +
           UiText(outcome, language);
}

std::string NotConfirmedOnDiskText(const FileIoFailure& failure, int language)
{
    if (!failure.notConfirmedOnDisk) return {};
    return WithFailedFile(UiText("The file was written, but the system could not confirm that it is on the disk.",
                                 language),
                          {failure, FileDeed::Writing}, language);
}

std::string_view ReadFailureReason(const FileIoFailure& failure)
{
    if (failure.systemError == ENOENT) {
        std::error_code ec;
        const std::filesystem::path folder = failure.file.parent_path();
        if (folder.empty() || std::filesystem::is_directory(folder, ec)) return "The file does not exist";
    }
    return fileFailureReason(failure);
}

std::string InterruptedSaveText(std::span<const std::filesystem::path> backups, int language)
{
    std::string names;
    for (const std::filesystem::path& backup : backups)
        names += "\n" + backup.string();
    return formatted("A save of this file was interrupted: the file may be incomplete. Its contents from before "
                     "that save are kept in:%s",
                     names, language);
}

} // namespace zib
