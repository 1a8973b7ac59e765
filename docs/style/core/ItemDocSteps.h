#pragma once

#include "docs/style/core/BlockRefusal.h"
#include "docs/style/core/StyClipboardBlock.h"
#include "docs/style/core/StyUiPort.h"
#include "platform/FileIo.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zib {

// Steps the style and pad documents take alike.

// The rows an item command acts on: the selected ones in order, else the
// focused one; rows outside 0..count-1 are left out.
std::vector<int> RowsToMark(std::span<const int> selected, int focused, int count);

// The text in capitals (ASCII), for extension tests.
std::string UpperAscii(std::string text);
// A path as UTF-8 text, for messages.
std::string Utf8Text(const std::filesystem::path& path);

// The block of the private format on the clipboard; nullopt after the
// message under `caption` ("Cannot attach to clipboard", "Cannot get
// clipboard data"; for a block that does not hold what its head says, that
// it is cut short or damaged and what `taker` takes, or without a taker
// "Wrong clipboard data size"), or silently when the clipboard holds none.
std::optional<StyClipboardBlock> ReadClipboardBlock(StyUiPort& port, const char* caption,
                                                    std::optional<BlockTaker> taker = std::nullopt);

// "Save changes to <title>" for a modified document: Yes saves through
// `save` (its result), No gives true, Cancel false.
bool AskSaveModified(StyUiPort& port, bool modified, const std::string& title, const std::function<bool()>& save);

// The warning after the bank index had to rearrange banks or positions
// (caption "ParseQESty").
StyNotice RearrangedNotice();

// The cause code of a file error as message text.
std::string FileErrorCode(FileIoError error);
// An item file read whole for an import; nullopt after the message under
// `caption` ("Cannot open file - %d", "GetFileSize failed!" for a file too
// large to be an item, "Error reading item format - %d").
std::optional<std::vector<uint8_t>> ReadItemFileBytes(StyUiPort& port, const std::filesystem::path& path,
                                                      const char* caption);

// The checks of a file whose name the program made, before it is written:
// No (the user was told) while an open document holds it, Yes To All or not;
// for a file that exists, the overwrite question unless Yes To All was
// answered (an answer Yes To All sets `yesToAll` and gives Yes). Yes: write it.
StyAnswer CheckMadeFile(StyUiPort& port, const std::filesystem::path& file, bool& yesToAll);

// Extract All: one item file per row with data, named after the item, in a
// folder the user chooses; each file passes CheckMadeFile (No skips it,
// Cancel stops). A file that cannot be written stops the run (a full disk or
// a lost folder fails the later ones the same way): its message then says
// how many were extracted and which were not (ExtractAllStopped).
struct ExtractAllSteps {
    int count = 0;
    std::string extension; // ".WSF", ".ZPF"
    std::function<bool(int row)> hasData;
    std::function<std::string(int row)> fileName; // UTF-8, without extension
    // Writes the row's file: nothing, or the message of its failure
    std::function<std::optional<StyNotice>(int row, const std::filesystem::path&)> write;
};

// The message of the item file that stopped an Extract All: its own, how many
// of the run's `total` items were extracted, and the files of those that
// were not (that one and the later ones).
StyNotice ExtractAllStopped(const StyNotice& failure, int extracted, int total,
                            std::span<const std::string> notExtracted);
void ExtractAllItems(StyUiPort& port, const std::filesystem::path& startFolder, const ExtractAllSteps& steps);

// Where the pasted rows of a drop go: the drop row, or, when the rows were
// dragged from this list with the move effect and the drop row lies below
// them, drop row + 1 - the number of dragged rows; never past `firstPasted`.
int DropTargetRow(int dropRow, bool draggedAway, std::span<const int> dragged, int firstPasted);
// A drop onto the dragged rows or between the first and the last of them.
bool DropsInsideDraggedRows(int dropRow, bool fromThisView, std::span<const int> dragged);

} // namespace zib
