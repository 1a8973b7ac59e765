/*
 * Fills item objects from raw Wq bytes or from one resource of an open Qe container, and checks
 * whether a Qe item's bytes will read back or store. The three Qe builders share extractInstance,
 * which takes resource `index`, sizes a buffer and copies the serialised instance into it,
 * compressed or decompressed. Styles and pads are then reopened through a style editor, which
 * gives their version, release, signatures and sounds through ReadStyleSummary. Failures are
 * reported through the optional notice sink, and the builder returns false or Failed.
 */
#include "docs/style/core/ItemBuilders.h"

#include "docs/style/core/UlvaRfHandles.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace zib {

namespace {

constexpr const char* kGetItem = "GetItem";
constexpr const char* kGetQEItem = "GetQEItem";

// The sink is optional, so an empty sink drops the notice.
void notify(const StyNoticeSink& notices, StyNotice notice)
{
    if (notices) notices(notice);
}

// The whole name is zero-filled first, so bytes past those copied stay zero. At most `width` bytes
// are copied, and fewer when the span is shorter.
void copyName(CItemInfo& item, std::span<const uint8_t> bytes, uint32_t width)
{
    item.name.fill('\0');
    std::memcpy(item.name.data(), bytes.data(), std::min<size_t>(bytes.size(), width));
}

// Steps shared by the Qe builders: the serialised instance of resource
// `index`, compressed or (uncompressed) with type-7 chunks decompressed.
bool extractInstance(std::vector<uint8_t>& out, ULRFContainer* container, int index, bool uncompressed,
                     const StyNoticeSink& notices)
{
    // The index as text, used as the %d argument of every message below.
    const std::string number = std::to_string(index);
    UlrfResInstancePtr resource(_ULRFExtractResource(container, index));
    if (!resource) {
        notify(notices, StyNotice::Text("Cannot extract QE data resource at index: %d", {number}, kGetQEItem));
        return false;
    }
    // The uncompressed path asks for the decompressed size. A zero or negative size is treated as
    // unreadable.
    const int size =
        uncompressed ? _ULRFResInstanceSizeUnComp(resource.get()) : _ULRFResInstanceSize(resource.get());
    if (size <= 0) {
        notify(notices, StyNotice::Text("Cannot calculate buffer size for QE data resource at index: %d",
                                        {number}, kGetQEItem));
        return false;
    }
    // A very large size can make assign throw. That throw is turned into the numbered allocation
    // message instead of leaving the function.
    try {
        out.assign(size_t(size), 0);
    } catch (const std::bad_alloc&) {
        notify(notices, StyNotice::Numbered(stymsg::MemoryAllocationFailed, kGetQEItem));
        return false;
    }
    const bool put = uncompressed ? _ULRFPutResInstanceUnComp(resource.get(), out.data(), uint32_t(out.size()))
                                  : _ULRFPutResInstance(resource.get(), out.data(), uint32_t(out.size()));
    // The buffer is cleared on a failed copy, so a caller never keeps a half-filled instance.
    if (!put) {
        out.clear();
        notify(notices,
               StyNotice::Text("Cannot copy QE data resource (index: %d) to item buffer ", {number}, kGetQEItem));
        return false;
    }
    return true;
}

} // namespace

// The whole image becomes the item's data. Family B names are 16 bytes and the others 10. A non-B
// image of exactly 1168 bytes, or a B image of exactly 1176, gets a fixed placeholder name instead
// of its first bytes.
bool GetItem(CStyItem& item, std::span<const uint8_t> image, uint32_t model, const StyNoticeSink& notices)
{
    try {
        item.data.assign(image.begin(), image.end());
    } catch (const std::bad_alloc&) {
        notify(notices, StyNotice::Numbered(stymsg::MemoryAllocationFailed, kGetItem));
        return false;
    }
    const bool familyB = IsWqFamilyB(model);
    const uint32_t width = familyB ? 16 : 10;
    if (!familyB && image.size() == 1168) {
        item.SetName("empty     ");
    } else if (familyB && image.size() == 1176) {
        item.SetName("InitStyle      ");
    } else {
        copyName(item, image, width);
    }
    ConvertItemName(item.name, model, 1);
    item.model = model;
    return true;
}

// recordSize bytes are copied in every accepted case. A drum kit only enlarges the zeroed buffer:
// family B, file kind 11 gives 1052 bytes, of which 172 are copied and 880 stay zero for the
// caller.
bool GetItem(CItemInfo& item, std::span<const uint8_t> record, uint32_t model, int fileKind, bool drumKit,
             const StyNoticeSink& notices)
{
    const bool familyB = IsWqFamilyB(model);
    const size_t recordSize = familyB ? 172 : 164;
    size_t block = recordSize;
    if (drumKit) {
        if (fileKind == 3 && !familyB && IsWqModel(model))
            block = 1484;
        else if (fileKind == 11 && familyB)
            block = 1052;
        else
            return false;
    }
    // Both this refusal and the refused drum-kit pair return false without any notice.
    if (record.size() < recordSize) return false;
    try {
        item.data.assign(block, 0);
    } catch (const std::bad_alloc&) {
        notify(notices, StyNotice::Numbered(stymsg::MemoryAllocationFailed, kGetItem));
        return false;
    }
    std::copy_n(record.begin(), recordSize, item.data.begin());
    copyName(item, record, familyB ? 16 : 10);
    ConvertItemName(item.name, model, 1);
    item.model = model;
    return true;
}

void ReadStyleSummary(ULStEEditor* editor, CStyItem& item)
{
    // The signature is read for every element. Track programs are read only for elements the
    // editor reports as present, so absent elements keep their old sounds.
    for (int e = 0; e < CStyItem::kElements; ++e) {
        _ULStEGetSignature(editor, e, &item.signatures[size_t(e)]);
        if (_ULStEQueryStyleElem(editor, e) == 0) continue;
        for (int t = 0; t < CStyItem::kTracks; ++t)
            _ULStEGetTrackProgram(editor, e, t, &item.sounds[size_t(e)][size_t(t)]);
    }
}

QeItemBuild GetQEItem(CStyItem& item, ULRFContainer* container, int index, uint32_t kind,
                      const StyNoticeSink& notices)
{
    // STS (kind 7) is the only kind extracted decompressed.
    const bool sts = kind == 7;
    if (!extractInstance(item.data, container, index, sts, notices)) return QeItemBuild::Failed;
    // Only styles (2) and pads (9) are parsed. Every other kind is just marked 'F'.
    if (kind != 2 && kind != 9) {
        item.model = 'F';
    } else {
        // The editor is built over the bytes just copied into item.data, not over the container's
        // resource.
        UlrfResInstancePtr resource(_ULRFCreateResInstance(item.data.data(), uint32_t(item.data.size())));
        UlsteEditorPtr editor(resource ? _ULStECreateInstance(resource.get()) : nullptr);
        if (!editor) {
            item.data.clear();
            notify(notices, StyNotice::Text("Cannot create sound list for QE data resource (index: %d)",
                                            {std::to_string(index)}, kGetQEItem));
            return QeItemBuild::Failed;
        }
        uint8_t version = 0, release = 0;
        _ULStEGetQeVersion(editor.get(), &version);
        // A version above 1 clears the data and returns silently, so the caller can word the
        // refusal.
        if (version > 1) {
            item.data.clear();
            return QeItemBuild::UnsupportedVersion;
        }
        item.model = version == 1 ? 'X' : 'F';
        _ULStEGetQeStyInfoRelease(editor.get(), &release);
        item.version = version;
        item.release = release;
        ReadStyleSummary(editor.get(), item);
    }
    // The name is cleared on every successful path, so the caller must set it.
    item.name.fill('\0');
    return QeItemBuild::Built;
}

bool GetQEItem(CItemInfo& item, ULRFContainer* container, int index, uint32_t model, const StyNoticeSink& notices)
{
    if (!extractInstance(item.data, container, index, false, notices)) return false;
    item.name.fill('\0');
    item.model = model;
    return true;
}

bool GetQEItemUnComp(CQePrfItem& item, ULRFContainer* container, int index, uint32_t model,
                     const StyNoticeSink& notices)
{
    if (!extractInstance(item.data, container, index, true, notices)) return false;
    // This is safe to index because extractInstance succeeds only with a size above zero.
    item.data[0] = 1; // the loader retagged performances as type 7
    item.name.fill('\0');
    item.model = model;
    return true;
}

// Returns 0 without a notice when either object cannot be made. The resource wrapper is reset as
// soon as the editor exists, before the summary is read.
int AddSoundInfo(CStyItem& item)
{
    UlrfResInstancePtr resource(_ULRFCreateResInstance(item.data.data(), uint32_t(item.data.size())));
    if (!resource) return 0;
    UlsteEditorPtr editor(_ULStECreateInstance(resource.get()));
    resource.reset();
    if (!editor) return 0;
    ReadStyleSummary(editor.get(), item);
    return 1;
}

QeItemContent QeItemContentOf(std::span<const uint8_t> data)
{
    // Cheap checks come before any parsing: fewer than 8 bytes, or a type byte other than 2 or 9,
    // gives Other at once.
    if (data.size() < 8 || (data[0] != 2 && data[0] != 9)) return QeItemContent::Other;
    UlrfResInstancePtr resource(_ULRFCreateResInstance(data.data(), uint32_t(data.size())));
    UlsteEditorPtr editor(resource ? _ULStECreateInstance(resource.get()) : nullptr);
    if (!editor) return QeItemContent::Other;
    uint8_t version = 0;
    _ULStEGetQeVersion(editor.get(), &version);
    if (version > 1) return QeItemContent::Other;
    // The type byte alone decides between pad and style once the editor accepts the data.
    return data[0] == 9 ? QeItemContent::Pad : QeItemContent::Style;
}

// Only data with type byte 7 is tried. It is inserted at -1 into a fresh empty container, and both
// objects are discarded afterwards, so only the success of the insertion is reported.
bool QeStsDataFits(std::span<const uint8_t> data)
{
    if (data.empty() || data[0] != 7) return false;
    UlrfContainerPtr container(_ULRFCreateInstance(nullptr, 0));
    UlrfResInstancePtr resource(_ULRFCreateResInstance(data.data(), uint32_t(data.size())));
    return container && resource && _ULRFInsertResource(container.get(), -1, resource.get()) >= 0;
}

} // namespace zib
