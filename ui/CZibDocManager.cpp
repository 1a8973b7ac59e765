#include "ui/CZibDocManager.h"

#include "ui/ShellServices.h"
#include "ui/CZibDocTemplate.h"
#include "ui/ZibMessageBox.h"
#include "ui/core/FileFilters.h"
#include "ui/core/FileMessages.h"
#include "platform/SaveLeftovers.h"
#include "platform/WxText.h"

#include <algorithm>
#include <wx/filehistory.h>

namespace zib {

CZibDocManager::CZibDocManager() : wxDocManager(0, false)
{
    // Initialised here, not in the base constructor, so that our own file history is the one made.
    Initialize();
}

std::vector<CZibDocTemplate*> CZibDocManager::ZibTemplates() const
{
    std::vector<CZibDocTemplate*> out;
    for (wxDocTemplate* t : const_cast<CZibDocManager*>(this)->GetTemplatesVector())
        if (auto* z = dynamic_cast<CZibDocTemplate*>(t)) out.push_back(z);
    // The program's order is that of the template ids (MIDI 117 ... arrangement
    // global 124), whatever order the areas added theirs in: the New dialog
    // lists them so and the first foreign match is taken in it.
    std::stable_sort(out.begin(), out.end(),
                     [](const CZibDocTemplate* a, const CZibDocTemplate* b) { return a->TemplateId() < b->TemplateId(); });
    return out;
}

CZibDocTemplate* CZibDocManager::MatchPath(const std::string& path, MatchConfidence* confidence,
                                           wxDocument** openDocument)
{
    const std::vector<CZibDocTemplate*> templates = ZibTemplates();
    std::vector<TemplateCandidate> candidates;
    std::vector<std::vector<wxDocument*>> documents(templates.size());
    for (size_t i = 0; i < templates.size(); ++i)
        candidates.push_back(templates[i]->Candidate(&documents[i]));
    const auto match = ChooseDocTemplate(path, candidates);
    if (!match) return nullptr;
    if (confidence) *confidence = match->confidence;
    if (openDocument)
        *openDocument = match->confidence == MatchConfidence::YesAlreadyOpen
                            ? documents[match->templateIndex][match->openDocumentIndex]
                            : nullptr;
    return templates[match->templateIndex];
}

wxDocTemplate* CZibDocManager::FindTemplateForPath(const wxString& path)
{
    return MatchPath(wxToUtf8(path), nullptr, nullptr);
}

wxDocument* CZibDocManager::OpenZibDocument(const std::string& path)
{
    // An open document with this very path is brought forward, not read again.
    MatchConfidence confidence = MatchConfidence::No;
    wxDocument* open = nullptr;
    if (!MatchPath(path, &confidence, &open)) return nullptr;
    // Every document reads only files of its own extensions: a file of
    // another name would fail in it without a word, so it is refused here.
    if (confidence < MatchConfidence::YesAttemptNative) {
        TellCannotOpen(path);
        return nullptr;
    }
    if (confidence == MatchConfidence::YesAlreadyOpen && open) {
        if (wxView* view = open->GetFirstView())
            if (wxWindow* frame = view->GetFrame()) frame->Raise();
        return open;
    }
    // Every message of the open names the file: of several files opened at
    // once, the user sees which one failed.
    MessagesNameFile naming(path);
    TellInterruptedSave(path);
    return CreateDocument(wxFromUtf8(path), wxDOC_SILENT);
}

void CZibDocManager::TellInterruptedSave(const std::string& path)
{
    const std::vector<std::filesystem::path> backups = interruptedSaveBackups(path);
    if (backups.empty()) return;
    ZibTextBox(wxFromUtf8(InterruptedSaveText(backups, ShellLanguage())), ShellServices::kAppName,
               wxOK | wxICON_WARNING);
}

void CZibDocManager::TellCannotOpen(const std::string& path)
{
    // The kinds by the names the Open command's dialog gives them
    wxString kinds;
    const std::vector<std::string_view> fields = FilterFields(kOpenFilter);
    for (size_t field = 0; field < fields.size(); field += 2)
        if (!fields[field].empty()) kinds += "\n" + UiTextWx(fields[field]);
    ZibTextBox(wxString::Format(UiTextWx("%s cannot be opened: Zib opens only these files:%s"), wxFromUtf8(path),
                                kinds),
               ShellServices::kAppName, wxOK | wxICON_EXCLAMATION);
}

void CZibDocManager::AddFileToHistory(const wxString& file)
{
    Shell().AddToRecentFileList(wxToUtf8(file));
}

wxFileHistory* CZibDocManager::OnCreateFileHistory()
{
    // The program keeps its own list of recent files; this one is never shown.
    return new wxFileHistory(1);
}

} // namespace zib
