/*
 * Shows the instrument definitions held by a CInstrumentStore as a tree (root, categories,
 * instruments) and lets the user import more from a file, remove one or extract one to a file.
 * ShowModal reloads the store and builds the tree before the dialog appears. Every change that
 * succeeds rebuilds the whole tree from the store, so the tree never holds state of its own. Each
 * tree item carries a TreeItemData with its level and raw name, which SelectedInstrument reads to
 * tell instruments from the other levels.
 */
#include "devices/dialogs/CConfigureInstrumentsDlg.h"

#include "devices/core/CInstrumentStore.h"
#include "devices/core/InstrumentFileDialogs.h"
#include "platform/WxText.h"
#include "ui/CZibFileDialog.h"
#include "ui/FileToWrite.h"
#include "ui/ShellServices.h"
#include "ui/ZibMessageBox.h"
#include "ui/core/FileFilters.h"
#include "ui/core/FileMessages.h"
#include "ui/core/ZibSettings.h"
#include "ui/texts/UiText.h"
#include "ui/texts/ZibMessageTable.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

namespace zib {

namespace {

// What a tree item stands for: its level, and for an instrument its name.
class TreeItemData : public wxTreeItemData {
public:
    TreeItemData(InstrumentTreeItem::Level level, std::string text) : level(level), text(std::move(text)) {}
    InstrumentTreeItem::Level level;
    std::string text; // Windows-1252 bytes
};

// The start folder of the import and extract file dialogs, derived from the last directory the
// program opened.
wxString fileDialogFolder()
{
    return wxFromUtf8(InstrumentDialogFolder(Shell().Settings().LastOpenedDirectory));
}

} // namespace

CConfigureInstrumentsDlg::CConfigureInstrumentsDlg(wxWindow* parent, CInstrumentStore& store)
    : CZibDialog(parent, "Configure Instruments", wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER), store_(store)
{
    // The localized title from the message table replaces the one given to the base class.
    SetTitle(wxFromUtf8(ZibMessage(109, Shell().Language())));
    auto* content = new wxBoxSizer(wxVERTICAL);
    tree_ = new wxTreeCtrl(this, kIdTree, wxDefaultPosition, wxSize(420, 360),
                           wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE);
    content->Add(tree_, 1, wxEXPAND);
    status_ = new wxStaticText(this, kIdStatus, wxString());
    // Hidden until ShowButtons(false) puts the wait text in it.
    status_->Hide();
    content->Add(status_, 0, wxEXPAND | wxTOP, 6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    add_ = new wxButton(this, kIdAdd, T("Add..."));
    buttons->Add(add_);
    buttons->AddStretchSpacer();
    close_ = new wxButton(this, wxID_OK, T("Close"));
    close_->SetDefault();
    buttons->Add(close_);
    content->Add(buttons, 0, wxEXPAND | wxTOP, 10);

    Bind(wxEVT_BUTTON, &CConfigureInstrumentsDlg::OnAdd, this, kIdAdd);
    Bind(wxEVT_BUTTON, &CConfigureInstrumentsDlg::OnClose, this, wxID_OK);
    // Closing by the window frame also empties the tree, but ends the modal loop with wxID_CANCEL,
    // where the Close button ends it with wxID_OK.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        tree_->DeleteAllItems();
        EndModal(wxID_CANCEL);
    });
    tree_->Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, &CConfigureInstrumentsDlg::OnTreeRightClick, this);
    tree_->Bind(wxEVT_TREE_KEY_DOWN, &CConfigureInstrumentsDlg::OnTreeKey, this);
    Bind(wxEVT_MENU, &CConfigureInstrumentsDlg::OnRemove, this, kCmdRemove);
    Bind(wxEVT_MENU, &CConfigureInstrumentsDlg::OnExtract, this, kCmdExtract);
    Finish(content);
}

int CConfigureInstrumentsDlg::ShowModal()
{
    // Definitions are reloaded on each showing. If the root item cannot be made, a message appears
    // and the dialog is not shown at all.
    store_.LoadInstrumentDefinitions();
    if (!FillTree()) {
        ZibTextBox("Cannot populate instrument tree", GetTitle(), wxOK, this);
        return wxID_CANCEL;
    }
    return CZibDialog::ShowModal();
}

bool CConfigureInstrumentsDlg::FillTree()
{
    // Cleared first, so refilling after an import or a removal does not duplicate items.
    tree_->DeleteAllItems();
    const InstrumentTreeItem root = BuildInstrumentTree(store_.Instruments());
    const wxTreeItemId rootId =
        tree_->AddRoot(T(root.text), -1, -1, new TreeItemData(InstrumentTreeItem::Root, root.text));
    if (!rootId.IsOk()) return false;
    for (const auto& child : root.children)
        AddItems(rootId, child);
    tree_->Expand(rootId);
    return true;
}

void CConfigureInstrumentsDlg::AddItems(const wxTreeItemId& parent, const InstrumentTreeItem& item)
{
    // Category names go through T, as UI text does; instrument names are Windows-1252 bytes and
    // are converted as such.
    const wxString text = item.level == InstrumentTreeItem::Category ? T(item.text) : wxFromCp1252(item.text);
    // Recursion appends children depth first, in the order BuildInstrumentTree gave them.
    const wxTreeItemId id = tree_->AppendItem(parent, text, -1, -1, new TreeItemData(item.level, item.text));
    for (const auto& child : item.children)
        AddItems(id, child);
}

std::string CConfigureInstrumentsDlg::SelectedInstrument() const
{
    const wxTreeItemId id = tree_->GetSelection();
    if (!id.IsOk()) return {};
    // Items without this dialog's data yield null. Null data and any level other than Instrument
    // both give an empty name, which every caller treats as nothing selected.
    const auto* data = dynamic_cast<TreeItemData*>(tree_->GetItemData(id));
    return data && data->level == InstrumentTreeItem::Instrument ? data->text : std::string();
}

void CConfigureInstrumentsDlg::ShowButtons(bool show)
{
    for (wxButton* button : {close_, add_}) {
        button->Enable(show);
        button->Show(show);
    }
    status_->SetLabel(show ? wxString() : T("WAIT!!! Loading new instruments..."));
    status_->Show(!show);
    // Layout re-places the controls after some were hidden. Update paints at once, so the wait
    // text is visible before the import below holds up the event loop.
    Layout();
    Refresh();
    Update();
}

void CConfigureInstrumentsDlg::OnAdd(wxCommandEvent&)
{
    CZibFileDialog dlg(this, T(kImportInstrumentTitle), fileDialogFolder(), wxString(),
                       wxFromUtf8(LocalizedFilter(kImportInstrumentFilter, Shell().Language())),
                       wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dlg.ShowModal() != wxID_OK) return;
    ShowButtons(false);
    // Only a result of 1 refreshes the tree; any other result leaves it as it was. The buttons
    // return in every case.
    if (store_.ImportInstrumentsFromIns(wxToUtf8(dlg.GetPath())) == 1) FillTree();
    ShowButtons(true);
}

void CConfigureInstrumentsDlg::OnTreeRightClick(wxTreeEvent&)
{
    // The root and the categories get no menu.
    if (SelectedInstrument().empty()) return;
    wxMenu menu;
    menu.Append(kCmdRemove, T("&Remove item\tDel"));
    menu.Append(kCmdExtract, T("&Extract Item"));
    PopupMenu(&menu);
}

void CConfigureInstrumentsDlg::OnTreeKey(wxTreeEvent& event)
{
    if (event.GetKeyCode() == WXK_DELETE) {
        // Delete acts as the menu's Remove. Other keys are skipped on, so the tree still handles
        // them.
        wxCommandEvent remove(wxEVT_MENU, kCmdRemove);
        OnRemove(remove);
        return;
    }
    event.Skip();
}

void CConfigureInstrumentsDlg::OnRemove(wxCommandEvent&)
{
    const std::string name = SelectedInstrument();
    if (name.empty()) return;
    // The tree is rebuilt only when the store reports that the removal succeeded.
    if (store_.RemoveInstrument(name)) FillTree();
}

void CConfigureInstrumentsDlg::OnExtract(wxCommandEvent&)
{
    const std::string name = SelectedInstrument();
    if (name.empty()) return;
    // The suggested file name is derived from the instrument's name and converted from
    // Windows-1252. A cancelled choice returns with nothing written.
    const auto file = ChooseFileToWrite(
        {this, T(kExtractInstrumentTitle), fileDialogFolder(), wxFromCp1252(ExtractFileName(name)),
         wxFromUtf8(LocalizedFilter(kExtractInstrumentFilter, Shell().Language())),
         std::string(kInstrumentFileExtension)});
    if (!file) return;
    FileIoFailure failure;
    // Writing succeeds silently; the two failures each get a message box captioned with the
    // handler's name.
    switch (store_.ExportInstrument(name, *file, failure)) {
    case CInstrumentStore::ExportResult::Written:
        break;
    case CInstrumentStore::ExportResult::NoSuchInstrument:
        ZibMessageBox(72, "OnExtractItem", wxOK | wxICON_EXCLAMATION, this);
        break;
    case CInstrumentStore::ExportResult::CannotOpenOutput: {
        // One message: the file that could not be written and the system's reason
        const int language = Shell().Language();
        ZibTextBox(wxFromUtf8(WithFailedFile(UiText("Error - Cannot open output file", language),
                                             {failure, FileDeed::Writing}, language)),
                   "OnExtractItem", wxOK | wxICON_EXCLAMATION, this);
        break;
    }
    }
}

void CConfigureInstrumentsDlg::OnClose(wxCommandEvent&)
{
    tree_->DeleteAllItems();
    EndModal(wxID_OK);
}

} // namespace zib
