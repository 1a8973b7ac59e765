#pragma once

class wxPropertySheetDialog;

namespace zib {

// The button row of a property sheet (wxOK, wxCANCEL, wxAPPLY flags), its
// labels in the program's language rather than the system's. OK and Apply
// go on only when every number field of the pages holds a number it takes.
void CreateSheetButtons(wxPropertySheetDialog& sheet, int flags);

} // namespace zib
