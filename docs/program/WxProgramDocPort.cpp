/*
 * Carries out what the program model asks of the screen: messages, questions, file and folder
 * dialogs, the clipboard, the list's selection, row count and redraws, the busy cursor and the
 * last-opened settings. It does not own the list, which may be null, so every call on the list
 * checks for it first. The row counter rows_ is given after construction through SetRowCounter;
 * until then the list's row count is left as it is.
 */
#include "docs/program/WxProgramDocPort.h"

#include "ui/ShellServices.h"
#include "ui/core/ZibSettings.h"
#include "ui/CZibDocument.h"
#include "ui/CZibFileDialog.h"
#include "ui/FileToWrite.h"
#include "ui/ZibMessageBox.h"
#include "ui/dialogs/CFileDialogs.h"
#include "docs/program/CProgramListCtrl.h"
#include "docs/style/StyleGuiSupport.h"
#include "platform/WxText.h"
#include "platform/ZibClipboardFormat.h"

#include <filesystem>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/utils.h>

namespace zib {

namespace {

wxString captionOf(const DocMessage& m)
{
    // An empty caption falls back to the application's name.
    return m.caption.empty() ? wxString(ShellServices::kAppName) : wxFromUtf8(m.caption);
}

} // namespace

WxProgramDocPort::WxProgramDocPort(CProgramListCtrl* list, std::function<void()> refill)
    : list_(list), refill_(std::move(refill))
{
}

wxWindow* WxProgramDocPort::Parent() const
{
    return ShellFrame();
}

void WxProgramDocPort::Message(const DocMessage& m)
{
    ShowStyNotice(m, Parent());
}

DocAnswer WxProgramDocPort::AskYesNoCancel(const DocMessage& q)
{
    switch (ZibTextBox(wxFromUtf8(q.Localized(Shell().Language())), captionOf(q),
                       wxYES_NO | wxCANCEL | wxICON_EXCLAMATION, Parent())) {
    case wxID_YES: return DocAnswer::Yes;
    case wxID_NO: return DocAnswer::No;
    // Cancel, or closing the box any other way, is reported as Cancel.
    default: return DocAnswer::Cancel;
    }
}

DocAnswer WxProgramDocPort::OverwriteAnswer(const std::string& fileName)
{
    CConfirmOverwriteDlg ask(Parent(), wxFromUtf8(fileName));
    switch (CConfirmOverwriteDlg::ResultOf(ask.ShowModal())) {
    case ConfirmOverwriteResult::Yes: return DocAnswer::Yes;
    case ConfirmOverwriteResult::YesToAll: return DocAnswer::YesToAll;
    case ConfirmOverwriteResult::No: return DocAnswer::No;
    // Any result other than the four known answers is treated as Cancel.
    default: return DocAnswer::Cancel;
    }
}

std::vector<std::string> WxProgramDocPort::OpenPaths(const FileChoice& choice)
{
    CZibFileDialog dlg(Parent(), UiTextWx(choice.title), wxFromUtf8(choice.folder), wxString(),
                       StyFileFilter(choice.filter), wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
    // A cancelled dialog gives an empty list, the same as choosing nothing.
    if (dlg.ShowModal() != wxID_OK) return {};
    wxArrayString paths;
    dlg.GetPaths(paths);
    std::vector<std::string> out;
    for (const wxString& p : paths)
        out.push_back(wxToUtf8(p));
    return out;
}

std::optional<std::string> WxProgramDocPort::SavePath(const FileChoice& choice)
{
    const auto file = ChooseFileToWrite({Parent(), UiTextWx(choice.title), wxFromUtf8(choice.folder),
                                         wxFromUtf8(choice.fileName), StyFileFilter(choice.filter), choice.defaultExt});
    if (!file) return std::nullopt;
    return file->string();
}

bool WxProgramDocPort::MayWriteFile(const std::string& file)
{
    // u8path keeps UTF-8 file names intact when they are turned into a path.
    return CZibDocument::MayWriteFile(std::filesystem::u8path(file), ShellServices::kAppName);
}

std::optional<std::string> WxProgramDocPort::ChooseFolder(const std::string& title, const std::string& start)
{
    CFolderDialog dlg(start, std::string(), Parent());
    dlg.SetTitle(UiTextWx(title));
    if (dlg.ShowModal() != wxID_OK) return std::nullopt;
    return dlg.Folder();
}

ClipboardRead WxProgramDocPort::ReadClipboard()
{
    // Once Open has succeeded, every return path below closes the clipboard again.
    if (!wxTheClipboard->Open()) return {ClipboardRead::State::CannotAttach, {}};
    if (!ZibClipboardFormatRegistered() || !wxTheClipboard->IsSupported(ZibClipboardFormat())) {
        wxTheClipboard->Close();
        return {ClipboardRead::State::NoFormat, {}};
    }
    wxCustomDataObject data(ZibClipboardFormat());
    const bool got = wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    if (!got) return {ClipboardRead::State::NoData, {}};
    const auto* bytes = static_cast<const uint8_t*>(data.GetData());
    // The bytes are copied into the result because the data object is gone once this function
    // returns.
    return {ClipboardRead::State::Ok, std::vector<uint8_t>(bytes, bytes + data.GetSize())};
}

bool WxProgramDocPort::WriteClipboard(const std::vector<uint8_t>& block)
{
    return PutClipboardBlock(block);
}

bool WxProgramDocPort::ClipboardHasBlock() const
{
    return zib::ClipboardHasBlock();
}

std::vector<int> WxProgramDocPort::SelectedRows() const
{
    return list_ ? list_->SelectedRows() : std::vector<int>();
}

int WxProgramDocPort::FocusedRow() const
{
    // -1 stands for no focused row, and also for no list.
    return list_ ? list_->FocusedRow() : -1;
}

void WxProgramDocPort::SetSelection(const std::vector<int>& rows, int focused)
{
    if (!list_) return;
    // The row count is brought up to date first, so rows the model has just added can be selected.
    if (rows_) list_->SetRowCount(rows_());
    list_->SetSelection(rows, focused);
}

void WxProgramDocPort::RowsInserted(int, int)
{
    // The inserted and deleted positions are ignored; only the row count is reset, and the list
    // asks for its texts again.
    if (list_ && rows_) list_->SetRowCount(rows_());
}

void WxProgramDocPort::RowsDeleted(int, int)
{
    if (list_ && rows_) list_->SetRowCount(rows_());
}

void WxProgramDocPort::Refill()
{
    if (refill_) refill_();
}

void WxProgramDocPort::Redraw(int first, int last)
{
    // An out-of-range request is skipped entirely; for example, first 3 and last 5 on a list of 4
    // rows draws nothing.
    if (list_ && first >= 0 && last >= first && last < list_->GetItemCount()) list_->RefreshItems(first, last);
}

void WxProgramDocPort::RedrawAll()
{
    if (!list_) return;
    if (rows_) list_->SetRowCount(rows_());
    list_->Refresh();
}

void WxProgramDocPort::ScrollTo(int row)
{
    if (!list_) return;
    if (rows_) list_->SetRowCount(rows_());
    // The row count is updated before the range check, so a row the model has just appended can be
    // scrolled to.
    if (row >= 0 && row < list_->GetItemCount()) list_->EnsureVisible(row);
}

void WxProgramDocPort::BeginWait()
{
    // Busy-cursor calls nest, so every BeginWait needs a matching EndWait.
    wxBeginBusyCursor();
}

void WxProgramDocPort::EndWait()
{
    wxEndBusyCursor();
}

void WxProgramDocPort::SetLastOpened(int fileKind, const std::string& folder)
{
    ZibSettings& settings = Shell().Settings();
    settings.LastOpenedFileType = fileKind;
    // The file kind is written to the stored settings straight away; the folder goes through the
    // shell.
    settings.WriteSetting("LastOpenedFileType");
    Shell().SetLastOpenedDirectory(folder);
}

} // namespace zib
