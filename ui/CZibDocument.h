#pragma once

#include <filesystem>
#include <string>
#include <vector>
#include <wx/docview.h>

namespace zib {

// Base of the program's documents. A document is named after its file: when
// the file name changes (Save As, the first save of a new document) the name
// a new document was given ("unnamed2") goes, and every window of the
// document, its list and the windows titled after it, shows the new name.
class CZibDocument : public wxDocument {
public:
    void OnChangeFilename(bool notifyViews) override;

    // Commits the open in-place edits of the document's windows, as Enter
    // would; false at the first refused (its cell has said why). Every road
    // that closes the document and may be refused (File > Close, Window >
    // Close, the tab's button, Close All) asks it first: a value that does
    // not parse keeps the document open. The documents whose windows have
    // such cells say which.
    virtual bool CommitOpenEdits() { return true; }

    // Close All and Exit: asks every changed document of `documents` whether
    // to save it, in turn, before any window goes. False at the first Cancel
    // (or a save that did not happen): then every document answered No keeps
    // its changes, as before the round. When all were answered, the changes
    // of those answered No are dropped.
    static bool AskToSaveAll(const wxDocVector& documents);

    // Whether a command may write a file at `path`: false, once the user was
    // told under `caption`, when an open document other than `writer` holds
    // that file (its next save would write over what the command wrote).
    static bool MayWriteFile(const std::filesystem::path& path, const wxString& caption,
                             const wxDocument* writer = nullptr);

    // Opens `version`, a whole copy of `file` that a stopped save kept, as
    // the document of `file`: the document reads the copy's bytes, takes the
    // file's name and comes up changed. The file stays as it is until the
    // document is saved. The document, or null when none opened (its
    // messages said why).
    static wxDocument* OpenVersion(wxDocManager& manager, const std::string& file,
                                   const std::filesystem::path& version);

protected:
    // The file whose bytes the open of `file` reads: the version OpenVersion
    // opens as its document, else empty (the file itself)
    static std::filesystem::path VersionToRead(const wxString& file);

    // The answer No to the document's save question: its changes are
    // dropped, at once, or inside AskToSaveAll once every document was answered.
    void DropChanges();
};

} // namespace zib
