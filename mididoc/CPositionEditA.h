#pragma once

#include "mididoc/core/PositionEditAModel.h"

#include <functional>
#include <wx/control.h>

class wxSpinButton;
class wxSpinEvent;
class wxTextCtrl;

namespace zib {

class MidiPositionTarget;

// A bar:beat:tick field of the MIDI bars with its spin button: the current
// position, From or Thru of the active MIDI window. It takes the window's
// value when it gains the focus; Enter (or leaving the field) moves the
// window there, Escape restores the old text. A click on the spin button
// moves the window a tick at once and leaves the keyboard focus where it
// was. A text that names no position, or a position past the last a song
// may hold, is refused with its message. The field is as wide as the
// longest position of a song in its font.
class CPositionEditA : public wxControl {
public:
    using TargetSource = std::function<MidiPositionTarget*()>;

    CPositionEditA(wxWindow* parent, int id, PositionEditAModel::Mode mode, TargetSource target);

    // The text the player or the window shows (not while the user types in it).
    void ShowText(const wxString& text);
    wxTextCtrl* Text() const { return text_; }

protected:
    void DoSetToolTip(wxToolTip* tip) override;

private:
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnSpin(wxSpinEvent& event);
    // The typed text taken; what was refused, to be said
    PositionRefusal Commit();
    // The target goes to `tick` (or sets its From or Thru there), unless an
    // open cell that does not parse stops it
    void MoveTo(MidiPositionTarget& target, uint32_t tick);
    // The target's position of the field's mode
    uint32_t TargetTick(const MidiPositionTarget& target) const;
    // Nothing moved: the field shows the position that stays
    void ShowWhatStays(const MidiPositionTarget& target);
    // Says why a text was refused (nothing without a target)
    void Refuse(MidiPositionTarget* target, PositionRefusal why);

    PositionEditAModel model_;
    TargetSource source_;
    MidiPositionTarget* target_ = nullptr; // while the field has the focus
    wxString shown_;                       // the last text the player or the window showed
    wxTextCtrl* text_ = nullptr;
    wxSpinButton* spin_ = nullptr;
};

} // namespace zib
