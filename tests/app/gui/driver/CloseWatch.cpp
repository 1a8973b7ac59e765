/*
 * While it lives, it sits in wx's global event filter list, passes each closing top-level window's
 * title to the callback, and always lets the close go on.
 */
#include "tests/app/gui/driver/CloseWatch.h"

#include <utility>
#include <wx/toplevel.h>

namespace zib {

CloseWatch::CloseWatch(std::function<void(const wxString& title)> told) : told_(std::move(told))
{
    wxEvtHandler::AddFilter(this);
}

CloseWatch::~CloseWatch()
{
    wxEvtHandler::RemoveFilter(this);
}

int CloseWatch::FilterEvent(wxEvent& event)
{
    if (event.GetEventType() == wxEVT_CLOSE_WINDOW)
        if (auto* window = dynamic_cast<wxTopLevelWindow*>(event.GetEventObject())) told_(window->GetTitle());
    return Event_Skip;
}

} // namespace zib
