/*
 * Holds the Arranger Info values of STS data as plain bytes and turns them into combo entries,
 * selections and a tempo edit for a window to show. The constructor copies each value once from
 * the data. Select and TempoTyped then change only these copies and set changed. Entries is
 * rebuilt on every call, from kind_ and model_, so Selection and Select match an index against the
 * same list the combo shows.
 */
#include "docs/style/core/StsArrangerInfoPageModel.h"

#include "docs/style/core/CStsItemAccessor.h"
#include "docs/style/core/StsItemData.h"
#include "midi/ValueTexts.h"
#include "ui/core/NumberFieldModel.h"

#include <array>

namespace zib {

namespace {

constexpr std::array<const char*, 20> kCategories{
    "8/16 Beat 1", "8/16 Beat 2", "Ballad", "Ballroom",    "Dance",  "Rock",   "Soul & Funk",
    "World 1",     "World 2",     "World 3", "Latin 1",    "Latin 2", "Latin Dance", "Jazz 1",
    "Jazz 2",      "Traditional", "Reserved", "User 1",    "User 2", "User 3"};
// Bank 16 is left out of the performance list, so a stored bank of 16 there has no entry and
// Selection gives -1.
constexpr int kReservedBank = 16;

} // namespace

StsArrangerInfoPageModel::StsArrangerInfoPageModel(std::span<const uint8_t> data, uint32_t model, int kind)
    : model_(model), kind_(kind)
{
    bank = StsItemData::Get(data, StsItemData::kBank);
    position = StsItemData::Get(data, StsItemData::kPosition);
    tempo = StsItemData::Get(data, StsItemData::kTempo);
    variation = StsItemData::Get(data, StsItemData::kVariation);
    element = StsItemData::Get(data, StsItemData::kElement);
    fill1 = StsItemData::Get(data, StsItemData::kFill1);
    fill2 = StsItemData::Get(data, StsItemData::kFill2);
}

const char* StsArrangerInfoPageModel::CategoryName(int b)
{
    // Any bank outside 0-19, negative included, gives an empty name rather than reading past the
    // table.
    return b >= 0 && b < int(kCategories.size()) ? kCategories[size_t(b)] : "";
}

uint8_t& StsArrangerInfoPageModel::ValueOf(Field f)
{
    switch (f) {
    case Field::Bank:
        return bank;
    case Field::Position:
        return position;
    case Field::Variation:
        return variation;
    case Field::Element:
        return element;
    case Field::Fill1:
        return fill1;
    case Field::Fill2:
        break;
    }
    return fill2;
}

uint8_t StsArrangerInfoPageModel::ValueOf(Field f) const
{
    // The const overload goes through the reference overload and only returns the value, so it
    // never writes.
    return const_cast<StsArrangerInfoPageModel*>(this)->ValueOf(f);
}

std::vector<StsArrangerInfoPageModel::Entry> StsArrangerInfoPageModel::Entries(Field f) const
{
    std::vector<Entry> entries;
    switch (f) {
    case Field::Bank:
        // Outside a performance the combo holds only the stored value: a name for banks below 20,
        // else its number, so bank 25 shows as "25" and is still selected.
        if (kind_ != kPerformance) {
            entries.push_back({bank < 20 ? CategoryName(bank) : std::to_string(bank), bank});
            break;
        }
        for (int b = 0; b < 20; ++b)
            if (b != kReservedBank) entries.push_back({CategoryName(b), b});
        break;
    case Field::Position:
        if (kind_ != kPerformance) {
            entries.push_back({std::to_string(position), position});
            break;
        }
        // Model 'X' offers positions 0-31; any other model offers 0-15.
        for (int p = 0; p < (model_ == 'X' ? 32 : 16); ++p)
            entries.push_back({std::to_string(p), p});
        break;
    case Field::Variation:
        for (int v = 0; v < 4; ++v)
            entries.push_back({GetQeElementName(v), v});
        break;
    case Field::Element:
        for (int e = 0; e < (model_ == 'X' ? 12 : 10); ++e)
            entries.push_back({GetQeElementName(e), e});
        break;
    case Field::Fill1:
    case Field::Fill2:
        for (int m = 0; m < 15; ++m)
            entries.push_back({CStsItemAccessor::GetFillModeText(m), m});
        break;
    }
    return entries;
}

bool StsArrangerInfoPageModel::Enabled(Field f) const
{
    // Only bank and position depend on the kind; the other four combos can always be changed.
    return kind_ == kPerformance || (f != Field::Bank && f != Field::Position);
}

int StsArrangerInfoPageModel::Selection(Field f) const
{
    const std::vector<Entry> entries = Entries(f);
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].value == ValueOf(f)) return int(i);
    return -1;
}

void StsArrangerInfoPageModel::Select(Field f, int index)
{
    const std::vector<Entry> entries = Entries(f);
    if (index < 0 || size_t(index) >= entries.size()) return;
    uint8_t& value = ValueOf(f);
    // An unchanged choice returns before changed is set, so choosing the shown entry again does
    // not mark the page.
    if (value == entries[size_t(index)].value) return;
    value = uint8_t(entries[size_t(index)].value);
    changed = true;
}

std::optional<std::string> StsArrangerInfoPageModel::TempoTyped(const std::string& text)
{
    // changed is set before parsing, so every call marks the page, even one whose text is no
    // number.
    changed = true;
    // A text that is no number leaves the tempo: the sheet's OK does not take it.
    const auto typed = ParseDialogInt(text);
    if (!typed) return std::nullopt;
    if (*typed > kMaxTempo) {
        tempo = kMaxTempo;
        return std::to_string(kMaxTempo);
    }
    // Negative values become 0 and values from 0 to 240 are stored as typed, with nothing
    // returned.
    tempo = uint8_t(*typed < 0 ? 0 : *typed);
    return std::nullopt;
}

} // namespace zib
