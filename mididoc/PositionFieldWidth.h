#pragma once

#include <functional>

class wxTextCtrl;

namespace zib {

// The width a bar:beat:tick field needs for the longest position a song may
// hold ("1999:04:479": four measure digits, two beat digits, three tick
// digits), each digit as wide as the widest digit of the field's font, with
// the margins the toolkit keeps around the field's text.
int PositionFieldWidth(const wxTextCtrl& field);

// Keeps `field` at least that wide: at once, as far as the toolkit can tell
// before the field is shown (with the margins of the fields shown so far),
// and again once it is shown, when the toolkit knows its margins; `grew`
// runs when the field grew then (its window lays itself out again).
void KeepPositionFieldWide(wxTextCtrl& field, std::function<void()> grew);

} // namespace zib
