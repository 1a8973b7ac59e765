#pragma once

#include "mididoc/core/PositionDlgModels.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zib {

// Why a position field's text is not taken
enum class PositionRefusal {
    None,
    NoPosition, // a text that names no position (NamesPosition): kNoPositionText
    PastTheLast // past the last tick a song may hold (MeasureContext::LastTick)
};

// A bar:beat:tick field of the MIDI bars: the current position (mode 0), the
// From marker (1) or the Thru marker (2) of the active MIDI window. Escape
// restores the text it opened with; Enter or leaving the field commits. A
// text that names no position, or a position past the last a song may hold,
// is refused as the dialogs refuse it: nothing moves, and the field shows
// the position that stays.
class PositionEditAModel {
public:
    enum class Mode { Current = 0, From = 1, Thru = 2 };
    static constexpr int kSpinMax = 3000000;

    explicit PositionEditAModel(Mode mode) : mode_(mode) {}
    Mode GetMode() const { return mode_; }

    // Focus gained in a MIDI window: the tick of the mode's position; the
    // text to show (selected).
    std::string FocusGained(uint32_t tick, const MeasureContext& context);

    // Escape: the next focus loss restores the old text.
    void Cancel() { cancel_ = true; }

    // What the field does: the text to show and the tick to go to (mode 0)
    // or to set as From or Thru; no tick when nothing moves, and then why,
    // when the text was refused.
    struct Commit {
        std::string text;
        std::optional<uint32_t> tick;
        PositionRefusal refusal = PositionRefusal::None;
    };
    // Focus lost: the typed text, unless cancelled.
    Commit FocusLost(std::string_view text, const MeasureContext& context);
    // A click on a spin button: a tick up from `tick`, the position the field
    // stands for, unless it is the last a song may hold; down unless at 0.
    // While the field is being typed into, from the typed text instead,
    // refused as Enter would refuse it.
    Commit Spin(int step, uint32_t tick, std::optional<std::string_view> typed, const MeasureContext& context);

    // Digits, ':' and backspace reach the text.
    static bool AcceptsChar(char32_t c) { return (c >= '0' && c <= '9') || c == ':' || c == 8; }

private:
    // The tick a text names, or why it names none
    static Commit Read(std::string_view text, const MeasureContext& context);

    Mode mode_;
    uint32_t tick_ = 0;
    bool cancel_ = false;
};

} // namespace zib
