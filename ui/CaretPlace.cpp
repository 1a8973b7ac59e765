/*
 * Records a field's caret before its text is replaced, and PutBack restores it: a whole selection
 * first, then the end of the text, else the old offset cut to the new length.
 */
#include "ui/CaretPlace.h"

#include <algorithm>
#include <wx/textctrl.h>

namespace zib {

CaretPlace::CaretPlace(const wxTextCtrl& field)
{
    long from = 0, to = 0;
    field.GetSelection(&from, &to);
    const long last = field.GetLastPosition();
    caret_ = field.GetInsertionPoint();
    // An empty field is never taken as "all" selected; it comes back through atEnd_.
    all_ = last > 0 && from == 0 && to == last;
    atEnd_ = caret_ >= last;
}

void CaretPlace::PutBack(wxTextCtrl& field) const
{
    if (all_)
        field.SelectAll();
    else if (atEnd_)
        field.SetInsertionPointEnd();
    else
        field.SetInsertionPoint(std::min(caret_, field.GetLastPosition()));
}

} // namespace zib
