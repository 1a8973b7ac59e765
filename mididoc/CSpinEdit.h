#pragma once

#include "mididoc/core/SpinEditModel.h"

#include <functional>
#include <wx/control.h>

class wxTextCtrl;

namespace zib {

class CNumberField;
class MidiPositionTarget;

// The tempo field of the MIDI tempo bar with its spin button: 4-240 BPM.
// Leaving the field (or Enter) sets the tempo of the active MIDI window; a
// click on the spin button (or Up and Down in the field) steps from the
// tempo the field shows and sets the song's at once. The field then shows
// the song's tempo: it never shows one the song does not have, but while
// it is typed into.
class CSpinEdit : public wxControl {
public:
    using TargetSource = std::function<MidiPositionTarget*()>;

    CSpinEdit(wxWindow* parent, int id, TargetSource target, int width);

    // The tempo the player or the window shows (not while the user types in it).
    void ShowTempo(int bpm);
    wxTextCtrl* Text() const;
    int Value() const { return model_.Value(); }

protected:
    void DoSetToolTip(wxToolTip* tip) override;

private:
    void Commit();
    void Step(int step);
    // The tempo the song has now, typed text or not
    void ShowSongTempo(const MidiPositionTarget& target);

    SpinEditModel model_;
    TargetSource source_;
    bool editing_ = false;
    CNumberField* text_ = nullptr;
};

} // namespace zib
