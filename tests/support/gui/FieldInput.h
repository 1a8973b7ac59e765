#pragma once

#include <string>

namespace zib::test {

class ZibDesktop;

// A text as the program's driver writes it (line breaks and tabs as \n, \r, \t)
std::string escapedText(const std::string& text);

// A text as a quoted word of the driver's script
std::string quotedText(const std::string& text);

// The texts the program holds (line breaks as \n and \r), "?" where there is none:
// a control of the dialog shown last
std::string controlText(ZibDesktop& desktop, int id);
// a field of the main frame's bars
std::string barFieldText(ZibDesktop& desktop, int id);
// the open cell editor of the active event list
std::string cellEditorText(ZibDesktop& desktop);
// Whether the active event list has a cell editor open
bool cellEditorShown(ZibDesktop& desktop);

// The first track's event list, opened with a click on the track's row and
// the toolbar's Edit Item; the row of its first event whose code reads
// `code` ("Note"), once the list shows it. -1 when it never does.
int openFirstTrackList(ZibDesktop& desktop, const std::string& code);

// A click on the + (or -) of the spin button a "where ..." question names
// ("control-spin 1082", "field-spin 1766"): the half of the button toward
// its end (right or top), or its other half. False when the program names
// no such place.
bool clickSpin(ZibDesktop& desktop, const std::string& where, bool up);

} // namespace zib::test
