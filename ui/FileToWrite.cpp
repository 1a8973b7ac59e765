/*
 * Chooses and checks files to write. ChooseFileToWrite loops over a save dialog: it adds the
 * extension of the chosen filter, refuses a file another open document holds, refuses a read-only
 * file, and asks before replacing one that exists. A read-only file or the answer No shows the
 * dialog again. MayReplaceMadeFile and MayReplaceLog run the same checks for names the program
 * makes itself. The log check replaces without a question a file that already holds this program's
 * log. All questions and refusals go through the program's message boxes.
 */
#include "ui/FileToWrite.h"

#include "platform/FileIo.h"
#include "platform/WxText.h"
#include "ui/CZibDocument.h"
#include "ui/CZibFileDialog.h"
#include "ui/ZibMessageBox.h"
#include "ui/core/SaveFileName.h"

namespace zib {

namespace {

// A name taken by anything, a dangling link among them.
bool nameTaken(const std::filesystem::path& file)
{
    // symlink_status does not follow a link, so a dangling link still counts as taken; on an error
    // the status is unknown and exists() gives false.
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(file, ec));
}

// A file that is there but that the user may not write is refused with its
// name, once the user was told (`text`): the write would fail.
bool refusedAsReadOnly(const std::filesystem::path& file, const wxString& text, const wxString& caption,
                       wxWindow* parent)
{
    if (!fileIsReadOnlyForUser(file)) return false;
    ZibTextBox(wxString::Format(text, wxFromUtf8(file.string())), caption, wxOK | wxICON_EXCLAMATION, parent);
    return true;
}

} // namespace

std::optional<std::filesystem::path> ChooseFileToWrite(const FileToWrite& request)
{
    CZibFileDialog dialog(request.parent, request.title, request.folder, request.fileName, request.wildcard,
                          wxFD_SAVE);
    return ChooseFileToWrite(dialog, request);
}

std::optional<std::filesystem::path> ChooseFileToWrite(CZibFileDialog& dialog, const FileToWrite& request)
{
    // The dialog must not prompt by itself: it would ask about the typed name, not the name with
    // its added extension.
    wxASSERT_MSG(!dialog.HasFdFlag(wxFD_OVERWRITE_PROMPT), "the road asks about the final name itself");
    for (;;) {
        // Cancel ends the loop with no file.
        if (dialog.ShowModal() != wxID_OK) return std::nullopt;
        const std::filesystem::path file =
            WithTypeExtension(std::filesystem::u8path(wxToUtf8(dialog.GetPath())),
                              WildcardTypeExtensions(wxToUtf8(dialog.GetWildcard()), dialog.GetFilterIndex()),
                              request.extension);
        // A file another open document holds ends the choice at once, without the dialog again.
        if (!CZibDocument::MayWriteFile(file, request.title, request.writer)) return std::nullopt;
        if (!nameTaken(file)) return file;
        // A read-only file: the dialog again for another name, as after No
        if (!refusedAsReadOnly(file, UiTextWx("%s is read-only.\nChoose another name."), request.title,
                               request.parent) &&
            AskToReplace(file, request.title, request.parent))
            return file;
        // No: the dialog again, at the name it was asked about
        dialog.SetPath(wxFromUtf8(file.string()));
    }
}

bool AskToReplace(const std::filesystem::path& file, const wxString& caption, wxWindow* parent)
{
    const wxString text =
        wxString::Format(UiTextWx("%s already exists.\nDo you want to replace it?"), wxFromUtf8(file.string()));
    return ZibTextBox(text, caption, wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, parent) == wxID_YES;
}

bool MayReplaceMadeFile(const std::filesystem::path& file, const wxString& caption, wxWindow* parent)
{
    // A free name is written without any question; a taken one must be writable and its
    // replacement confirmed.
    return CZibDocument::MayWriteFile(file, caption) &&
           (!nameTaken(file) || (!refusedAsReadOnly(file, UiTextWx("%s is read-only. Nothing was written."),
                                                    caption, parent) &&
                                  AskToReplace(file, caption, parent)));
}

bool MayReplaceLog(const std::filesystem::path& file, ProgramLog log, const wxString& caption, wxWindow* parent)
{
    // A taken file whose first line marks it as this kind of program log is replaced without
    // asking.
    return CZibDocument::MayWriteFile(file, caption) &&
           (!nameTaken(file) ||
            (!refusedAsReadOnly(file, UiTextWx("%s is read-only. It is kept, and no log is written."), caption,
                                parent) &&
             (HoldsProgramLog(file, log) || AskToReplace(file, caption, parent))));
}

} // namespace zib
