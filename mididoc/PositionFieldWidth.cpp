#include "mididoc/PositionFieldWidth.h"

#include <algorithm>
#include <wx/textctrl.h>

namespace zib {

int PositionFieldWidth(const wxTextCtrl& field)
{
    int digit = 0;
    for (char c = '0'; c <= '9'; ++c) digit = std::max(digit, field.GetTextExtent(wxString(c)).x);
    const int colon = field.GetTextExtent(":").x;
    // Measured whole as well: a font may set a text wider than its characters one by one.
    const int longest = std::max(9 * digit + 2 * colon, field.GetTextExtent("1999:04:479").x);
    return field.GetSizeFromTextSize(longest).x;
}

} // namespace zib
