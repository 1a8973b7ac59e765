#pragma once

#include <filesystem>
#include <string_view>
#include <wx/string.h>
#include <wx/window.h>

namespace zib {

// A message box with message `message` of the localized message table in the
// current language; the caption names the operation that reports. `style`
// holds the buttons and icon (wxOK | wxICON_ERROR ...). Returns the button
// pressed (wxID_OK, wxID_YES ...).
int ZibMessageBox(int message, const wxString& caption, long style, wxWindow* parent = nullptr);

// The same with a text of its own (already in the language to show).
int ZibTextBox(const wxString& text, const wxString& caption, long style, wxWindow* parent = nullptr);

// While one lives, every message box names `file`, which the program is
// opening: each of the open's checks then says which file it is about (a
// text that has the file's line already stays as it is). Scopes nest; the
// inner file is named.
class MessagesNameFile {
public:
    explicit MessagesNameFile(std::filesystem::path file);
    ~MessagesNameFile();
    MessagesNameFile(const MessagesNameFile&) = delete;
    MessagesNameFile& operator=(const MessagesNameFile&) = delete;

    // The file the messages name now; null outside every scope
    static const std::filesystem::path* Named();

private:
    std::filesystem::path file_;
    MessagesNameFile* outer_;
};

// UI text of the program in the current language, ready for a window.
wxString UiTextWx(std::string_view english);

} // namespace zib
