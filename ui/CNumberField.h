#pragma once

#include "ui/core/NumberFieldModel.h"

#include <functional>
#include <optional>
#include <wx/textctrl.h>

class wxSizer;
class wxSpinButton;
class wxSpinEvent;

namespace zib {

// A number field of a dialog, a page or a bar with its spin button beside
// it. The spin button never takes the focus: one that had it would take the
// digits typed after a click into its own hidden text, and read them as a
// step when the focus moved on, to a number the field never showed. A click
// on it steps from the number the field shows and leaves the keys where
// they were, the caret where it was; Up and Down in the field step as it
// does. A step writes the field's text as typing does, so the window's
// typing rules see it. What a window takes is the number the field shows:
// on OK, a field that shows none it takes says so and keeps the window open.
class CNumberField : public wxTextCtrl {
public:
    // The spin steps through min..max; the field starts with `value`.
    CNumberField(wxWindow* parent, int id, int value, int min, int max, const wxSize& size = wxSize(60, -1),
                 long style = 0, int spinId = wxID_ANY);

    // The field and its spin button side by side, for the window's sizer.
    wxSizer* WithSpin(int gap = 0);
    wxSpinButton* Spin() const { return spin_; }

    // The numbers the window takes, where it takes more than the spin steps through
    void TakeRange(int min, int max) { model_.TakeRange(min, max); }
    // The window shows a number it holds (as it starts, with `value`): one
    // past the range, read from a file, is taken as long as it is shown.
    void ShowNumber(int value);
    // A field whose text is not the number it steps (a key shown by its
    // name, a player's tempo): the window makes the step and shows it.
    void StepWith(std::function<void(int step)> stepper) { stepper_ = std::move(stepper); }

    // The number the field shows, when it is one the field takes
    std::optional<int> Number() const;
    // OK: whether the field shows a number it takes. When not, a box says
    // which numbers it takes, over the window, and the field takes the
    // focus with its text selected.
    bool HoldsNumber();
    // OK of a dialog or a property sheet: every enabled number field of the
    // window holds a number. The first that holds none says so (its page
    // shown first): false.
    static bool AllHoldNumbers(wxWindow& window);

    // The spin button is enabled, disabled, shown and hidden with the field.
    bool Enable(bool enable = true) override;
    bool Show(bool show = true) override;

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnSpin(wxSpinEvent& event);
    // One step from the text shown, which shows the result
    void Step(int step);

    NumberFieldModel model_;
    std::function<void(int step)> stepper_;
    wxSpinButton* spin_ = nullptr;
};

} // namespace zib
