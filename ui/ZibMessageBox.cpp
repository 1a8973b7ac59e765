/*
 * Shows the program's message boxes and keeps a stack of file-naming scopes. Each MessagesNameFile
 * pushes itself onto a global when made and restores its outer scope when destroyed, so scopes
 * must end in reverse order. ZibTextBox passes every text through NamingFile for the innermost
 * file before showing it.
 */
#include "ui/ZibMessageBox.h"

#include "ui/ShellServices.h"
#include "ui/core/FileMessages.h"
#include "ui/texts/UiText.h"
#include "ui/texts/ZibMessageTable.h"
#include "platform/WxText.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

namespace zib {

namespace {

// The innermost scope that names its file in every message
MessagesNameFile* g_namingScope = nullptr;

} // namespace

MessagesNameFile::MessagesNameFile(std::filesystem::path file) : file_(std::move(file)), outer_(g_namingScope)
{
    g_namingScope = this;
}

MessagesNameFile::~MessagesNameFile()
{
    g_namingScope = outer_;
}

const std::filesystem::path* MessagesNameFile::Named()
{
    return g_namingScope ? &g_namingScope->file_ : nullptr;
}

int ZibTextBox(const wxString& text, const wxString& caption, long style, wxWindow* parent)
{
    // With no parent given, the application's top window, if any, becomes the box's parent.
    if (!parent && wxTheApp) parent = wxTheApp->GetTopWindow();
    wxString shown = text;
    // Outside every scope the text is shown unchanged.
    if (const std::filesystem::path* file = MessagesNameFile::Named())
        shown = wxFromUtf8(NamingFile(wxToUtf8(text), *file, ShellLanguage()));
    wxMessageDialog box(parent, shown, caption, style);
    int answer = box.ShowModal();
    return answer;
}

int ZibMessageBox(int message, const wxString& caption, long style, wxWindow* parent)
{
    return ZibTextBox(wxFromUtf8(ZibMessage(message, ShellLanguage())), caption, style, parent);
}

wxString UiTextWx(std::string_view english)
{
    return wxFromUtf8(UiText(english, ShellLanguage()));
}

} // namespace zib
