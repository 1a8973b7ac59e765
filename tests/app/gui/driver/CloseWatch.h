#pragma once

#include <functional>
#include <wx/eventfilter.h>
#include <wx/string.h>

namespace zib {

// Tells of every frame or dialog asked to close, by the window manager (a
// user's alt+F4 or the title bar's button) too, as the close comes, before
// the window or the program's own handling has it: `told` gets the
// window's title. Watches while it lives.
class CloseWatch : public wxEventFilter {
public:
    explicit CloseWatch(std::function<void(const wxString& title)> told);
    ~CloseWatch() override;
    CloseWatch(const CloseWatch&) = delete;
    CloseWatch& operator=(const CloseWatch&) = delete;

    int FilterEvent(wxEvent& event) override;

private:
    std::function<void(const wxString&)> told_;
};

} // namespace zib
