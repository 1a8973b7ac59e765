#pragma once

#include "ui/core/OpeningKeyHold.h"

#include <wx/eventfilter.h>
#include <wx/modalhook.h>

namespace zib {

// The key whose press opens a modal dialog (a menu item's letter or Return
// in an open menu, an accelerator such as Alt+Enter or Ctrl+V) has done its
// work. Held a moment longer, the X server repeats it, and GTK hands the
// repeats and the release to the field that has the focus in the new
// dialog, which takes them as typing: Edit > Properties picked with "o" put
// "oo" over the track name, and a held Return pressed the dialog's OK. From
// the dialog's start until that key is released, its events reach no
// window, GTK's own dialogs (file chooser, message box) included; every
// other key, and that key pressed again, go on as usual. A list's label
// editor (Rename Track, Rename Item) opened by a key is held to the same.
// The application keeps one while it runs; without GTK's calls
// (GtkKeyCalls) it does nothing.
class COpeningKeyFilter : public wxModalDialogHook, public wxEventFilter {
public:
    COpeningKeyFilter();
    ~COpeningKeyFilter() override;
    COpeningKeyFilter(const COpeningKeyFilter&) = delete;
    COpeningKeyFilter& operator=(const COpeningKeyFilter&) = delete;

protected:
    // wxModalDialogHook: a dialog starts, perhaps while a key press is being handled
    int Enter(wxDialog* dialog) override;
    // wxEventFilter: a list's label editor starts
    int FilterEvent(wxEvent& event) override;

private:
    // The key whose press is being handled now, if any, reaches nothing until released.
    void HoldCurrentKey();
    // Every key event of the program, before any window has it: nonzero when it goes no further
    static int SnoopKey(void* grabWidget, void* keyEvent, void* self);

    unsigned snooper_ = 0; // GTK's id of the snooper, 0 when none is installed
    OpeningKeyHold hold_;
};

} // namespace zib
