/*
 * Holds back the key that opened a modal dialog or a list's label editor. The constructor installs
 * a GTK key snooper and only then registers as modal-dialog hook and event filter. Enter and
 * FilterEvent record the key being handled into hold_, and SnoopKey asks hold_ about every later
 * press or release.
 */
#include "ui/COpeningKeyFilter.h"

#include "ui/GtkKeyCalls.h"

#include <wx/defs.h>
#include <wx/listbase.h>

namespace zib {

COpeningKeyFilter::COpeningKeyFilter()
{
    const GtkKeyCalls& gtk = GtkKeyCalls::Get();
    if (!gtk.ok()) return;
    snooper_ = gtk.InstallSnooper(&COpeningKeyFilter::SnoopKey, this);
    // When no snooper was installed, neither hook nor filter is registered, and the destructor's
    // check of snooper_ skips their removal.
    if (snooper_ == 0) return;
    Register();
    wxEvtHandler::AddFilter(this);
}

COpeningKeyFilter::~COpeningKeyFilter()
{
    if (snooper_ == 0) return;
    wxEvtHandler::RemoveFilter(this);
    GtkKeyCalls::Get().RemoveSnooper(snooper_);
}

int COpeningKeyFilter::Enter(wxDialog*)
{
    // The dialog is shown while the press that opened it is being handled.
    HoldCurrentKey();
    return wxID_NONE;
}

int COpeningKeyFilter::FilterEvent(wxEvent& event)
{
    // The editor starts while the press that asked for it is being handled.
    if (event.GetEventType() == wxEVT_LIST_BEGIN_LABEL_EDIT) HoldCurrentKey();
    return Event_Skip;
}

void COpeningKeyFilter::HoldCurrentKey()
{
    const GtkKeyCalls& gtk = GtkKeyCalls::Get();
    GtkKeyCalls::Event* event = gtk.CurrentEvent();
    if (!event) return;
    // An event that is not a key press is still recorded, with keycode 0 and its time.
    const unsigned keycode = gtk.IsKeyPress(event) ? gtk.Keycode(event) : 0;
    const uint32_t time = gtk.Time(event);
    // The event CurrentEvent gave is freed here, once its keycode and time are read.
    gtk.Free(event);
    hold_.Opened(keycode, time);
}

int COpeningKeyFilter::SnoopKey(void*, void* keyEvent, void* self)
{
    const GtkKeyCalls& gtk = GtkKeyCalls::Get();
    const bool press = gtk.IsKeyPress(keyEvent);
    // Events other than key presses and releases get 0 and go on as usual.
    if (!press && !gtk.IsKeyRelease(keyEvent)) return 0;
    return static_cast<COpeningKeyFilter*>(self)->hold_.Drops(press, gtk.Keycode(keyEvent), gtk.Time(keyEvent));
}

} // namespace zib
