#include "mididoc/core/PositionEditBModel.h"

#include <algorithm>

namespace zib {

namespace {

// What a text a position field keeps may hold: a pasted line break among
// them, which the field shows and OK refuses
bool positionCharacter(char c)
{
    return (c >= '0' && c <= '9') || c == ':' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

std::string PositionEditBModel::StartText() const
{
    return FormatPositionText(context_ ? context_->FromTick(tick_) : start_);
}

bool PositionEditBModel::AcceptsChar(char32_t c)
{
    return (c >= '0' && c <= '9') || c == ':' || c == 8;
}

std::optional<PositionEditBModel::Correction> PositionEditBModel::TextChanged(std::string_view text)
{
    if (!std::all_of(text.begin(), text.end(), positionCharacter)) return Correction{text_, true};
    text_ = std::string(text);
    if (const auto p = ReadPositionText(text, context_)) tick_ = p->tick;
    return std::nullopt;
}

PositionEditBModel::Correction PositionEditBModel::Spin(int step, std::string_view text)
{
    // A text that names no position has no tick to step from: it stays.
    const auto read = ReadPositionText(text, context_);
    if (!read) return {std::string(text), true};
    uint32_t tick = read->tick;
    bool bell = false;
    if (step > 0) {
        if (context_ && tick < context_->LastTick())
            ++tick;
        else
            bell = true;
    } else if (tick > 0) {
        --tick;
    }
    tick_ = tick;
    text_ = StartText();
    return {text_, bell};
}

PositionRecord PositionEditBModel::GetPosition(std::string_view text)
{
    PositionRecord p = Parse(text);
    tick_ = p.tick;
    text_ = FormatPositionText(p);
    return p;
}

} // namespace zib
