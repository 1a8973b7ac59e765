/*
 * Reads a style file image into one style row per style (Wq layouts: a fixed head followed by
 * back-to-back style slots; Qe: a DASF container whose styles come with STS rows kept in
 * m_StsItems at the same index as m_StyItems), edits those rows and writes them back as a file
 * image. m_Model is set first by HeadTest and then by ParseSty, and nearly every command branches
 * on it through IsWq and IsQe, so the two parsers must run in that order before anything else
 * reads the lists. Item commands (delete, empty, import, paste, rename, swap, bank) keep both
 * lists aligned by row and renumber positions after changes; conversions between models run
 * through ConvertItem. Clipboard paste checks a whole block in BlockRefusal before PasteItem adds
 * parts one by one, and saving checks slot count and size before building the head and slots or
 * the Qe container.
 */
#include "docs/style/core/CZibStyDoc.h"

#include "docs/style/core/CQeStyBank.h"
#include "docs/style/core/DasfIndex.h"
#include "docs/style/core/ItemBuilders.h"
#include "docs/style/core/ItemDocSteps.h"
#include "docs/style/core/Qe9zToQe4k.h"
#include "docs/style/core/StyListModel.h"
#include "docs/style/core/StyReports.h"
#include "docs/style/core/UlvaRfHandles.h"
#include "docs/style/core/WqEmptyStyle.h"
#include "docs/style/core/WqStyleItemConversion.h"
#include "midi/ValueTexts.h"
#include "platform/ByteCursor.h"
#include "platform/Cp1252.h"
#include "platform/FileIo.h"
#include "platform/PrivateTempFolder.h"
#include "styles/CMidiToWqStyImporter.h"
#include "styles/CWqStyleWriter.h"
#include "styles/WqStyleLayout.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace zib {

namespace {

// Bytes of the head in front of the first style: 96 in layout A, 224 in family B; ParseSty keeps
// them in m_Head and BuildWqFileImage reuses them.
constexpr size_t kWqHeadA = 96;
constexpr size_t kWqHeadB = 224;
// Cap on the program names file that GetUserProgNames reads: 1 << 20 = 1048576 bytes.
constexpr uintmax_t kMaxProgramFile = uintmax_t(1) << 20;

// Little-endian 16-bit read; a position whose second byte lies past the end reads as 0, so a head
// too short for a slot reads as an empty slot. Example: bytes 0x34, 0x12 give 0x1234.
uint16_t get16(std::span<const uint8_t> d, size_t at)
{
    return at + 1 < d.size() ? uint16_t(d[at] | d[at + 1] << 8) : 0;
}

// Little-endian 16-bit write with no range check: the caller keeps at + 1 inside the vector.
void put16(std::vector<uint8_t>& d, size_t at, uint16_t v)
{
    d[at] = uint8_t(v);
    d[at + 1] = uint8_t(v >> 8);
}

// The first `width` bytes of the data as the item's name, trimmed.
void nameFromData(CStyItem& item, uint32_t model)
{
    // Family B names take 16 bytes, others 10; the name is zero-filled first, so an item shorter
    // than the width leaves the rest of the name as zeros.
    const size_t width = IsWqFamilyB(model) ? 16 : 10;
    item.name.fill('\0');
    std::memcpy(item.name.data(), item.data.data(), std::min(width, item.data.size()));
    ConvertItemName(item.name, model, 1);
}

// Names from a Qe header are taken in full (18 chars) and then passed through ConvertItemName for
// the given model.
void setTrimmedName(CItemInfo& item, const std::array<char, 18>& name, uint32_t model)
{
    item.SetName(std::string_view(name.data(), name.size()));
    ConvertItemName(item.name, model, 1);
}

// The placeholder size of a Wq layout: an item of this size or smaller is empty.
size_t wqPlaceholderSize(uint32_t model)
{
    // ParseSty refuses smaller slots, and the dump, clean and playback commands treat items of
    // this size or smaller as empty.
    return IsWqFamilyB(model) ? 1176 : 1168;
}

} // namespace

bool CZibStyDoc::IsWq() const
{
    return IsWqModel(m_Model);
}

// Bundles the model, file kind, whether user program names were loaded and the names themselves
// for the name lookups.
StyleDocumentNames CZibStyDoc::ProgramNameSource() const
{
    return {int(m_Model), int(m_FileKind), m_UserNamesPresent != 0,
            std::span<const std::array<char, 17>>(m_UserProgNames)};
}

// Resets the style-side state on top of the base class; the view mode goes back to 1, the same
// value a successful open sets.
void CZibStyDoc::Clear()
{
    CZibItemDoc::Clear();
    m_StyItems.clear();
    m_StsItems.clear();
    m_ViewMode = 1;
    m_Head.clear();
    m_UserProgNames = {};
    m_UserNamesPresent = 0;
    m_PasteSource = 0;
    m_PasteRunning = false;
}

// ---- Opening ------------------------------------------------------------

uint32_t CZibStyDoc::FileKindOf(const std::string& path)
{
    // Paths shorter than four characters cannot hold ".STY"; the suffix is compared upper-cased,
    // so ".sty" also gives kind 2.
    if (path.size() < 4) return 0;
    return UpperAscii(path.substr(path.size() - 4)) == ".STY" ? 2 : 0;
}

// HeadTest must run first: it sets m_Model, which ParseSty branches on and GetUserProgNames
// matches against. A missing or unreadable program names file does not fail the open.
bool CZibStyDoc::ReadFileImage(const std::string& path)
{
    if (!HeadTest() || !ParseSty()) return false;
    GetUserProgNames(path);
    m_ViewMode = 1;
    return true;
}

// A "DASK" head with a Wq model letter in byte 4 is a Wq file; a "DASK" head on a DASF container,
// or any DASF container, is taken as model 'F' until ParseSty reads the real code; anything else
// is refused with a notice.
bool CZibStyDoc::HeadTest()
{
    const std::span<const uint8_t> image(m_FileImage);
    if (image.size() >= 5 && std::memcmp(image.data(), "DASK", 4) == 0) {
        m_Model = image[4];
        if (IsWqModel(m_Model)) return true;
        if (IsDasfContainer(image)) {
            m_Model = 'F';
            return true;
        }
        // Model ' ' marks the document as having no model after a refused DASK head.
        m_Model = ' ';
        Notify(StyNotice::Numbered(stymsg::FormatNotSupported));
        return false;
    }
    if (IsDasfContainer(image)) {
        m_Model = 'F';
        return true;
    }
    Notify(StyNotice::Numbered(stymsg::NotDaskOrNotSupported));
    return false;
}

// Returns 1 when the lists were filled, 0 after a notice (with the lists cleared) otherwise.
int CZibStyDoc::ParseSty()
{
    const std::span<const uint8_t> image(m_FileImage);
    if (IsWq()) {
        const bool familyB = IsWqFamilyB(m_Model);
        const size_t head = familyB ? kWqHeadB : kWqHeadA;
        const auto badSize = [this] {
            Notify(StyNotice::Numbered(stymsg::BadFileSize, "ParseSty"));
            m_StyItems.clear();
            return 0;
        };
        // The image must be strictly longer than its head; a file that is exactly the head holds
        // no style and is refused as a bad size.
        if (image.size() <= head) return badSize();
        m_Head.assign(image.begin(), image.begin() + ptrdiff_t(head));
        size_t at = head;
        const int slots = WqStyleSlots(m_Model);
        for (int k = 0; k < slots; ++k) {
            // Slot sizes sit in the head: family B at 24 + 4k, layout A at 76 + 6k. Example: slot
            // 2 of layout A reads bytes 88 and 89.
            const uint16_t size = familyB ? get16(image, 24 + 4 * size_t(k)) : get16(image, 76 + 6 * size_t(k));
            // Family B may leave empty slots between used ones and the scan goes on; layout A ends
            // at its first zero size, so its styles are contiguous.
            if (size == 0) {
                if (familyB) continue;
                break;
            }
            // A slot smaller than an empty style or past the end of the file
            // means a damaged file.
            if (size < wqPlaceholderSize(m_Model) || size > image.size() - at) return badSize();
            CStyItem item;
            if (!GetItem(item, image.subspan(at, size), m_Model, port_->Sink())) {
                m_StyItems.clear();
                return 0;
            }
            item.position = uint32_t(m_StyItems.size());
            m_StyItems.push_back(std::move(item));
            // Styles lie back to back after the head in slot order, so the next one starts where
            // this one ends.
            at += size;
        }
        return 1;
    }

    CQeStyBank bank;
    UlrfContainerPtr container = bank.Load(image);
    if (!container) {
        // A container without styles, or one the library cannot read.
        Notify(StyNotice::Numbered(stymsg::FormatNotSupported, "ParseSty"));
        return 0;
    }
    // The bank's model code replaces the 'F' that HeadTest assumed for the container.
    m_Model = bank.GetModelCode();
    // Any failed build clears both lists so a partly read file leaves no rows; only an unsupported
    // version is announced here.
    const auto fail = [this](QeItemBuild result) {
        if (result == QeItemBuild::UnsupportedVersion) Notify(StyNotice::Numbered(stymsg::FormatNotSupported));
        m_StyItems.clear();
        m_StsItems.clear();
        return 0;
    };
    // Every position from 0 to the highest used one becomes a row, gaps as empty rows, so the row
    // index equals the bank position. Example: styles at positions 0 and 3 give four rows, rows 1
    // and 2 empty.
    const int max = bank.GetMaxPosition();
    bool anyX = false;
    for (int p = 0; p <= max; ++p) {
        CStyItem item;
        const int r = bank.FindByPosition(p);
        if (r >= 0) {
            if (const QeItemBuild built = GetQEItem(item, container.get(), r, 2, port_->Sink());
                built != QeItemBuild::Built)
                return fail(built);
            const QeBankEntry& e = bank.entries[size_t(r)];
            setTrimmedName(item, e.name, 'F');
            item.resourceIndex = e.resourceIndex;
            item.bank = e.bank;
            item.bankPosition = e.position;
            // The first style that has a bank fixes m_FirstBank, the bank new items and the saved
            // container use.
            if (m_FirstBank < 0) m_FirstBank = e.bank;
        } else {
            item = EmptyQeItem('F');
        }
        item.position = uint32_t(p);
        ConvertItemName(item.name, 'F', 1);
        item.kind = 2;
        // Remembers whether any style came out as model 'X' for the model decision after the loop.
        if (item.model == 'X') anyX = true;
        m_StyItems.push_back(std::move(item));
    }

    // A second pass builds exactly one STS row per style row, so both vectors have the same length
    // and share indexes.
    for (size_t k = 0; k < m_StyItems.size(); ++k) {
        const CStyItem& style = m_StyItems[k];
        CStyItem sts;
        // Only a style with data looks up a linked STS; an empty style row gets an empty STS row.
        const int j = style.Size() ? bank.LinkOf(style.resourceIndex).stsSlot : -1;
        if (j >= 0) {
            const QeBankEntry& e = bank.stsEntries[size_t(j)];
            if (const QeItemBuild built = GetQEItem(sts, container.get(), j, 7, port_->Sink());
                built != QeItemBuild::Built)
                return fail(built);
            sts.version = e.headerWordA;
            sts.release = e.headerWordB;
            setTrimmedName(sts, e.name, 'F');
            // When the bank reports it rearranged its entries, the STS takes its style's resource
            // index, bank and position so the pair stays together; otherwise it keeps its own
            // entry's.
            if (bank.changed) {
                sts.resourceIndex = style.resourceIndex;
                sts.bank = style.bank;
                sts.bankPosition = style.bankPosition;
            } else {
                sts.resourceIndex = e.resourceIndex;
                sts.bank = e.bank;
                sts.bankPosition = e.position;
            }
        } else {
            sts = EmptyQeItem(m_Model, &style);
        }
        sts.position = uint32_t(k);
        ConvertItemName(sts.name, 'F', 1);
        sts.kind = 7;
        m_StsItems.push_back(std::move(sts));
    }
    // The container is released before the rearrangement notice is shown.
    container.reset();

    if (bank.changed) Notify(RearrangedNotice());
    // Without any 'X' style, a file of 17 or more rows is still marked as model 'X'.
    if (!anyX && m_StyItems.size() >= 17) m_Model = 'X';
    return 1;
}

// An empty Qe row with the placeholder name; with `from` it keeps that item's resource index, bank
// and position, otherwise -1 for each.
CStyItem CZibStyDoc::EmptyQeItem(uint32_t model, const CStyItem* from) const
{
    CStyItem item;
    item.model = model;
    item.SetName(kEmptyQeName);
    item.resourceIndex = from ? from->resourceIndex : -1;
    item.bank = from ? from->bank : -1;
    item.bankPosition = from ? from->bankPosition : -1;
    return item;
}

// Loads user program names from a "<stem>.prg" file beside the document; returns 1 when names were
// loaded, 0 otherwise.
int CZibStyDoc::GetUserProgNames(const std::string& path)
{
    static constexpr const char* kCaption = "GetUserProgNames";
    // Cleared first, so every early return leaves no names from a previously opened file.
    m_UserProgNames = {};
    m_UserNamesPresent = 0;
    const std::filesystem::path file = std::filesystem::u8path(path);
    if (!file.has_extension()) return 0;
    // "<name>.prg" beside the file, the extension in any case.
    const std::string wanted = UpperAscii(file.stem().string() + ".prg");
    std::filesystem::path names;
    std::error_code ec;
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    // The folder is scanned so the extension and name match in any case; a directory error ends
    // the search quietly.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (UpperAscii(it->path().filename().string()) == wanted && it->is_regular_file(ec)) {
            names = it->path();
            break;
        }
    }
    if (names.empty()) return 0;
    std::vector<uint8_t> bytes;
    if (const FileIoError error = readWholeFile(names, bytes, kMaxProgramFile); error != FileIoError::None) {
        Notify(StyNotice::Text("Cannot open file - %d", {FileErrorCode(error)}, kCaption, StyNoticeIcon::Stop));
        return 0;
    }
    const std::string shortRead = FileErrorCode(FileIoError::ReadFailed);
    if (bytes.size() < 5) {
        Notify(StyNotice::Text("Error reading file format - %d", {shortRead}, kCaption, StyNoticeIcon::Stop));
        return 0;
    }
    // Byte 4 of the names file is its model letter: '9', 'I' and 'M' need an exact match, '<' and
    // 'H' also take '9', and other models never match; a mismatch returns 0 without a notice.
    const uint32_t letter = bytes[4];
    const bool match = (m_Model == '9' || m_Model == 'I' || m_Model == 'M') ? letter == m_Model
                       : (m_Model == '<' || m_Model == 'H')              ? (letter == m_Model || letter == '9')
                                                                         : false;
    if (!match) return 0;
    if (IsWqFamilyB(m_Model)) {
        // Family B: kUserPrograms records of 172 bytes from offset 48, each giving a 16-byte name.
        if (bytes.size() < 48 + size_t(kUserPrograms) * 172) {
            Notify(StyNotice::Text("Error reading prog name - %d", {shortRead}, kCaption, StyNoticeIcon::Stop));
            return 0;
        }
        for (size_t k = 0; k < size_t(kUserPrograms); ++k)
            std::memcpy(m_UserProgNames[k].data(), bytes.data() + 48 + 172 * k, 16);
    } else {
        // Other models: 64 names of 10 bytes from offset 88, so the file needs at least 88 + 640 =
        // 728 bytes.
        if (bytes.size() < 88 + 64 * 10) {
            Notify(StyNotice::Text("Error reading program names - %d", {shortRead}, kCaption, StyNoticeIcon::Stop));
            return 0;
        }
        for (size_t k = 0; k < 64; ++k)
            std::memcpy(m_UserProgNames[k].data(), bytes.data() + 88 + 10 * k, 10);
    }
    m_UserNamesPresent = 1;
    return 1;
}

// ---- Item commands ------------------------------------------------------

int CZibStyDoc::WqStyleSlots(uint32_t model)
{
    // Model 'I' has 48 slots, other family B models 16, layout A 4.
    return IsWqFamilyB(model) ? (model == 'I' ? 48 : 16) : 4;
}

// Qe documents take the bank's position limit for resource type 2.
int CZibStyDoc::ItemLimit() const
{
    // A document without a model takes its first item's.
    return IsWq() ? WqStyleSlots(m_Model) : CQeBank::PositionLimit(2, true);
}

// Keeps each row's position equal to its index after rows are removed or moved.
void CZibStyDoc::Renumber()
{
    for (size_t i = 0; i < m_StyItems.size(); ++i)
        m_StyItems[i].position = uint32_t(i);
    for (size_t i = 0; i < m_StsItems.size(); ++i)
        m_StsItems[i].position = uint32_t(i);
}

// Does nothing in the STS view. Rows are erased from the highest index down so earlier erasures do
// not shift rows still to be erased; for Qe the STS row of the same index goes too. Example: rows
// {1, 3} erase 3, then 1.
int CZibStyDoc::DeleteSelectedItems(std::span<const int> selected, int focused)
{
    if (StsView()) return 1;
    const std::vector<int> rows = RowsToMark(selected, focused, StyCount());
    if (rows.empty()) return 1;
    Tell(StyViewNotice::CloseToolWindows);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        m_StyItems.erase(m_StyItems.begin() + *it);
        if (IsQe() && *it < StsCount()) m_StsItems.erase(m_StsItems.begin() + *it);
    }
    Renumber();
    // Row indexes have changed, so the selection is cleared rather than left on other rows.
    port_->SetSelection({}, -1);
    SetModified();
    Tell(StyViewNotice::RowsChanged);
    return 1;
}

// A Wq item gets the empty style image for its slot index and the name stored in it; a Qe item
// loses its data and takes the emptied name, an already empty Qe item is left as it is, and an
// emptied STS row is set to model 'F'.
void CZibStyDoc::EmptyStyItem(CStyItem& item, int index, bool sts)
{
    if (IsWq()) {
        item.data = WqEmptyStyleImage(m_Model, index);
        nameFromData(item, m_Model);
        return;
    }
    if (item.Size() == 0) return;
    item.data.clear();
    item.data.shrink_to_fit();
    item.SetName(kEmptiedQeName);
    ConvertItemName(item.name, 'F', 1);
    if (sts) item.model = 'F';
}

// In the STS view only STS rows are emptied; in the style view each row's style and, for Qe, its
// STS row. An allocation failure gives two notices and AbortAndClear, and returns false.
bool CZibStyDoc::EmptyItems(std::span<const int> selected, int focused)
{
    const bool stsView = StsView();
    const int count = stsView ? StsCount() : StyCount();
    const std::vector<int> rows = RowsToMark(selected, focused, count);
    if (rows.empty()) return true;
    Tell(StyViewNotice::CloseToolWindows);
    try {
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            if (!stsView) EmptyStyItem(m_StyItems[size_t(*it)], *it, false);
            if (IsQe() && *it < StsCount()) EmptyStyItem(m_StsItems[size_t(*it)], *it, true);
        }
    } catch (const std::bad_alloc&) {
        Notify(StyNotice::Numbered(stymsg::MemoryAllocationFailed, "EmptyStyItem", StyNoticeIcon::Stop));
        Notify(StyNotice::Numbered(stymsg::FatalEmptying, "OnEditEmpty", StyNoticeIcon::Exclamation));
        AbortAndClear();
        return false;
    }
    SetModified();
    Tell(StyViewNotice::RowsChanged);
    return true;
}

int CZibStyDoc::ImportStyle(const std::filesystem::path& path)
{
    static constexpr const char* kCaption = "ImportStyle";
    const auto content = ReadImportedItem(QeItemContent::Style, path, kCaption);
    if (!content) return 0;
    const uint32_t letter = content->letter;
    // A Qe style cannot go into a Wq file that already holds styles.
    if (m_Model != ' ' && StyCount() > 0 && IsWq() && IsQeModel(letter))
        return Stop(StyNotice::Text("Cannot import QE-series style: %s, into wq-series file!!!", {Utf8Text(path)}, kCaption));
    // The STS block of a Qe9z keyboard does not go into a Qe4k file.
    if (letter == 'X' && m_Model == 'F' && content->header.stsVersion >= 1)
        return Stop(StyNotice::Text("Cannot import QE9Z style: %s, into QE4K file!!!", {Utf8Text(path)}, kCaption));
    // Past both checks the import goes ahead and ImportContent adds the row.
    ImportGoesAhead();
    return ImportContent(path, *content);
}

// Without a bank read from the file, new items get bank 17, which then stays for later items.
int CZibStyDoc::BankForNewItems()
{
    if (m_FirstBank < 0) m_FirstBank = 17;
    return m_FirstBank;
}

int CZibStyDoc::ImportContent(const std::filesystem::path& path, const ItemFileContent& content)
{
    static constexpr const char* kCaption = "ImportStyle";
    // Each refusal names the file under its message.
    const auto refuse = [&path](int message) {
        return StyNotice::Numbered(message, kCaption, StyNoticeIcon::Stop).With("File: %s", {Utf8Text(path)});
    };
    const uint32_t letter = content.letter;
    const bool qeLetter = IsQeModel(letter);
    // An empty document takes the file's model once its item is in.
    const bool wasEmpty = m_Model == ' ' || StyCount() == 0;
    const uint32_t model = wasEmpty ? letter : m_Model;

    CStyItem item;
    item.data = content.data;
    item.position = uint32_t(StyCount());
    item.model = letter;
    // Version and release come from the header only for 'X'. In an 'X' document an 'X' style
    // becomes 'F' when its version is 0; in an 'F' document an 'X' style with a nonzero version is
    // refused, one with version 0 becomes 'F'.
    if (letter == 'X') {
        item.version = content.header.styleVersion;
        item.release = content.header.styleRelease;
    }
    if (model == 'X' && letter == 'X') {
        item.model = item.version > 0 ? 'X' : 'F';
    } else if (model == 'F' && letter == 'X') {
        if (item.version != 0) {
            Notify(refuse(stymsg::Qe9zIntoQe4k));
            return 0;
        }
        item.model = 'F';
    }
    if (qeLetter)
        setTrimmedName(item, content.header.styleName, letter);
    else
        nameFromData(item, letter);
    // Qe items take their row as resource index and bank position, and must get their sound info
    // or the import is refused.
    if (qeLetter) {
        item.kind = 2;
        item.resourceIndex = item.bankPosition = int32_t(item.position);
        item.bank = BankForNewItems();
        if (!AddSoundInfo(item)) {
            Notify(refuse(stymsg::CannotAddSoundInfo));
            return 0;
        }
    }
    m_StyItems.push_back(std::move(item));
    const int index = StyCount() - 1;
    if (wasEmpty) {
        m_Model = letter;
        Tell(StyViewNotice::ColumnsRebuilt);
    }

    // A Wq style of another model than the document is converted in place and removed again if the
    // conversion fails; in a Qe document the result is reread and given an empty STS row so the
    // lists stay aligned.
    if (IsWqModel(letter) && letter != m_Model) {
        const std::string name = m_StyItems.back().NameText();
        const int result = ConvertItem(letter, m_Model, index);
        if (result == kStyConvertFatal) {
            AbortAndClear();
            return 0;
        }
        if (result != kStyConvertOk) {
            m_StyItems.pop_back();
            Notify(refuse(stymsg::ErrorConvertingItem));
            return 0;
        }
        if (IsQe()) {
            if (!RereadConvertedItem(m_StyItems.back(), name, kCaption)) {
                m_StyItems.pop_back();
                return 0;
            }
            CStyItem sts = EmptyQeItem('F', &m_StyItems.back());
            sts.kind = 7;
            sts.position = uint32_t(StsCount());
            m_StsItems.push_back(std::move(sts));
        }
    }
    Tell(StyViewNotice::RowAdded, index);

    // A Qe file's STS part becomes the STS row of the new style, even when its data is empty.
    if (qeLetter) {
        CStyItem sts;
        sts.data = content.sts;
        sts.position = uint32_t(StsCount());
        sts.model = letter;
        sts.version = content.header.stsVersion;
        sts.release = content.header.stsRelease;
        setTrimmedName(sts, content.header.stsName, letter);
        sts.kind = 7;
        sts.resourceIndex = sts.bankPosition = int32_t(sts.position);
        sts.bank = BankForNewItems();
        m_StsItems.push_back(std::move(sts));
    }
    return 1;
}

// Wraps the converted data in a one-resource container and reads it back as a type 2 item, so it
// carries the same fields as a style read from a file; the name, position and bank come from the
// document. Returns false after a notice.
bool CZibStyDoc::RereadConvertedItem(CStyItem& item, const std::string& name, const char* caption)
{
    std::string entryName = name;
    MakeValidFileName(entryName);
    const std::vector<uint8_t> image = MakeOneResourceContainer(item.data, entryName);
    UlrfContainerPtr container(_ULRFCreateInstance(image.data(), uint32_t(image.size())));
    CStyItem fresh;
    if (!container || GetQEItem(fresh, container.get(), 0, 2, port_->Sink()) != QeItemBuild::Built) {
        Notify(StyNotice::Numbered(stymsg::ErrorConvertingItem, caption, StyNoticeIcon::Stop));
        return false;
    }
    fresh.position = item.position;
    fresh.resourceIndex = fresh.bankPosition = int32_t(item.position);
    fresh.bank = BankForNewItems();
    fresh.SetName(name);
    ConvertItemName(fresh.name, 'F', 1);
    fresh.kind = 2;
    item = std::move(fresh);
    return true;
}

// ---- Conversions --------------------------------------------------------

int CZibStyDoc::ConvertItem(uint32_t source, uint32_t target, int index)
{
    // Returns kStyConvertOk, kStyConvertRefused or what the called converter returns. 'F' to 'F'
    // is a no-op, 'F' to 'X' only passes for an item already of model 'F', and 'X' converts only
    // to 'F'.
    if (index < 0 || index >= StyCount()) return kStyConvertRefused;
    CStyItem& item = m_StyItems[size_t(index)];
    if (source == 'F') {
        if (target == 'F') return kStyConvertOk;
        if (target == 'X') return item.model == 'F' ? kStyConvertOk : kStyConvertRefused;
        return kStyConvertRefused;
    }
    if (source == 'X') return target == 'F' ? ConvertQe9zToQE4K(item, port_->Sink()) : kStyConvertRefused;
    if (!IsWqModel(source) || source == target) return kStyConvertRefused;
    if (IsQeModel(target)) return ConvertStyWQ8ToQE4K(item, source, port_->Sink());
    if (!IsWqModel(target)) return kStyConvertRefused;

    const bool fromB = IsWqFamilyB(source);
    const bool toB = IsWqFamilyB(target);
    int result = kStyConvertOk;
    // "Map programs again": the six track program words are mapped a second
    // time with the same pair after the layout step mapped them once.
    bool mapAgain = false;
    // Layout A models share one layout, so only the model label changes below.
    if (!fromB && !toB) {
        // '9', '<' and 'H' share layout A: a relabel.
    } else if (!fromB && toB) {
        // 'H' to 'M' uses its own converter; other layout A to family B pairs use the general one.
        result = source == 'H' && target == 'M' ? ConvertWQ8ToWqR65(item, index, source, target, port_->Sink())
                                                : ConvertStyWQ8ToWqR65(item, index, source, target, port_->Sink());
        // mapAgain is set for the pairs whose program words need the second mapping described
        // above.
        mapAgain = source == '<' || (source == 'H' && target == 'I');
    } else if (fromB && !toB) {
        result = ConvertWqR65ToWQ8(item, source, target, port_->Sink());
        mapAgain = target == '<' || target == 'H';
    } else {
        // Family B to family B: the image is validated, and the six track banks are read before
        // program mapping changes the data, then handed to the event mapping.
        if (ValidateWqImage(item.data.data(), item.data.size(), source) != WqImageError::None)
            return kStyConvertRefused;
        const std::array<uint8_t, 6> banks = WqTrackBanks(item.data, source);
        MapWqTrackPrograms(item.data, source, source, target);
        MapWqEventPrograms(item.data, source, source, target, banks);
    }
    if (result != kStyConvertOk) return result;
    // The second mapping reads the data as the target layout, since the layout step has already
    // produced it.
    if (mapAgain) MapWqTrackPrograms(item.data, target, source, target);
    item.model = target;
    return kStyConvertOk;
}

// Replaces one track's events with the imported MIDI: the bytes between this offset entry and the
// next are swapped for the new events, the cv length byte is set and every later offset shifts by
// the size change. Returns 1 on success, 0 otherwise, leaving the item unchanged.
int CZibStyDoc::ReplaceWqTrackData(int index, std::span<const uint8_t> midi, int element, int cv, int track)
{
    if (!IsWq() || index < 0 || index >= StyCount() || !wq::isValidCv(element, cv) || !wq::isValidTrack(track))
        return 0;
    CStyItem& item = m_StyItems[size_t(index)];
    if (ValidateWqImage(item.data.data(), item.data.size(), m_Model) != WqImageError::None) return 0;
    const MidiToWqTrackImport imported = ImportMidiToWqTrack(midi, m_Model, track, 0);
    if (imported.code != 0) return 0;

    const bool familyB = IsWqFamilyB(m_Model);
    // The offset table starts at 542 in family B and 534 in layout A, two bytes per entry.
    const size_t offsets = familyB ? 542 : 534;
    const int slot = wq::cvIndexOf(element, cv);
    const int entry = wq::trackSlotOf(element, cv, track);
    const size_t begin = get16(item.data, offsets + 2 * size_t(entry));
    const size_t end = get16(item.data, offsets + 2 * size_t(entry) + 2);
    // Example: begin 2000, end 2100 and 150 new event bytes give delta = +50, so every later
    // offset grows by 50.
    const int64_t delta = int64_t(imported.events.size()) - int64_t(end - begin);
    // The offsets are 16-bit: an item that would outgrow them stays as it was.
    if (int64_t(item.data.size()) + delta > 0xFFFF) return 0;
    try {
        std::vector<uint8_t> data;
        data.reserve(size_t(int64_t(item.data.size()) + delta));
        data.insert(data.end(), item.data.begin(), item.data.begin() + ptrdiff_t(begin));
        data.insert(data.end(), imported.events.begin(), imported.events.end());
        data.insert(data.end(), item.data.begin() + ptrdiff_t(end), item.data.end());
        // The cv length byte sits at 71 (family B) or 63 (layout A) plus two bytes per cv slot;
        // only the low 8 bits of the length are kept.
        data[(familyB ? 71 : 63) + 2 * size_t(slot)] = uint8_t(imported.cvLength);
        // Only entries after the replaced one move; its own begin offset stays where it was.
        for (int e = entry + 1; e < wq::kOffsetEntryCount; ++e) {
            const size_t at = offsets + 2 * size_t(e);
            put16(data, at, uint16_t(int64_t(get16(data, at)) + delta));
        }
        // The new image replaces the old one only once it is complete, so an allocation failure
        // leaves the item as it was.
        item.data.swap(data);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    SetModified();
    // Reports the file size after the change without refusing it.
    CheckFileSize(false);
    return 1;
}

// Forwards to the free function of the same name.
uint32_t CZibStyDoc::GetQe9zToQe4kSize(std::span<const uint8_t> instance)
{
    return zib::GetQe9zToQe4kSize(instance);
}

// Forwards to the free function of the same name.
int CZibStyDoc::BuildQe4kStyleChunk(std::span<const uint8_t> instance, std::span<uint8_t> out, uint32_t newLength)
{
    return zib::BuildQe4kStyleChunk(instance, out, newLength);
}

// ---- List operations ----------------------------------------------------

void CZibStyDoc::SwapRows(int a, int b)
{
    // Contents swap between the rows; STS rows swap only when both indexes exist in the STS list.
    SwapItemContent(m_StyItems[size_t(a)], m_StyItems[size_t(b)]);
    if (IsQe() && a < StsCount() && b < StsCount()) SwapItemContent(m_StsItems[size_t(a)], m_StsItems[size_t(b)]);
}

// 0 means the row cannot be renamed (out of range, or an empty Qe item); Qe names take up to 18
// characters, Wq names their model's name width.
int CZibStyDoc::RenameLimit(int row) const
{
    const std::vector<CStyItem>& items = StsView() ? m_StsItems : m_StyItems;
    if (row < 0 || row >= int(items.size())) return 0;
    if (IsQe()) return items[size_t(row)].Size() ? 18 : 0;
    return int(ItemNameWidth(m_Model));
}

bool CZibStyDoc::RenameItem(int row, std::string_view text)
{
    const int limit = RenameLimit(row);
    if (limit == 0) return false;
    // Longer input is cut to the limit before anything is compared or stored.
    text = text.substr(0, std::min(text.size(), size_t(limit)));
    // When RenameKeepsName reports true the call succeeds without marking the document modified.
    if (RenameKeepsName(RowItem(row), text, IsWq() ? m_Model : 'F')) return true;
    if (IsWq()) {
        // Wq names beginning "InitStyle" or "empty" are refused with a notice.
        if (text.starts_with("InitStyle") || text.starts_with("empty")) {
            Notify(StyNotice::Numbered(stymsg::NameNotAllowed, "OnEndLabelEdit"));
            return false;
        }
        CStyItem& item = m_StyItems[size_t(row)];
        item.SetName(text);
        ConvertItemName(item.name, m_Model, 1);
        const std::string name = item.NameText();
        // The Wq name also lives in the style's first bytes, written back space-padded up to the
        // limit. Example: limit 10 and "Pop" write "Pop" and seven spaces.
        for (size_t i = 0; i < size_t(limit) && i < item.data.size(); ++i)
            item.data[i] = i < name.size() ? uint8_t(name[i]) : uint8_t(' ');
    } else {
        // Qe renames change only the stored name of the row in the current view.
        CStyItem& item = StsView() ? m_StsItems[size_t(row)] : m_StyItems[size_t(row)];
        item.SetName(text);
        ConvertItemName(item.name, 'F', 1);
    }
    SetModified();
    Tell(StyViewNotice::RowsChanged, row);
    return true;
}

// m_FirstBank changes too, so items added later take the same bank; empty rows keep theirs.
void CZibStyDoc::SetBank(int bank)
{
    m_FirstBank = bank;
    for (auto* items : {&m_StyItems, &m_StsItems})
        for (CStyItem& item : *items)
            if (item.Size()) item.bank = bank;
    SetModified();
    Tell(StyViewNotice::RowsChanged);
}

// Only Qe documents switch between view modes 1 and 2; the columns are rebuilt for the other list.
void CZibStyDoc::ToggleViewMode()
{
    if (!IsQe()) return;
    m_ViewMode = m_ViewMode == 2 ? 1 : 2;
    Tell(StyViewNotice::ColumnsRebuilt);
    Tell(StyViewNotice::RowsChanged);
}

// Rows the check flags are added to the current selection, sorted and without duplicates, keeping
// the focus; the result's notice is shown only when the check fails.
bool CZibStyDoc::CheckFileSize(bool check)
{
    const FileSizeCheck result = zib::CheckFileSize(*this, check);
    if (!result.select.empty()) {
        std::vector<int> rows = port_->SelectedRows();
        rows.insert(rows.end(), result.select.begin(), result.select.end());
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        port_->SetSelection(rows, port_->FocusedRow());
    }
    Tell(StyViewNotice::RowsChanged);
    if (!result.ok) Notify(result.notice);
    return result.ok;
}

// ---- Clipboard and drag-drop --------------------------------------------

std::optional<StyClipboardBlock> CZibStyDoc::CopyBlock(std::span<const int> selected, int focused) const
{
    StyClipboardBlock block;
    block.model = uint8_t(m_Model);
    block.fileKind = m_FileKind;
    block.selector = m_ViewMode;
    // In the STS view only the focused row's style and STS pair is copied, and both must hold
    // data.
    if (StsView()) {
        if (focused < 0 || focused >= StyCount() || focused >= StsCount()) return std::nullopt;
        const CStyItem& style = m_StyItems[size_t(focused)];
        const CStyItem& sts = m_StsItems[size_t(focused)];
        if (!style.Size() || !sts.Size()) return std::nullopt;
        block.contentCode = StyClipboardBlock::kStsItem;
        block.parts.push_back(StyClipboardBlock::StsPart(style, sts));
        return block;
    }
    // Focus -1: only the selected rows are copied.
    const std::vector<int> rows = RowsToMark(selected, -1, StyCount());
    if (rows.empty()) return std::nullopt;
    // The head has 138 size slots.
    if (rows.size() > StyClipboardBlock::kMaxItems) {
        Notify(StyNotice::Numbered(stymsg::CannotCopyToClipboard, "CopyToClipboard", StyNoticeIcon::Exclamation));
        return std::nullopt;
    }
    // Qe blocks are marked as Qe styles; Wq blocks keep the block's default content code and carry
    // raw style data.
    if (IsQe()) block.contentCode = StyClipboardBlock::kQeStyles;
    for (int r : rows) {
        const CStyItem& style = m_StyItems[size_t(r)];
        if (IsQe())
            block.parts.push_back(
                StyClipboardBlock::QeStylePart(style, r < StsCount() ? &m_StsItems[size_t(r)] : nullptr));
        else
            block.parts.push_back(style.data);
    }
    return block;
}

void CZibStyDoc::OnEditPaste()
{
    // In the STS view the focused row must be selected and have a style with data, or the paste
    // does nothing.
    if (StsView()) {
        const int focused = port_->FocusedRow();
        const std::vector<int> selected = port_->SelectedRows();
        if (focused < 0 || std::find(selected.begin(), selected.end(), focused) == selected.end()) return;
        if (focused >= StyCount() || m_StyItems[size_t(focused)].Size() == 0) return;
        if (const auto block = ReadClipboardBlock(*port_, "PasteOneQeStsItem", Taker(false)))
            PasteOneQeStsItem(*block, focused);
        return;
    }
    const auto block = ReadClipboardBlock(*port_, "OnEditPaste", Taker(false));
    if (!block) return;
    const PasteOutcome outcome = PasteBlock(*block, "OnEditPaste");
    // After a fatal paste or when nothing was added, the selection is left alone.
    if (outcome.fatal || outcome.rows.empty()) return;
    // The pasted rows are selected with the focus on the first, and the file size is then
    // reported.
    port_->SetSelection(outcome.rows, outcome.rows.front());
    CheckFileSize(false);
}

std::optional<StyNotice> CZibStyDoc::BlockRefusal(const StyClipboardBlock& block, bool drop, const char* caption) const
{
    // Each refusal says what the block holds and what the list takes.
    const auto refuse = [&](RefusedBlockHolds held) { return BlockRefusalNotice(held, Taker(drop), drop, caption); };
    // Blocks of another file kind; a drop onto the STS view takes nothing,
    // and the style rows take no STS block.
    if (block.fileKind != m_FileKind || (drop && StsView())) return refuse(BlockHoldsByKind(block));
    const bool blockQe = IsQeModel(block.model);
    // A Qe document takes no block copied from an STS view, nor a Qe block copied from another
    // view than the style rows.
    if (IsQe() && (block.selector == 2 || (blockQe && block.selector != 1)))
        return refuse(block.selector == 2 ? RefusedBlockHolds::StsBlock : RefusedBlockHolds::OtherItems);
    if (!blockQe && !IsWqModel(block.model)) return refuse(RefusedBlockHolds::OtherItems);
    // A Qe block into a Wq file that holds styles gets its own message rather than the
    // held-and-taken notice.
    if (blockQe && IsWq() && StyCount() > 0) return StyNotice::Numbered(stymsg::QeIntoWq, caption);
    if (blockQe && block.contentCode != StyClipboardBlock::kQeStyles)
        return refuse(block.contentCode == StyClipboardBlock::kStsItem ? RefusedBlockHolds::StsBlock
                                                                       : RefusedBlockHolds::OtherItems);
    // The whole block is checked first: a refused block changes nothing.
    for (const auto& part : block.parts) {
        // A Qe part must parse; a Wq part must be between the placeholder size and
        // wq::kMaxStyleSize.
        const auto qe = blockQe ? StyClipboardBlock::ReadQePart(part) : std::nullopt;
        const bool fits = blockQe ? qe.has_value()
                                  : part.size() >= wqPlaceholderSize(block.model) && part.size() <= wq::kMaxStyleSize;
        if (!fits) return refuse(RefusedBlockHolds::Damaged);
        // Only styles: a pad would be lost from the file the style is saved
        // into, and a Wq part whose offsets run past it is no style either;
        // an STS block that no save can write would keep the whole file from
        // being saved.
        if (qe && !qe->style.empty()) {
            const QeItemContent content = QeItemContentOf(qe->style);
            if (content == QeItemContent::Pad) return refuse(RefusedBlockHolds::Pads);
            if (content != QeItemContent::Style) return refuse(RefusedBlockHolds::Damaged);
        }
        if (!blockQe && ValidateWqImage(part.data(), part.size(), block.model) != WqImageError::None)
            return refuse(RefusedBlockHolds::Damaged);
        // An STS part is checked only when its style part has data.
        if (qe && !qe->style.empty() && !qe->sts.empty() && !QeStsDataFits(qe->sts))
            return refuse(RefusedBlockHolds::Damaged);
    }
    return std::nullopt;
}

BlockTaker CZibStyDoc::Taker(bool drop) const
{
    // The style view takes blocks as a style file; the STS view tells paste and drop apart.
    if (!StsView()) return BlockTaker::StyleFile;
    return drop ? BlockTaker::StsViewDrop : BlockTaker::StsView;
}

CZibStyDoc::PasteOutcome CZibStyDoc::PasteTakenBlock(const StyClipboardBlock& block, const char* caption)
{
    // m_PasteSource and m_PasteRunning are set only while PasteItems runs and reset right after
    // it.
    m_PasteSource = block.model;
    m_PasteRunning = true;
    PasteOutcome out = PasteItems(block, caption);
    m_PasteRunning = false;
    m_PasteSource = 0;
    // The document is marked modified only when a row was added.
    if (!out.rows.empty()) {
        SetModified();
        Tell(StyViewNotice::RowsChanged);
    }
    return out;
}

int CZibStyDoc::PasteStyItem(const StyClipboardBlock& block, int index)
{
    static constexpr const char* kCaption = "PasteStyItem";
    // Each paste step repeats the checks of BlockRefusal for its own part, returning
    // kStyConvertRefused after a notice.
    if (index < 0 || uint32_t(index) >= block.Count()) return kStyConvertRefused;
    const std::vector<uint8_t>& part = block.parts[size_t(index)];
    const uint32_t letter = block.model;
    const bool blockQe = IsQeModel(letter);
    if (!blockQe && !IsWqModel(letter)) {
        Notify(StyNotice::Numbered(stymsg::WrongClipboardFormat, kCaption));
        return kStyConvertRefused;
    }
    if (!blockQe && (part.size() < wqPlaceholderSize(letter) || part.size() > wq::kMaxStyleSize)) {
        Notify(StyNotice::Numbered(stymsg::WrongClipboardSize, kCaption));
        return kStyConvertRefused;
    }
    if (blockQe && IsWq() && StyCount() > 0) {
        Notify(StyNotice::Numbered(stymsg::QeIntoWq, kCaption));
        return kStyConvertRefused;
    }
    std::optional<StyClipboardBlock::QePart> qe;
    if (blockQe) {
        qe = StyClipboardBlock::ReadQePart(part);
        if (!qe) {
            Notify(StyNotice::Numbered(stymsg::WrongClipboardSize, kCaption));
            return kStyConvertRefused;
        }
    }
    CStyItem item;
    if (blockQe)
        item.data.assign(qe->style.begin(), qe->style.end());
    else
        item.data = part;
    // An empty document takes the block's model; only a Qe block rebuilds the columns.
    if (m_Model == ' ' || StyCount() == 0) {
        m_Model = letter;
        if (blockQe) Tell(StyViewNotice::ColumnsRebuilt);
    }
    item.position = uint32_t(StyCount());
    item.model = letter;
    if (blockQe)
        setTrimmedName(item, qe->header.styleName, letter);
    else
        nameFromData(item, letter);
    // In a Qe document the row becomes a type 2 item, and a Qe part's header version decides
    // between 'X' (nonzero) and 'F'.
    if (IsQe()) {
        item.kind = 2;
        if (blockQe) {
            item.version = qe->header.styleVersion;
            item.release = qe->header.styleRelease;
            item.model = item.version ? 'X' : 'F';
        }
        if (blockQe && item.Size() == 0) {
            // A copied empty row stays an empty row.
            item.resourceIndex = item.bankPosition = item.bank = -1;
        } else {
            item.resourceIndex = item.bankPosition = int32_t(item.position);
            item.bank = BankForNewItems();
            if (blockQe && !AddSoundInfo(item)) {
                Notify(StyNotice::Numbered(stymsg::CannotAddSoundInfo, kCaption));
                return kStyConvertRefused;
            }
        }
    }
    m_StyItems.push_back(std::move(item));
    const int row = StyCount() - 1;

    // Conversion runs when the part's model differs from the document's, is not 'F' and is not an
    // empty Qe row.
    if (letter != m_Model && letter != 'F' && !(blockQe && m_StyItems.back().Size() == 0)) {
        // An 'X' part in an 'X' document is kept without conversion.
        if (letter == 'X' && m_Model == 'X') {
            Tell(StyViewNotice::RowAdded, row);
            return kStyConvertOk;
        }
        // An 'X' part into a Wq document is removed again and refused.
        if (letter == 'X' && IsWq()) {
            m_StyItems.pop_back();
            Notify(StyNotice::Numbered(stymsg::ImportNotExpectedFormat, kCaption));
            return kStyConvertRefused;
        }
        const std::string name = m_StyItems.back().NameText();
        const int result = ConvertItem(letter, m_Model, row);
        // A fatal conversion is passed straight back to the caller.
        if (result == kStyConvertFatal) return kStyConvertFatal;
        if (result != kStyConvertOk) {
            m_StyItems.pop_back();
            Notify(StyNotice::Numbered(stymsg::ErrorConvertingItem, kCaption));
            return result;
        }
        // A Wq style pasted into a Qe document is reread and gets an empty STS row, as on import.
        if (!blockQe && IsQe()) {
            if (!RereadConvertedItem(m_StyItems.back(), name, "ImportStyle")) {
                m_StyItems.pop_back();
                return kStyConvertRefused;
            }
            CStyItem sts = EmptyQeItem(m_Model, &m_StyItems.back());
            sts.kind = 7;
            sts.position = uint32_t(StsCount());
            m_StsItems.push_back(std::move(sts));
        }
    }
    Tell(StyViewNotice::RowAdded, row);
    return kStyConvertOk;
}

// Appends an STS row for the pasted style; data is taken only when both the style and STS sizes in
// the header are nonzero, and an unreadable part still gives an STS row without data. Always
// returns kStyConvertOk for an index in range.
int CZibStyDoc::PasteQeStsItem(const StyClipboardBlock& block, int index)
{
    if (index < 0 || uint32_t(index) >= block.Count()) return kStyConvertRefused;
    const auto qe = StyClipboardBlock::ReadQePart(block.parts[size_t(index)]);
    CStyItem sts;
    if (qe) {
        if (qe->header.styleSize != 0 && qe->header.stsSize != 0) sts.data.assign(qe->sts.begin(), qe->sts.end());
        sts.version = qe->header.stsVersion;
        sts.release = qe->header.stsRelease;
        setTrimmedName(sts, qe->header.stsName, block.model);
    }
    sts.position = uint32_t(StsCount());
    sts.resourceIndex = sts.bankPosition = int32_t(sts.position);
    sts.model = block.model;
    sts.kind = 7;
    sts.bank = BankForNewItems();
    m_StsItems.push_back(std::move(sts));
    return kStyConvertOk;
}

// Replaces the STS data of one existing row; returns false when the view, row or block does not
// allow it.
bool CZibStyDoc::PasteOneQeStsItem(const StyClipboardBlock& block, int row)
{
    if (!StsView() || row < 0 || row >= StyCount() || row >= StsCount()) return false;
    if (m_StyItems[size_t(row)].Size() == 0) return false;
    const auto refuse = [this](RefusedBlockHolds held) {
        Notify(BlockRefusalNotice(held, BlockTaker::StsView, false, "PasteOneQeStsItem"));
        return false;
    };
    // The block must be of this file kind, an STS item and copied from the STS view; a block
    // judged as an STS block that fails here is reported as other items.
    if (block.fileKind != m_FileKind || block.contentCode != StyClipboardBlock::kStsItem || block.selector != 2) {
        const RefusedBlockHolds held = BlockHoldsByKind(block);
        return refuse(held == RefusedBlockHolds::StsBlock ? RefusedBlockHolds::OtherItems : held);
    }
    const auto qe = block.Count() < 1 ? std::nullopt : StyClipboardBlock::ReadQePart(block.parts[0]);
    // The STS data must be exactly the size its header gives.
    if (!qe || qe->sts.size() != qe->header.stsSize) return refuse(RefusedBlockHolds::Damaged);
    if (qe->header.stsSize == 0) {
        Notify(StyNotice::Numbered(stymsg::ZeroSizeSts, "PasteOneQeStsItem"));
        return false;
    }
    if (!QeStsDataFits(qe->sts)) return refuse(RefusedBlockHolds::Damaged);
    CStyItem& sts = m_StsItems[size_t(row)];
    sts.data.assign(qe->sts.begin(), qe->sts.end());
    sts.version = qe->header.stsVersion;
    sts.release = qe->header.stsRelease;
    setTrimmedName(sts, qe->header.stsName, 'F');
    SetModified();
    Tell(StyViewNotice::RowsChanged, row);
    return true;
}

// ---- Dumps, reports and cleaning ----------------------------------------

int CZibStyDoc::WriteStyleDump(const std::filesystem::path& path, int index, const char* caption)
{
    // Returns 1 once the dump is written; an empty dump text counts as a failure and writes
    // nothing.
    if (index < 0 || index >= StyCount()) return 0;
    const std::string text = WqStyleDumpText(m_StyItems[size_t(index)], m_Model, WqDumpDate::Today());
    FileIoFailure failure;
    if (!text.empty() && writeFileAtomically(path, text, failure) == FileIoError::None) return 1;
    StyNotice notice = StyNotice::Numbered(stymsg::CannotUpdateTextDescription, caption, StyNoticeIcon::Exclamation);
    // A dump that cannot be written is said, not left as an empty file.
    Notify(failure ? notice.About({failure, FileDeed::Writing}) : notice);
    return 0;
}

std::optional<int> CZibStyDoc::FocusedStyleToDump(const char* caption)
{
    // Without Wq styles in a style file there is nothing to dump and no notice is given.
    if (StyCount() == 0 || m_FileKind != 2 || !IsWq()) return std::nullopt;
    const int focused = port_->FocusedRow();
    if (focused < 0 || focused >= StyCount()) {
        Notify(StyNotice::Numbered(stymsg::NoFocusedItem, caption, StyNoticeIcon::Exclamation));
        return std::nullopt;
    }
    // A placeholder-size style counts as empty and cannot be dumped.
    if (m_StyItems[size_t(focused)].Size() <= wqPlaceholderSize(m_Model)) {
        Notify(StyNotice::Numbered(stymsg::CannotProcessEmptyItem, caption, StyNoticeIcon::Exclamation));
        return std::nullopt;
    }
    return focused;
}

void CZibStyDoc::OnUtilSty2Txt()
{
    static constexpr const char* kCaption = "OnUtilSty2Txt";
    const std::optional<int> dumped = FocusedStyleToDump(kCaption);
    if (!dumped) return;
    const int focused = *dumped;
    // The suggested file name comes from the focused style.
    const auto path = port_->ChooseSaveFile({"Style Text Dump", "WqStyle Text Dump (*.TXT)|*.TXT||", "TXT", m_Folder,
                                             ExtractFileName(focused)});
    if (path) WriteStyleDump(*path, focused, kCaption);
}

void CZibStyDoc::OnViewTextDump()
{
    static constexpr const char* kCaption = "OnViewTextDump";
    const std::optional<int> dumped = FocusedStyleToDump(kCaption);
    if (!dumped) return;
    const int focused = *dumped;
    // Beside the document's file (a new document: the last folder, else the temporary one).
    std::filesystem::path folder = m_Folder.empty() ? settings_.lastOpenedDirectory : m_Folder;
    if (folder.empty()) folder = std::filesystem::temp_directory_path();
    const std::filesystem::path file = folder / std::filesystem::u8path(ExtractFileName(focused) + ".txt");
    // The name is the style's, not the user's choice: a file of that name
    // (a user's notes, another document's file through a link) is asked about.
    bool yesToAll = false;
    // The file is written only after CheckMadeFile answers Yes; the yes-to-all flag here lasts
    // only for this one file.
    if (CheckMadeFile(*port_, file, yesToAll) != StyAnswer::Yes) return;
    if (!WriteStyleDump(file, focused, kCaption)) return;
    // A wait cursor stays while the text viewer opens.
    StyWaitCursor wait(*port_);
    if (!port_->ShowTextViewer(file))
        Notify(StyNotice::Numbered(stymsg::CannotCreateTextViewer, kCaption, StyNoticeIcon::Exclamation));
}

void CZibStyDoc::OnUtilItemsReport()
{
    if (StyCount() == 0) return;
    // The report is offered as the document's stem plus "_ItemList".
    const std::string title = Utf8Text(std::filesystem::u8path(m_Path).stem());
    const auto path = port_->ChooseSaveFile(
        {"Item List Report", "Item List Report (*.TXT)|*.TXT||", "TXT", m_Folder, title + "_ItemList"});
    if (!path) return;
    FileIoFailure failure;
    if (writeFileAtomically(*path, ItemsReportText(*this, Utf8Text(*path)), failure) != FileIoError::None)
        Notify(StyNotice::Numbered(stymsg::CannotOpenReportFile, "OnUtilItemsReport", StyNoticeIcon::Stop)
                   .About({failure, FileDeed::Writing}));
}

// Cleans events in the selected Wq styles; returns how many styles were processed, counting those
// where nothing was removed.
int CZibStyDoc::CleanStyleEvents()
{
    if (StyCount() == 0 || !IsWq() || m_FileKind != 2) return 0;
    const std::vector<int> rows = RowsToMark(port_->SelectedRows(), -1, StyCount());
    if (rows.empty()) return 0;
    const auto choice = port_->ChooseCleanEvents();
    if (!choice) return 0;
    int cleaned = 0;
    int removed = 0;
    for (int row : rows) {
        CStyItem& item = m_StyItems[size_t(row)];
        // Empty styles are skipped and not counted.
        if (item.Size() <= wqPlaceholderSize(m_Model)) continue;
        try {
            // The cleaning runs on a copy that replaces the data only when done, so an allocation
            // failure leaves the style intact and ends the loop.
            std::vector<uint8_t> data = item.data;
            removed += CleanWqStyleEvents(data, m_Model, *choice);
            item.data.swap(data);
        } catch (const std::bad_alloc&) {
            Notify(StyNotice::Text("Fatal error: Cannot allocate data when processing style: %s",
                                   {cp1252ToUtf8(item.NameText())}, "CleanStyleEvents", StyNoticeIcon::Stop));
            break;
        }
        ++cleaned;
    }
    // The document changes and the success message appears only when at least one event was
    // removed.
    if (removed > 0) {
        SetModified();
        Tell(StyViewNotice::RowsChanged);
        Notify(StyNotice::Text("Successfully cleaned %d items", {std::to_string(cleaned)}, {}));
    }
    return cleaned;
}

// ---- MIDI ---------------------------------------------------------------

int CZibStyDoc::OnUtilStyToMidi()
{
    if (StyCount() == 0 || m_FileKind != 2) return 0;
    const auto folder = ChooseDestinationFolder();
    if (!folder) return 0;
    // The chosen folder is kept in m_OutputFolder before converting.
    m_OutputFolder = *folder;
    return StylesToMidi(port_->SelectedRows(), *folder);
}

int CZibStyDoc::StylesToMidi(std::span<const int> rows, const std::filesystem::path& folder)
{
    // Each row's outcome becomes 1 for converted, 0 for not and -1 for cancelled; the STS row goes
    // along only for Qe documents.
    return ExportRowsToMidi(rows, "Successfully converted %d styles of %d selected", [&](int row, MidiExportRun& run) {
        StyleMidiExport job;
        job.style = &m_StyItems[size_t(row)];
        job.sts = IsQe() && row < StsCount() ? &m_StsItems[size_t(row)] : nullptr;
        job.model = m_Model;
        job.styToMidiType = settings_.styToMidiType;
        job.qeCollect = settings_.qeCollect;
        const StyleMidiOutcome outcome = ExportStyleToMidi(job, folder, *port_, run);
        return outcome == StyleMidiOutcome::Cancelled ? -1 : outcome == StyleMidiOutcome::Converted ? 1 : 0;
    });
}

std::optional<StylePlayback> CZibStyDoc::PlaySelectedStyle()
{
    if (StyCount() == 0 || m_FileKind != 2) return std::nullopt;
    const int focused = port_->FocusedRow();
    const std::vector<int> selected = port_->SelectedRows();
    // The focused row must also be selected, or playback is refused with a notice.
    if (focused < 0 || focused >= StyCount() || std::find(selected.begin(), selected.end(), focused) == selected.end()) {
        Notify(StyNotice::Numbered(stymsg::NoSelectedItem));
        return std::nullopt;
    }
    const CStyItem& style = m_StyItems[size_t(focused)];
    if (IsWq() && style.Size() <= wqPlaceholderSize(m_Model)) {
        Notify(StyNotice::Numbered(stymsg::CannotPlaybackEmptyStyle));
        return std::nullopt;
    }
    StyWaitCursor wait(*port_);
    // The chord variations pass through files of a folder of the command's own, gone with it
    const PrivateTempFolder temp(ProgramTempFolder::SystemTempFolder());
    return BuildStylePlayback(style, m_Model, temp, settings_.playPercOnDrumChan, *port_);
}

// ---- Saving -------------------------------------------------------------

std::vector<uint8_t> CZibStyDoc::BuildFileImage()
{
    // An empty document is not saved; the empty result goes with a notice.
    if (StyCount() == 0) {
        Notify(StyNotice::Numbered(stymsg::CannotSaveEmptyFile));
        return {};
    }
    return IsWq() ? BuildWqFileImage() : BuildQeFileImage();
}

std::vector<uint8_t> CZibStyDoc::BuildWqFileImage()
{
    const bool familyB = IsWqFamilyB(m_Model);
    const size_t head = familyB ? kWqHeadB : kWqHeadA;
    const int slots = WqStyleSlots(m_Model);
    // More styles than the file has slots cannot be saved.
    if (StyCount() > slots) {
        Notify(StyNotice::Text("Cannot save: %d styles do not fit into the %d places of this file!", {
                                   std::to_string(StyCount()), std::to_string(slots)},
                               "SaveSty", StyNoticeIcon::Exclamation));
        return {};
    }
    // The size check with refusal runs before any image is built.
    if (!CheckFileSize(true)) return {};
    std::vector<uint8_t> image = m_Head;
    // The stored head is reused only when it has the layout's length and byte 4 still holds the
    // model; otherwise a new head is made from the first style's first 10 bytes and its size.
    if (image.size() != head || image[4] != m_Model) {
        const CStyItem& first = m_StyItems.front();
        image = CWqStyleWriter::MakeFileHead(m_Model, std::span<const uint8_t>(first.data).first(std::min<size_t>(first.data.size(), 10)),
                                             first.Size());
    }
    // Every slot's size is written, unused ones as 0; layout A also stores each slot's 10-byte
    // name at 32 + 10k, with "empty" padded to 10 for unused slots.
    for (int k = 0; k < slots; ++k) {
        const uint16_t size = k < StyCount() ? uint16_t(m_StyItems[size_t(k)].Size()) : 0;
        put16(image, familyB ? 24 + 4 * size_t(k) : 76 + 6 * size_t(k), size);
        if (!familyB) {
            // The style names of the head's four entries.
            const size_t at = 32 + 10 * size_t(k);
            if (k < StyCount())
                std::memcpy(image.data() + at, m_StyItems[size_t(k)].data.data(), 10);
            else
                std::memcpy(image.data() + at, "empty     ", 10);
        }
    }
    // Styles follow the head in row order, as ParseSty reads them.
    for (const CStyItem& item : m_StyItems)
        image.insert(image.end(), item.data.begin(), item.data.end());
    return image;
}

std::vector<uint8_t> CZibStyDoc::BuildQeFileImage()
{
    // Each style with its STS block (when it has one) at the style's position.
    std::vector<QeContainerEntry> entries;
    // Empty style rows are left out together with their STS rows; an STS row is added only when it
    // holds data.
    for (int p = 0; p < StyCount(); ++p) {
        const CStyItem& style = m_StyItems[size_t(p)];
        if (style.Size() == 0) continue;
        entries.push_back({&style, p});
        if (p < StsCount() && m_StsItems[size_t(p)].Size() != 0) entries.push_back({&m_StsItems[size_t(p)], p});
    }
    // Without a known bank the container uses bank 17, as BankForNewItems does.
    return BuildQeContainerImage(entries, m_FirstBank >= 0 ? m_FirstBank : 17);
}

// ---- What the item commands ask of a style file -------------------------

CZibItemDoc::ItemFileTexts CZibStyDoc::ItemFiles() const
{
    // Qe and Wq style files share the WSF extension and differ only in the filter text.
    return {"Import Styles", IsQe() ? "QeStyle Files (*.WSF)|*.WSF||" : "WqStyle Files (*.WSF)|*.WSF||",
            "WSF"};
}

std::vector<uint8_t> CZibStyDoc::ItemFileBytes(int index) const
{
    // The STS row goes into the file only for Qe documents and when it exists.
    const CStyItem* sts = IsQe() && index < StsCount() ? &m_StsItems[size_t(index)] : nullptr;
    return StyleItemFileBytes(m_Model, m_StyItems[size_t(index)], sts);
}

int CZibStyDoc::ImportItemFile(const std::filesystem::path& path)
{
    const std::string name = Utf8Text(path.filename());
    // The last three characters of the file name, upper-cased; a shorter name is compared whole.
    const std::string ext = UpperAscii(name.size() >= 3 ? name.substr(name.size() - 3) : name);
    if (ext != "WSF") {
        if (RefusedAsWholeFile(path, "ImportStyle")) return 0;
        Notify(StyNotice::Text("Error: Not WSF file type: %s", {ext}, "ImportItem"));
        return 0;
    }
    // The document becomes a style file (kind 2) before the import.
    m_FileKind = 2;
    return ImportStyle(path);
}

int CZibStyDoc::PasteItem(const StyClipboardBlock& block, int index)
{
    const int result = PasteStyItem(block, index);
    // After a Qe style pasted into a Qe document, an STS row is added only while the STS list is
    // shorter, keeping the two lists aligned.
    if (result == kStyConvertOk && IsQeModel(block.model) && IsQe() && StsCount() < StyCount())
        PasteQeStsItem(block, index);
    return result;
}

} // namespace zib
