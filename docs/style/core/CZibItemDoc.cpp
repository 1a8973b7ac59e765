/*
 * Implements the item document shared by style and pad files. It opens a file image, imports item
 * files after checking what each one holds, extracts items to files, and reorders items. It also
 * copies, cuts, pastes and drops blocks of the private clipboard format, exports rows to MIDI, and
 * builds the Qe container image for saving. All talk to the user goes through a StyUiPort, which
 * falls back to an owned null port when no port is set. Commands read the selection and focus from
 * the port, change the items, call SetModified, and then tell the port through view notices which
 * rows or columns changed. AbortAndClear raises a flag that the import loop checks after each
 * file.
 */
#include "docs/style/core/CZibItemDoc.h"

#include "docs/style/core/ItemDocSteps.h"
#include "docs/style/core/ItemFile.h"
#include "docs/style/core/UlvaRfHandles.h"
#include "docs/style/core/WqStyleItemConversion.h"
#include "ui/core/FileMessages.h"
#include "platform/FileIo.h"
#include "styles/WqStyleLayout.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace zib {

// port_ starts null in the initializer list and is pointed at the owned null port in the body, so
// it is never null once construction ends.
CZibItemDoc::CZibItemDoc() : port_(nullptr), nullPort_(std::make_unique<StyNullPort>())
{
    port_ = nullPort_.get();
}

CZibItemDoc::~CZibItemDoc() = default;

void CZibItemDoc::SetPort(StyUiPort* port)
{
    // Passing null goes back to the null port, so port_ can always be dereferenced.
    port_ = port ? port : nullPort_.get();
}

void CZibItemDoc::SetModified()
{
    modified_ = true;
    // The listener, if one is set, is called on every change, not only the first.
    if (modifiedListener_) modifiedListener_();
}

bool CZibItemDoc::TakeAbortRequest()
{
    // Returns the flag and resets it in one step, so each abort is reported only once.
    return std::exchange(abortRequested_, false);
}

bool CZibItemDoc::SaveModified(const std::string& title, const std::function<bool()>& save)
{
    return AskSaveModified(*port_, modified_, title, save);
}

void CZibItemDoc::Clear()
{
    // Resets the format fields and the importing mark; m_Path and m_Folder are left as they are.
    m_Model = ' ';
    m_FileKind = 0;
    m_FirstBank = -1;
    m_FileImage.clear();
    m_Importing = false;
}

bool CZibItemDoc::OpenImage(std::vector<uint8_t> image, const std::string& path)
{
    Clear();
    m_Path = path;
    // The folder is taken from the UTF-8 path, so the folder remembered below is the file's own.
    m_Folder = std::filesystem::u8path(path).parent_path();
    m_FileImage = std::move(image);
    // An empty image is refused before the file kind is looked at; the path and folder just set
    // stay in place.
    if (m_FileImage.empty()) {
        Notify(StyNotice::Numbered(stymsg::EmptyFile));
        return false;
    }
    m_FileKind = FileKindOfPath(path);
    // An unknown kind (0) or a failed read clears the document again, so a half-read image is
    // never kept.
    if (m_FileKind == 0 || !ReadFileImage(path)) {
        Clear();
        return false;
    }
    if (settings_.setLastOpenedDirectory) settings_.setLastOpenedDirectory(m_Folder);
    // Columns are rebuilt first and the rows refreshed after, in the same order as NewDocument
    // uses.
    Tell(StyViewNotice::ColumnsRebuilt);
    Tell(StyViewNotice::RowsChanged);
    return true;
}

void CZibItemDoc::NewDocument()
{
    Clear();
    m_FileKind = NewFileKind();
    Tell(StyViewNotice::ColumnsRebuilt);
    Tell(StyViewNotice::RowsChanged);
}

void CZibItemDoc::AbortAndClear()
{
    Clear();
    // The flag lets ImportItems, which may be in the middle of its loop, see that the document was
    // cleared.
    abortRequested_ = true;
    Tell(StyViewNotice::DocumentAborted);
}

int CZibItemDoc::Stop(StyNotice notice) const
{
    // Whatever icon the notice had is replaced by Stop. Returning 0 lets a caller report the
    // message and fail in one expression.
    notice.icon = StyNoticeIcon::Stop;
    Notify(std::move(notice));
    return 0;
}

namespace {

// What an imported file holds where the document takes a style or a pad.
enum class ImportedHolds {
    Nothing,       // an empty file
    NoItem,        // no "DASK" head, or a letter no item file has
    CutOrDamaged,  // sizes that do not fit the file, or Wq data that is no style
    EmptyItem,     // a Qe item without data
    WqItem,        // a Wq style (no pad)
    QeStyle,       // a Qe style (no pad)
    Pad,           // a pad (no style)
    Unreadable,    // Qe data of the right sizes that the open would not read
    QeProgram,     // an item file of the program list
    QePerformance, // an item file of the performance list
    StyleFile,     // a whole style file, which File > Open opens
    PadFile,       // a whole pad file, which File > Open opens
};

// The refusal of a file that holds `held`, beginning with the file.
StyNotice importRefusal(QeItemContent wanted, ImportedHolds held, const std::filesystem::path& path,
                        const char* caption)
{
    // pad picks the pad-file wording; any other wanted content gets the style-file wording.
    const bool pad = wanted == QeItemContent::Pad;
    const std::vector<std::string> file = {Utf8Text(path)};
    const StyNoticeIcon stop = StyNoticeIcon::Stop;
    switch (held) {
    case ImportedHolds::Nothing:
        return pad ? StyNotice::Text("%s is empty: a pad file cannot take it.", file, caption, stop)
                   : StyNotice::Text("%s is empty: a style file cannot take it.", file, caption, stop);
    case ImportedHolds::NoItem:
        return pad ? StyNotice::Text("%s holds no item: a pad file cannot take it.", file, caption, stop)
                   : StyNotice::Text("%s holds no item: a style file cannot take it.", file, caption, stop);
    case ImportedHolds::CutOrDamaged:
        return pad ? StyNotice::Text("%s holds no whole item, it is cut short or damaged: a pad file cannot take it.",
                                     file, caption, stop)
                   : StyNotice::Text(
                         "%s holds no whole item, it is cut short or damaged: a style file cannot take it.", file,
                         caption, stop);
    case ImportedHolds::EmptyItem:
        return pad ? StyNotice::Text("%s holds an empty item, without data: a pad file cannot take it.", file,
                                     caption, stop)
                   : StyNotice::Text("%s holds an empty item, without data: a style file cannot take it.", file,
                                     caption, stop);
    case ImportedHolds::WqItem:
        // WqItem is returned only when a pad is wanted, so it has only the pad-file wording.
        return StyNotice::Text("%s holds a Wq-series item, not a pad: a pad file cannot take it.", file, caption, stop);
    case ImportedHolds::QeStyle:
        return StyNotice::Text("%s holds a Qe-series style, not a pad: a pad file cannot take it.", file, caption,
                               stop);
    case ImportedHolds::Pad:
        return StyNotice::Text("%s holds a pad, not a style: a style file cannot take it.", file, caption, stop);
    case ImportedHolds::Unreadable:
        return pad ? StyNotice::Text("%s holds no pad that the program can read: a pad file cannot take it.", file,
                                     caption, stop)
                   : StyNotice::Text("%s holds no style that the program can read: a style file cannot take it.",
                                     file, caption, stop);
    case ImportedHolds::QeProgram:
        return pad ? StyNotice::Text("%s holds a Qe-series program, not a pad: a pad file cannot take it.", file,
                                     caption, stop)
                   : StyNotice::Text("%s holds a Qe-series program, not a style: a style file cannot take it.", file,
                                     caption, stop);
    case ImportedHolds::StyleFile:
        return StyNotice::Text("%s is a style file, not an item file: open it with File > Open.", file, caption,
                               stop);
    case ImportedHolds::PadFile:
        return StyNotice::Text("%s is a pad file, not an item file: open it with File > Open.", file, caption, stop);
    case ImportedHolds::QePerformance:
        // QePerformance leaves the switch for the text below, which also covers any value not
        // listed.
        break;
    }
    return pad ? StyNotice::Text("%s holds a Qe-series performance, not a pad: a pad file cannot take it.", file,
                                 caption, stop)
               : StyNotice::Text("%s holds a Qe-series performance, not a style: a style file cannot take it.", file,
                                 caption, stop);
}

// What a whole style or pad file holds, or nullopt for any other file.
std::optional<ImportedHolds> wholeFileHolds(std::span<const uint8_t> file)
{
    // WholeItemFileOf decides from the bytes; None means the file is neither a whole style file
    // nor a whole pad file.
    switch (WholeItemFileOf(file)) {
    case WholeItemFile::Styles:
        return ImportedHolds::StyleFile;
    case WholeItemFile::Pads:
        return ImportedHolds::PadFile;
    case WholeItemFile::None:
        break;
    }
    return std::nullopt;
}

// What an item file holds when the document cannot take it; nullopt when it
// holds what the document takes. `content` is the file as ReadItemFile reads it.
std::optional<ImportedHolds> importedHolds(QeItemContent wanted, std::span<const uint8_t> file,
                                           ItemFileError read, const ItemFileContent& content)
{
    if (file.empty()) return ImportedHolds::Nothing;
    // The fifth byte is the model letter. A file shorter than five bytes has no letter and counts
    // as holding no item.
    const uint32_t letter = file.size() >= 5 ? file[4] : 0;
    const bool knownLetter = IsWqModel(letter) || IsQeModel(letter);
    // The head must start with DASK and carry a letter of either series. For example, a file of
    // just the four bytes DASK fails the size test.
    if (file.size() < 5 || std::memcmp(file.data(), "DASK", 4) != 0 || !knownLetter) return ImportedHolds::NoItem;
    if (read != ItemFileError::None) {
        // Sizes that do not fit are those of the items the program and
        // performance lists write, or those of a cut or damaged item.
        switch (QeListItemFileOf(file)) {
        case QeListItemFile::Program:
            return ImportedHolds::QeProgram;
        case QeListItemFile::Performance:
            return ImportedHolds::QePerformance;
        case QeListItemFile::None:
            return ImportedHolds::CutOrDamaged;
        }
    }
    if (IsWqModel(letter)) {
        // An open takes any Wq style; every command on it needs its offsets to
        // lie within it, as in every style the keyboards and this program write.
        if (ValidateWqImage(content.data.data(), content.data.size(), letter) != WqImageError::None)
            return ImportedHolds::CutOrDamaged;
        return wanted == QeItemContent::Pad ? std::optional(ImportedHolds::WqItem) : std::nullopt;
    }
    // A Qe item without data would be listed but not saved.
    if (content.data.empty()) return ImportedHolds::EmptyItem;
    const QeItemContent found = QeItemContentOf(content.data);
    // A style's STS block that a save cannot write would keep the whole file from being saved.
    if (found == wanted)
        return content.sts.empty() || QeStsDataFits(content.sts) ? std::nullopt
                                                                   : std::optional(ImportedHolds::CutOrDamaged);
    if (found == QeItemContent::Style) return ImportedHolds::QeStyle;
    if (found == QeItemContent::Pad) return ImportedHolds::Pad;
    // Qe data that ReadItemFile accepted but that is neither a style nor a pad ends here.
    return ImportedHolds::Unreadable;
}

} // namespace

std::optional<ItemFileContent> CZibItemDoc::ReadImportedItem(QeItemContent wanted, const std::filesystem::path& path,
                                                            const char* caption) const
{
    const auto bytes = ReadItemFileBytes(*port_, path, caption);
    // A failed read returns nullopt without any message from this method.
    if (!bytes) return std::nullopt;
    ItemFileContent content;
    // The flag tells ReadItemFile whether a style is wanted.
    const ItemFileError read = ReadItemFile(*bytes, wanted == QeItemContent::Style, content);
    // The read error is not returned on its own; importedHolds folds it into what the file holds.
    if (const auto held = importedHolds(wanted, *bytes, read, content)) {
        // A whole style or pad file holds items, but in a file that is opened.
        Notify(importRefusal(wanted, wholeFileHolds(*bytes).value_or(*held), path, caption));
        return std::nullopt;
    }
    return content;
}

bool CZibItemDoc::RefusedAsWholeFile(const std::filesystem::path& path, const char* caption) const
{
    // The read is capped at 64 MiB (64 << 20 = 67108864 bytes). A file that readWholeFile does not
    // read is not refused here, and the caller goes on.
    static constexpr uintmax_t kMaxFile = uintmax_t(64) << 20;
    std::vector<uint8_t> bytes;
    if (readWholeFile(path, bytes, kMaxFile) != FileIoError::None) return false;
    const auto held = wholeFileHolds(bytes);
    // Style-file wording is passed, but both whole-file texts are the same for pads and styles, so
    // the wanted content makes no difference here.
    if (held) Notify(importRefusal(QeItemContent::Style, *held, path, caption));
    return held.has_value();
}

// ---- Item commands ------------------------------------------------------

void CZibItemDoc::OnEditDelete()
{
    // Selection and focus are read from the port at the moment of the command.
    DeleteSelectedItems(port_->SelectedRows(), port_->FocusedRow());
}

void CZibItemDoc::OnEditEmpty()
{
    EmptyItems(port_->SelectedRows(), port_->FocusedRow());
}

std::string CZibItemDoc::ExtractFileName(int index) const
{
    // Rows out of range, including -1 for no focus, give an empty name.
    if (index < 0 || index >= ItemCount()) return {};
    return ItemFileName(ItemAt(index));
}

void CZibItemDoc::OnEditExtract()
{
    // The STS view lists no items to extract.
    if (StsView()) return;
    const int focused = port_->FocusedRow();
    // Extract acts only on the focused row, not on the whole selection.
    if (focused < 0 || focused >= ItemCount()) {
        Notify(StyNotice::Numbered(stymsg::NoFocusedItem, "OnEditExtract", StyNoticeIcon::Exclamation));
        return;
    }
    const ItemFileTexts files = ItemFiles();
    const auto path =
        port_->ChooseSaveFile({"Extract Item", files.filter, files.extension, m_Folder, ExtractFileName(focused)});
    if (path) ExtractItem(focused, *path);
}

void CZibItemDoc::OnEditExtractAll()
{
    // The count is the item count and the extension gets a leading dot. The first callback tells
    // whether a row's item has any data; the others give each row's file name and write the row
    // through WriteItemFile.
    ExtractAllItems(*port_, m_Folder,
                    {ItemCount(), std::string(".") + ItemFiles().extension,
                     [this](int row) { return ItemAt(row).Size() != 0; },
                     [this](int row) { return ExtractFileName(row); },
                     [this](int row, const std::filesystem::path& file) { return WriteItemFile(row, file); }});
}

void CZibItemDoc::SelectAll()
{
    const int count = RowCount();
    // A negative row count gives an empty selection rather than a huge vector.
    std::vector<int> rows(size_t(std::max(count, 0)));
    for (int r = 0; r < count; ++r)
        rows[size_t(r)] = r;
    // The focus stays on the row it was on.
    port_->SetSelection(rows, port_->FocusedRow());
}

int CZibItemDoc::ExtractItem(int index, const std::filesystem::path& path)
{
    if (index < 0 || index >= ItemCount()) return 0;
    const std::optional<StyNotice> failure = WriteItemFile(index, path);
    if (failure) Notify(*failure);
    // Returns 1 for a written file and 0 for a failure or an index out of range.
    return failure ? 0 : 1;
}

std::optional<StyNotice> CZibItemDoc::WriteItemFile(int index, const std::filesystem::path& path)
{
    // Each message names the file and the system's reason.
    FileIoFailure failure;
    // writeFileAtomically fills failure, which About attaches to either message below.
    const FileIoError error = writeFileAtomically(path, ItemFileBytes(index), failure);
    if (error == FileIoError::None) return std::nullopt;
    // A file that cannot be opened gets the numbered message; any other error names the index and
    // the error code.
    if (error == FileIoError::OpenFailed)
        return StyNotice::Numbered(stymsg::CannotOpenFile, "Extract Item", StyNoticeIcon::Stop)
            .About({failure, FileDeed::Writing});
    return StyNotice::Text("Error writing item data. Index: %d, errorcode: %d",
                           {std::to_string(index), FileErrorCode(error)}, "ExtractItem", StyNoticeIcon::Stop)
        .About({failure, FileDeed::Writing});
}

void CZibItemDoc::ImportItem()
{
    if (StsView()) return;
    // A full list is refused before any dialog opens.
    if (ItemCount() >= ItemLimit()) {
        Notify(StyNotice::Numbered(stymsg::InsertionLimit, "ImportItem"));
        return;
    }
    const ItemFileTexts files = ItemFiles();
    const std::vector<std::filesystem::path> paths =
        port_->ChooseOpenFiles({files.importTitle, files.filter, files.extension, m_Folder, {}});
    if (paths.empty()) return;
    // Rows are shown as changed only when something was imported; otherwise the list is just
    // refreshed.
    if (ImportItems(paths).imported > 0)
        ShowChangedRows();
    else
        Tell(StyViewNotice::RowsChanged);
}

CZibItemDoc::ImportOutcome CZibItemDoc::ImportItems(const std::vector<std::filesystem::path>& paths)
{
    ImportOutcome outcome;
    // The files from `from` to `to` (exclusive) were not imported.
    const auto leftOut = [&](size_t from, size_t to) {
        for (size_t k = from; k < to; ++k)
            outcome.notImported.push_back(Utf8Text(paths[k].filename()));
    };
    // m_Importing marks the batch while each file is read.
    m_Importing = true;
    for (size_t i = 0; i < paths.size(); ++i) {
        // The limit is checked before each file, so a batch stops as soon as the list is full, and
        // the remaining files are named as not imported.
        if (ItemCount() >= ItemLimit()) {
            Notify(StyNotice::Numbered(stymsg::InsertionLimit, "ImportItem"));
            leftOut(i, paths.size());
            break;
        }
        const int before = ItemCount();
        ImportItemFile(paths[i]);
        // The document was cleared: nothing is left to import into.
        if (abortRequested_) {
            // Every file counts as not imported. m_Importing is left to the Clear inside
            // AbortAndClear, which already reset it.
            outcome.imported = 0;
            outcome.notImported.clear();
            leftOut(0, paths.size());
            return outcome;
        }
        // A file counts as imported only if the item count grew.
        if (ItemCount() > before)
            ++outcome.imported;
        else
            leftOut(i, i + 1);
    }
    m_Importing = false;
    // A batch that added nothing changed nothing.
    if (outcome.imported > 0) SetModified();
    // Each refused file was said as it came; the end of a batch says which
    // files it left out.
    if (paths.size() > 1 && !outcome.notImported.empty()) {
        std::string names;
        for (const std::string& name : outcome.notImported)
            names += (names.empty() ? "" : ", ") + name;
        Notify(StyNotice::Text("Items imported: %d of %d",
                               {std::to_string(outcome.imported), std::to_string(paths.size())}, "ImportItem",
                               StyNoticeIcon::Exclamation)
                   .With("Not imported: %s", {names}));
    }
    return outcome;
}

// ---- List operations ----------------------------------------------------

bool CZibItemDoc::MoveItem(int direction, int row)
{
    if (StsView()) return false;
    // A negative row means the focused row, except during a drag, when the caller must give the
    // row.
    if (row < 0 && !dragRunning_) row = port_->FocusedRow();
    const int target = row + direction;
    // Both the row and its target must lie inside the item list. For example, row 0 with direction
    // -1 gives target -1, and nothing moves.
    if (row < 0 || row >= ItemCount() || target < 0 || target >= ItemCount()) return false;
    // Tool windows are closed before any row changes.
    Tell(StyViewNotice::CloseToolWindows);
    SwapRows(row, target);
    // During a drag, DropBlock sets the selection itself once all the moves are done.
    if (!dragRunning_) {
        const int rows[] = {target};
        port_->SetSelection(rows, target);
    }
    SetModified();
    if (dragRunning_)
        Tell(StyViewNotice::RowsChanged);
    else
        ShowChangedRows();
    return true;
}

void CZibItemDoc::SwapItemContent(CStyItem& a, CStyItem& b) const
{
    // Only the fields listed here move between the two items; any others stay with each item's
    // slot.
    std::swap(a.name, b.name);
    std::swap(a.data, b.data);
    std::swap(a.model, b.model);
    // Qe items carry more per-item fields, and these must move together with the data.
    if (IsQe()) {
        std::swap(a.kind, b.kind);
        std::swap(a.version, b.version);
        std::swap(a.release, b.release);
        // Every element's summary goes with the style, the Qe9z elements 10 and 11 too.
        std::swap(a.signatures, b.signatures);
        std::swap(a.sounds, b.sounds);
    }
}

// ---- Clipboard and drag-drop --------------------------------------------

void CZibItemDoc::OnEditCopy()
{
    // No block means nothing to copy; only a failed clipboard write is reported.
    const auto block = CopyBlock(port_->SelectedRows(), port_->FocusedRow());
    if (block && !port_->WriteClipboard(block->Bytes()))
        Notify(StyNotice::Numbered(stymsg::CannotCopyToClipboard, "CopyToClipboard", StyNoticeIcon::Exclamation));
}

void CZibItemDoc::OnEditCut()
{
    Tell(StyViewNotice::CloseToolWindows);
    const std::vector<int> selected = port_->SelectedRows();
    const int focused = port_->FocusedRow();
    const auto block = CopyBlock(selected, focused);
    if (!block) return;
    // Items are deleted only after the block is on the clipboard, so a failed write loses nothing.
    if (!port_->WriteClipboard(block->Bytes())) {
        Notify(StyNotice::Numbered(stymsg::CannotCopyToClipboard, "CopyToClipboard", StyNoticeIcon::Exclamation));
        return;
    }
    DeleteSelectedItems(selected, focused);
}

CZibItemDoc::PasteOutcome CZibItemDoc::PasteItems(const StyClipboardBlock& block, const char* caption)
{
    PasteOutcome out;
    bool stopped = false;
    uint32_t i = 0;
    // dropRoom_ raises the limit by the rows that a move within the list will delete, so a full
    // list can still take its own dragged rows.
    for (; i < block.Count() && ItemCount() < ItemLimit() + dropRoom_; ++i) {
        const int result = PasteItem(block, int(i));
        if (result == kStyConvertOk) {
            // A pasted item is appended, so its row is the last one.
            out.rows.push_back(ItemCount() - 1);
        } else if (result == kStyConvertFailedSaid) {
            // A failure the paste already reported skips that item, and the loop goes on.
            continue;
        } else if (result == kStyConvertFatal) {
            // A fatal result clears the whole document and returns no rows.
            AbortAndClear();
            out.rows.clear();
            out.fatal = true;
            return out;
        } else {
            // Any other result ends the paste without the limit message.
            stopped = true;
            break;
        }
    }
    // The limit message appears only when the loop ran out of room with items left. For example,
    // pasting 5 items with room for 3 pastes 3 and reports 3.
    if (!stopped && i < block.Count())
        Notify(StyNotice::Text("MAX ITEM NUM reached. Pasted %d items from clipboard",
                               {std::to_string(out.rows.size())}, caption));
    return out;
}

CZibItemDoc::PasteOutcome CZibItemDoc::PasteBlock(const StyClipboardBlock& block, const char* caption)
{
    // false marks a paste rather than a drop, which chooses the clipboard wording.
    if (const auto refusal = BlockRefusal(block, false, caption)) {
        Notify(*refusal);
        return {};
    }
    return PasteTakenBlock(block, caption);
}

bool CZibItemDoc::TakesDrop(std::span<const uint8_t> bytes) const
{
    const auto block = StyClipboardBlock::Read(bytes);
    // A block that cannot be read, or that the list refuses, is not taken; nothing is notified
    // here.
    return block && !BlockRefusal(*block, true, "OnDrop");
}

CZibItemDoc::PasteOutcome CZibItemDoc::OnDrop(std::span<const uint8_t> bytes, int dropRow, bool fromThisView,
                                              bool moveEffect, std::span<const int> draggedRows)
{
    const auto block = StyClipboardBlock::Read(bytes);
    if (!block) {
        // An unreadable block is reported as damaged dragged data, with the taker for a drop.
        Notify(BlockRefusalNotice(RefusedBlockHolds::Damaged, Taker(true), true, "OnDrop"));
        return {};
    }
    return DropBlock(*block, dropRow, fromThisView, moveEffect, draggedRows);
}

CZibItemDoc::PasteOutcome CZibItemDoc::DropBlock(const StyClipboardBlock& block, int dropRow, bool fromThisView,
                                                 bool moveEffect, std::span<const int> draggedRows)
{
    PasteOutcome out;
    const std::vector<int> dragged = RowsToMark(draggedRows, -1, ItemCount());
    // A drop inside the dragged rows themselves is refused before the block is checked.
    if (DropsInsideDraggedRows(dropRow, fromThisView, dragged)) {
        Notify(StyNotice::Numbered(stymsg::CannotMoveInsideBlock, "OnDrop"));
        return out;
    }
    // While dragged, a block the list cannot take shows the refusing cursor;
    // one that is dropped all the same (from another program, which the list
    // could not read before the drop) is said and changes nothing.
    if (const auto refusal = BlockRefusal(block, true, "OnDrop")) {
        Notify(*refusal);
        return out;
    }
    const bool draggedAway = moveEffect && fromThisView;
    // Rows moved within the list need no room of their own.
    dropRoom_ = draggedAway ? int(dragged.size()) : 0;
    out = PasteTakenBlock(block, "OnDrop");
    dropRoom_ = 0;
    // A fatal paste has already cleared the document, and with nothing pasted there is nothing to
    // move.
    if (out.fatal || out.rows.empty()) return out;
    const int pasted = int(out.rows.size());
    // The originals are deleted only after the copies are appended, so a failed paste leaves the
    // dragged rows in place.
    if (draggedAway) DeleteSelectedItems(dragged, -1);
    // The pasted items sit at the end of the list; first is the row of the first of them.
    int first = ItemCount() - pasted;
    if (dropRow >= 0) {
        // A negative dropRow skips this step and leaves the pasted items at the end.
        const int target = DropTargetRow(dropRow, draggedAway, dragged, first);
        // dragRunning_ makes MoveItem use the given row, leave the selection alone and only
        // refresh the rows.
        dragRunning_ = true;
        // Each pasted item is moved up one row at a time. For example, with 10 items, 2 of them
        // pasted at rows 8 and 9, and target 3, row 8 moves to 3 and row 9 to 4.
        for (int j = 0; j < pasted; ++j)
            for (int row = first + j; row > target + j; --row)
                MoveItem(-1, row);
        dragRunning_ = false;
        first = target;
    }
    out.rows.clear();
    for (int j = 0; j < pasted; ++j)
        out.rows.push_back(first + j);
    // Renumber runs once, after all the moves.
    Renumber();
    port_->SetSelection(out.rows, out.rows.front());
    SetModified();
    ShowChangedRows();
    return out;
}

// ---- MIDI and saving ----------------------------------------------------

std::optional<std::filesystem::path> CZibItemDoc::ChooseDestinationFolder()
{
    // The chosen folder becomes the start of the next dialog and is also passed to the setter, if
    // one is set.
    auto folder = port_->ChooseFolder("Select Destination Folder", settings_.lastOpenedDirectory);
    if (!folder) return std::nullopt;
    settings_.lastOpenedDirectory = *folder;
    if (settings_.setLastOpenedDirectory) settings_.setLastOpenedDirectory(*folder);
    return folder;
}

int CZibItemDoc::ExportRowsToMidi(std::span<const int> rows, const char* report,
                                  const std::function<int(int row, MidiExportRun& run)>& exportRow)
{
    const std::vector<int> chosen = RowsToMark(rows, -1, ItemCount());
    int converted = 0;
    MidiExportRun run;
    {
        // The wait cursor lives only for the loop's scope, so it is gone before the report
        // appears.
        StyWaitCursor wait(*port_);
        for (int row : chosen) {
            const int result = exportRow(row, run);
            // A negative result ends the run without adding to the count; any other result adds
            // the number that row converted.
            if (result < 0) break;
            converted += result;
            // A write failure recorded in run also ends the run, after that row's count has been
            // added.
            if (run.failed) break;
        }
    }
    // A file that could not be written ends the run: the count says what was
    // written, the file and the system's reason why it stopped; a log, that
    // none is written, and that a file of its name is kept.
    const StyNotice notice =
        StyNotice::Text(report, {std::to_string(converted), std::to_string(chosen.size())}, "DumpStyleToMidi");
    if (!run.failed) {
        Notify(notice);
        return converted;
    }
    StyNotice stopped =
        notice.With("Files written: %d", {std::to_string(run.filesWritten)}).About(*run.failed);
    // failedLogKept is optional: when it is unset no closing line is added, and true or false
    // picks one of the two texts.
    if (run.failedLogKept)
        stopped =
            stopped.Closing(*run.failedLogKept ? "It is kept, and no log is written." : "No log is written.");
    Notify(stopped);
    return converted;
}

std::vector<uint8_t> CZibItemDoc::BuildQeContainerImage(std::span<const QeContainerEntry> entries, int bank) const
{
    UlrfContainerPtr container(_ULRFCreateInstance(nullptr, 0));
    for (const QeContainerEntry& entry : entries) {
        const CStyItem& item = *entry.item;
        UlrfResInstancePtr resource(_ULRFCreateResInstance(item.data.data(), uint32_t(item.data.size())));
        // A missing resource or container, or a failed insert, gives -1 and ends the build with an
        // empty image.
        const int i = resource && container ? _ULRFInsertResource(container.get(), -1, resource.get()) : -1;
        if (i < 0) {
            Notify(StyNotice::Numbered(stymsg::IncorrectFormatWhileSaving));
            return {};
        }
        const std::string name = item.NameText();
        // Each index entry gets the item's name, the bank shared by all entries, and the entry's
        // own position.
        _ULRFModifyIndex(container.get(), i, name.c_str(), bank, entry.position);
    }
    // An empty entry list is refused only after the loop, which had nothing to do.
    if (entries.empty()) {
        Notify(StyNotice::Numbered(stymsg::CannotSaveEmptyFile));
        return {};
    }
    const int size = _ULRFOutBufferSize(container.get());
    // A size of zero or less gives an empty image, which is refused below in the same way as a
    // failed fill.
    std::vector<uint8_t> image(size > 0 ? static_cast<size_t>(size) : 0);
    if (image.empty() || !_ULRFFillOutBuffer(container.get(), image.data())) {
        Notify(StyNotice::Numbered(stymsg::CannotFillQeOutput));
        return {};
    }
    return image;
}

} // namespace zib
