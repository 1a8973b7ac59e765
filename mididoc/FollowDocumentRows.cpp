#include "mididoc/FollowDocumentRows.h"

#include <memory>
#include <vector>
#include <wx/dcclient.h>
#include <wx/window.h>

namespace zib {

void FollowDocumentRows(wxWindow& list, std::function<bool()> current, std::function<void()> refill)
{
    struct Follow {
        std::function<bool()> current;
        std::function<void()> refill;
        bool queued = false;
    };
    auto follow = std::make_shared<Follow>(Follow{std::move(current), std::move(refill)});
    auto catchUp = [follow] {
        if (!follow->current()) follow->refill();
    };
    auto beforeInput = [catchUp](wxEvent& event) {
        catchUp();
        event.Skip();
    };
    wxWindow* const owner = &list;
    // Rows out of date are never painted: the list waits for the refill.
    auto beforePaint = [follow, owner](wxPaintEvent& event) {
        if (follow->current()) {
            event.Skip();
            return;
        }
        auto* painted = static_cast<wxWindow*>(event.GetEventObject());
        wxPaintDC dc(painted);
        dc.SetBackground(painted->GetBackgroundColour());
        dc.Clear();
        if (follow->queued) return;
        follow->queued = true;
        // Not inside the paint: refilling changes the list's size and scrolling.
        owner->CallAfter([follow] {
            follow->queued = false;
            if (!follow->current()) follow->refill();
        });
    };
    // The list paints its rows in a child window (and its headers in others).
    std::vector<wxWindow*> windows{&list};
    for (wxWindow* child : list.GetChildren()) windows.push_back(child);
    for (wxWindow* window : windows) {
        window->Bind(wxEVT_PAINT, beforePaint);
        for (const auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_MIDDLE_DOWN})
            window->Bind(type, beforeInput);
        window->Bind(wxEVT_KEY_DOWN, beforeInput);
        window->Bind(wxEVT_SET_FOCUS, beforeInput);
    }
    list.Bind(wxEVT_IDLE, [catchUp](wxIdleEvent& event) {
        catchUp();
        event.Skip();
    });
}

} // namespace zib
