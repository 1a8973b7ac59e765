/*
 * Gives the frames of the eight document kinds their class info and shared behaviour. Before a
 * close that may be refused, a frame commits the values still being typed into its document's
 * windows, and vetoes the close when they do not parse. Its menu is chosen by its document's
 * template, and its status is filled from a view that reports list items.
 */
#include "ui/CChildFrames.h"

#include "ui/CZibDocTemplate.h"
#include "ui/CZibDocument.h"

namespace zib {

// Registers each frame class with the wxWidgets type system, so it can be created from its class
// info.
wxIMPLEMENT_DYNAMIC_CLASS(CChildFrame, ZibMdiChildFrame);
wxIMPLEMENT_DYNAMIC_CLASS(CChildStyFrame, ZibMdiChildFrame);
wxIMPLEMENT_DYNAMIC_CLASS(CChildPcgFrame, ZibMdiChildFrame);
wxIMPLEMENT_DYNAMIC_CLASS(CChildPrfFrame, ZibMdiChildFrame);
wxIMPLEMENT_DYNAMIC_CLASS(CChildPadFrame, ZibMdiChildFrame);
wxIMPLEMENT_DYNAMIC_CLASS(CChildArrFrame, ZibMdiChildFrame);
wxIMPLEMENT_DYNAMIC_CLASS(CChildGblFrame, ZibMdiChildFrame);
wxIMPLEMENT_DYNAMIC_CLASS(CChildArgFrame, ZibMdiChildFrame);

// CloseAfterDialogs comes first, and an event it takes ends here. Only a close event sent to this
// frame itself is checked, and only when it can be vetoed: a close that cannot be refused goes on
// even if the edits fail to parse. A refused close is marked handled, so the base never closes the
// view. Every other event goes to the base TryBefore.
bool CZibDocChildFrame::TryBefore(wxEvent& event)
{
    if (CloseAfterDialogs(event)) return true;
    if (event.GetEventType() == wxEVT_CLOSE_WINDOW && event.GetEventObject() == this) {
        auto& close = static_cast<wxCloseEvent&>(event);
        auto* doc = dynamic_cast<CZibDocument*>(GetDocument());
        if (close.CanVeto() && doc && !doc->CommitOpenEdits()) {
            close.Veto();
            return true;
        }
    }
    return wxDocChildFrameAny<CZibMdiChild, ZibMdiParentFrame>::TryBefore(event);
}

// Returns 0 when the frame has no document, or when the document's template is not a
// CZibDocTemplate.
int CZibDocChildFrame::MenuTemplateId() const
{
    wxDocument* doc = GetDocument();
    auto* tmpl = doc ? dynamic_cast<CZibDocTemplate*>(doc->GetDocumentTemplate()) : nullptr;
    return tmpl ? tmpl->TemplateId() : 0;
}

// The kind is always set. The other fields, hasViewAndDocument included, are set only when the
// view reports list items and a document is attached; otherwise they keep what the caller put in.
void CZibDocChildFrame::FillStatus(ChildStatus& status) const
{
    status.kind = Kind();
    auto* source = dynamic_cast<const CItemListStatusSource*>(GetView());
    if (!source || !GetDocument()) return;
    status.hasViewAndDocument = true;
    status.focusedItemName = source->FocusedItemName();
    status.itemCount = source->ItemCount();
    status.totalItemSize = source->TotalItemSize();
}

} // namespace zib
