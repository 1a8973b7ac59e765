/*
 * Shows an item document's rows in a virtual list control and passes menu commands, keys, label
 * edits, the popup menu, the clipboard and drag-and-drop to the document's model. OnCreate makes
 * the child frame and the list and binds the events; OnUpdate and Refill rebuild columns, images
 * and the row count, while RefreshRows only redraws rows after an edit. Commands that need it
 * first write back the open edit frame, most close the tool windows before rows change, and the
 * command, key and drag handlers end with CheckAbort. During a drag from this list dragSource_,
 * dragRunning_ and dragged_ are set, so a drop on the same list reaches the model as coming from
 * this view; FinishBlockDrag clears them.
 */
#include "docs/style/CItemListView.h"

#include "ui/ShellServices.h"
#include "ui/CMainToolBar.h"
#include "ui/CZibDocTemplate.h"
#include "ui/ListColumns.h"
#include "ui/MenuBuilder.h"
#include "ui/core/CommandIds.h"
#include "docs/style/CItemWxDoc.h"
#include "docs/style/StyleGuiSupport.h"
#include "docs/style/core/StyCommandIds.h"
#include "docs/style/core/StyListCommands.h"
#include "platform/WxText.h"
#include "platform/ZibBlockDrag.h"
#include "platform/ZibClipboardFormat.h"
#include "platform/ZibDropTarget.h"

#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/sizer.h>

namespace zib {

namespace {

// The image with the "too large" mark in its lower right corner.
wxBitmap withTooLargeMark(const wxBitmap& base)
{
    // Works on a copy made through wxImage, so the base bitmap stays unmarked.
    wxBitmap marked(base.ConvertToImage());
    wxMemoryDC dc(marked);
    dc.SetPen(*wxRED_PEN);
    dc.SetBrush(*wxRED_BRUSH);
    // A 7 by 7 red square in the lower right corner with a short white vertical line: on a 16 by
    // 16 image the square covers 9 to 15 and the line runs at x 12 from y 10 to 13.
    dc.DrawRectangle(marked.GetWidth() - 7, marked.GetHeight() - 7, 7, 7);
    dc.SetPen(*wxWHITE_PEN);
    dc.DrawLine(marked.GetWidth() - 4, marked.GetHeight() - 6, marked.GetWidth() - 4, marked.GetHeight() - 3);
    // Deselecting the bitmap finishes the drawing before it is returned.
    dc.SelectObject(wxNullBitmap);
    return marked;
}

} // namespace

CItemListView::CItemListView() = default;

CItemListView::~CItemListView()
{
    // The view owns the image list: SetImageList gives the list control no ownership.
    delete images_;
}

bool CItemListView::OnCreate(wxDocument* doc, long flags)
{
    if (!wxView::OnCreate(doc, flags)) return false;
    auto* tmpl = dynamic_cast<CZibDocTemplate*>(doc->GetDocumentTemplate());
    frame_ = tmpl ? dynamic_cast<CZibDocChildFrame*>(tmpl->CreateChildFrame(doc, this)) : nullptr;
    // Creation fails unless the document's template is a CZibDocTemplate that makes a
    // CZibDocChildFrame.
    if (!frame_) return false;
    SetFrame(frame_);
    list_ = new CItemListCtrl(frame_, *this, *this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(list_, 1, wxEXPAND);
    frame_->SetSizer(sizer);
    // Drag-and-drop is offered only when the private clipboard format is registered; DragOver
    // judges each position and DropBytes takes the block.
    if (ZibClipboardFormatRegistered())
        list_->SetDropTarget(new ZibDropTarget([this](wxCoord x, wxCoord y) { return DragOver(x, y); },
                                               [this](const std::vector<uint8_t>& block, wxCoord x, wxCoord y,
                                                      wxDragResult def) { return DropBytes(block, x, y, def); }));

    list_->Bind(wxEVT_LIST_KEY_DOWN, &CItemListView::OnKeyDown, this);
    list_->Bind(wxEVT_LIST_BEGIN_LABEL_EDIT, &CItemListView::OnBeginLabelEdit, this);
    list_->Bind(wxEVT_LIST_END_LABEL_EDIT, &CItemListView::OnEndLabelEdit, this);
    list_->Bind(wxEVT_LIST_COL_CLICK, &CItemListView::OnColumnClick, this);
    list_->BindContextMenu([this] { OnRightClick(); });
    list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CItemListView::OnActivated, this);
    list_->Bind(wxEVT_LIST_BEGIN_DRAG, &CItemListView::OnBeginDrag, this);
    list_->Bind(wxEVT_LIST_BEGIN_RDRAG, &CItemListView::OnBeginRightDrag, this);

    for (int id : StyListCommandIds()) {
        // Each style list command id reaches OnCommand and OnUpdateCommand through its converted
        // wx id.
        Bind(wxEVT_MENU, &CItemListView::OnCommand, this, cmd::ToWxId(id));
        Bind(wxEVT_UPDATE_UI, &CItemListView::OnUpdateCommand, this, cmd::ToWxId(id));
    }
    // The document's own file commands.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { GetDocument()->Save(); }, cmd::ToWxId(stycmd::FileSave));
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { GetDocument()->SaveAs(); }, cmd::ToWxId(stycmd::FileSaveAs));
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { GetDocumentManager()->CloseDocument(GetDocument()); },
         cmd::ToWxId(stycmd::FileClose));
    for (int id : {stycmd::FileSave, stycmd::FileSaveAs})
        Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(RowCount() > 0); }, cmd::ToWxId(id));

    frame_->Show(true);
    Activate(true);
    return true;
}

void CItemListView::OnDraw(wxDC*) {}

void CItemListView::OnUpdate(wxView*, wxObject*)
{
    // Any document update rebuilds the whole list.
    Refill();
}

bool CItemListView::OnClose(bool deleteWindow)
{
    // The base class may refuse the close; then nothing is torn down.
    if (!wxView::OnClose(deleteWindow)) return false;
    if (ItemDoc()) ItemDoc()->CloseToolWindows();
    Activate(false);
    if (deleteWindow && frame_) {
        frame_->Destroy();
        SetFrame(nullptr);
        frame_ = nullptr;
        // With the frame destroyed the pointers are cleared, and the methods that test list_ then
        // do nothing.
        list_ = nullptr;
    }
    return true;
}

// ---- Filling ------------------------------------------------------------

void CItemListView::CreateImageList()
{
    if (!list_) return;
    delete images_;
    // The old list is deleted first since the view owns it.
    images_ = new wxImageList(16, 16, true, 8);
    // The base images, then each again with the "too large" mark.
    std::vector<wxBitmap> bitmaps;
    for (const std::string& glyph : ImageGlyphs())
        bitmaps.push_back(CMainToolBar::GlyphBitmap(glyph));
    // Images 0 to N-1 are the base glyphs and N to 2N-1 their marked copies; with 5 glyphs, a too
    // large row of base image 2 shows image 7.
    baseImages_ = int(bitmaps.size());
    for (const wxBitmap& b : bitmaps)
        images_->Add(b);
    for (const wxBitmap& b : bitmaps)
        images_->Add(withTooLargeMark(b));
    list_->SetImageList(images_, wxIMAGE_LIST_SMALL);
}

int CItemListView::ListRowImage(long row) const
{
    const int base = BaseRowImage(row);
    return RowTooLarge(row) ? base + baseImages_ : base;
}

void CItemListView::Refill()
{
    if (!list_) return;
    // Freeze and Thaw spare the flicker of rebuilding columns and rows.
    list_->Freeze();
    list_->DeleteAllColumns();
    for (const StyColumn& c : Columns())
        AppendListColumn(*list_, c.title, c.width);
    // The new columns come at their normal widths, so wide mode is off again.
    wideColumns_ = false;
    CreateImageList();
    list_->SetItemCount(RowCount());
    list_->Refresh();
    list_->Thaw();
    AfterRowsChanged();
}

void CItemListView::RefreshRows()
{
    if (!list_) return;
    list_->SetItemCount(RowCount());
    // Row redraws only when rows exist, since 0 to -1 is no range.
    if (RowCount() > 0) list_->RefreshItems(0, RowCount() - 1);
    list_->Refresh();
}

void CItemListView::ToggleWideColumns()
{
    const int first = FirstWideColumn();
    // A negative first wide column means the list has none to widen.
    if (first < 0 || !list_) return;
    // 50 laid-out pixels, in the list's font
    const int widening = ListColumnWidth(*list_, 50);
    // Every column from the first wide one grows or shrinks by the same step, so two toggles bring
    // the widths back.
    const int step = wideColumns_ ? -widening : widening;
    wideColumns_ = !wideColumns_;
    for (int c = first; c < list_->GetColumnCount(); ++c)
        list_->SetColumnWidth(c, list_->GetColumnWidth(c) + step);
    RefreshRows();
}

void CItemListView::CheckAbort()
{
    if (ItemDoc()) ItemDoc()->CheckAbort();
}

bool CItemListView::WroteBackEditFrame()
{
    // False without a document, which stops the command that asked.
    return ItemDoc() && ItemDoc()->WriteBackEditFrame();
}

// ---- Item operations ----------------------------------------------------

CZibItemDoc& CItemListView::ItemModel() const
{
    return ItemDoc()->Model();
}

int CItemListView::RowCount() const
{
    return ItemModel().RowCount();
}

std::optional<std::string> CItemListView::FocusedItemName() const
{
    const long row = List() ? List()->FocusedRow() : -1;
    // A focus outside the rows gives no name.
    if (row < 0 || row >= RowCount()) return std::nullopt;
    return ItemModel().RowItem(int(row)).NameText();
}

int CItemListView::ItemCount() const
{
    return ItemDoc() ? RowCount() : 0;
}

uint64_t CItemListView::TotalItemSize() const
{
    if (!ItemDoc()) return 0;
    uint64_t total = 0;
    for (int r = 0; r < RowCount(); ++r)
        total += ItemModel().RowItem(r).Size();
    return total;
}

std::vector<int> CItemListView::Drop(const std::vector<uint8_t>& bytes, int row, bool fromThisView, bool move,
                                     const std::vector<int>& dragged)
{
    CZibItemDoc& model = ItemModel();
    const bool wasEmpty = model.ItemCount() == 0;
    const std::vector<int> rows = model.OnDrop(bytes, row, fromThisView, move, dragged).rows;
    // A drop that fills an empty document rebuilds the whole list instead of refreshing its rows.
    if (wasEmpty && !rows.empty()) Refill();
    return rows;
}

void CItemListView::DeleteRows(const std::vector<int>& rows, int focused)
{
    // An StsView model deletes nothing here.
    if (ItemModel().StsView()) return;
    ItemDoc()->CloseToolWindows();
    ItemModel().DeleteSelectedItems(rows, focused);
    // The row indices have shifted, so the selection is cleared with no focused row.
    if (List()) List()->SelectOnly({}, -1);
    AfterRowsChanged();
}

// ---- Commands -----------------------------------------------------------

StyListState CItemListView::State() const
{
    // The state comes from the model, the selection and the focus, plus whether the clipboard
    // format is registered.
    StyListState s = StyListState::Of(ItemModel(), List()->SelectedRows(), int(List()->FocusedRow()));
    s.formatRegistered = ZibClipboardFormatRegistered();
    return s;
}

std::optional<StyCommand> CItemListView::CommandOf(int id) const
{
    return StyCommandOfId(id);
}

void CItemListView::OnCommand(wxCommandEvent& event)
{
    const std::optional<StyCommand> command = CommandOf(cmd::FromWxId(event.GetId()));
    if (!command || !list_) return;
    if (ItemDoc()) ItemDoc()->RefreshSettings();
    // A command that writes back first runs only once the write-back succeeds; CheckAbort runs
    // either way.
    if (!StyCommandWritesBackFirst(*command) || WroteBackEditFrame()) RunCommand(*command);
    CheckAbort();
}

void CItemListView::OnUpdateCommand(wxUpdateUIEvent& event)
{
    const std::optional<StyCommand> command = CommandOf(cmd::FromWxId(event.GetId()));
    // Disabled without a list or a document.
    event.Enable(command && list_ && ItemDoc() && CommandEnabled(*command));
}

void CItemListView::RunCommand(StyCommand command)
{
    // The focused row is read once, before the command changes the rows.
    const int focused = int(list_->FocusedRow());
    CZibItemDoc& model = ItemModel();
    const auto showChangedRows = [this] {
        AfterRowsChanged();
        RefreshRows();
    };
    switch (command) {
    case StyCommand::Paste:
        model.OnEditPaste();
        showChangedRows();
        break;
    case StyCommand::Empty:
        model.OnEditEmpty();
        showChangedRows();
        break;
    case StyCommand::ImportItems:
        // The windows close only once an import goes ahead (see CZibItemDoc).
        model.ImportItem();
        showChangedRows();
        break;
    case StyCommand::ExtractItem:
        model.OnEditExtract();
        break;
    case StyCommand::ExtractAll:
        model.OnEditExtractAll();
        break;
    case StyCommand::Copy:
        // wxDragNone means copy to the clipboard, not a drag.
        Copy(wxDragNone);
        break;
    case StyCommand::Cut:
        ItemDoc()->CloseToolWindows();
        Copy(wxDragNone);
        // Cut copies the selection first, then deletes those same rows.
        DeleteRows(list_->SelectedRows(), focused);
        RefreshRows();
        break;
    case StyCommand::SelectAll:
        for (long r = 0; r < list_->GetItemCount(); ++r)
            list_->Select(r, true);
        break;
    case StyCommand::Rename:
        // A rename limit of 0 means the row cannot be renamed.
        if (focused >= 0 && model.RenameLimit(focused) > 0) {
            ItemDoc()->CloseToolWindows();
            list_->EditLabel(focused);
        }
        break;
    case StyCommand::MoveUp:
    case StyCommand::MoveDown: {
        const int direction = command == StyCommand::MoveDown ? +1 : -1;
        if (focused < 0) break;
        ItemDoc()->CloseToolWindows();
        if (!model.MoveItem(direction, focused)) break;
        RefreshRows();
        // The moved item stays selected and focused: MoveUp with focus on row 3 selects row 2; a
        // refused move changes nothing.
        list_->SelectOnly({focused + direction}, focused + direction);
        list_->EnsureVisible(focused + direction);
        AfterRowsChanged();
        break;
    }
    case StyCommand::Delete:
        ItemDoc()->CloseToolWindows();
        DeleteRows(list_->SelectedRows(), focused);
        RefreshRows();
        break;
    case StyCommand::Properties:
        OpenProperties();
        break;
    default:
        break;
    }
}

// ---- List events --------------------------------------------------------

void CItemListView::OnKeyDown(wxListEvent& event)
{
    if (event.GetKeyCode() == WXK_DELETE) {
        // The Delete key runs Delete only when it is enabled and the write-back succeeds; other
        // keys go on to the default handling.
        if (CommandEnabled(StyCommand::Delete) && WroteBackEditFrame()) RunCommand(StyCommand::Delete);
        CheckAbort();
        return;
    }
    event.Skip();
}

void CItemListView::OnBeginLabelEdit(wxListEvent& event)
{
    // The rename limit caps the editor's length; a limit of 0 refuses the edit.
    const int limit = ItemModel().RenameLimit(int(event.GetIndex()));
    if (limit == 0) {
        event.Veto();
        return;
    }
    // While a label is edited, the popup menu stays away.
    labelEdit_ = true;
    if (wxTextCtrl* editor = list_->GetEditControl()) editor->SetMaxLength(unsigned(limit));
}

void CItemListView::OnEndLabelEdit(wxListEvent& event)
{
    labelEdit_ = false;
    // The list shows the document's names: the edit itself never stays.
    event.Veto();
    if (event.IsEditCancelled()) return;
    // The model renames the item; RefreshRows then shows the name it kept.
    ItemModel().RenameItem(int(event.GetIndex()), ItemTextFromWx(event.GetLabel()));
    RefreshRows();
}

void CItemListView::OnColumnClick(wxListEvent& event)
{
    ColumnClicked(event.GetColumn());
}

void CItemListView::ColumnClicked(int column)
{
    // A click on any column from the first wide one toggles wide mode.
    if (FirstWideColumn() >= 0 && column >= FirstWideColumn()) ToggleWideColumns();
}

void CItemListView::OnRightClick()
{
    if (labelEdit_) return;
    ShowPopup(PopupMenuDef(), [this](int id) -> std::optional<bool> {
        const std::optional<StyCommand> command = CommandOf(id);
        if (!command) return std::nullopt;
        // Style commands are enabled by PopupEnabled; any other id gives nullopt and is asked
        // through an update event.
        return PopupEnabled(*command);
    });
}

void CItemListView::OnActivated(wxListEvent&)
{
    // The open frame goes for the row's own: its edit is written back first.
    if (WroteBackEditFrame()) OpenProperties();
    CheckAbort();
}

void CItemListView::ShowPopup(const std::vector<MenuItemDef>& items,
                              const std::function<std::optional<bool>(int id)>& enabled)
{
    // The menu is owned here and freed when the method ends.
    std::unique_ptr<wxMenu> menu(BuildPopupMenu(items, Shell().Language()));
    // The popup's enabling and its chosen command go through this view.
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator()) continue;
        if (const std::optional<bool> on = enabled(cmd::FromWxId(item->GetId()))) {
            item->Enable(*on);
            continue;
        }
        wxUpdateUIEvent update(item->GetId());
        update.SetEventObject(menu.get());
        ProcessEvent(update);
        // Only what the update handlers set is applied; an item nobody answers keeps its state.
        if (update.GetSetEnabled()) item->Enable(update.GetEnabled());
        if (update.GetSetChecked() && item->IsCheckable()) item->Check(update.GetChecked());
    }
    // The command runs once the menu has gone, so that the windows and
    // dialogs it opens take the pointer and the keys.
    const int chosen = list_->GetPopupMenuSelectionFromUser(*menu);
    // A dismissed menu chooses nothing.
    if (chosen == wxID_NONE) return;
    wxCommandEvent command(wxEVT_MENU, chosen);
    // The choice goes to this view as a menu event, so OnCommand or the file bindings handle it.
    ProcessEvent(command);
}

// ---- Clipboard ----------------------------------------------------------

void CItemListView::Copy(wxDragResult effects)
{
    if (!ZibClipboardFormatRegistered() || !list_) return;
    const std::vector<int> rows = list_->SelectedRows();
    const std::optional<StyClipboardBlock> block = ItemModel().CopyBlock(rows, int(list_->FocusedRow()));
    // With no block to copy, nothing happens.
    if (!block) return;
    const std::vector<uint8_t> bytes = block->Bytes();
    if (effects == wxDragNone) {
        if (!PutClipboardBlock(bytes))
            ShowStyNotice(StyNotice::Numbered(stymsg::CannotCopyToClipboard, "CopyToClipboard"));
        // The clipboard path ends here; the failure is shown as a message.
        return;
    }
    ZibBlockDrag drag(bytes);
    // The flags are set before the drag runs, so a drop back on this list is recognized as coming
    // from this view.
    dragSource_ = dragRunning_ = true;
    dragged_ = rows;
    const wxDragResult result = drag.Run(list_, effects == wxDragMove);
    // The dragged rows are taken away only when the drag ended as a move.
    FinishBlockDrag(result == wxDragMove);
}

void CItemListView::SelectAfterPaste(const std::vector<int>& rows)
{
    RefreshRows();
    if (rows.empty() || !list_) return;
    // The pasted rows become the selection, focus on the first, and the list scrolls to the last.
    list_->SelectOnly(rows, rows.front());
    list_->EnsureVisible(rows.back());
}

// ---- Drag and drop ------------------------------------------------------

// A drag carries the items as they are written back; a write-back that
// fails starts no drag.
void CItemListView::OnBeginDrag(wxListEvent&)
{
    // A left drag moves the selection; a failed write-back starts no drag.
    if (!WroteBackEditFrame()) return CheckAbort();
    ItemDoc()->CloseToolWindows();
    Copy(wxDragMove);
}

void CItemListView::OnBeginRightDrag(wxListEvent&)
{
    if (!WroteBackEditFrame()) return CheckAbort();
    ItemDoc()->CloseToolWindows();
    // A right drag copies.
    Copy(wxDragCopy);
}

// The same preparation as Copy, but the bytes go to the caller, which runs the drag and then calls
// FinishBlockDrag.
std::optional<std::vector<uint8_t>> CItemListView::StartBlockDrag()
{
    if (!list_ || !ItemDoc()) return std::nullopt;
    if (!WroteBackEditFrame()) {
        CheckAbort();
        return std::nullopt;
    }
    ItemDoc()->CloseToolWindows();
    dragged_ = list_->SelectedRows();
    const std::optional<StyClipboardBlock> block = ItemModel().CopyBlock(dragged_, int(list_->FocusedRow()));
    if (!block) return std::nullopt;
    dragSource_ = dragRunning_ = true;
    return block->Bytes();
}

void CItemListView::FinishBlockDrag(bool moved)
{
    // A move into another window takes the dragged rows away from here.
    if (moved && dragSource_ && list_) {
        // A move dropped on this same list has already cleared dragSource_ in DropAt, so its rows
        // are not deleted twice.
        DeleteRows(dragged_, -1);
        RefreshRows();
    }
    dragSource_ = dragRunning_ = false;
    dragged_.clear();
    CheckAbort();
}

bool CItemListView::TakeBlockDrop(const std::vector<uint8_t>& bytes, int row, bool move)
{
    if (!list_) return false;
    // True when the drop placed at least one row.
    return !DropAt(bytes, row, move).empty();
}

wxDragResult CItemListView::DragOver(wxCoord x, wxCoord y)
{
    if (!list_) return wxDragNone;
    // Near the top or bottom row the list scrolls on.
    int flags = 0;
    const long row = list_->HitTest(wxPoint(x, y), flags);
    const long top = list_->GetTopItem();
    // Autoscroll: with top row 10, a pointer on row 10 or above the rows brings row 9 into view.
    if (top > 0 && ((row != -1 && row <= top) || (row == -1 && y < 8))) list_->EnsureVisible(top - 1);
    const long below = top + list_->GetCountPerPage();
    // With 20 rows per page and top 10, a pointer on row 29 or lower brings row 30 into view when
    // it exists.
    if (row >= below - 1 && below < list_->GetItemCount()) list_->EnsureVisible(below);
    // A block of this program's drag that the document cannot take shows the
    // refusing cursor, and is not dropped; it is judged once per drag.
    if (const ZibBlockDrag* drag = ZibBlockDrag::Current()) {
        if (drag->Serial() != judgedDrag_) {
            // The drag's serial caches the verdict, so TakesDrop runs once per drag instead of on
            // every move.
            judgedDrag_ = drag->Serial();
            judgedTaken_ = ItemDoc() && ItemModel().TakesDrop(drag->Bytes());
        }
        if (!judgedTaken_) return wxDragNone;
    }
    // A left button drag moves, anything else copies.
    return wxGetMouseState().LeftIsDown() ? wxDragMove : wxDragCopy;
}

wxDragResult CItemListView::DropBytes(const std::vector<uint8_t>& bytes, wxCoord x, wxCoord y, wxDragResult def)
{
    if (!list_) return wxDragNone;
    int flags = 0;
    const long row = list_->HitTest(wxPoint(x, y), flags);
    // A point off every row passes -1 on as the row.
    const std::vector<int> rows = DropAt(bytes, int(row), def == wxDragMove);
    return rows.empty() ? wxDragNone : def;
}

std::vector<int> CItemListView::DropAt(const std::vector<uint8_t>& bytes, int row, bool move)
{
    ItemDoc()->RefreshSettings();
    const bool fromThisView = dragSource_;
    // The dragged rows go to the model only for a drag from this view.
    const std::vector<int> rows = Drop(bytes, row, fromThisView, move, fromThisView ? dragged_ : std::vector<int>());
    // The dragged rows of this view are gone already.
    if (fromThisView && move && !rows.empty()) dragSource_ = false;
    SelectAfterPaste(rows);
    AfterRowsChanged();
    CheckAbort();
    return rows;
}

} // namespace zib
