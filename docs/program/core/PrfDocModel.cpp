/*
 * Opens, edits and saves a Qe performance file. Opening runs OpenWith with a callback that accepts
 * only a .PRF name on a DASF container and then calls ParseQePrf, which loads the bank index and
 * reads each row's uncompressed item, adding its two header words from the index entry. Items sit
 * in `items` in row order, and `bank` holds the category shared by every row. AddPerformance
 * appends at the end, and BuildFileImage passes both to the shared Qe builder. Import reads a .WFF
 * file and checks its head letter against the document's model and its size word against the
 * file's length before adding.
 */
#include "docs/program/core/PrfDocModel.h"

#include "docs/program/core/DocPaths.h"
#include "docs/program/core/ItemFileHead.h"
#include "docs/program/core/ItemRows.h"
#include "docs/style/core/CQePrfBank.h"
#include "docs/style/core/DasfIndex.h"
#include "docs/style/core/ItemBuilders.h"
#include "docs/style/core/StsItemData.h"
#include "midi/ValueTexts.h"
#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"
#include "platform/Cp1252.h"
#include "platform/FileIo.h"
#include "ulvarf/ulvarf.h"

#include <algorithm>

namespace zib {

namespace {

constexpr int kFileKindPrf = 4;
constexpr uint32_t kPerformanceType = PrfDocModel::kResourceType;
constexpr size_t kItemHeader = 22; // u32 size, char[18] name
constexpr int kUserBank = 17; // "18: USER1"
// Exactly 18 characters, so the 18-character span EmptyItems takes stays inside the literal.
constexpr const char* kEmptiedName = "** (N/A) Empty ** ";

// A longer name is cut to its first 18 characters and a shorter one is taken whole, before it is
// converted for the model.
void setName(CItemInfo& item, std::span<const char> name, uint32_t model)
{
    item.SetName(std::string_view(name.data(), std::min<size_t>(name.size(), 18)));
    ConvertItemName(item.name, model, 1);
}

// Whether the container holds any performance (type 1) in its index.
bool holdsPerformances(ULRFContainer* container)
{
    char name[18];
    int type = 0, user1 = 0, user2 = 0;
    // The scan stops at the first index the container does not report, or after 2000 entries.
    for (int i = 0; i < 2000 && _ULRFEnumIndex(container, i, name, &type, &user1, &user2); ++i)
        if (type == int(kPerformanceType)) return true;
    return false;
}

} // namespace

bool PrfDocModel::Readable(std::span<const uint8_t> data)
{
    // The data must reach past the first STS block and count at least one block; the big-endian
    // length word must not exceed the buffer.
    if (data.size() < StsItemData::kFirstSts + StsItemData::kStsBlock || data[StsItemData::kStsCount] == 0)
        return false;
    return ByteCursor(data.data() + StsItemData::kDataLength, 4).u32be() <= data.size();
}

// New and open

void PrfDocModel::OnNewDocument()
{
    DeleteContents();
    // A new document is an empty .PRF of model 'F', and the refill empties the view.
    fileKind = kFileKindPrf;
    model = 'F';
    Port().Refill();
}

bool PrfDocModel::OnOpenDocument(const std::string& filePath)
{
    std::vector<uint8_t> bytes;
    // OpenImage runs only after a read of at most kMaxItemContainer bytes succeeded.
    return ReadForOpen(filePath, kMaxItemContainer, bytes) && OpenImage(filePath, bytes);
}

bool PrfDocModel::OpenImage(const std::string& filePath, std::span<const uint8_t> image)
{
    return OpenWith(filePath, image, [this, &filePath](std::span<const uint8_t> bytes) {
        // A return of 0 makes OpenWith empty the document again. A file without the .PRF ending
        // fails here with no message.
        fileKind = UpperTail(filePath, 4) == ".PRF" ? kFileKindPrf : 0;
        if (fileKind == 0) return 0;
        if (!IsDasfContainer(bytes)) {
            Notify(DocMessage::Numbered(17));
            return 0;
        }
        // ParseQePrf replaces this with the index's own model code.
        model = 'F';
        return ParseQePrf(bytes) ? fileKind : 0;
    });
}

bool PrfDocModel::ParseQePrf(std::span<const uint8_t> image)
{
    CQePrfBank index;
    UlrfContainerPtr container = index.Load(image);
    if (!container) {
        // A container without performances opens empty, as a new document;
        // any other failure is said.
        UlrfContainerPtr plain(_ULRFCreateInstance(image.data(), uint32_t(image.size())));
        if (plain && !holdsPerformances(plain.get())) return true;
        return Failed(DocMessage::Numbered(17, "ParseQePrf"));
    }
    // Items are then read with the index's model, so an 'X' file's items are read as 'X'.
    model = int(index.GetModelCode());
    const StyNoticeSink notices = [this](const StyNotice& n) { Notify(n); };
    const auto get = [&](CQePrfItem& item, int r) {
        if (!GetQEItemUnComp(item, container.get(), r, uint32_t(model), notices)) return false;
        // The header words come from the index entry of row r, so the index needs an entry for
        // every row read.
        item.headerWordA = index.entries[size_t(r)].headerWordA;
        item.headerWordB = index.entries[size_t(r)].headerWordB;
        return true;
    };
    return ReadQeBankRows<CQePrfItem>(index, items, uint32_t(model), kPerformanceType, bank, get);
}

void PrfDocModel::DeleteContents()
{
    items.clear();
    // With bank at -1, the first added performance sets the category to 17.
    bank = -1;
}

// Item commands

bool PrfDocModel::DeleteItems()
{
    return DeleteMarkedItems(items);
}

bool PrfDocModel::EmptyItems()
{
    const auto rows = MarkedItemRows();
    // With nothing marked, the document stays as it was, including its modified flag.
    if (rows.empty()) return true;
    for (int row : rows) {
        CQePrfItem& item = items[size_t(row)];
        // An empty performance of a Qe4k document is left as it is.
        if (item.data.empty() && model == 'F') continue;
        item.data.clear();
        setName(item, std::span<const char>(kEmptiedName, 18), 'F');
        // Each emptied item becomes model 'F', even in an 'X' document, whose empty rows are
        // renamed as well.
        item.model = 'F';
    }
    Port().RedrawAll();
    modified = true;
    return true;
}

std::vector<uint8_t> PrfDocModel::ItemFileImage(int index) const
{
    const CQePrfItem& item = items[size_t(index)];
    ByteWriter out;
    // The layout is the document's model letter in the head, the size word, 18 name bytes, then
    // the data.
    WriteItemFileHead(out, uint8_t(model));
    out.u32le(item.Size());
    out.bytes(reinterpret_cast<const uint8_t*>(item.name.data()), 18);
    out.bytes(item.data);
    return out.take();
}

// Import

const ItemFileKind& PrfDocModel::ShownFileKind() const
{
    // Performances are Qe-series items.
    static constexpr ItemFileKind kWff{"WFF", "QePerformance Files (*.WFF)|*.WFF||", "Import Performances",
                                       "QePerf Files (*.WFF)|*.WFF||", "Error: Not WFF file type: %s"};
    return kWff;
}

ItemResult PrfDocModel::ImportItemFile(const std::string& file)
{
    // An import makes the document a .PRF one, whatever kind it had.
    fileKind = kFileKindPrf;
    return ImportPerf(file);
}

PrfItemResult PrfDocModel::ImportPerf(const std::string& file)
{
    const auto bytes = ReadItemFile(file, kMaxItemContainer, "ImportPerf", "ImportPerf");
    return bytes ? ImportPerfImage(*bytes) : PrfItemResult::Failed;
}

PrfItemResult PrfDocModel::ImportPerfImage(std::span<const uint8_t> bytes)
{
    const auto refuse = [this](int message) {
        Notify(DocMessage::Numbered(message, "ImportPerf"));
        return PrfItemResult::Failed;
    };
    if (bytes.size() < kItemFileHeadSize + kItemHeader) return refuse(15);
    const auto letter = ReadItemFileHead(bytes);
    // A .WFF of another model is refused, such as an 'X' item in an 'F' document.
    if (!letter || *letter != model) return refuse(26);
    ByteCursor in(bytes.subspan(kItemFileHeadSize));
    const uint32_t size = in.u32le();
    // The size must be what the file holds after its header: nothing is allocated on its word.
    if (size != bytes.size() - kItemFileHeadSize - kItemHeader) return refuse(27);
    const auto name = in.bytes(18);
    const auto data = in.bytes(size);
    if (!AcceptsImportedQeItemData(data, uint8_t(kPerformanceType), "ImportPerf"))
        return PrfItemResult::Failed;
    sourceModel = *letter;
    return AddPerformance(std::vector<uint8_t>(data.begin(), data.end()),
                          std::span<const char>(reinterpret_cast<const char*>(name.data()), 18), *letter);
}

PrfItemResult PrfDocModel::AddPerformance(std::vector<uint8_t> data, std::span<const char> name, int itemModel)
{
    CQePrfItem item;
    item.data = std::move(data);
    // The new row's position, resource index and bank position all equal its index, the old count.
    const int index = Count();
    item.position = uint32_t(index);
    item.model = uint32_t(itemModel);
    item.kind = kPerformanceType;
    item.resourceIndex = item.bankPosition = index;
    // The first performance added to an empty list resets the category to 17, whatever bank was
    // parsed before.
    if (items.empty()) bank = kUserBank;
    item.bank = bank >= 0 ? bank : kUserBank;
    // The name is converted for the document's model, not for the item's own model.
    setName(item, name, uint32_t(model));
    items.push_back(std::move(item));
    Port().RowsInserted(index, 1);
    return PrfItemResult::Added;
}

// Save

std::optional<std::vector<uint8_t>> PrfDocModel::BuildFileImage()
{
    // Rows without data are left as gaps in the built container.
    return BuildQeFileImage(items, uint8_t(kPerformanceType), bank);
}

} // namespace zib
