/*
 * Reads and writes item files that begin with "DASK" and a model letter. A Wq item holds its raw
 * image after the letter. A Qe item ('X' with the full header, 'F' with the old one) holds a
 * QeItemSizeHeader, then the style bytes and optionally the STS bytes at the lengths the header
 * gives. StyleItemFileBytes and PadItemFileBytes write the layouts that ReadItemFile reads back.
 * QeListItemFileOf and WholeItemFileOf recognise other whole-file layouts from their sizes.
 */
#include "docs/style/core/ItemFile.h"

#include "docs/style/core/DasfIndex.h"
#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"
#include "styles/WqStyleLayout.h"

#include <algorithm>
#include <cstring>

namespace zib {

namespace {

void copyName(std::array<char, 18>& to, const CItemInfo::Name& from)
{
    std::copy_n(from.begin(), to.size(), to.begin());
}

void readName(ByteCursor& c, std::array<char, 18>& name)
{
    // A cursor with too few bytes gives an empty span and leaves the name untouched.
    const auto bytes = c.bytes(name.size());
    if (!bytes.empty()) std::memcpy(name.data(), bytes.data(), name.size());
}

} // namespace

QeItemSizeHeader QeItemSizeHeader::Of(const CStyItem& style, const CStyItem* sts)
{
    QeItemSizeHeader h;
    h.styleSize = style.Size();
    h.styleVersion = style.version;
    h.styleRelease = style.release;
    copyName(h.styleName, style.name);
    // Without an STS item, the STS fields keep their defaults, so stsSize stays as initialised.
    if (sts) {
        h.stsSize = sts->Size();
        h.stsVersion = sts->version;
        h.stsRelease = sts->release;
        copyName(h.stsName, sts->name);
    }
    return h;
}

// The fields are six little-endian 32-bit values (style size, version and release, then the same
// three for STS) followed by the two 18-byte names. The output starts zeroed, so bytes the writer
// did not reach stay zero.
std::array<uint8_t, QeItemSizeHeader::kSize> QeItemSizeHeader::Bytes() const
{
    ByteWriter w;
    for (uint32_t v : {styleSize, styleVersion, styleRelease, stsSize, stsVersion, stsRelease})
        w.u32le(v);
    w.bytes(reinterpret_cast<const uint8_t*>(styleName.data()), styleName.size());
    w.bytes(reinterpret_cast<const uint8_t*>(stsName.data()), stsName.size());
    std::array<uint8_t, kSize> out{};
    std::copy(w.bytes().begin(), w.bytes().end(), out.begin());
    return out;
}

QeItemSizeHeader QeItemSizeHeader::Read(std::span<const uint8_t> bytes, bool old)
{
    QeItemSizeHeader h;
    ByteCursor c(bytes);
    // The old header holds only the two sizes before the names. Version and release keep their
    // defaults.
    if (old) {
        h.styleSize = c.u32le();
        h.stsSize = c.u32le();
    } else {
        h.styleSize = c.u32le();
        h.styleVersion = c.u32le();
        h.styleRelease = c.u32le();
        h.stsSize = c.u32le();
        h.stsVersion = c.u32le();
        h.stsRelease = c.u32le();
    }
    readName(c, h.styleName);
    readName(c, h.stsName);
    return h;
}

ItemFileError ReadItemFile(std::span<const uint8_t> file, bool withSts, ItemFileContent& content)
{
    // The content is reset first. On StsShort, the style bytes are already in data.
    content = {};
    ByteCursor c(file);
    if (!c.match("DASK") || !c.has(1)) return ItemFileError::NotExpectedFormat;
    content.letter = c.u8();
    const uint32_t l = content.letter;
    if (IsWqModel(l)) {
        const size_t minimum = IsWqFamilyB(l) ? 1176 : 1168;
        // A Wq file's image is everything after the letter, from the minimum up to 0xFFE0 bytes.
        // For example, a family B file with 1170 bytes after the letter is refused. Trailing bytes
        // after a Qe payload are not checked.
        if (c.remaining() < minimum || c.remaining() > 0xFFE0) return ItemFileError::NotExpectedFormat;
        const auto rest = c.bytes(c.remaining());
        content.data.assign(rest.begin(), rest.end());
        return ItemFileError::None;
    }
    if (l != 'X' && l != 'F') return ItemFileError::NotExpectedFormat;
    const size_t headerSize = l == 'X' ? QeItemSizeHeader::kSize : QeItemSizeHeader::kOldSize;
    if (!c.has(headerSize)) return ItemFileError::HeaderShort;
    content.header = QeItemSizeHeader::Read(c.bytes(headerSize), l == 'F');
    if (!c.has(content.header.styleSize)) return ItemFileError::DataShort;
    const auto data = c.bytes(content.header.styleSize);
    content.data.assign(data.begin(), data.end());
    // STS bytes are read only when requested and when the header gives a non-zero size.
    if (withSts && content.header.stsSize != 0) {
        if (!c.has(content.header.stsSize)) return ItemFileError::StsShort;
        const auto sts = c.bytes(content.header.stsSize);
        content.sts.assign(sts.begin(), sts.end());
    }
    return ItemFileError::None;
}

QeListItemFile QeListItemFileOf(std::span<const uint8_t> file)
{
    static constexpr size_t kProgramHeader = 34;
    static constexpr size_t kPerformanceHeader = 22;
    ByteCursor c(file);
    if (!c.match("DASK") || !c.has(1)) return QeListItemFile::None;
    const uint32_t letter = c.u8();
    if (!IsQeModel(letter) || !c.has(4)) return QeListItemFile::None;
    const uint64_t size = c.u32le();
    // rest counts the 32-bit size field as part of the header. For example, size 1000 in a
    // 1039-byte file gives rest 1034 = 34 + 1000, so the file is a Program.
    const uint64_t rest = file.size() - 5;
    if (rest == kProgramHeader + size) return QeListItemFile::Program;
    if (rest == kPerformanceHeader + size) return QeListItemFile::Performance;
    return QeListItemFile::None;
}

WholeItemFile WholeItemFileOf(std::span<const uint8_t> file)
{
    // A DASF container counts as Styles only when its index has type 2 entries and no type 9, and
    // as Pads the other way round. Both or neither gives None.
    if (IsDasfContainer(file)) {
        const std::span<const uint8_t> index = FindIndexChunk(file);
        bool styles = false, pads = false;
        DasfIndexEntry entry;
        for (int i = 0; ReadIndexEntry(index, i, entry); ++i) {
            styles = styles || entry.type == 2;
            pads = pads || entry.type == 9;
        }
        if (styles == pads) return WholeItemFile::None;
        return styles ? WholeItemFile::Styles : WholeItemFile::Pads;
    }
    if (file.size() < 5 || std::memcmp(file.data(), "DASK", 4) != 0 || !IsWqModel(file[4]))
        return WholeItemFile::None;
    const uint32_t model = file[4];
    const bool familyB = IsWqFamilyB(model);
    const size_t head = familyB ? 224 : 96;
    if (file.size() <= head) return WholeItemFile::None;
    // Layout A has 4 slots, sizes 6 bytes apart from 76, and ends at the
    // first empty one; layout B 16 ('M') or 48 ('I'), 4 bytes apart from 24.
    const size_t slots = familyB ? (model == 'I' ? 48 : 16) : 4;
    size_t at = head;
    for (size_t k = 0; k < slots; ++k) {
        const size_t sizeAt = familyB ? 24 + 4 * k : 76 + 6 * k;
        // Each slot holds a 16-bit little-endian size. Each image must fit in the rest of the file
        // and pass ValidateWqImage.
        const size_t size = size_t(file[sizeAt] | file[sizeAt + 1] << 8);
        if (size == 0) {
            if (familyB) continue;
            break;
        }
        if (size > file.size() - at || ValidateWqImage(file.data() + at, size, model) != WqImageError::None)
            return WholeItemFile::None;
        at += size;
    }
    // The styles fill the file to its end, as in every file written whole.
    return at > head && at == file.size() ? WholeItemFile::Styles : WholeItemFile::None;
}

std::vector<uint8_t> StyleItemFileBytes(uint32_t documentModel, const CStyItem& style, const CStyItem* sts)
{
    // A Qe document always writes 'X' with the full header. A Wq document writes its own letter
    // and no header, which matches the Wq branch of ReadItemFile.
    const bool qe = IsQeModel(documentModel);
    ByteWriter w;
    w.text("DASK");
    w.u8(uint8_t(qe ? 'X' : documentModel));
    if (qe) {
        const auto header = QeItemSizeHeader::Of(style, sts).Bytes();
        w.bytes(header);
    }
    w.bytes(style.data);
    // STS bytes are appended only when the header from Of gave a non-zero size, so the header and
    // the payload agree.
    if (qe && sts && sts->Size() != 0) w.bytes(sts->data);
    return w.take();
}

std::vector<uint8_t> PadItemFileBytes(uint32_t documentModel, const CStyItem& pad)
{
    // STS fields stay at their defaults. The pad's name is copied only for a Qe document.
    QeItemSizeHeader h;
    h.styleSize = pad.Size();
    h.styleVersion = pad.version;
    h.styleRelease = pad.release;
    if (IsQeModel(documentModel)) copyName(h.styleName, pad.name);
    ByteWriter w;
    w.text("DASKX");
    w.bytes(h.Bytes());
    w.bytes(pad.data);
    return w.take();
}

} // namespace zib
