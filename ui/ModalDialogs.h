#pragma once

#include <wx/modalhook.h>

#include <functional>
#include <vector>

class wxDialog;

namespace zib {

// The modal dialogs that run now, innermost last. The command that shows
// one goes on with its window and document once the dialog returns, and the
// dialog's fields read the document while it runs (a position field reads
// its song's measures): a window, a document or the program closed
// meanwhile would go from under both, and the main window's end would
// destroy the dialog itself. No hand can close anything while a modal dialog
// runs, which holds the input; a program that drives this one can. Such a
// close goes through AfterDialogs: the dialogs end first, innermost first,
// as cancelled (a message box as by Escape), and the close runs once the
// last has returned. The application keeps one while it runs.
class ModalDialogs : public wxModalDialogHook {
public:
    ModalDialogs();
    ~ModalDialogs() override;
    ModalDialogs(const ModalDialogs&) = delete;
    ModalDialogs& operator=(const ModalDialogs&) = delete;

    // Whether a modal dialog runs now
    static bool Running();
    // Runs `action` at once when no modal dialog runs; else ends them, and
    // runs it once the last has returned.
    static void AfterDialogs(std::function<void()> action);

protected:
    // wxModalDialogHook: a dialog starts or has ended
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    // Ends the innermost dialog, unless it was asked to already
    void EndInnermost();
    // Once the innermost has returned: ends the next, or runs what waits
    void GoOn();

    std::vector<wxDialog*> open_;
    std::vector<std::function<void()>> waiting_;
    const wxDialog* ended_ = nullptr; // the last one asked to end
};

} // namespace zib
