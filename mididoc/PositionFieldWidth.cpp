#include "mididoc/PositionFieldWidth.h"

#include <algorithm>
#include <memory>
#include <wx/textctrl.h>

namespace zib {

namespace {

// The margins the toolkit keeps around the text of a field that is shown,
// as far as seen: before a field is shown the toolkit knows them only in
// part, and a field shown later is given the room the earlier ones needed.
int& shownFieldMargins()
{
    static int margins = 0;
    return margins;
}

} // namespace

int PositionFieldWidth(const wxTextCtrl& field)
{
    int digit = 0;
    for (char c = '0'; c <= '9'; ++c) digit = std::max(digit, field.GetTextExtent(wxString(c)).x);
    const int colon = field.GetTextExtent(":").x;
    // Measured whole as well: a font may set a text wider than its characters one by one.
    const int longest = std::max(9 * digit + 2 * colon, field.GetTextExtent("1999:04:479").x);
    int margins = field.GetSizeFromTextSize(longest).x - longest;
    if (field.IsShownOnScreen())
        shownFieldMargins() = std::max(shownFieldMargins(), margins);
    else
        margins = std::max(margins, shownFieldMargins());
    return longest + margins;
}

void KeepPositionFieldWide(wxTextCtrl& field, std::function<void()> grew)
{
    field.SetMinSize(wxSize(std::max(PositionFieldWidth(field), field.GetMinSize().x), field.GetMinSize().y));
    auto measured = std::make_shared<bool>(false);
    wxTextCtrl* const text = &field;
    field.Bind(wxEVT_IDLE, [text, measured, grew = std::move(grew)](wxIdleEvent& event) {
        event.Skip();
        if (*measured || !text->IsShownOnScreen()) return;
        *measured = true;
        const int wide = PositionFieldWidth(*text);
        if (wide <= text->GetMinSize().x) return;
        text->SetMinSize(wxSize(wide, text->GetMinSize().y));
        if (grew) grew();
    });
}

} // namespace zib
