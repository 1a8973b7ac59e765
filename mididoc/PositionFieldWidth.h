#pragma once

class wxTextCtrl;

namespace zib {

// The width a bar:beat:tick field needs for the longest position a song may
// hold ("1999:04:479": four measure digits, two beat digits, three tick
// digits), each digit as wide as the widest digit of the field's font, with
// the field's own margins.
int PositionFieldWidth(const wxTextCtrl& field);

} // namespace zib
