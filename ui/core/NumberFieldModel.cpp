/*
 * Parses the text of a dialog number field and decides which numbers the field steps to and which
 * it accepts. Step works only within min_..max_. Taken accepts the range set by TakeRange
 * (min_..max_ until then) or the value given to Holds. TextChanged drops that held value once the
 * text shows a number in the taken range, so a held value lasts only until then.
 */
#include "ui/core/NumberFieldModel.h"

#include "ui/core/FormatText.h"
#include "ui/texts/UiText.h"

#include <algorithm>

namespace zib {

std::optional<int32_t> ParseDialogInt(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    size_t digits = 0;
    int64_t v = 0;
    // A number with no digits, such as "-" or " ", leaves digits at 0 and is refused after the
    // loop.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        v = v * 10 + (text[i] - '0');
        // Stopping once v passes 2^32 keeps v far from int64 overflow however many digits follow.
        // The exact 32-bit limit is checked after the sign is applied.
        if (v > int64_t(1) << 32) return std::nullopt;
    }
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (digits == 0 || i != text.size()) return std::nullopt;
    if (negative) v = -v;
    // "-2147483648" gives v = 2147483648, which becomes INT32_MIN after negation and is accepted;
    // "2147483648" is refused here.
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return int32_t(v);
}

NumberFieldModel::NumberFieldModel(int min, int max) : min_(min), max_(max), takenMin_(min), takenMax_(max) {}

void NumberFieldModel::TakeRange(int min, int max)
{
    takenMin_ = min;
    takenMax_ = max;
}

std::optional<std::string> NumberFieldModel::Step(int step, std::string_view shown) const
{
    const auto number = ParseDialogInt(shown);
    if (!number) return std::nullopt;
    // Only the sign of step counts, so a step of 5 moves by one like a step of 1.
    const int64_t next = int64_t(*number) + (step > 0 ? 1 : -1);
    // Clamping uses the spin range, not the taken range: with range 1..3 and "5" shown, +1 gives
    // 6, clamped to "3".
    return std::to_string(std::clamp<int64_t>(next, min_, max_));
}

void NumberFieldModel::TextChanged(std::string_view text)
{
    const auto number = ParseDialogInt(text);
    // Text that is not an in-range number keeps the held value, so returning to that number is
    // accepted again.
    if (number && *number >= takenMin_ && *number <= takenMax_) held_.reset();
}

std::optional<int> NumberFieldModel::Taken(std::string_view shown) const
{
    const auto number = ParseDialogInt(shown);
    if (!number) return std::nullopt;
    // Comparing with an empty held_ is false, so without Holds only the taken range counts.
    if ((*number >= takenMin_ && *number <= takenMax_) || *number == held_) return int(*number);
    return std::nullopt;
}

std::string NumberFieldModel::NoNumberText(int language) const
{
    return FormatText(UiText(kNoNumberText, language), {std::to_string(min_), std::to_string(max_)});
}

} // namespace zib
