#pragma once

#include "mididoc/core/PositionDlgModels.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zib {

// The bar:beat:tick field of the MIDI dialogs (Go To, From/Thru, Marker,
// Tempo, Paste, Shift): one absolute tick, typed as a position. It takes a
// measure of any number of digits and keeps its text as typed, set or
// pasted: a position past the last tick a song may hold
// (MeasureContext::LastTick) reads as the tick after it, which the command
// of the dialog refuses with the limit's message.
class PositionEditBModel {
public:
    static constexpr int kSpinMax = 3072000;

    PositionEditBModel(uint32_t tick, const MeasureContext* context)
        : start_{tick, 0, 0, 0}, tick_(tick), context_(context), text_(StartText())
    {
    }
    // Without a map the field shows the record's bar, beat and tick as given.
    PositionEditBModel(const PositionRecord& start, const MeasureContext* context)
        : start_(start), tick_(start.tick), context_(context), text_(StartText())
    {
    }

    // The text the field opens with.
    std::string StartText() const;
    uint32_t Tick() const { return tick_; }

    // Digits, ':' and backspace reach the text; Enter and Escape go to the dialog.
    static bool AcceptsChar(char32_t c);

    // Every change of the text. A text that holds a character other than a
    // digit, ':', a blank or a line break is refused whole: the text before
    // it comes back (caret at its end) and the bell rings. Nothing when the
    // text stays as it came: a pasted line break stays in the field, which
    // then holds no position, and OK says so.
    struct Correction {
        std::string text;
        bool bell = false;
    };
    std::optional<Correction> TextChanged(std::string_view text);

    // One spin step: up adds a tick unless at the last tick a song may hold
    // (bell), down takes one unless at 0. A text that names no position
    // stays as it is, with the bell.
    Correction Spin(int step, std::string_view text);

    // Focus lost: a text that names a position becomes the tick (0 without a map).
    void FocusLost(std::string_view text)
    {
        if (const auto p = ReadPositionText(text, context_)) tick_ = p->tick;
    }
    // OK: the text parsed and normalised; the field shows the record's text.
    PositionRecord GetPosition(std::string_view text);

private:
    PositionRecord Parse(std::string_view text) const { return ParsePositionText(text, context_); }

    PositionRecord start_;
    uint32_t tick_;
    const MeasureContext* context_;
    std::string text_; // the last text the field took
};

} // namespace zib
