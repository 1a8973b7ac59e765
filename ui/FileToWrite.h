#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <wx/string.h>

#include "styles/ProgramLog.h"

class wxDocument;
class wxWindow;

namespace zib {

class CZibFileDialog;

// A file dialog that chooses a file to write: its parent, title, start
// folder, offered name and wildcard ("Name|*.MID;*.mid|..."), the extension
// preferred where one is added ("mid"; may be empty: the type's first), and
// for a Save As the document that saves (its own file is not another's).
struct FileToWrite {
    wxWindow* parent = nullptr;
    wxString title;
    wxString folder;
    wxString fileName;
    wxString wildcard;
    std::string extension;
    const wxDocument* writer = nullptr;
};

// The one way the program chooses a file to write. The dialog itself asks
// nothing: the name it would ask about is not the one written. The name the
// user gave gets the extension of the type chosen in the filter
// (WithTypeExtension); then a file that another open document holds is
// refused (CZibDocument::MayWriteFile, the title as caption), a file that
// exists but that the user may not write is said to be read-only, and one
// that exists is asked about (AskToReplace); both show the dialog again (a
// read-only file, and the answer No). Returns the name to write; nothing when
// cancelled or refused.
std::optional<std::filesystem::path> ChooseFileToWrite(const FileToWrite& request);
// The same through a dialog of the caller's with controls of its own, made
// with wxFD_SAVE and without wxFD_OVERWRITE_PROMPT; `request` gives the
// extension, the writer and the caption.
std::optional<std::filesystem::path> ChooseFileToWrite(CZibFileDialog& dialog, const FileToWrite& request);

// The question whether to write over `file`, in the program's message box
// (so a test's driver answers it as any other): true for Yes.
bool AskToReplace(const std::filesystem::path& file, const wxString& caption, wxWindow* parent = nullptr);

// The last two checks of ChooseFileToWrite for a file whose name the program
// makes itself (a collected file, a converted style): refused while another
// open document holds it or when it is read-only, asked about when it
// exists. True to write it.
bool MayReplaceMadeFile(const std::filesystem::path& file, const wxString& caption, wxWindow* parent = nullptr);

// The same checks for a log a command writes by itself beside its files,
// but the log an earlier run left there (told by its first line) is replaced
// without a question: only a file of that name the program did not write is
// asked about. A read-only file is kept, and the user told that no log is
// written. True to write the log.
bool MayReplaceLog(const std::filesystem::path& file, ProgramLog log, const wxString& caption,
                   wxWindow* parent = nullptr);

} // namespace zib
