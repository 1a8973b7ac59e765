#pragma once

#include <functional>

class wxWindow;

namespace zib {

// Keeps a list of a document's events in step with the document, whichever
// window changed it: before the list paints, takes a click or a key, gets
// the focus, and on every idle, `current` is asked whether its rows are
// those of the document as it is, and `refill` runs when they are not. A
// paint that finds them out of date paints nothing but the background: the
// rows are refilled right after it, and painted then.
void FollowDocumentRows(wxWindow& list, std::function<bool()> current, std::function<void()> refill);

} // namespace zib
