/*
 * Carries out CProgramWxDoc's framework steps on its model: opening, saving, Save As and the
 * save-before-close question are all handled by ProgramDocBase. The modified flag lives in the
 * model, and the wxDocument flag is kept equal to it. The constructor binds Save, Save As and
 * Close. AfterCommand brings the flags back in line after each command and, when the model asks
 * for a close, defers it until the running command has returned.
 */
#include "docs/program/CProgramWxDoc.h"

#include "ui/FileToWrite.h"
#include "ui/ShellServices.h"
#include "ui/ZibMessageBox.h"
#include "ui/core/CommandIds.h"
#include "docs/style/StyleGuiSupport.h"
#include "docs/program/core/ProgramMenus.h"
#include "platform/WxText.h"

#include <algorithm>
#include <wx/app.h>
#include <wx/filename.h>

namespace zib {

// The item-command ids are the program menu's ids, so BindItemCommands binds the same items that
// the menus show.
const int CProgramWxDoc::kDeleteItems = progcmd::DeleteItems;
const int CProgramWxDoc::kEmptyItem = progcmd::EmptyItem;
const int CProgramWxDoc::kExtractItem = progcmd::ExtractItem;
const int CProgramWxDoc::kExtractAllItems = progcmd::ExtractAllItems;
const int CProgramWxDoc::kImportItems = progcmd::ImportItems;
const int CProgramWxDoc::kSelectAll = progcmd::SelectAll;

CProgramWxDoc::CProgramWxDoc()
{
    BindCommand(cmd::FileSave, [this] {
        // A document that was never saved, or has no file name, goes through Save As; otherwise it
        // is written in place.
        if (!m_savedYet || GetFilename().empty())
            SaveAs();
        else
            OnSaveDocument(GetFilename());
    }, [] { return true; });
    BindCommand(cmd::FileSaveAs, [this] { SaveAs(); }, [] { return true; });
    // Close deletes the document: no after-command step may follow it.
    const auto close = [this](wxCommandEvent&) { GetDocumentManager()->CloseDocument(this); };
    Bind(wxEVT_MENU, close, cmd::ToWxId(cmd::FileClose));
}

void CProgramWxDoc::BindCommand(int id, std::function<void()> action, std::function<bool()> enabled)
{
    Bind(wxEVT_MENU, [this, action](wxCommandEvent&) {
        action();
        AfterCommand();
    }, cmd::ToWxId(id));
    Bind(wxEVT_UPDATE_UI, [enabled](wxUpdateUIEvent& e) { e.Enable(enabled()); }, cmd::ToWxId(id));
}

void CProgramWxDoc::Modify(bool modified)
{
    // Both flags are set together, so IsModified, which reads the model, and the framework's own
    // flag agree.
    Base().modified = modified;
    wxDocument::Modify(modified);
}

void CProgramWxDoc::AfterCommand()
{
    // The model marks its own changes (a rename, a paste, a page's OK); the
    // document's mark, the "*" of its tab, follows it.
    if (Base().modified != wxDocument::IsModified()) wxDocument::Modify(Base().modified);
    if (Base().closeRequested) CloseAfterFatalError();
}

void CProgramWxDoc::CloseAfterFatalError()
{
    // The request is cleared first, so a second AfterCommand before the deferred close does not
    // queue another one.
    Base().closeRequested = false;
    wxDocManager* manager = GetDocumentManager();
    Base().modified = false; // nothing worth saving is left
    // Closing deletes the document, so it waits until the running command has unwound.
    wxTheApp->CallAfter([manager, doc = this] {
        // The document may be gone already when its window was closed meanwhile.
        const auto docs = manager->GetDocumentsVector();
        if (std::find(docs.begin(), docs.end(), doc) != docs.end()) manager->CloseDocument(doc, true);
    });
}

bool CProgramWxDoc::OnOpenDocument(const wxString& file)
{
    // readFrom is only set while the model reads the file, and it is cleared again whether the
    // open succeeds or fails.
    Base().readFrom = VersionToRead(file).string();
    const bool opened = Base().OnOpenDocument(wxToUtf8(file));
    Base().readFrom.clear();
    if (!opened) return false;
    SetFilename(file, true);
    Modify(false);
    // From now on a plain Save writes back to this file instead of asking for a name.
    m_savedYet = true;
    return true;
}

bool CProgramWxDoc::DeleteContents()
{
    // The model is emptied first, and then the framework's own contents.
    Base().DeleteContents();
    return wxDocument::DeleteContents();
}

bool CProgramWxDoc::OnSaveDocument(const wxString& file)
{
    if (!Base().SaveTo(wxToUtf8(file))) return false;
    SetFilename(file, true);
    Modify(false);
    m_savedYet = true;
    return true;
}

bool CProgramWxDoc::OnSaveModified()
{
    // The question names the model's path, or the framework's readable name when the model has no
    // path yet.
    const std::string shown = Base().path.empty() ? wxToUtf8(GetUserReadableName()) : Base().path;
    switch (Base().SaveModified(shown)) {
    case DocAnswer::Yes: return Save();
    case DocAnswer::Cancel: return false;
    // Any other answer, such as No, drops the changes and lets the close go ahead.
    default: DropChanges(); return true;
    }
}

bool CProgramWxDoc::SaveAs()
{
    const auto file = ChooseFileToWrite({ShellFrame(), UiTextWx("Save As"), wxFromUtf8(Base().folder),
                                         wxFileName(GetFilename()).GetFullName(), StyFileFilter(SaveFilter()),
                                         SaveExtension(), this});
    // A cancelled dialog or a failed write returns false, and the file is only added to the
    // recent-files history after a successful save.
    if (!file) return false;
    const wxString path = wxFromUtf8(file->string());
    if (!OnSaveDocument(path)) return false;
    GetDocumentManager()->AddFileToHistory(path);
    return true;
}

} // namespace zib
