/*
 * Steps shared by the item documents: choosing rows, text conversion, reading item files and
 * clipboard blocks, save prompts, overwrite checks, Extract All and drag-and-drop row arithmetic.
 * All user contact goes through StyUiPort, so callers get a plain result (optional, bool or
 * answer) after any message has already been shown. ExtractAllItems runs CheckMadeFile for each
 * file with one shared yesToAll flag, and builds its stop message with ExtractAllStopped.
 */
#include "docs/style/core/ItemDocSteps.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <set>

namespace zib {

std::vector<int> RowsToMark(std::span<const int> selected, int focused, int count)
{
    // The set sorts the rows and drops duplicates. For example, selected {5, 2, 2, 9} with count 6
    // gives {2, 5}. The focused row is used only when no selected row is in range.
    std::set<int> rows;
    for (int r : selected)
        if (r >= 0 && r < count) rows.insert(r);
    if (rows.empty() && focused >= 0 && focused < count) rows.insert(focused);
    return std::vector<int>(rows.begin(), rows.end());
}

std::string UpperAscii(std::string text)
{
    // Each char is converted to unsigned char first, because std::toupper needs a non-negative
    // value for bytes above 127.
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Utf8Text(const std::filesystem::path& path)
{
    // u8string yields char8_t text, which is copied byte for byte into a plain string.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

StyNotice RearrangedNotice()
{
    return StyNotice::Text(
        "Found data resources with incorrect bank/position !!!\n\nParsing function rearranged data resources "
        "trying to display all valid style items\nYou must be aware that displayed item order does not correspond "
        "to what is\nfound inside original file. When saving file, new (rearranged) order will be saved!!!",
        {}, "ParseQESty", StyNoticeIcon::Exclamation);
}

std::string FileErrorCode(FileIoError error)
{
    return std::to_string(int(error));
}

std::optional<std::vector<uint8_t>> ReadItemFileBytes(StyUiPort& port, const std::filesystem::path& path,
                                                      const char* caption)
{
    // Item files are small: a few hundred kilobytes at the most.
    static constexpr uintmax_t kMaxItemFile = uintmax_t(64) << 20;
    std::vector<uint8_t> file;
    const FileIoError error = readWholeFile(path, file, kMaxItemFile);
    if (error == FileIoError::None) return file;
    // Each message names the file and the system's reason.
    FailedFile failed;
    failed.failure.error = error;
    // errno is read directly after the read. TooLarge records 0 because it carries no system
    // reason.
    failed.failure.systemError = error == FileIoError::TooLarge ? 0 : errno;
    failed.failure.file = path;
    failed.deed = FileDeed::Reading;
    if (error == FileIoError::OpenFailed)
        port.Message(StyNotice::Text("Cannot open file - %d", {FileErrorCode(error)}, caption, StyNoticeIcon::Stop)
                         .About(failed));
    else if (error == FileIoError::TooLarge)
        port.Message(StyNotice::Numbered(stymsg::GetFileSizeFailed, caption, StyNoticeIcon::Stop).About(failed));
    else
        port.Message(
            StyNotice::Text("Error reading item format - %d", {FileErrorCode(error)}, caption, StyNoticeIcon::Stop)
                .About(failed));
    return std::nullopt;
}

std::optional<StyClipboardBlock> ReadClipboardBlock(StyUiPort& port, const char* caption,
                                                    std::optional<BlockTaker> taker)
{
    // There are four outcomes. Not attached gives a message. No block present gives nullopt
    // silently. Present but unreadable gives a message. Bytes that fail to parse give a message
    // and the empty result is still returned.
    const StyClipboardContent content = port.ReadClipboard();
    if (!content.attached) {
        port.Message(StyNotice::Numbered(stymsg::CannotAttachClipboard, caption));
        return std::nullopt;
    }
    if (!content.present) return std::nullopt;
    if (!content.bytes) {
        port.Message(StyNotice::Numbered(stymsg::CannotGetClipboardData, caption));
        return std::nullopt;
    }
    auto block = StyClipboardBlock::Read(*content.bytes);
    if (!block)
        port.Message(taker ? BlockRefusalNotice(RefusedBlockHolds::Damaged, *taker, false, caption)
                           : StyNotice::Numbered(stymsg::WrongClipboardSize, caption));
    return block;
}

bool AskSaveModified(StyUiPort& port, bool modified, const std::string& title, const std::function<bool()>& save)
{
    // An unmodified document passes with no question asked. YesToAll counts as Yes. An empty save
    // function counts as a failed save.
    if (!modified) return true;
    switch (port.Ask(StyQuestion::YesNoCancel,
                     StyNotice::Text("Save changes to %s", {title}, {}, StyNoticeIcon::Exclamation))) {
    case StyAnswer::Yes:
    case StyAnswer::YesToAll:
        return save && save();
    case StyAnswer::No:
        return true;
    case StyAnswer::Cancel:
        return false;
    }
    return false;
}

StyAnswer CheckMadeFile(StyUiPort& port, const std::filesystem::path& file, bool& yesToAll)
{
    // A refusal here gives No even when Yes To All was already answered.
    if (!port.MayWriteFile(file)) return StyAnswer::No;
    // A name taken by anything, a link that leads nowhere among them, is asked about.
    std::error_code ec;
    // symlink_status is used so a dangling link still counts as taken. With the error_code
    // overload, a status error counts as no file and gives Yes.
    if (yesToAll || !std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return StyAnswer::Yes;
    const StyAnswer answer = port.ConfirmOverwrite(file);
    // Yes, No and Cancel are passed through unchanged. Only Yes To All changes the shared flag.
    if (answer != StyAnswer::YesToAll) return answer;
    yesToAll = true;
    return StyAnswer::Yes;
}

void ExtractAllItems(StyUiPort& port, const std::filesystem::path& startFolder, const ExtractAllSteps& steps)
{
    // With no rows, or no folder chosen, nothing happens and no message is shown.
    if (steps.count == 0) return;
    const auto folder = port.ChooseFolder("Select Destination Folder", startFolder);
    if (!folder) return;
    bool yesToAll = false;
    std::vector<int> rows;
    // Rows without data are dropped first, so the total in the stop message counts only files that
    // would be written.
    for (int row = 0; row < steps.count; ++row)
        if (steps.hasData(row)) rows.push_back(row);
    const auto fileOf = [&](int row) { return steps.fileName(row) + steps.extension; };
    int extracted = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::filesystem::path file = *folder / std::filesystem::u8path(fileOf(rows[i]));
        const StyAnswer answer = CheckMadeFile(port, file, yesToAll);
        // Cancel ends the run with no summary, while No only skips this file.
        if (answer == StyAnswer::Cancel) return;
        if (answer == StyAnswer::No) continue;
        const std::optional<StyNotice> failure = steps.write(rows[i], file);
        if (!failure) {
            ++extracted;
            continue;
        }
        // The failing row and every later one are listed. For example, with 5 rows where the third
        // fails after two were written, the message says 2 of 5 and lists three names.
        std::vector<std::string> left;
        for (size_t j = i; j < rows.size(); ++j)
            left.push_back(fileOf(rows[j]));
        port.Message(ExtractAllStopped(*failure, extracted, int(rows.size()), left));
        return;
    }
}

StyNotice ExtractAllStopped(const StyNotice& failure, int extracted, int total,
                            std::span<const std::string> notExtracted)
{
    std::string names;
    for (const std::string& name : notExtracted)
        names += (names.empty() ? "" : ", ") + name;
    return failure.With("Items extracted: %d of %d", {std::to_string(extracted), std::to_string(total)})
        .With("Not extracted: %s", {names});
}

int DropTargetRow(int dropRow, bool draggedAway, std::span<const int> dragged, int firstPasted)
{
    int target = dropRow;
    // Removing the dragged rows above the drop shifts it up. For example, dragged {2, 3, 4}
    // dropped at 7 gives 7 + 1 - 3 = 5. The result is then clamped to 0..max(firstPasted, 0).
    if (draggedAway && !dragged.empty() && dropRow > dragged.back()) target = dropRow + 1 - int(dragged.size());
    return std::clamp(target, 0, std::max(firstPasted, 0));
}

bool DropsInsideDraggedRows(int dropRow, bool fromThisView, std::span<const int> dragged)
{
    // The range is inclusive from the first dragged row to the last, so a gap inside a
    // non-contiguous selection also counts as inside.
    return fromThisView && dropRow >= 0 && !dragged.empty() && dropRow >= dragged.front() && dropRow <= dragged.back();
}

} // namespace zib
