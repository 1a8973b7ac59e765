#include "ui/ModalDialogs.h"

#include "platform/SharedLibrary.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>

#include <algorithm>

namespace zib {

namespace {

ModalDialogs* g_kept = nullptr;

// GTK runs its message box in a loop of its own, which the toolkit's
// EndModal does not reach: it ends as Escape ends it, with the response
// "cancel". Looked up in the GTK the toolkit has loaded; where it cannot be
// found, such a box ends only by its own buttons. False while the box has
// no window yet.
bool cancelMessageBox(wxDialog& box)
{
    using Respond = void (*)(void* dialog, int response);
    static const Respond respond = [] {
        static SharedLibrary gtk;
        return gtk.open("libgtk-3.so.0", true) ? reinterpret_cast<Respond>(gtk.symbol("gtk_dialog_response"))
                                               : Respond(nullptr);
    }();
    constexpr int kResponseCancel = -6; // GTK_RESPONSE_CANCEL
    if (!respond) return true;
    if (!box.GetHandle()) return false;
    respond(box.GetHandle(), kResponseCancel);
    return true;
}

} // namespace

ModalDialogs::ModalDialogs()
{
    Register();
    g_kept = this;
}

ModalDialogs::~ModalDialogs()
{
    if (g_kept == this) g_kept = nullptr;
}

bool ModalDialogs::Running()
{
    return g_kept && !g_kept->open_.empty();
}

void ModalDialogs::AfterDialogs(std::function<void()> action)
{
    if (!Running()) {
        action();
        return;
    }
    g_kept->waiting_.push_back(std::move(action));
    g_kept->EndInnermost();
}

int ModalDialogs::Enter(wxDialog* dialog)
{
    // A dialog of that address still listed is one whose end was never
    // told (another hook answered it unshown): it has gone.
    open_.erase(std::remove(open_.begin(), open_.end(), dialog), open_.end());
    open_.push_back(dialog);
    // A dialog shown while the others are asked to end ends too.
    if (!waiting_.empty()) wxTheApp->CallAfter([this] { GoOn(); });
    return wxID_NONE;
}

void ModalDialogs::Exit(wxDialog* dialog)
{
    const auto at = std::find(open_.rbegin(), open_.rend(), dialog);
    if (at != open_.rend()) open_.erase(std::next(at).base());
    if (ended_ == dialog) ended_ = nullptr;
    // The command that showed it goes on first: what waits comes after it.
    if (!waiting_.empty()) wxTheApp->CallAfter([this] { GoOn(); });
}

void ModalDialogs::EndInnermost()
{
    wxDialog* dialog = open_.back();
    if (dialog == ended_) return;
    bool asked = false;
    if (dialog->IsModal()) {
        dialog->EndModal(wxID_CANCEL);
        asked = true;
    } else if (dynamic_cast<wxMessageDialog*>(dialog)) {
        asked = cancelMessageBox(*dialog);
    }
    // A dialog whose loop has not started yet is asked again once it runs.
    if (asked)
        ended_ = dialog;
    else
        wxTheApp->CallAfter([this] { GoOn(); });
}

void ModalDialogs::GoOn()
{
    if (!open_.empty()) {
        if (!waiting_.empty()) EndInnermost();
        return;
    }
    std::vector<std::function<void()>> actions;
    actions.swap(waiting_);
    for (auto& action : actions)
        action();
}

} // namespace zib
