#include "mididoc/core/PositionDlgModels.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace zib {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The numbers of a position text: one to three parts of digits split by
// ':', blanks only around the whole; a number past 32 bits reads as the
// largest (a position past every song, never a smaller one). nullopt for any
// other text. A line break is no blank: a pasted text of two lines, or of one
// line and its break, names no position, whatever its first line holds.
std::optional<std::array<uint32_t, 3>> positionParts(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    std::array<uint32_t, 3> parts{0, 0, 0};
    size_t count = 0;
    for (;;) {
        const size_t colon = text.find(':');
        const std::string_view part = text.substr(0, colon);
        if (count == parts.size() || part.empty() ||
            !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        uint64_t v = 0;
        for (char c : part)
            v = std::min<uint64_t>(v * 10 + uint64_t(c - '0'), UINT32_MAX);
        parts[count++] = uint32_t(v);
        if (colon == std::string_view::npos) return parts;
        text.remove_prefix(colon + 1);
    }
}

} // namespace

bool NamesPosition(std::string_view text)
{
    return positionParts(text).has_value();
}

std::string FormatPositionText(const PositionRecord& p)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%3u:%02u:%03u", p.bar + 1, p.beat + 1, p.tickInBeat);
    return buf;
}

std::optional<PositionRecord> ReadPositionText(std::string_view text, const MeasureContext* context)
{
    const auto parts = positionParts(text);
    if (!parts) return std::nullopt;
    PositionRecord p;
    p.bar = (*parts)[0] > 0 ? (*parts)[0] - 1 : 0;
    p.beat = (*parts)[1] > 0 ? (*parts)[1] - 1 : 0;
    p.tickInBeat = (*parts)[2];
    if (!context) return p;
    p.tick = context->ToTick(p.bar, p.beat, p.tickInBeat);
    PositionRecord normal = context->FromTick(p.tick);
    normal.tick = p.tick;
    return normal;
}

PositionRecord ParsePositionText(std::string_view text, const MeasureContext* context)
{
    return ReadPositionText(text, context).value_or(PositionRecord{});
}

int TimeSignatureDlgModel::BeatValueEntry() const
{
    for (size_t i = 0; i < kBeatValues.size(); ++i)
        if (kBeatValues[i] == beatValue) return int(i);
    return -1;
}

void TimeSignatureDlgModel::Ok(std::string_view measureText, std::string_view beatsText, int beatValueEntry)
{
    // The number the dialog started with (a song's, past the range too) is
    // kept while the field shows it; another is clamped to the range.
    auto taken = [](std::string_view text, int64_t held, int hi) {
        const auto typed = ParseDialogInt(text);
        if (typed && *typed == held) return int64_t(held);
        return int64_t(std::clamp(typed.value_or(1), 1, hi));
    };
    if (!measureFixed) measure = uint32_t(taken(measureText, int64_t(measure) + 1, kMaxMeasure) - 1);
    beatsPerMeasure = uint8_t(taken(beatsText, beatsPerMeasure, kMaxBeats));
    if (beatValueEntry >= 0 && beatValueEntry < int(kBeatValues.size()))
        beatValue = uint8_t(1 << beatValueEntry);
}

PositionValueDlgModel::PositionValueDlgModel(int value, int lower, int upper)
    : value_(value), lower_(lower), upper_(upper), start_(value), lastValid_(value)
{
}

PositionValueDlgModel::Layout PositionValueDlgModel::Place(const Rect& cell, int spinWidth, int spinHeight)
{
    const int wider = std::max(0, spinWidth - kSpinWidth);
    const int taller = std::max(0, spinHeight - kSpinHeight);
    Layout l;
    l.dialog = {cell.x, cell.y, std::max(45, cell.width) + wider, std::max(26 + taller, cell.height)};
    l.edit = {2, (l.dialog.height - 16) / 2, l.dialog.width - 20 - wider, 16};
    l.spin = {l.edit.x + l.edit.width + 3, (l.dialog.height - spinHeight) / 2, spinWidth, spinHeight};
    return l;
}

std::optional<std::string> PositionValueDlgModel::EditChanged(std::string_view text)
{
    if (!initialised_) return std::nullopt;
    int n = ParseDialogInt(text).value_or(0);
    if (n > upper_) return std::to_string(lastValid_);
    lastValid_ = n & 0xFF;
    return std::nullopt;
}

bool PositionValueDlgModel::Commit(int shown)
{
    if (cancelled_) return false;
    value_ = std::clamp(shown & 0xFF, lower_, upper_);
    return value_ != start_;
}

void PositionValueDlgModel::Cancel()
{
    cancelled_ = true;
    value_ = start_;
}

} // namespace zib
