/*
 * Shows a program-style document's model as a virtual list inside an MDI child frame and turns the
 * list's events into model operations. OnCreate builds the frame and list, connects a
 * WxProgramDocPort to the model so that the model can refill, resize, reselect and redraw the
 * list, binds the list events and the view's commands, and then fills the list. Every handler that
 * can change the model then calls the document's AfterCommand, so the tab's modified mark follows
 * the model and a close the model asked for is carried out. The list fetches cell texts from the
 * view through a callback until ForgetCellTexts is called, which both closing and destruction do
 * first. Dragging blocks between lists only works when the program's clipboard format is
 * registered.
 */
#include "docs/program/CProgramListView.h"

#include "ui/ShellServices.h"
#include "ui/CZibDocTemplate.h"
#include "ui/MenuBuilder.h"
#include "ui/core/CommandIds.h"
#include "docs/program/CProgramWxDoc.h"
#include "docs/program/ProgramIcons.h"
#include "docs/program/core/ProgramMenus.h"
#include "platform/WxText.h"
#include "platform/ZibBlockDrag.h"
#include "platform/ZibClipboardFormat.h"
#include "platform/ZibDropTarget.h"

#include <wx/imaglist.h>
#include <wx/sizer.h>

namespace zib {

CProgramListView::~CProgramListView()
{
    // The list window may paint until it goes; it no longer asks this view.
    if (list_) list_->ForgetCellTexts();
    // Once this view is gone, the shell shows the toolbars that belong to whichever frame is now
    // active.
    if (ShellServices* shell = ShellServices::Get()) shell->ShowToolbarsForActiveFrame();
}

CProgramWxDoc* CProgramListView::Doc() const
{
    // This is null for any other document type; the handlers dereference it unchecked, because
    // OnCreate refuses to create the view for any document that is not a CProgramWxDoc.
    return dynamic_cast<CProgramWxDoc*>(GetDocument());
}

bool CProgramListView::OnCreate(wxDocument* doc, long flags)
{
    // The view is not created if the framework step fails, if the document or its template has
    // another type, or if no child frame can be made.
    if (!wxView::OnCreate(doc, flags)) return false;
    auto* programDoc = dynamic_cast<CProgramWxDoc*>(doc);
    auto* tmpl = dynamic_cast<CZibDocTemplate*>(doc->GetDocumentTemplate());
    if (!programDoc || !tmpl) return false;
    CZibMdiChild* frame = tmpl->CreateChildFrame(doc, this);
    if (!frame) return false;
    list_ = new CProgramListCtrl(frame, [this](int row, int column) { return CellText(row, column); });
    // The port's refill runs Fill, so a full refill asked for by the model also rebuilds the
    // columns and the icon; the row counter lets the port resize the list to RowCount.
    port_ = std::make_unique<WxProgramDocPort>(list_, [this] { Fill(); });
    port_->SetRowCounter([this] { return RowCount(); });
    // From here on the model reports through this port; OnClose sets it back to null before the
    // frame goes.
    programDoc->Base().SetPort(port_.get());
    // The same guard is in OnBeginDrag, so with no registered format this list neither accepts nor
    // starts a drag.
    if (ZibClipboardFormatRegistered())
        list_->SetDropTarget(new ZibDropTarget([this](wxCoord x, wxCoord y) { return DragOver(x, y); },
                                               [this](const std::vector<uint8_t>& block, wxCoord x, wxCoord y,
                                                      wxDragResult def) { return Drop(block, x, y, def); }));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(list_, 1, wxEXPAND);
    frame->SetSizer(sizer);
    SetFrame(frame);

    list_->Bind(wxEVT_LIST_BEGIN_DRAG, [this](wxListEvent& e) { OnBeginDrag(e, true); });
    list_->Bind(wxEVT_LIST_BEGIN_RDRAG, [this](wxListEvent& e) { OnBeginDrag(e, false); });
    list_->BindContextMenu([this] { OnRightClick(); });
    list_->Bind(wxEVT_LIST_BEGIN_LABEL_EDIT, &CProgramListView::OnBeginLabelEdit, this);
    list_->Bind(wxEVT_LIST_END_LABEL_EDIT, &CProgramListView::OnEndLabelEdit, this);
    list_->Bind(wxEVT_LIST_KEY_DOWN, &CProgramListView::OnKeyDown, this);
    // Column clicks and activations go to the model's hooks, followed by the same after-command
    // step as a menu command.
    list_->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& e) {
        ColumnClicked(e.GetColumn());
        Doc()->AfterCommand();
    });
    list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) {
        Activated();
        Doc()->AfterCommand();
    });
    BindViewCommands();
    // The rows are filled before the frame is shown, so the first paint already has them.
    Fill();
    frame->Show(true);
    Activate(true);
    return true;
}

void CProgramListView::BindCommand(int id, std::function<void()> action, std::function<bool()> enabled)
{
    // Each menu command runs its action and then the document's after-command step.
    Bind(wxEVT_MENU, [this, action](wxCommandEvent&) {
        action();
        Doc()->AfterCommand();
    }, cmd::ToWxId(id));
    // The update-UI handler asks the rule again every time the framework refreshes the item's
    // state.
    Bind(wxEVT_UPDATE_UI, [enabled](wxUpdateUIEvent& e) { e.Enable(enabled()); }, cmd::ToWxId(id));
}

void CProgramListView::Fill()
{
    if (!list_) return;
    // Freeze and Thaw keep a half-rebuilt list from being drawn.
    list_->Freeze();
    std::vector<CProgramListCtrl::Column> columns = Columns();
    list_->Rebuild(columns, RowCount());
    // The list takes ownership of the assigned one-icon image list, so every Fill replaces the
    // previous image list.
    auto* images = new wxImageList(16, 16, true, 1);
    images->Add(ProgramIconBitmap(IconResource()));
    list_->AssignImageList(images, wxIMAGE_LIST_SMALL);
    list_->Thaw();
    if (wxWindow* frame = GetFrame())
        if (auto* child = dynamic_cast<CZibMdiChild*>(frame)) child->SetIcon(ProgramIcon(IconResource()));
}

void CProgramListView::OnUpdate(wxView*, wxObject*)
{
    // If the column count is unchanged, only the row count and a repaint are needed; if it
    // changed, for example from 4 to 5 columns, the whole list is rebuilt.
    if (list_ && list_->GetColumnCount() == int(Columns().size())) {
        list_->SetRowCount(RowCount());
        list_->Refresh();
    } else {
        Fill();
    }
}

bool CProgramListView::OnClose(bool deleteWindow)
{
    if (!wxView::OnClose(deleteWindow)) return false;
    Activate(false);
    // The model is detached before the frame is destroyed, so it does not report to a list that is
    // about to go away.
    if (Doc()) Doc()->Base().SetPort(nullptr);
    if (deleteWindow && GetFrame()) {
        // The window goes later; until then its list does not ask this view.
        if (list_) list_->ForgetCellTexts();
        GetFrame()->Destroy();
        SetFrame(nullptr);
        // With list_ null, Fill and the port-free handlers find no list and do nothing.
        list_ = nullptr;
    }
    return true;
}

void CProgramListView::OnActivateView(bool activate, wxView*, wxView*)
{
    // Only activation matters: the toolbars follow the frame, and the list repaints its cell
    // texts.
    if (!activate) return;
    if (ShellServices* shell = ShellServices::Get()) shell->ShowToolbarsForActiveFrame();
    if (list_) list_->Refresh();
}

std::optional<std::string> CProgramListView::FocusedItemName() const
{
    // The result is nullopt when there is no list or no focused row.
    const int row = list_ ? list_->FocusedRow() : -1;
    return row >= 0 ? ItemName(row) : std::nullopt;
}

uint64_t CProgramListView::TotalItemSize() const
{
    // The sum is 0 for an empty list; a 64-bit total lets many item sizes add up without
    // overflowing.
    uint64_t total = 0;
    for (int row = 0; row < RowCount(); ++row)
        total += ItemSize(row);
    return total;
}

// Drag and drop

void CProgramListView::OnBeginDrag(wxListEvent&, bool move)
{
    if (!ZibClipboardFormatRegistered()) return;
    const auto block = BeginDrag();
    if (!block) return;
    // The program's other lists judge the block while it passes over them.
    ZibBlockDrag drag(*block);
    const wxDragResult result = drag.Run(list_, move);
    // EndDrag is only told whether the drop was a move; a copy, a refusal or a cancel all count as
    // not moved.
    EndDrag(result == wxDragMove);
    Doc()->AfterCommand();
}

void CProgramListView::FinishBlockDrag(bool moved)
{
    // This ends a block drag with the move flag given by the caller, followed by the after-command
    // step.
    EndDrag(moved);
    Doc()->AfterCommand();
}

bool CProgramListView::TakeBlockDrop(const std::vector<uint8_t>& block, int row, bool move)
{
    // The row is passed to the model unchanged, and the result says whether the model took the
    // block.
    const bool taken = DropBlock(block, row, move);
    Doc()->AfterCommand();
    return taken;
}

wxDragResult CProgramListView::DragOver(wxCoord x, wxCoord y)
{
    // Near the first or last visible row the list scrolls by one row.
    const long top = list_->GetTopItem();
    const long pageEnd = top + list_->GetCountPerPage();
    const int row = list_->RowAt(wxPoint(x, y));
    // Example: with top 10 and 20 rows per page, pageEnd is 30; a pointer over row 10 scrolls to
    // row 9, and with 50 rows a pointer over row 29 scrolls to row 30. A row below 0 with y under
    // 8 counts as being above the first visible row.
    if (top > 0 && (row == top || (row < 0 && y < 8))) list_->EnsureVisible(top - 1);
    if (pageEnd < list_->GetItemCount() && row >= pageEnd - 1) list_->EnsureVisible(pageEnd);
    // A drag with the left button down is offered as a move; otherwise, as with a right-button
    // drag, it is offered as a copy.
    return wxGetMouseState().LeftIsDown() ? wxDragMove : wxDragCopy;
}

wxDragResult CProgramListView::Drop(const std::vector<uint8_t>& bytes, wxCoord x, wxCoord y, wxDragResult effect)
{
    // RowAt gives -1 when the drop is not over a row, and that -1 goes to DropBlock as it is.
    const bool dropped = DropBlock(bytes, list_->RowAt(wxPoint(x, y)), effect == wxDragMove);
    Doc()->AfterCommand();
    // The drag source only sees the requested effect when the model took the block; otherwise it
    // gets wxDragNone.
    return dropped ? effect : wxDragNone;
}

// List events

void CProgramListView::ShowPopup(const std::vector<MenuItemDef>& items, const std::function<void(wxMenu&)>& prepare)
{
    // The menu's texts follow the shell's language; prepare lets the caller enable or disable
    // items before the menu appears.
    std::unique_ptr<wxMenu> menu(BuildPopupMenu(items, Shell().Language()));
    if (prepare) prepare(*menu);
    // The command runs once the menu has gone, on this view and its document.
    const int chosen = list_->GetPopupMenuSelectionFromUser(*menu);
    // wxID_NONE means the menu was dismissed without a choice.
    if (chosen == wxID_NONE) return;
    wxCommandEvent command(wxEVT_MENU, chosen);
    // Sending the event through the view reaches the handlers bound by BindCommand, so the chosen
    // item runs exactly as it would from the main menu, including the after-command step.
    ProcessEvent(command);
}

void CProgramListView::OnRightClick()
{
    // No popup is shown while a label is being edited; OnBeginLabelEdit sets the flag and
    // OnEndLabelEdit clears it.
    if (labelEdit_) return;
    const auto items = PopupMenu();
    if (items.empty()) return;
    ShowPopup(items, [this](wxMenu& menu) { EnablePopup(menu); });
}

void CProgramListView::OnBeginLabelEdit(wxListEvent& event)
{
    // The edit is vetoed for any row whose name the model does not allow to be edited.
    if (!CanBeginLabelEdit(int(event.GetIndex()))) {
        event.Veto();
        return;
    }
    labelEdit_ = true;
}

void CProgramListView::OnEndLabelEdit(wxListEvent& event)
{
    // The flag is cleared first, so a cancelled edit also lets popups appear again.
    labelEdit_ = false;
    // The list holds no texts of its own: the model keeps the name.
    event.Veto();
    if (event.IsEditCancelled()) return;
    // The edited text is converted to the code page that the model's names use.
    EndLabelEdit(int(event.GetIndex()), wxToCp1252(event.GetLabel()));
    Doc()->AfterCommand();
}

void CProgramListView::OnKeyDown(wxListEvent& event)
{
    // Delete acts only when the list has items; every other key goes on to the list's default
    // handling.
    if (event.GetKeyCode() != WXK_DELETE || !HasItems()) {
        event.Skip();
        return;
    }
    KeyDelete();
    Doc()->AfterCommand();
}

} // namespace zib
