/*
 * The commands that the list documents share: select all, delete, empty, extracting one or all
 * items to files, importing item files, and the checks and save of Qe containers. Each command
 * goes through Port() for the selection, dialogs and redraws, and through the derived document's
 * ShownCount, ShownItem, ItemFileImage, ImportItemFile and ShownFileKind for the data. Failures
 * are shown with Notify or Failed. The `folder` member is where dialogs start, `modified` is set
 * once an import has added an item, and ImportItem sets `importing` only for the length of
 * ImportFiles.
 */
#include "docs/program/core/ItemDocBase.h"

#include "docs/program/core/DocPaths.h"
#include "docs/style/core/ItemDocSteps.h"
#include "ui/core/FileMessages.h"
#include "midi/ValueTexts.h"
#include "platform/Cp1252.h"
#include "platform/FileIo.h"

#include <filesystem>
#include <optional>
#include <set>
#include <vector>

namespace zib {

// Item commands

void ItemDocBase::OnEditSelectAll()
{
    // Every shown row from 0 to the count minus one; the focus stays on the row it was on.
    std::vector<int> rows(static_cast<size_t>(ShownCount()));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = int(i);
    Port().SetSelection(rows, Port().FocusedRow());
}

void ItemDocBase::OnEditDelete()
{
    // False from DeleteItems is taken as a list left unusable: the message, then a request to
    // close the document.
    if (!DeleteItems()) {
        Notify(DocMessage::Numbered(21, "OnEditDelete", DocIcon::Exclamation));
        RequestClose();
    }
}

void ItemDocBase::OnEditEmpty()
{
    if (!EmptyItems()) {
        Notify(DocMessage::Numbered(22, "OnEditEmpty", DocIcon::Exclamation));
        RequestClose();
    }
}

// Extract

bool ItemDocBase::ExtractItem(int index, const std::string& file)
{
    // An index outside the shown list gives false without a message.
    if (index < 0 || index >= ShownCount()) return false;
    const std::optional<DocMessage> failure = WriteItemFile(index, file);
    return failure ? Failed(*failure) : true;
}

std::optional<DocMessage> ItemDocBase::WriteItemFile(int index, const std::string& file) const
{
    // Each message names the file and the system's reason.
    FileIoFailure failure;
    // The whole item file is built by ItemFileImage first, then written in one atomic write; an
    // open failure gives message 9, any other error a text with the index and the error's number.
    const FileIoError error = writeFileAtomically(file, ItemFileImage(index), failure);
    if (error == FileIoError::None) return std::nullopt;
    if (error == FileIoError::OpenFailed)
        return DocMessage::Numbered(9, "Extract Item", DocIcon::Stop).About({failure, FileDeed::Writing});
    return DocMessage::Text("Error writing item data. Index: %d, errorcode: %d",
                            {std::to_string(index), std::to_string(int(error))}, "ExtractItem", DocIcon::Stop)
        .About({failure, FileDeed::Writing});
}

std::string ItemDocBase::ExtractFileName(int index) const
{
    if (index < 0 || index >= ShownCount()) return {};
    std::string name = ShownItem(index).NameText();
    // The name stays in Windows-1252; the dialogs convert it to UTF-8 themselves.
    MakeValidFileName(name);
    return name;
}

void ItemDocBase::OnEditExtract()
{
    // An empty list does nothing; a focused row outside the list gets message 23 and no dialog.
    if (ShownCount() == 0) return;
    const int focused = Port().FocusedRow();
    if (focused < 0 || focused >= ShownCount()) {
        Notify(DocMessage::Numbered(23, "OnEditExtract", DocIcon::Exclamation));
        return;
    }
    const ItemFileKind& kind = ShownFileKind();
    const FileChoice choice{"Extract Item", kind.extractFilter, kind.extension, folder,
                            cp1252ToUtf8(ExtractFileName(focused))};
    if (const auto file = Port().SavePath(choice)) ExtractItem(focused, *file);
}

void ItemDocBase::OnEditExtractAll()
{
    const int count = ShownCount();
    if (count == 0) return;
    const auto chosen = Port().ChooseFolder("Select Destination Folder", folder);
    if (!chosen) return;
    const std::string extension = std::string(".") + ShownFileKind().extension;
    std::set<std::string> used;
    // The items with data and their files' names: items of one name get a
    // number, so the run never overwrites its own files.
    std::vector<std::pair<int, std::string>> items;
    for (int i = 0; i < count; ++i) {
        // Items without data are skipped: no file is written for them and they are not counted in
        // the total the failure message reports.
        if (ShownItem(i).data.empty()) continue;
        std::string base = cp1252ToUtf8(ExtractFileName(i));
        // An item without a usable name is numbered from 1, as "Item3" for row 2.
        if (base.empty()) base = "Item" + std::to_string(i + 1);
        std::string fileName = base + extension;
        // Names are compared upper-cased, so two that differ only in case also get numbered:
        // "Bass.WPF" then "BASS.WPF" becomes "BASS_2.WPF", and a third becomes "_3".
        for (int n = 2; !used.insert(UpperTail(fileName, fileName.size())).second; ++n)
            fileName = base + "_" + std::to_string(n) + extension;
        items.emplace_back(i, fileName);
    }
    bool overwriteAll = false;
    int extracted = 0;
    ScopedWait wait(Port());
    for (size_t k = 0; k < items.size(); ++k) {
        const auto& [i, fileName] = items[k];
        const std::string file = JoinPath(*chosen, fileName);
        // A file an open document holds is left alone, even after Yes To All.
        if (!Port().MayWriteFile(file)) continue;
        std::error_code ec;
        // After Yes To All the existence test is no longer made; Cancel ends the run with no
        // message, No skips just this file.
        if (!overwriteAll && std::filesystem::exists(file, ec)) {
            const DocAnswer answer = Port().OverwriteAnswer(fileName);
            if (answer == DocAnswer::Cancel) return;
            if (answer == DocAnswer::No) continue;
            if (answer == DocAnswer::YesToAll) overwriteAll = true;
        }
        const std::optional<DocMessage> failure = WriteItemFile(i, file);
        if (!failure) {
            ++extracted;
            continue;
        }
        // The list left over starts with the file that failed, so the message names it together
        // with every file after it.
        std::vector<std::string> left;
        for (size_t j = k; j < items.size(); ++j)
            left.push_back(items[j].second);
        Notify(ExtractAllStopped(*failure, extracted, int(items.size()), left));
        return;
    }
}

// Import

std::optional<std::vector<uint8_t>> ItemDocBase::ReadItemFile(const std::string& file, size_t limit,
                                                              const char* tooLarge, const char* caption) const
{
    std::vector<uint8_t> bytes;
    // A file over `limit` gets message 27 under the `tooLarge` caption; every other error shows
    // its number under `caption`.
    const FileIoError error = readWholeFile(file, bytes, limit);
    if (error == FileIoError::None) return bytes;
    if (error == FileIoError::TooLarge)
        Notify(DocMessage::Numbered(27, tooLarge));
    else
        Notify(DocMessage::Text("Cannot open file - %d", {std::to_string(int(error))}, caption));
    return std::nullopt;
}

bool ItemDocBase::ImportItem()
{
    // A full list is refused before the dialog opens.
    if (!HasRoom()) return Failed(DocMessage::Numbered(25, "ImportItem"));
    const ItemFileKind& kind = ShownFileKind();
    const FileChoice choice{kind.importTitle, kind.importFilter, kind.extension, folder, ""};
    const auto files = Port().OpenPaths(choice);
    if (files.empty()) return false;
    importing = true;
    const bool ok = ImportFiles(files);
    importing = false;
    return ok;
}

bool ItemDocBase::ImportFiles(const std::vector<std::string>& files)
{
    const ItemFileKind& kind = ShownFileKind();
    bool ok = true;
    bool added = false;
    for (const std::string& file : files) {
        // Room is checked before each file: when more files are chosen than fit, the ones that fit
        // are imported, message 25 follows, and the result stays true.
        if (!HasRoom()) {
            Notify(DocMessage::Numbered(25, "ImportItem"));
            break;
        }
        // The last three characters upper-cased, compared with the kind's extension, so "x.wpf"
        // passes as "WPF".
        const std::string ext = UpperTail(file, 3);
        if (ext != kind.extension) {
            Notify(DocMessage::Text(kind.wrongType, {ext}, "ImportItem"));
            // The items imported before the refused file stay and must be saved.
            if (added) modified = true;
            return false;
        }
        const ItemResult r = ImportItemFile(file);
        // CloseDocument returns at once, so the document is not marked modified.
        if (r == ItemResult::CloseDocument) {
            RequestClose();
            return false;
        }
        // A failed file stops the run; the items added before it stay and are marked modified
        // below.
        if (r != ItemResult::Added) {
            ok = false;
            break;
        }
        added = true;
    }
    // A run that added nothing changed nothing.
    if (added) modified = true;
    // Only a run that succeeded scrolls, to the last row of the list.
    if (ok && ShownCount() > 0) Port().ScrollTo(ShownCount() - 1);
    return ok;
}

// Open and save

void ItemDocBase::WarnRearranged() const
{
    Notify(DocMessage::Text(
        "Found data resources with incorrect bank/position !!!\n\nParsing function rearranged data resources "
        "trying to display all valid style items\nYou must be aware that displayed item order does not "
        "correspond to what is\nfound inside original file. When saving file, new (rearranged) order will be "
        "saved!!!",
        {}, "ParseQESty", DocIcon::Exclamation));
}

bool ItemDocBase::AcceptsQeItemData(std::span<const uint8_t> data, uint8_t type, const char* caption) const
{
    // Empty data is accepted here, which lets empty rows through paste and drop.
    if (data.empty() || IsWritableQeResource(data, type)) return true;
    Notify(DocMessage::Numbered(26, caption, DocIcon::Stop));
    return false;
}

bool ItemDocBase::AcceptsImportedQeItemData(std::span<const uint8_t> data, uint8_t type,
                                            const char* caption) const
{
    // Empty data from an imported file is always refused with message 26, before any check of its
    // type.
    if (!data.empty()) return AcceptsQeItemData(data, type, caption);
    Notify(DocMessage::Numbered(26, caption, DocIcon::Stop));
    return false;
}

std::optional<std::vector<uint8_t>>
ItemDocBase::BuildQeFileImage(const std::vector<QeContainerEntry>& entries) const
{
    std::vector<uint8_t> out;
    const QeContainerError error = BuildQeContainer(entries, out);
    if (error == QeContainerError::None) return out;
    // OutputFailed gets message 48; every other container error gets 47.
    Notify(DocMessage::Numbered(error == QeContainerError::OutputFailed ? 48 : 47, "OnSaveDocument",
                                DocIcon::Stop));
    return std::nullopt;
}

} // namespace zib
