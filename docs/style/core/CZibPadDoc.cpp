/*
 * Holds a pad (.PAD) file as a list of pads, one row per container position, with empty
 * placeholder rows where a position has no pad. ReadFileImage checks for a DASF container and then
 * ParseQESty fills m_PadItems, m_Model and m_FirstBank; the item commands, imports and pastes then
 * edit that list and keep those three fields in step. New pads are always appended at the end and
 * take the next position. BuildFileImage writes only the filled pads, each at its row index, so
 * that empty rows survive as gaps.
 */
#include "docs/style/core/CZibPadDoc.h"

#include "docs/style/core/CQeStyBank.h"
#include "docs/style/core/DasfIndex.h"
#include "docs/style/core/ItemBuilders.h"
#include "docs/style/core/ItemDocSteps.h"
#include "docs/style/core/StyleMidiExport.h"
#include "docs/style/core/UlvaRfHandles.h"
#include "docs/style/core/WqStyleItemConversion.h"
#include "midi/ValueTexts.h"
#include "platform/Cp1252.h"
#include "platform/FileIo.h"

#include <algorithm>
#include <cstring>

namespace zib {

namespace {

// Sets the name from an 18-byte header field and always converts it with the Qe4k letter 'F',
// whatever the document's model.
void setTrimmedName(CItemInfo& item, const std::array<char, 18>& name)
{
    item.SetName(std::string_view(name.data(), name.size()));
    ConvertItemName(item.name, 'F', 1);
}

} // namespace

// The base clear runs first; the pads and the letter of the last import go with it.
void CZibPadDoc::Clear()
{
    CZibItemDoc::Clear();
    m_PadItems.clear();
    m_ImportLetter = 0;
}

// Makes each pad's position equal to its row again, for example after a deletion has closed the
// gaps.
void CZibPadDoc::Renumber()
{
    for (size_t i = 0; i < m_PadItems.size(); ++i)
        m_PadItems[i].position = uint32_t(i);
}

// An empty document, or one without a bank yet, falls back to bank 20 and keeps it; the first pad
// added to an emptied document therefore resets the bank to 20.
int CZibPadDoc::BankForNewItems()
{
    if (PadCount() == 0 || m_FirstBank < 0) m_FirstBank = 20;
    return m_FirstBank;
}

// ---- Opening ------------------------------------------------------------

uint32_t CZibPadDoc::CheckExtension(const std::string& path)
{
    // A path shorter than four characters cannot end in ".PAD"; the match ignores case, and 5 is
    // the .PAD file kind.
    if (path.size() < 4) return 0;
    return UpperAscii(path.substr(path.size() - 4)) == ".PAD" ? 5 : 0;
}

bool CZibPadDoc::ReadFileImage(const std::string&)
{
    // The && keeps the order: the header check sets the model letter before the parse runs, and a
    // failed check skips the parse.
    return CheckHeader() && ParseQESty();
}

bool CZibPadDoc::CheckHeader()
{
    // Any DASF container is taken as Qe4k at first; ParseQESty then sets the model the bank
    // reports.
    if (IsDasfContainer(m_FileImage)) {
        m_Model = 'F';
        return true;
    }
    Notify(StyNotice::Numbered(stymsg::NotDaskOrNotSupported));
    return false;
}

int CZibPadDoc::ParseQESty()
{
    m_PadItems.clear();
    CQeStyBank bank;
    UlrfContainerPtr container = bank.LoadPadIndex(m_FileImage);
    if (!container) {
        // A container without pads, or one the library cannot read.
        Notify(StyNotice::Numbered(stymsg::FormatNotSupported, "ParseQESty"));
        return 0;
    }
    m_Model = bank.GetModelCode();
    const int max = bank.GetMaxPosition();
    bool anyX = false;
    // Positions run from 0 to max inclusive. With max 3 and pads at 0 and 2, four rows result, and
    // rows 1 and 3 are placeholders in bank 20 with no resource.
    for (int p = 0; p <= max; ++p) {
        CQePadItem pad;
        const int r = bank.FindByPosition(p);
        if (r < 0) {
            pad.SetName(kEmptyName);
            pad.resourceIndex = -1;
            pad.bank = 20;
            pad.bankPosition = -1;
            pad.version = 1;
            pad.release = 0;
        } else {
            // Any failed build clears the partial list so that no half-read file is shown; only an
            // unsupported version gets a message here.
            const QeItemBuild built = GetQEItem(pad, container.get(), r, 9, port_->Sink());
            if (built != QeItemBuild::Built) {
                if (built == QeItemBuild::UnsupportedVersion)
                    Notify(StyNotice::Numbered(stymsg::FormatNotSupported));
                m_PadItems.clear();
                return 0;
            }
            const QeBankEntry& e = bank.entries[size_t(r)];
            pad.SetName(std::string_view(e.name.data(), e.name.size()));
            pad.resourceIndex = e.resourceIndex;
            pad.bank = e.bank;
            pad.bankPosition = e.position;
            // The bank of the first filled position becomes the document's bank when none is set
            // yet.
            if (m_FirstBank < 0) m_FirstBank = e.bank;
            if (pad.model == 'X') anyX = true;
        }
        pad.position = uint32_t(p);
        ConvertItemName(pad.name, 'F', 1);
        pad.kind = 9;
        m_PadItems.push_back(std::move(pad));
    }
    container.reset();
    // The bank's notice that it rearranged items comes after the container has been released.
    if (bank.changed) Notify(RearrangedNotice());
    // Empty places do not decide the model: they take the document's letter.
    if (anyX || m_PadItems.size() >= 17) m_Model = 'X';
    for (CQePadItem& pad : m_PadItems)
        if (pad.Size() == 0) pad.model = m_Model;
    return 1;
}

// ---- Item commands ------------------------------------------------------

int CZibPadDoc::DeleteSelectedItems(std::span<const int> selected, int focused)
{
    // Rows are erased from the last to the first so that the indexes still to be erased stay
    // valid: for rows {1, 3}, row 3 goes first, then row 1.
    const std::vector<int> rows = RowsToMark(selected, focused, PadCount());
    if (rows.empty()) return 1;
    Tell(StyViewNotice::CloseToolWindows);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        m_PadItems.erase(m_PadItems.begin() + *it);
    Renumber();
    // The old selection would point at other pads after the erase, so it is cleared.
    port_->SetSelection({}, -1);
    SetModified();
    Tell(StyViewNotice::RowsChanged);
    return 1;
}

bool CZibPadDoc::EmptyItems(std::span<const int> selected, int focused)
{
    const std::vector<int> rows = RowsToMark(selected, focused, PadCount());
    if (rows.empty()) return true;
    Tell(StyViewNotice::CloseToolWindows);
    // Every marked row takes the document's model, an empty one included; filled rows lose their
    // data and get the emptied name but keep their row, so no position moves.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        CQePadItem& pad = m_PadItems[size_t(*it)];
        pad.model = m_Model;
        if (pad.Size() == 0) continue;
        pad.data.clear();
        pad.data.shrink_to_fit();
        pad.SetName(kEmptiedName);
        ConvertItemName(pad.name, m_Model, 1);
    }
    SetModified();
    Tell(StyViewNotice::RowsChanged);
    return true;
}

int CZibPadDoc::ImportPad(const std::filesystem::path& path)
{
    static constexpr const char* kCaption = "ImportPad";
    const auto content = ReadImportedItem(QeItemContent::Pad, path, kCaption);
    if (!content) return 0;
    const uint32_t letter = content->letter;
    m_ImportLetter = letter;
    // A pad of a Qe9z keyboard does not go into a Qe4k file.
    const QeItemSizeHeader& header = content->header;
    // A Qe9z pad is an 'X' file that carries a positive STS version or a nonzero style version.
    const bool qe9zPad = letter == 'X' && (int32_t(header.stsVersion) > 0 || header.styleVersion != 0);
    // A document without a model or without pads takes the file's letter as its model.
    const uint32_t documentModel = m_Model == ' ' || PadCount() == 0 ? letter : m_Model;
    if (documentModel == 'F' && qe9zPad)
        return Stop(StyNotice::Text("Cannot import QE9Z pad: %s, into QE4K file!!!", {Utf8Text(path)}, kCaption));

    CQePadItem pad;
    pad.position = uint32_t(PadCount());
    if (letter == 'X') {
        pad.version = header.styleVersion;
        pad.release = header.styleRelease;
    }
    // The pad counts as Qe9z only when the document and the file are both 'X' and the file gave a
    // nonzero version; every other case makes it Qe4k.
    pad.model = documentModel == 'X' && letter == 'X' && pad.version != 0 ? 'X' : 'F';
    ImportGoesAhead();
    pad.data = content->data;
    setTrimmedName(pad, header.styleName);
    pad.kind = 9;
    // Taken before the pad is appended, because PadCount changes afterwards.
    const bool wasEmpty = m_Model == ' ' || PadCount() == 0;
    // A new pad's resource index and bank position both start at its new row.
    pad.resourceIndex = pad.bankPosition = int32_t(pad.position);
    if (!AddSoundInfo(pad))
        return Stop(StyNotice::Numbered(stymsg::CannotAddSoundInfo, kCaption).With("File: %s", {Utf8Text(path)}));
    // The first pad decides the document's model, and the view rebuilds its columns for it.
    if (wasEmpty) {
        m_Model = letter;
        Tell(StyViewNotice::ColumnsRebuilt);
    }
    pad.bank = BankForNewItems();
    m_PadItems.push_back(std::move(pad));
    Tell(StyViewNotice::RowAdded, PadCount() - 1);
    return 1;
}

// ---- List operations ----------------------------------------------------

int CZibPadDoc::RenameLimit(int row) const
{
    // Out-of-range rows and empty placeholders cannot be renamed; a filled pad takes up to 18
    // bytes.
    if (row < 0 || row >= PadCount() || m_PadItems[size_t(row)].Size() == 0) return 0;
    return 18;
}

bool CZibPadDoc::RenameItem(int row, std::string_view text)
{
    if (RenameLimit(row) == 0 || !IsQe()) return false;
    CQePadItem& pad = m_PadItems[size_t(row)];
    // When RenameKeepsName holds, the rename counts as accepted and nothing is marked modified.
    if (RenameKeepsName(pad, text, m_Model)) return true;
    pad.SetName(text.substr(0, std::min<size_t>(text.size(), 18)));
    ConvertItemName(pad.name, m_Model, 1);
    SetModified();
    Tell(StyViewNotice::RowsChanged, row);
    return true;
}

void CZibPadDoc::SetBank(int bank)
{
    // Only filled pads move to the new bank; placeholders keep theirs.
    m_FirstBank = bank;
    for (CQePadItem& pad : m_PadItems)
        if (pad.Size()) pad.bank = bank;
    SetModified();
    Tell(StyViewNotice::RowsChanged);
}

// ---- Clipboard and drag-drop --------------------------------------------

std::optional<StyClipboardBlock> CZibPadDoc::CopyBlock(std::span<const int> selected, int) const
{
    // Pads copy only the selected rows: the focused row is ignored.
    const std::vector<int> rows = RowsToMark(selected, -1, PadCount());
    if (rows.empty()) return std::nullopt;
    if (rows.size() > StyClipboardBlock::kMaxItems) {
        Notify(StyNotice::Numbered(stymsg::CannotCopyToClipboard, "CopyToClipboard", StyNoticeIcon::Exclamation));
        return std::nullopt;
    }
    StyClipboardBlock block;
    block.model = uint8_t(m_Model);
    block.fileKind = 5;
    block.selector = 1;
    block.contentCode = StyClipboardBlock::kPads;
    for (int r : rows)
        block.parts.push_back(StyClipboardBlock::PadPart(m_PadItems[size_t(r)]));
    return block;
}

std::optional<StyNotice> CZibPadDoc::BlockRefusal(const StyClipboardBlock& block, bool drop,
                                                  const char* caption) const
{
    // Each refusal says what the block holds and what the list takes.
    const auto refuse = [&](RefusedBlockHolds held) { return BlockRefusalNotice(held, Taker(drop), drop, caption); };
    // A block of another file kind or with other content is refused by what it holds.
    if (block.fileKind != m_FileKind || block.contentCode != StyClipboardBlock::kPads)
        return refuse(BlockHoldsByKind(block));
    // A block whose letter or parts are wrong changes nothing; nor does one
    // that holds anything but pads, which a pad file saved with it would lose.
    bool fits = block.model == 'X' || block.model == 'F';
    bool pads = true, styles = false;
    for (const auto& part : block.parts) {
        const auto read = StyClipboardBlock::ReadQePart(part);
        fits = fits && read.has_value();
        // A part without style data counts as a pad, so an empty pad is pasted as an empty row.
        const QeItemContent content =
            read && !read->style.empty() ? QeItemContentOf(read->style) : QeItemContent::Pad;
        pads = pads && content == QeItemContent::Pad;
        styles = styles || content == QeItemContent::Style;
    }
    if (!fits) return refuse(RefusedBlockHolds::Damaged);
    // A block that holds no styles but a part of another content counts as damaged.
    if (!pads) return refuse(styles ? RefusedBlockHolds::Styles : RefusedBlockHolds::Damaged);
    return std::nullopt;
}

void CZibPadDoc::OnEditPaste()
{
    const auto block = ReadClipboardBlock(*port_, "OnEditPaste", Taker(false));
    if (!block) return;
    const PasteOutcome outcome = PasteBlock(*block, "OnEditPaste");
    // After a paste, the pasted rows are selected and the first of them gets the focus.
    if (!outcome.fatal && !outcome.rows.empty()) port_->SetSelection(outcome.rows, outcome.rows.front());
}

int CZibPadDoc::PastePadItem(const StyClipboardBlock& block, int index)
{
    static constexpr const char* kCaption = "PastePadItem";
    // A block letter other than 'X' or 'F', or an index outside the block, refuses the part and
    // stops the paste.
    if ((block.model != 'X' && block.model != 'F') || index < 0 || uint32_t(index) >= block.Count()) {
        Notify(StyNotice::Numbered(stymsg::WrongClipboardSize, kCaption));
        return kStyConvertRefused;
    }
    const auto part = StyClipboardBlock::ReadQePart(block.parts[size_t(index)]);
    if (!part) {
        Notify(StyNotice::Numbered(stymsg::WrongClipboardSize, kCaption));
        return kStyConvertRefused;
    }
    // A Qe9z pad does not go into a Qe4k pad file; the paste goes on.
    if (m_Model == 'F' && PadCount() > 0 && part->header.styleVersion != 0) {
        CItemInfo named;
        setTrimmedName(named, part->header.styleName);
        Notify(StyNotice::Text("Cannot paste the Qe9z pad %s into a Qe4k pad file", {cp1252ToUtf8(named.NameText())},
                               kCaption));
        return kStyConvertFailedSaid;
    }
    CQePadItem pad;
    pad.data.assign(part->style.begin(), part->style.end());
    pad.position = uint32_t(PadCount());
    pad.kind = 9;
    pad.version = part->header.styleVersion;
    pad.release = part->header.styleRelease;
    // The part's version decides the pad's model: nonzero makes it Qe9z.
    pad.model = pad.version ? 'X' : 'F';
    // Sound info is added only to a pad with data; failing that stops the paste.
    if (pad.Size() != 0 && !AddSoundInfo(pad)) {
        Notify(StyNotice::Numbered(stymsg::CannotAddSoundInfo, kCaption));
        return kStyConvertRefused;
    }
    // The first pasted pad gives the document the block's letter.
    if (m_Model == ' ' || PadCount() == 0) {
        m_Model = block.model;
        Tell(StyViewNotice::ColumnsRebuilt);
    }
    // An empty part becomes a placeholder like an empty position read from a file.
    if (pad.Size() == 0) {
        pad.resourceIndex = pad.bankPosition = -1;
        pad.bank = 20;
    } else {
        pad.resourceIndex = pad.bankPosition = int32_t(pad.position);
        pad.bank = BankForNewItems();
    }
    setTrimmedName(pad, part->header.styleName);
    m_PadItems.push_back(std::move(pad));
    Tell(StyViewNotice::RowAdded, PadCount() - 1);
    return kStyConvertOk;
}

CZibPadDoc::PasteOutcome CZibPadDoc::PasteTakenBlock(const StyClipboardBlock& block, const char* caption)
{
    // The document is marked modified only when at least one pad was pasted.
    PasteOutcome out = PasteItems(block, caption);
    if (!out.rows.empty()) {
        SetModified();
        Tell(StyViewNotice::RowsChanged);
    }
    return out;
}

// ---- Pad To MIDI --------------------------------------------------------

int CZibPadDoc::OnUtilPadToMidi()
{
    // Only a .PAD document with pads exports.
    if (PadCount() == 0 || m_FileKind != 5) return 0;
    const auto folder = ChooseDestinationFolder();
    if (!folder) return 0;
    // The chosen folder is remembered as the document's folder.
    m_Folder = *folder;
    return PadsToMidi(port_->SelectedRows(), *folder);
}

int CZibPadDoc::PadsToMidi(std::span<const int> rows, const std::filesystem::path& folder)
{
    return ExportRowsToMidi(rows, "Successfully converted %d pads of %d selected", [&](int row, MidiExportRun& run) {
        const CQePadItem& pad = m_PadItems[size_t(row)];
        // An empty row counts as not converted and does not stop the export.
        return pad.Size() == 0 ? 0 : PadToMidi(pad, folder, run);
    });
}

int CZibPadDoc::PadToMidi(const CQePadItem& pad, const std::filesystem::path& folder, MidiExportRun& run)
{
    QeItemMidiExport job;
    job.data = pad.data;
    job.name = ItemFileName(pad);
    // Qe9z pads (nonzero version) export 12 elements and Qe4k pads 10.
    job.elements = pad.version != 0 ? 12 : 10;
    job.styToMidiType = settings_.styToMidiType;
    job.collect = settings_.qeCollect;
    // A cancel maps to -1, which stops the export of the remaining rows.
    switch (ExportQeItemToMidi(job, folder, *port_, run)) {
    case StyleMidiOutcome::Cancelled:
        return -1;
    case StyleMidiOutcome::Converted:
        return 1;
    default:
        return 0;
    }
}

// ---- Saving -------------------------------------------------------------

std::vector<uint8_t> CZibPadDoc::BuildFileImage()
{
    // Placeholders are left out but each filled pad keeps its row as its position, so the gaps
    // come back on the next open.
    std::vector<QeContainerEntry> entries;
    for (int p = 0; p < PadCount(); ++p)
        if (m_PadItems[size_t(p)].Size() != 0) entries.push_back({&m_PadItems[size_t(p)], p});
    // Without a bank, the file is written under bank 20.
    return BuildQeContainerImage(entries, m_FirstBank >= 0 ? m_FirstBank : 20);
}

// ---- What the item commands ask of a pad file ---------------------------

CZibItemDoc::ItemFileTexts CZibPadDoc::ItemFiles() const
{
    return {"Import Pads", "Zib Pad Files (*.ZPF)|*.ZPF||", "ZPF"};
}

std::vector<uint8_t> CZibPadDoc::ItemFileBytes(int index) const
{
    return PadItemFileBytes(m_Model, m_PadItems[size_t(index)]);
}

int CZibPadDoc::ImportItemFile(const std::filesystem::path& path)
{
    // The extension is compared in upper case, so ".zpf" is taken too.
    const std::string ext = UpperAscii(Utf8Text(path.extension()));
    if (ext != ".ZPF") {
        if (RefusedAsWholeFile(path, "ImportPad")) return 0;
        // The message names the extension without its dot; a file with no extension names an empty
        // one.
        Notify(StyNotice::Text("Error: Not ZPF file type: %s", {ext.empty() ? ext : ext.substr(1)}, "ImportItem"));
        return 0;
    }
    return ImportPad(path);
}

void CZibPadDoc::SwapRows(int a, int b)
{
    // Only what the rows show is swapped, not the pads' positions in the container.
    SwapItemContent(m_PadItems[size_t(a)], m_PadItems[size_t(b)]);
}

} // namespace zib
