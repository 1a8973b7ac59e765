/*
 * The program document's model: it opens .PCG and .PRG files either as Wq files of a fixed layout
 * or as Qe DASF containers (model 'F'), holds their programs and drum kits as CPcgItem lists, and
 * builds the file again for save. Opening runs OnOpenDocument, OpenImage, ParseFile and CheckHead,
 * then ParseWqSerPcg or ParsePcg. Import reads .WPF and .WDK item files, lets an empty document
 * take the item's model, and converts items between Wq models in place; ItemFileImage writes items
 * back in the same item-file format. The members `model`, `fileKind`, `shownList` and `firstBank`
 * are the state these steps set and read.
 */
#include "docs/program/core/PcgDocModel.h"

#include "docs/program/core/DocPaths.h"
#include "docs/program/core/ItemFileHead.h"
#include "docs/program/core/ItemRows.h"
#include "docs/program/core/PcgLayout.h"
#include "docs/program/core/WqPcgConversions.h"
#include "docs/program/core/WqPcgFile.h"
#include "docs/style/core/CQePcgBank.h"
#include "docs/style/core/ItemBuilders.h"
#include "docs/style/core/UlvaRfHandles.h"
#include "midi/ValueTexts.h"
#include "platform/ByteCursor.h"
#include "platform/Cp1252.h"
#include "platform/ByteWriter.h"
#include "platform/FileIo.h"
#include "ulvarf/ulvarf.h"

#include <algorithm>

namespace zib {

namespace {

// The header a Qe item file has after its head: u32 data size at 0, u32 bank at 12, an 18-byte
// name at 16.
constexpr size_t kQeItemHeader = 34;
// 16 MiB, the read limit for .WPF and .WDK item files.
constexpr uintmax_t kMaxItemFile = 16u << 20;  // far above any program item
// The name an emptied Qe row shows.
constexpr const char* kEmptiedQeName = "** (N/A) Empty ** ";

// The item's name from the first bytes of a record or header, trimmed to the model's width.
void setItemName(CItemInfo& item, std::span<const uint8_t> bytes, uint32_t model)
{
    // The name is cut to the smaller of the span's length and ItemNameWidth(model), then
    // normalised for the model.
    item.SetName(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                  std::min<size_t>(bytes.size(), ItemNameWidth(model))));
    ConvertItemName(item.name, model, 1);
}

void setItemName(CItemInfo& item, std::string_view text, uint32_t model)
{
    setItemName(item, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), model);
}

// The file kind of a Wq model's family: .PRG for 'I' and 'M', .PCG else.
int familyFileKind(int model)
{
    return pcg::IsFamilyB(model) ? pcg::kFileKindPrg : pcg::kFileKindPcg;
}

} // namespace

PcgItemResult PcgDocModel::Refused(const DocMessage& message) const
{
    // Shows the message and returns Failed, never CloseDocument.
    Notify(message);
    return PcgItemResult::Failed;
}

// New and open

void PcgDocModel::OnNewDocument(int newDocKind)
{
    // The old contents go first; kind 1 is a '9' .PCG, kind 2 an 'I' .PRG, any other value a Qe
    // 'F' .PCG.
    DeleteContents();
    if (newDocKind == 1) {
        model = '9';
        fileKind = pcg::kFileKindPcg;
    } else if (newDocKind == 2) {
        model = 'I';
        fileKind = pcg::kFileKindPrg;
    } else {
        model = 'F';
        fileKind = pcg::kFileKindPcg;
    }
    shownList = pcg::kShowPrograms;
    Port().Refill();
}

bool PcgDocModel::OnOpenDocument(const std::string& filePath)
{
    // The head tells how much of the file a Wq layout can use: a Wq file is
    // read up to its layout's size + 1, enough for the size test to fail.
    std::vector<uint8_t> bytes;
    // The first read takes only the head, enough for ReadItemFileHead; a head with no Wq layout
    // keeps the container limit, for a Qe file or for a file that is refused later.
    if (!ReadForOpen(filePath, kItemFileHeadSize, bytes)) return false;
    size_t limit = kMaxItemContainer;
    if (const auto letter = ReadItemFileHead(bytes))
        if (const auto layout = WqPcgFile::LayoutOf(*letter)) limit = layout->total + 1;
    return ReadForOpen(filePath, limit, bytes) && OpenImage(filePath, std::move(bytes));
}

bool PcgDocModel::OpenImage(const std::string& filePath, std::vector<uint8_t> fileImage)
{
    // The lambda moves the bytes into `image` and ignores the span it is given; false from
    // ParseFile is returned as kind 0.
    return OpenWith(filePath, fileImage, [this, &fileImage](std::span<const uint8_t>) {
        image = std::move(fileImage);
        // Both extensions are one template: the kind stored is that of .PCG.
        return ParseFile() ? pcg::kFileKindPcg : 0;
    });
}

int PcgDocModel::CheckExtension(std::string_view filePath)
{
    const std::string ext = UpperTail(filePath, 4);
    if (ext == ".PCG") return pcg::kFileKindPcg;
    if (ext == ".PRG") return pcg::kFileKindPrg;
    return 0;
}

bool PcgDocModel::ParseFile()
{
    // The kind comes from the last four characters of `path`; an extension other than .PCG or .PRG
    // fails here without a message.
    fileKind = CheckExtension(path);
    if (fileKind == 0) return false;
    if (!CheckHead()) return false;
    // Only a .PCG whose model is 'F' is read as a Qe container; a DASF head under .PRG goes to
    // ParseWqSerPcg, whose layout test refuses it with message 19 unless 'F' has a layout whose
    // head is 0.
    if (fileKind == pcg::kFileKindPcg && model == 'F') return ParsePcg();
    return ParseWqSerPcg();
}

bool PcgDocModel::CheckHead()
{
    // One file that is not a program file, one message: 18 when its head
    // names a model this document does not take, 17 otherwise.
    if (const auto letter = ReadItemFileHead(image)) {
        // The model is set from the head even when the file is refused next.
        model = *letter;
        if (pcg::IsWqModel(model)) return true;
        if (CheckDasfHead()) return true;
        return Failed(DocMessage::Numbered(18));
    }
    if (CheckDasfHead()) return true;
    return Failed(DocMessage::Numbered(17));
}

bool PcgDocModel::CheckDasfHead()
{
    static constexpr uint8_t kRootInfo[8] = {0x02, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x0C};
    ByteCursor in(image);
    // 27 bytes reach the end of "DASF" at offsets 23 to 26. Bytes 4 to 7 must hold, big-endian,
    // the file size minus 8: a 1000-byte file needs 992 there; bytes 8 to 15 must equal the eight
    // fixed bytes.
    bool ok = image.size() >= 27;
    ok = ok && in.skip(4) && in.u32be() == image.size() - 8;
    ok = ok && std::equal(std::begin(kRootInfo), std::end(kRootInfo), image.begin() + 8);
    ok = ok && std::string_view(reinterpret_cast<const char*>(image.data()) + 23, 4) == "DASF";
    if (!ok) return false;
    model = 'F';
    return true;
}

bool PcgDocModel::ParseWqSerPcg()
{
    const auto layout = WqPcgFile::LayoutOf(model);
    // The head's length follows the extension; a model of the other family
    // under this extension has a head its layout cannot hold.
    const size_t headLength = fileKind == pcg::kFileKindPcg ? 791 : pcg::IsFamilyB(model) ? 48 : 0;
    if (!layout || layout->head != headLength) return Failed(DocMessage::Numbered(19, "ParseWqSerPcg"));
    WqPcgFile file;
    if (file.Parse(image, model, headLength) != WqPcgFile::Error::None)
        return Failed(DocMessage::Numbered(14, "ParseWqSerPrg"));
    // The head is kept whole, so save can write it back unchanged.
    head = std::move(file.head);
    const StyNoticeSink notices = [this](const StyNotice& n) { Notify(n); };
    for (size_t i = 0; i < file.programs.size(); ++i) {
        CPcgItem item;
        // False from GetItem ends the open; its notices go to Notify.
        if (!GetItem(item, file.programs[i], uint32_t(model), fileKind, false, notices)) return false;
        item.position = uint32_t(i);
        programs.push_back(std::move(item));
    }
    // A drum kit: its head read as a program record, then its map behind it.
    const size_t record = pcg::ProgramRecordSize(model);
    for (size_t k = 0; k < file.drumKits.size(); ++k) {
        CPcgItem item;
        if (!GetItem(item, file.drumKits[k], uint32_t(model), fileKind, true, notices)) return false;
        // The map bytes, from the end of the program record to the kit's end, are copied to the
        // same offsets of the item's data.
        std::copy(file.drumKits[k].begin() + ptrdiff_t(record), file.drumKits[k].end(),
                  item.data.begin() + ptrdiff_t(record));
        item.position = uint32_t(k);
        drumKits.push_back(std::move(item));
    }
    shownList = pcg::kShowPrograms;
    return true;
}

bool PcgDocModel::ParsePcg()
{
    programs.clear();
    // The container is made over the image's bytes; null gives message 17.
    UlrfContainerPtr container(_ULRFCreateInstance(image.data(), uint32_t(image.size())));
    if (!container) return Failed(DocMessage::Numbered(17, "ParsePcg"));
    CQePcgBank bank;
    // A container without programs opens empty, as a new document.
    if (!bank.EnumIndex(container.get())) return true;
    const StyNoticeSink notices = [this](const StyNotice& n) { Notify(n); };
    // Each bank position becomes a row of model 'F' and the program item type, with empty
    // positions as placeholder rows; `firstBank` takes the first bank met.
    return ReadQeBankRows<CPcgItem>(bank, programs, 'F', pcg::kProgramItemType, firstBank, [&](CPcgItem& item, int r) {
        return GetQEItem(item, container.get(), r, 'F', notices);
    });
}

void PcgDocModel::DeleteContents()
{
    // Only the data is cleared: `model`, `fileKind`, `firstBank` and `shownList` keep their
    // values.
    image.clear();
    programs.clear();
    drumKits.clear();
    head.clear();
}

// Item commands

bool PcgDocModel::DeleteItems()
{
    return DeleteMarkedItems(ShownItems());
}

bool PcgDocModel::EmptyItems()
{
    // A Wq document empties only its program or drum kit list; false for any other list makes
    // OnEditEmpty close the document.
    if (!IsQe() && shownList != pcg::kShowPrograms && shownList != pcg::kShowDrumKits) return false;
    auto& items = ShownItems();
    const auto rows = MarkedItemRows();
    if (rows.empty()) return true;
    for (int row : rows) {
        CPcgItem& item = items[size_t(row)];
        if (IsQe()) {
            // A Qe row loses its data, so save leaves its position as a gap; a row that was
            // already empty keeps its name.
            if (!item.data.empty()) {
                item.data.clear();
                setItemName(item, kEmptiedQeName, 'F');
            }
            item.model = 'F';
        } else {
            // A Wq record keeps its length, all zero, named "EMPTYPRG" or "EMPTYDRM" padded with
            // spaces to the model's record name width.
            std::fill(item.data.begin(), item.data.end(), uint8_t(0));
            std::string name(ShowsPrograms() ? "EMPTYPRG" : "EMPTYDRM");
            name.resize(pcg::RecordNameWidth(model), ' ');
            setItemName(item, name, uint32_t(model));
            item.model = uint32_t(model);
        }
    }
    Port().RedrawAll();
    modified = true;
    return true;
}

std::vector<uint8_t> PcgDocModel::ItemFileImage(int index) const
{
    // "DASK", the document's model letter; Qe documents then a 34-byte header
    // (u32 data size at 0, u32 bank at 12, 18-byte name at 16); the record.
    const CPcgItem& item = ShownItems()[size_t(index)];
    ByteWriter out;
    WriteItemFileHead(out, uint8_t(model));
    if (IsQe()) {
        // ImportPcgImage accepts only a file in which this size equals the bytes after the 34-byte
        // header.
        out.u32le(item.Size());
        out.fill(0, 8);
        out.u32le(uint32_t(item.bank));
        out.bytes(reinterpret_cast<const uint8_t*>(item.name.data()), 18);
    }
    out.bytes(item.data);
    return out.take();
}

// Import

int PcgDocModel::ItemLimit() const
{
    // A position each in a Qe bank, a record each in a Wq layout.
    if (IsQe()) return CQeBank::PositionLimit(pcg::kProgramItemType, false);
    if (const auto layout = WqPcgFile::LayoutOf(model))
        return ShowsPrograms() ? layout->programs : layout->drumKits;
    // A model without a Wq layout falls back to the fixed maxima of each list.
    return ShowsPrograms() ? pcg::kMaxPrograms : pcg::kMaxDrumKits;
}

const ItemFileKind& PcgDocModel::ShownFileKind() const
{
    // The programs of either series are .WPF files, each named for its series.
    static constexpr ItemFileKind kWpf{"WPF", "WqProgram Files (*.WPF)|*.WPF||", "Import Programs",
                                       "WqProgram Files (*.WPF)|*.WPF||", "Error: Not WPF file type: %s"};
    static constexpr ItemFileKind kQeWpf{"WPF", "QeProgram Files (*.WPF)|*.WPF||", "Import Programs",
                                         "QeProgram Files (*.WPF)|*.WPF||", "Error: Not WPF file type: %s"};
    static constexpr ItemFileKind kWdk{"WDK", "WqDrumKit Files (*.WDK)|*.WDK||", "Import DrumKit",
                                       "WqDrumKit Files (*.WDK)|*.WDK||", "Error: Not WDK file type: %s"};
    // A Qe document always offers Qe program files, whichever list it shows.
    if (IsQe()) return kQeWpf;
    return ShowsPrograms() ? kWpf : kWdk;
}

ItemResult PcgDocModel::ImportItemFile(const std::string& file)
{
    // The list that is shown decides between program and drum kit import.
    return ShowsPrograms() ? ImportPcg(file) : ImportDrumKit(file);
}

PcgItemResult PcgDocModel::ImportPcg(const std::string& file)
{
    std::vector<uint8_t> bytes;
    const FileIoError error = readWholeFile(file, bytes, kMaxItemFile);
    // Too large gets message 27; an open failure shows the error number; any other read error
    // shows it as a format error.
    if (error == FileIoError::TooLarge) return Refused(DocMessage::Numbered(27, "ImportProgram", DocIcon::Stop));
    if (error == FileIoError::OpenFailed)
        return Refused(DocMessage::Text("Cannot open file - %d", {std::to_string(int(error))}, "ImportPcg",
                                        DocIcon::Stop));
    if (error != FileIoError::None)
        return Refused(DocMessage::Text("Error reading item format - %d", {std::to_string(int(error))}, "ImportPcg",
                                        DocIcon::Stop));
    return ImportPcgImage(bytes);
}

PcgItemResult PcgDocModel::ImportPcgImage(std::span<const uint8_t> bytes)
{
    const auto numbered = [this](int message, const char* caption = "ImportPcg") {
        return Refused(DocMessage::Numbered(message, caption, DocIcon::Stop));
    };
    const auto letter = ReadItemFileHead(bytes);
    // No head: a file shorter than the head gets message 15, one with a head of another kind
    // message 26.
    if (!letter) return bytes.size() < kItemFileHeadSize ? numbered(15) : numbered(26);
    sourceModel = *letter;
    const auto rest = bytes.subspan(kItemFileHeadSize);

    CPcgItem item;
    if (!IsQe()) {
        // Into a Wq document: a Qe item gets 39, an 'I' or 'M' family item into a document of the
        // other family 40, an item of no Wq model 26, a record of the wrong size 27.
        if (pcg::IsQeModel(sourceModel)) return numbered(39);
        if (pcg::IsFamilyB(sourceModel) && !pcg::IsFamilyB(model)) return numbered(40);
        // An item of no Wq model has no size to check and no layout to read.
        if (!pcg::IsWqModel(sourceModel)) return numbered(26);
        if (rest.size() != pcg::ProgramRecordSize(sourceModel)) return numbered(27, "ImportProgram");
        item.data.assign(rest.begin(), rest.end());
        // Adopting before the conversion test lets an empty Wq document take the item's model, so
        // the item is kept as it is with no conversion.
        AdoptModelIfEmpty(sourceModel);
        item.position = uint32_t(ProgramCount());
        item.model = uint32_t(sourceModel);
        setItemName(item, item.data, uint32_t(sourceModel));
    } else {
        if (!pcg::IsQeModel(sourceModel)) return numbered(38);
        if (rest.size() < kQeItemHeader) return numbered(15);
        ByteCursor header(rest.first(kQeItemHeader));
        const uint32_t size = header.u32le();
        // The header's size must be the rest of the file: nothing is taken on its word.
        if (size != rest.size() - kQeItemHeader) return numbered(27, "ImportProgram");
        header.seek(16);
        const auto name = header.bytes(18);
        const auto data = rest.subspan(kQeItemHeader);
        if (!AcceptsImportedQeItemData(data, uint8_t(pcg::kProgramItemType), "ImportPcg"))
            return PcgItemResult::Failed;
        item.data.assign(data.begin(), data.end());
        item.position = uint32_t(ProgramCount());
        // The new row's resource index and bank position are both its row index.
        item.resourceIndex = item.bankPosition = ProgramCount();
        item.model = uint32_t(sourceModel);
        setItemName(item, name, uint32_t(sourceModel));
        item.kind = pcg::kProgramItemType;
        // The bank is chosen before the push, so the first program in an empty Qe document gets
        // bank 9.
        item.bank = BankForNewQeProgram();
    }
    const int index = ProgramCount();
    programs.push_back(std::move(item));

    // Qe items are never converted; a Wq item of another model is converted in place, at the row
    // it was pushed to.
    if (!IsQe() && model != sourceModel) {
        const int r = ConvertProgram(sourceModel, model, index);
        if (r != 0) {
            // The refused item does not stay behind the list's count.
            programs.pop_back();
            if (r == -2) return PcgItemResult::CloseDocument;
            return numbered(28, "ImportProgram");
        }
    }
    Port().RowsInserted(index, 1);
    // The first program sets a Wq document's file kind from its family, and the view is refilled
    // for the new list.
    if (ProgramCount() == 1) {
        if (!IsQe()) fileKind = familyFileKind(model);
        Port().Refill();
    }
    return PcgItemResult::Added;
}

PcgItemResult PcgDocModel::ImportDrumKit(const std::string& file)
{
    std::vector<uint8_t> bytes;
    const FileIoError error = readWholeFile(file, bytes, kMaxItemFile);
    if (error == FileIoError::TooLarge) return Refused(DocMessage::Numbered(14, "ImportDrumKit"));
    if (error == FileIoError::OpenFailed)
        return Refused(DocMessage::Text("Cannot open file - %d", {std::to_string(int(error))}, "ImportDrumKit",
                                        DocIcon::Stop));
    if (error != FileIoError::None)
        return Refused(DocMessage::Text("Error reading item format - %d", {std::to_string(int(error))},
                                        "ImportDrumKit", DocIcon::Stop));
    return ImportDrumKitImage(bytes);
}

PcgItemResult PcgDocModel::ImportDrumKitImage(std::span<const uint8_t> bytes)
{
    const auto numbered = [this](int message, DocIcon icon = DocIcon::Stop) {
        return Refused(DocMessage::Numbered(message, "ImportDrumKit", icon));
    };
    // Shorter than the head gets 13; a head of another kind gets 26.
    if (bytes.size() < kItemFileHeadSize) return numbered(13);
    const auto letter = ReadItemFileHead(bytes);
    if (!letter) return numbered(26);
    sourceModel = *letter;
    // Drum kits go only into Wq documents and only from Wq items; message 39 otherwise.
    if (pcg::IsQeModel(sourceModel) || IsQe()) return numbered(39);
    if (pcg::IsFamilyB(sourceModel) && !pcg::IsFamilyB(model)) return numbered(41);
    if (!pcg::IsWqModel(sourceModel)) return numbered(26);
    const auto kit = bytes.subspan(kItemFileHeadSize);
    // A kit of the wrong size gets message 14 without an icon.
    if (kit.size() != pcg::DrumKitSize(sourceModel)) return numbered(14, DocIcon::None);

    CPcgItem item;
    item.data.assign(kit.begin(), kit.end());
    AdoptModelIfEmpty(sourceModel);
    item.position = uint32_t(DrumKitCount());
    item.model = uint32_t(sourceModel);
    setItemName(item, item.data, uint32_t(sourceModel));
    const int index = DrumKitCount();
    drumKits.push_back(std::move(item));

    if (model != sourceModel) {
        const int r = ConvertDrumKit(sourceModel, model, index);
        if (r != 0) {
            drumKits.pop_back();
            if (r == -2) return PcgItemResult::CloseDocument;
            return numbered(28);
        }
    }
    Port().RowsInserted(index, 1);
    return PcgItemResult::Added;
}

void PcgDocModel::AdoptModelIfEmpty(int itemModel)
{
    // The model changes only while it is unset or both lists are empty, and only between Wq
    // models; a Qe document keeps 'F'. The file kind follows the new model, and the view is
    // refilled only when the model really changed.
    if (model != ' ' && !(programs.empty() && drumKits.empty())) return;
    if (pcg::IsQeModel(model) != pcg::IsQeModel(itemModel)) return;
    if (pcg::IsQeModel(itemModel)) return; // every Qe program document is 'F'
    const bool changed = model != itemModel;
    model = itemModel;
    fileKind = familyFileKind(itemModel);
    if (changed) Port().Refill();
}

int PcgDocModel::BankForNewQeProgram()
{
    // A document that has programs reuses the bank met first; otherwise bank 9 is chosen and kept
    // in `firstBank`.
    if (!programs.empty() && firstBank >= 0) return firstBank;
    firstBank = 9;
    return firstBank;
}

// Conversions

int PcgDocModel::ConvertProgram(int source, int target, int index)
{
    // The pairs converted: '9' to 'I' or 'M', and 'I' and 'M' both ways; an 'I' or 'M' family item
    // into a '9' document is refused; every other pair gives -1.
    if (index < 0 || index >= ProgramCount()) return -1;
    if (source == '9' && target == 'I') return ConvertPrgWQ8ToWQ41(index);
    if (source == '9' && target == 'M') return ConvertPrgWQ8ToWQR65(index);
    if (source == 'I' && target == 'M') return ConvertPrgWq41ToWqR65(index);
    if (source == 'M' && target == 'I') return ConvertPrgWqR65ToWq41(index);
    if (pcg::IsFamilyB(source) && target == '9') return RefuseConversionToWq8();
    return -1;
}

int PcgDocModel::ConvertDrumKit(int source, int target, int index)
{
    if (index < 0 || index >= DrumKitCount()) return -1;
    if (source == '9' && target == 'I') return ConvertDrmWQ8ToWQ41(index);
    if (source == '9' && target == 'M') return ConvertDrmWQ8ToWqR65(index);
    if (source == 'I' && target == 'M') return ConvertDrmWq41ToWqR65(index);
    if (source == 'M' && target == 'I') return ConvertDrmWqR65ToWq41(index);
    if (pcg::IsFamilyB(source) && target == '9') return RefuseConversionToWq8();
    return -1;
}

int PcgDocModel::ConvertPrgWQ8ToFamilyB(int index, int target)
{
    CPcgItem& item = programs[size_t(index)];
    // Conversion uses the built-in sound map; on failure it gives -1 and leaves the record as it
    // was.
    auto record = Wq8ProgramToFamilyB(item.data, builtInWq8SoundMap());
    if (!record) return -1;
    item.data = std::move(*record);
    item.model = uint32_t(target);
    // The name is read again from the converted record, at the target model's width.
    setItemName(item, item.data, uint32_t(target));
    return 0;
}

int PcgDocModel::ConvertPrgWQ8ToWQ41(int index)
{
    return ConvertPrgWQ8ToFamilyB(index, 'I');
}

int PcgDocModel::ConvertPrgWQ8ToWQR65(int index)
{
    return ConvertPrgWQ8ToFamilyB(index, 'M');
}

// Wq41 and WqR65 programs share one layout: only the model letter changes.
int PcgDocModel::ConvertPrgWq41ToWqR65(int index)
{
    programs[size_t(index)].model = 'M';
    return 0;
}

int PcgDocModel::ConvertPrgWqR65ToWq41(int index)
{
    programs[size_t(index)].model = 'I';
    return 0;
}

// The kit word at record offset 20: the Wq41 numbers its eight kits 0-7, the
// WqR65 keeps its user kits as 14 and 15.
static uint16_t kitWord(int target, int index)
{
    // The index is the kit's row: row 10 becomes word 2 for 'I', and 14 for 'M' because it is
    // even; row 11 becomes 15.
    return target == 'I' ? uint16_t(index % 8) : uint16_t(index % 2 == 0 ? 14 : 15);
}

int PcgDocModel::ConvertDrmWQ8ToFamilyB(int index, int target)
{
    CPcgItem& item = drumKits[size_t(index)];
    auto kit = Wq8DrumKitToFamilyB(item.data, kitWord(target, index), builtInWq8DrumSoundMap());
    if (!kit) return -1;
    item.data = std::move(*kit);
    item.model = uint32_t(target);
    setItemName(item, item.data, uint32_t(target));
    return 0;
}

int PcgDocModel::ConvertDrmWQ8ToWQ41(int index)
{
    return ConvertDrmWQ8ToFamilyB(index, 'I');
}

int PcgDocModel::ConvertDrmWQ8ToWqR65(int index)
{
    return ConvertDrmWQ8ToFamilyB(index, 'M');
}

int PcgDocModel::SetDrumKitWord(int index, int target)
{
    CPcgItem& item = drumKits[size_t(index)];
    // A record shorter than 22 bytes gives -1; the word is written little-endian at bytes 20 and
    // 21.
    if (item.data.size() < 22) return -1;
    const uint16_t word = kitWord(target, index);
    item.data[20] = uint8_t(word);
    item.data[21] = uint8_t(word >> 8);
    item.model = uint32_t(target);
    return 0;
}

int PcgDocModel::ConvertDrmWq41ToWqR65(int index)
{
    return SetDrumKitWord(index, 'M');
}

int PcgDocModel::ConvertDrmWqR65ToWq41(int index)
{
    return SetDrumKitWord(index, 'I');
}

// Save

std::optional<std::vector<uint8_t>> PcgDocModel::BuildFileImage()
{
    return IsQe() ? BuildQeImage() : BuildWqImage();
}

std::optional<std::vector<uint8_t>> PcgDocModel::BuildWqImage()
{
    const auto layout = WqPcgFile::LayoutOf(model);
    if (!layout) {
        Notify(DocMessage::Numbered(47, "OnSaveDocument", DocIcon::Stop));
        return std::nullopt;
    }
    // The file has fixed room: a longer list is refused, a shorter one is
    // filled with emptied records.
    const auto tooMany = [this](size_t count, int room) {
        Notify(DocMessage::Text("Cannot save: the list holds %d items, the file has room for %d",
                                {std::to_string(count), std::to_string(room)}, "OnSaveDocument", DocIcon::Stop));
        return std::nullopt;
    };
    // A list longer than the layout's room is refused with both counts.
    if (programs.size() > size_t(layout->programs)) return tooMany(programs.size(), layout->programs);
    if (drumKits.size() > size_t(layout->drumKits)) return tooMany(drumKits.size(), layout->drumKits);
    WqPcgFile file;
    // A new document, or one that changed family, gets a head of its own.
    if (head.size() == layout->head && head[4] == model) file.head = head;
    for (const auto& p : programs)
        file.programs.push_back(p.data);
    // Missing programs are all-zero records of the layout's record size; missing drum kits are
    // all-zero record plus map bytes.
    file.programs.resize(size_t(layout->programs), std::vector<uint8_t>(layout->record, 0));
    for (const auto& k : drumKits)
        file.drumKits.push_back(k.data);
    file.drumKits.resize(size_t(layout->drumKits), std::vector<uint8_t>(layout->record + layout->map, 0));
    auto built = file.Build(model);
    // Build failing gives message 47.
    if (!built) Notify(DocMessage::Numbered(47, "OnSaveDocument", DocIcon::Stop));
    return built;
}

std::optional<std::vector<uint8_t>> PcgDocModel::BuildQeImage()
{
    // A negative `firstBank` makes each item use its own bank, clamped to 0.
    return BuildQeFileImage(programs, uint8_t(pcg::kProgramItemType), firstBank);
}

} // namespace zib
