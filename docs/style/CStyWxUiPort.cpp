/*
 * Implements the style document's UI port on wxWidgets. Each StyUiPort call becomes a message box,
 * a file or folder dialog, a change to the list view's selection, a clipboard read or write, a
 * busy cursor or a text viewer. Every window it opens takes as parent the frame of the document's
 * first view, which View and Parent look up again on each call. A document without a list view
 * therefore still works, with no parent and an empty selection. Paths pass between std::filesystem
 * and wxString as UTF-8 through the two local helpers. The port holds only the wxDocument
 * reference; the text viewer's state is kept on the CItemWxDoc behind it.
 */
#include "docs/style/CStyWxUiPort.h"

#include "docs/style/dialogs/CCleanStyleEventsDlg.h"

#include "docs/style/CItemListView.h"
#include "docs/style/CItemWxDoc.h"
#include "docs/style/StyleGuiSupport.h"
#include "platform/WxText.h"
#include "platform/ZibClipboardFormat.h"
#include "ui/CTextViewer.h"
#include "ui/CZibDocument.h"
#include "ui/CZibFileDialog.h"
#include "ui/FileToWrite.h"
#include "ui/ShellServices.h"
#include "ui/ZibMessageBox.h"
#include "ui/dialogs/CFileDialogs.h"

#include <wx/clipbrd.h>
#include <wx/docview.h>
#include <wx/utils.h>

namespace zib {

namespace {

// Takes the UTF-8 bytes of the wx text and builds the path from them, so characters outside the
// system code page keep their form.
std::filesystem::path pathOf(const wxString& text)
{
    return std::filesystem::u8path(wxToUtf8(text));
}

// Works the other way from pathOf. The path's char8_t text is copied byte for byte into a
// std::string for wxFromUtf8, because char8_t strings do not convert to char strings implicitly.
wxString wxPath(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return wxFromUtf8(std::string(text.begin(), text.end()));
}

} // namespace

CItemListView* CStyWxUiPort::View() const
{
    // Only the first view counts. dynamic_cast gives null when that view is missing or of another
    // class, and every caller checks for null.
    return dynamic_cast<CItemListView*>(document_.GetFirstView());
}

wxWindow* CStyWxUiPort::Parent() const
{
    CItemListView* view = View();
    // With a null parent, the dialogs below open without an owner.
    return view ? view->GetFrame() : nullptr;
}

void CStyWxUiPort::Message(const StyNotice& notice)
{
    ShowStyNotice(notice, Parent());
}

StyAnswer CStyWxUiPort::Ask(StyQuestion question, const StyNotice& notice)
{
    // An empty caption falls back to the program name, as ShowStyNotice also does.
    const wxString caption = notice.caption.empty() ? wxString(ShellServices::kAppName) : wxFromUtf8(notice.caption);
    // YesNo gives two buttons; any other question adds Cancel.
    const long buttons = question == StyQuestion::YesNo ? wxYES_NO : wxYES_NO | wxCANCEL;
    switch (ZibTextBox(wxFromUtf8(notice.Localized(ShellLanguage())), caption, buttons | wxICON_WARNING,
                       Parent())) {
    case wxID_YES:
        return StyAnswer::Yes;
    case wxID_NO:
        return StyAnswer::No;
    // Cancel, closing the box, and any other returned id all map to Cancel.
    default:
        return StyAnswer::Cancel;
    }
}

bool CStyWxUiPort::MayWriteFile(const std::filesystem::path& file)
{
    return CZibDocument::MayWriteFile(file, ShellServices::kAppName);
}

StyAnswer CStyWxUiPort::ConfirmOverwrite(const std::filesystem::path& file)
{
    CConfirmOverwriteDlg confirm(Parent(), wxPath(file));
    // ResultOf turns the modal return code into the dialog's own result; anything but the three
    // named results counts as Cancel.
    switch (CConfirmOverwriteDlg::ResultOf(confirm.ShowModal())) {
    case ConfirmOverwriteResult::Yes:
        return StyAnswer::Yes;
    case ConfirmOverwriteResult::YesToAll:
        return StyAnswer::YesToAll;
    case ConfirmOverwriteResult::No:
        return StyAnswer::No;
    default:
        return StyAnswer::Cancel;
    }
}

std::optional<std::filesystem::path> CStyWxUiPort::ChooseSaveFile(const StyFileChoice& choice)
{
    // The title goes through UiTextWx and the filter through StyFileFilter, so both come out in
    // the shell language.
    return ChooseFileToWrite({Parent(), UiTextWx(choice.title), wxPath(choice.folder), wxFromUtf8(choice.fileName),
                              StyFileFilter(choice.filter), choice.defaultExtension});
}

std::vector<std::filesystem::path> CStyWxUiPort::ChooseOpenFiles(const StyFileChoice& choice)
{
    CZibFileDialog dlg(Parent(), UiTextWx(choice.title), wxPath(choice.folder), wxString(),
                       StyFileFilter(choice.filter), wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
    // A cancelled dialog gives an empty vector, the same result as choosing no file.
    if (dlg.ShowModal() != wxID_OK) return {};
    wxArrayString paths;
    dlg.GetPaths(paths);
    std::vector<std::filesystem::path> out;
    for (const wxString& p : paths)
        out.push_back(pathOf(p));
    return out;
}

std::optional<std::filesystem::path> CStyWxUiPort::ChooseFolder(const std::string& title,
                                                                const std::filesystem::path& start)
{
    const std::u8string folder = start.u8string();
    // CFolderDialog takes the start folder as a UTF-8 std::string, so the path's char8_t text is
    // copied over byte for byte.
    CFolderDialog dlg(std::string(folder.begin(), folder.end()), std::string(), Parent());
    dlg.SetTitle(UiTextWx(title));
    if (dlg.ShowModal() != wxID_OK) return std::nullopt;
    // The chosen folder comes back as UTF-8 bytes and is turned back into a path with u8path.
    return std::filesystem::u8path(dlg.Folder());
}

std::optional<CleanEventsChoice> CStyWxUiPort::ChooseCleanEvents()
{
    CCleanStyleEventsDlg dlg(Parent());
    if (dlg.ShowModal() != wxID_OK) return std::nullopt;
    return dlg.Choice();
}

std::vector<int> CStyWxUiPort::SelectedRows() const
{
    CItemListView* view = View();
    // With no view or no list, no rows count as selected.
    return view && view->List() ? view->List()->SelectedRows() : std::vector<int>();
}

int CStyWxUiPort::FocusedRow() const
{
    CItemListView* view = View();
    // -1 stands for no focused row; the document's commands treat it as out of range.
    return view && view->List() ? int(view->List()->FocusedRow()) : -1;
}

void CStyWxUiPort::SetSelection(std::span<const int> rows, int focused)
{
    CItemListView* view = View();
    if (!view || !view->List()) return;
    // The list is refreshed first, so the selection is applied to the rows as they stand now.
    view->RefreshRows();
    view->List()->SelectOnly(std::vector<int>(rows.begin(), rows.end()), focused);
    // A negative focus means no focus, so nothing is scrolled into view.
    if (focused >= 0) view->List()->EnsureVisible(focused);
}

StyClipboardContent CStyWxUiPort::ReadClipboard()
{
    StyClipboardContent content;
    bool attached = true;
    // The block is read only when the private format is on the clipboard; otherwise present stays
    // false and nothing is read.
    content.present = ClipboardHasBlock();
    if (!content.present) return content;
    // ReadClipboardBlock sets attached to whether it could open the clipboard. bytes is nullopt
    // whenever that read fails, even though present was true.
    content.bytes = ReadClipboardBlock(&attached);
    content.attached = attached;
    return content;
}

bool CStyWxUiPort::WriteClipboard(const std::vector<uint8_t>& block)
{
    // Nothing is written when the private format is not registered; PutClipboardBlock checks this
    // as well and also refuses an empty block.
    return ZibClipboardFormatRegistered() && PutClipboardBlock(block);
}

bool CStyWxUiPort::ShowTextViewer(const std::filesystem::path& file)
{
    // ShellServices::Get is called only when ShellFrame reports a frame.
    ShellServices* frame = ShellFrame() ? ShellServices::Get() : nullptr;
    // The viewer's state lives on the CItemWxDoc, so a document of any other class gets no viewer.
    auto* doc = dynamic_cast<CItemWxDoc*>(&document_);
    if (!frame || !doc) return false;
    // The viewer this document opened last goes first.
    if (doc->m_TextDumpOpen && doc->m_TextDumpWindow) doc->m_TextDumpWindow->Close(true);
    // The pointer is cleared even when no window was closed, so a failed open below leaves no
    // viewer recorded.
    doc->m_TextDumpWindow = nullptr;
    CTextViewer* viewer = frame->OpenTextViewer(wxString(), &doc->m_TextDumpOpen, &document_, 1);
    if (!viewer) return false;
    // The path goes through wxPath and back to UTF-8, so LoadFile gets it as a UTF-8 std::string.
    if (!viewer->LoadFile(std::string(wxToUtf8(wxPath(file))))) {
        // A viewer that could not load the file is closed at once and the call fails, with nothing
        // recorded on the document.
        viewer->Close(true);
        return false;
    }
    doc->m_TextDumpWindow = viewer;
    doc->m_TextDumpOpen = 1;
    // The close handler clears the document's record only while it still points at this viewer.
    // Closing an older viewer therefore leaves a newer viewer's record alone. Skip lets the
    // window's normal close go on.
    viewer->Bind(wxEVT_CLOSE_WINDOW, [doc, viewer](wxCloseEvent& event) {
        if (doc->m_TextDumpWindow == viewer) {
            doc->m_TextDumpWindow = nullptr;
            doc->m_TextDumpOpen = 0;
        }
        event.Skip();
    });
    return true;
}

void CStyWxUiPort::BeginWait()
{
    // wx busy-cursor calls nest, so each BeginWait needs exactly one matching EndWait.
    wxBeginBusyCursor();
}

void CStyWxUiPort::EndWait()
{
    wxEndBusyCursor();
}

// The row is not used; each notice acts on the whole list or on the document's tool windows.
void CStyWxUiPort::ViewNotice(StyViewNotice notice, int)
{
    CItemListView* view = View();
    switch (notice) {
    case StyViewNotice::ColumnsRebuilt:
        // New columns need a full refill, while changed or added rows only need a refresh.
        if (view) view->Refill();
        break;
    case StyViewNotice::RowsChanged:
    case StyViewNotice::RowAdded:
        if (view) view->RefreshRows();
        break;
    case StyViewNotice::CloseToolWindows:
        if (auto* doc = dynamic_cast<CItemWxDoc*>(&document_)) doc->CloseToolWindows();
        break;
    case StyViewNotice::DocumentAborted:
        // An aborted document needs no change on screen here.
        break;
    }
}

} // namespace zib
