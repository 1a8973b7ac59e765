#pragma once

#include "ui/dialogs/CZibDialog.h"

namespace zib {

// "No MIDI ports selected !!!" (259): the warning when the user leaves a port
// list of "Select MIDI Ports" empty. OK goes back to the port choice, Cancel
// goes on without a port. While the other list has a port selected, the
// title and the Cancel button name the list left empty.
class CNoMidiPortsDlg : public CZibDialog {
public:
    static constexpr int kIdWarning = 1047;
    static constexpr int kIdNote = 1048;

    // `message`: the localized warning of the list left empty (OUT or IN);
    // `otherListSelected`: the other list has a port selected
    CNoMidiPortsDlg(wxWindow* parent, int message, bool otherListSelected);
};

} // namespace zib
