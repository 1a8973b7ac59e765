/*
 * Reads rows of track records from STS data (sound, volume, pan) into editable copies and turns
 * them into the texts and combo indexes a window shows. The two factories choose the offset of the
 * first record and the row names, and the constructor reads one record per name at a fixed stride.
 * Edits change only the rows and set changed; soundChosen_ is one flag for the whole page and
 * alters every row's sound text once any sound was chosen.
 */
#include "docs/style/core/StsTrackPageModel.h"

#include "docs/style/core/CStsItemAccessor.h"
#include "docs/style/core/QeSoundList.h"
#include "docs/style/core/QeValueHelpers.h"
#include "docs/style/core/StsItemData.h"
#include "midi/ValueTexts.h"
#include "ui/core/NumberFieldModel.h"

#include <cstdio>

namespace zib {

namespace {

uint32_t readSound(std::span<const uint8_t> data, size_t at)
{
    // A record too short to hold bytes 8-11 gives sound 0 instead of reading past the data.
    if (at + 12 > data.size()) return 0;
    // The sound is stored big-endian: byte 8 becomes the top byte.
    return uint32_t(data[at + 8]) << 24 | uint32_t(data[at + 9]) << 16 | uint32_t(data[at + 10]) << 8 |
           data[at + 11];
}

} // namespace

StsTrackPageModel::StsTrackPageModel(std::span<const uint8_t> data, uint32_t model, size_t first,
                                     std::vector<std::string> names, bool realtime)
    : model_(model), realtime_(realtime)
{
    for (size_t i = 0; i < names.size(); ++i) {
        const size_t at = first + i * StsItemData::kTrackRecord;
        Row r;
        r.name = std::move(names[i]);
        r.sound = readSound(data, at);
        r.volume = StsItemData::Get(data, at + StsTrackRecord::kVolume);
        r.pan = StsItemData::Get(data, at + StsTrackRecord::kPan);
        rows_.push_back(std::move(r));
    }
}

StsTrackPageModel StsTrackPageModel::StylePerformance(std::span<const uint8_t> data, uint32_t model)
{
    std::vector<std::string> names;
    for (int t = 0; t < StsItemData::kStyleTrackCount; ++t)
        names.push_back(GetQeTrackName(t));
    return StsTrackPageModel(data, model, StsItemData::kStyleTracks, std::move(names), false);
}

StsTrackPageModel StsTrackPageModel::Realtime(std::span<const uint8_t> data, uint32_t model, int slot, int ordinal)
{
    const size_t block = StsItemData::kFirstSts + StsItemData::kStsBlock * size_t(ordinal);
    StsTrackPageModel page(data, model, block + StsItemData::kStsHead, {"LOW", "UP1", "UP2", "UP3"}, true);
    page.slot_ = slot;
    page.ordinal_ = ordinal;
    return page;
}

std::string StsTrackPageModel::SoundText(int row) const
{
    // Bits 8-15 are cleared before naming and printing: 0x00012305 becomes 0x00010005 and prints
    // "(0,1,5) - ".
    const uint32_t s = rows_[size_t(row)].sound & 0xFFFF00FFu;
    const std::string name = GetQeSoundName(s, model_ == 'X' ? 1 : 0);
    // After a choice the realtime page shows the bare trimmed name; the style page keeps the
    // numbered head and trims it only once a sound was chosen.
    if (soundChosen_ && realtime_) return TrimBlanks(name);
    char head[32];
    std::snprintf(head, sizeof head, "(%d,%d,%d) - ", int(s >> 24), int((s >> 16) & 0xFF), int(s & 0xFF));
    const std::string text = head + name;
    return soundChosen_ ? TrimBlanks(text) : text;
}

bool StsTrackPageModel::SoundChosen(int row, uint32_t sound)
{
    Row& r = rows_[size_t(row)];
    // Choosing the same sound again returns false and leaves both flags as they were.
    if (sound == r.sound) return false;
    r.sound = sound;
    soundChosen_ = true;
    changed = true;
    return true;
}

std::optional<std::string> StsTrackPageModel::VolumeTyped(int row, const std::string& text)
{
    changed = true;
    // A text that is no number (emptied, a pasted line break) leaves the
    // volume: the sheet's OK does not take it.
    const auto typed = ParseDialogInt(text);
    if (!typed) return std::nullopt;
    Row& r = rows_[size_t(row)];
    // 128 or more is stored as 127 with "127" returned to put back; negatives become 0 with
    // nothing returned.
    if (*typed >= 128) {
        r.volume = 127;
        return std::string("127");
    }
    r.volume = uint8_t(*typed < 0 ? 0 : *typed);
    return std::nullopt;
}

std::vector<std::string> StsTrackPageModel::PanTexts()
{
    std::vector<std::string> texts{"Off"};
    for (int p = 0; p < 128; ++p)
        texts.push_back(CStsItemAccessor::GetStsPanText(p));
    return texts;
}

int StsTrackPageModel::PanSelection(int row) const
{
    const uint8_t pan = rows_[size_t(row)].pan;
    // 255 selects "Off" at entry 0, 0-127 the entry one above the value, and 128-254 no entry.
    if (pan > 254) return 0;
    return pan < 128 ? pan + 1 : -1;
}

void StsTrackPageModel::PanSelected(int row, int index)
{
    // Entries run 0-128; PanOfEntry maps 0 to 255 and any other entry n to n-1.
    if (index < 0 || index > 128) return;
    Row& r = rows_[size_t(row)];
    const uint8_t pan = PanOfEntry(index);
    if (pan == r.pan) return;
    r.pan = pan;
    changed = true;
}

} // namespace zib
