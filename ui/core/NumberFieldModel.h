#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zib {

// A number typed into a field of a dialog: optional blanks and sign, then
// digits, then optional blanks. nullopt for anything else (a letter, a line
// break, a second number) or for a value outside 32 bits.
std::optional<int32_t> ParseDialogInt(std::string_view text);

// A number field with a spin button beside it (in a dialog, a page or a
// bar): what it shows is what it holds. The spin button and Up and Down in
// the field step from the number shown, by one within the spin's range; what
// the window takes is the number shown when it is one the field takes (the
// spin's range, or a wider one a window takes as typed), and a field that
// shows none says what it needs.
class NumberFieldModel {
public:
    NumberFieldModel(int min, int max);

    int Min() const { return min_; }
    int Max() const { return max_; }
    // The numbers the window takes, where it takes more than the spin steps through
    void TakeRange(int min, int max);

    // One step (+1 or -1) from the text shown: the number shown one on, held
    // to the spin's range ("%d"). nullopt for a text that shows no number:
    // there is nothing to step from, and the text stays.
    std::optional<std::string> Step(int step, std::string_view shown) const;

    // The window shows a number it holds, which may lie past the field's
    // range (a value read from a file): the field takes it as long as it
    // shows it, until the text shows a number of its range, which the
    // window takes instead.
    void Holds(int value) { held_ = value; }
    void TextChanged(std::string_view text);

    // The number the text shows, when the field takes it
    std::optional<int> Taken(std::string_view shown) const;

    // What the field says of a text that shows no number it takes, in the
    // language (0 English, 1 Italian, 2 German)
    std::string NoNumberText(int language) const;
    static constexpr std::string_view kNoNumberText = "The field needs a number from %s to %s.";

private:
    int min_, max_;
    int takenMin_, takenMax_;
    std::optional<int> held_;
};

} // namespace zib
