/*
 * Turns the text of a bar:beat:tick field into ticks and back. tick_ holds the position the field
 * shows; FocusGained sets it and clears the Escape flag, FocusLost and Spin move it only when Read
 * accepts a text. Every returned text is formatted from tick_, so a refused text is replaced by
 * the position that stays.
 */
#include "mididoc/core/PositionEditAModel.h"

namespace zib {

std::string PositionEditAModel::FocusGained(uint32_t tick, const MeasureContext& context)
{
    tick_ = tick;
    cancel_ = false;
    return FormatPositionText(context.FromTick(tick_));
}

PositionEditAModel::Commit PositionEditAModel::Read(std::string_view text, const MeasureContext& context)
{
    // The whole text, however long: what follows a position is never left unread.
    const auto read = ReadPositionText(text, &context);
    if (!read) return {{}, std::nullopt, PositionRefusal::NoPosition};
    const uint32_t tick = read->tick;
    // Through the context a position past the last one reads as LastTick() + 1, so this test
    // catches it.
    if (tick > context.LastTick()) return {{}, std::nullopt, PositionRefusal::PastTheLast};
    return {{}, tick, PositionRefusal::None};
}

PositionEditAModel::Commit PositionEditAModel::FocusLost(std::string_view text, const MeasureContext& context)
{
    Commit commit;
    // After Escape the typed text is skipped once and the flag reset; the commit has no tick, so
    // tick_ and its text come back.
    if (cancel_)
        cancel_ = false;
    else
        commit = Read(text, context);
    if (commit.tick) tick_ = *commit.tick;
    commit.text = FormatPositionText(context.FromTick(tick_));
    return commit;
}

PositionEditAModel::Commit PositionEditAModel::Spin(int step, uint32_t tick, std::optional<std::string_view> typed,
                                                    const MeasureContext& context)
{
    if (typed) {
        const Commit read = Read(*typed, context);
        // A refused typed text takes no step: the field returns to tick_'s text with the refusal.
        if (!read.tick) return {FormatPositionText(context.FromTick(tick_)), std::nullopt, read.refusal};
        tick = *read.tick;
    }
    Commit commit;
    // Tick 0 with step -1, or LastTick() with step +1, or step 0, leaves the commit without a
    // tick.
    if (step > 0 && tick < context.LastTick())
        commit.tick = tick + 1;
    else if (step < 0 && tick > 0)
        commit.tick = tick - 1;
    tick_ = commit.tick.value_or(tick);
    commit.text = FormatPositionText(context.FromTick(tick_));
    return commit;
}

} // namespace zib
