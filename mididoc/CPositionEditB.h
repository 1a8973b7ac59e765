#pragma once

#include "mididoc/core/PositionEditBModel.h"

#include <wx/textctrl.h>

class wxSizer;
class wxSpinButton;
class wxSpinEvent;

namespace zib {

// The bar:beat:tick field of the MIDI dialogs: a text field with a spin
// button beside it that holds one absolute tick, any position a song may
// hold (the spin's bell rings at its last tick). Digits, ':' and backspace
// are typed; Up and Down step as the spin does, which never takes the
// focus; Enter and Escape reach the dialog. It is never narrower than the
// longest position of a song in its font.
class CPositionEditB : public wxTextCtrl {
public:
    CPositionEditB(wxWindow* parent, int id, const PositionRecord& start, const MeasureContext* context,
                   const wxSize& size = wxSize(80, -1));

    // The field and its spin button side by side, for the dialog's sizer.
    wxSizer* WithSpin();
    // OK, first: whether the text names a position. When it names none (an
    // empty field, one of blanks), a box says so over the dialog, and the
    // field takes the focus with its text selected: the dialog stays.
    bool HoldsPosition();
    // OK: the text parsed and normalised; the field shows the result.
    PositionRecord GetPosition();
    uint32_t Tick() const { return model_.Tick(); }

private:
    void OnChar(wxKeyEvent& event);
    void OnText(wxCommandEvent& event);
    void OnSpin(wxSpinEvent& event);
    // One step of the spin from the text shown, which shows the result
    void Step(int step);
    void OnKillFocus(wxFocusEvent& event);

    PositionEditBModel model_;
    wxSpinButton* spin_ = nullptr;
};

} // namespace zib
