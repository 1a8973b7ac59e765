#include "mididoc/core/PositionEditAModel.h"

#include <algorithm>

namespace zib {

std::string PositionEditAModel::FocusGained(uint32_t tick, const MeasureContext& context)
{
    tick_ = tick;
    cancel_ = false;
    return FormatPositionText(context.FromTick(tick_));
}

PositionEditAModel::Commit PositionEditAModel::FocusLost(std::string_view text, const MeasureContext& context)
{
    if (cancel_) {
        cancel_ = false;
        return {FormatPositionText(context.FromTick(tick_)), std::nullopt};
    }
    // A position past the last a song may hold goes to that one, and the
    // field shows where it went.
    tick_ = std::min(ParsePositionText(text.substr(0, kReadLimit), &context).tick, context.LastTick());
    return {FormatPositionText(context.FromTick(tick_)), tick_};
}

std::string PositionEditAModel::Spin(int step, std::string_view text, const MeasureContext& context)
{
    uint32_t tick = std::min(ParsePositionText(text.substr(0, kReadLimit), &context).tick, context.LastTick());
    if (step > 0 && tick < context.LastTick())
        ++tick;
    else if (step < 0 && tick > 0)
        --tick;
    return FormatPositionText(context.FromTick(tick));
}

} // namespace zib
