#pragma once

#include "ui/core/DocTemplateStrings.h"

#include <filesystem>
#include <string>
#include <wx/docview.h>

namespace zib {

class CZibDocTemplate;

// The document manager: opens files through the template whose extension
// fits, brings an already open document forward instead of reading its file
// again, and feeds the program's recent-file list.
class CZibDocManager : public wxDocManager {
public:
    CZibDocManager();

    // Opens `path` as a document; the document, or null when none was opened
    // (a file of no document's extension is refused with a message that names
    // the files the program opens; a document reports its own failures, each
    // message naming the file). What a stopped save of the file left is
    // settled first: a version it kept that the user chooses opens in the
    // file's place, as a changed document.
    wxDocument* OpenZibDocument(const std::string& path);

    // The templates of the program, in the order of their ids.
    std::vector<CZibDocTemplate*> ZibTemplates() const;

    // wxDocManager
    wxDocTemplate* FindTemplateForPath(const wxString& path) override;
    void AddFileToHistory(const wxString& file) override;
    wxFileHistory* OnCreateFileHistory() override;

private:
    // The message for a file no document opens, with the kinds of files that open.
    static void TellCannotOpen(const std::string& path);
    // What stopped saves of `path` left, settled before it opens: where the
    // file holds a version they kept it is whole and the leftovers go
    // without a word; else the user chooses the version to open (or the file
    // as it is, or to decide later), and what is no longer needed goes.
    // Where a read or call failed, nothing goes: the question says so, or,
    // where no version can be offered, a message says that the open could
    // not check, and the file's saves keep every version. Gives the version
    // chosen, which opens as the file's document; empty for the file itself.
    static std::filesystem::path SettleStoppedSaves(const std::string& path);
    // The template that opens `path` (ChooseDocTemplate); with an already open
    // document, that document in *openDocument.
    CZibDocTemplate* MatchPath(const std::string& path, MatchConfidence* confidence,
                               wxDocument** openDocument);
};

} // namespace zib
