/*
 * Each drag takes the next serial and becomes the current drag, keeping the one it replaced in
 * outer_. Its destructor puts that one back, so nested drags must end in the reverse of the order
 * they began. Run offers the bytes under ZibClipboardFormat.
 */
#include "platform/ZibBlockDrag.h"

#include "platform/ZibClipboardFormat.h"

#include <utility>

namespace zib {

namespace {

// Drags run on the UI thread only, one at a time.
const ZibBlockDrag* currentDrag = nullptr;
uint64_t dragsStarted = 0;

} // namespace

ZibBlockDrag::ZibBlockDrag(std::vector<uint8_t> bytes)
    : bytes_(std::move(bytes)), serial_(++dragsStarted), outer_(currentDrag)
{
    currentDrag = this;
}

ZibBlockDrag::~ZibBlockDrag()
{
    currentDrag = outer_;
}

wxDragResult ZibBlockDrag::Run(wxWindow* source, bool allowMove)
{
    wxCustomDataObject data(ZibClipboardFormat());
    data.SetData(bytes_.size(), bytes_.data());
    wxDropSource drag(data, source);
    return drag.DoDragDrop(allowMove ? wxDrag_AllowMove : wxDrag_CopyOnly);
}

const ZibBlockDrag* ZibBlockDrag::Current()
{
    return currentDrag;
}

} // namespace zib
