#include "ui/CZibDocManager.h"

#include "ui/ShellServices.h"
#include "ui/CZibDocTemplate.h"
#include "ui/CZibDocument.h"
#include "ui/ZibMessageBox.h"
#include "ui/core/FileFilters.h"
#include "ui/core/FileMessages.h"
#include "platform/StoppedSave.h"
#include "ui/texts/UiText.h"
#include "platform/WxText.h"

#include <algorithm>
#include <wx/app.h>
#include <wx/filehistory.h>
#include <wx/msgdlg.h>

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
    const std::filesystem::path version = SettleStoppedSaves(path);
    if (!version.empty()) return CZibDocument::OpenVersion(*this, path, version);
    return CreateDocument(wxFromUtf8(path), wxDOC_SILENT);
}

std::filesystem::path CZibDocManager::SettleStoppedSaves(const std::string& path)
{
    const StoppedSaveSearch search = settleStoppedSavesAtOpen(path);
    const int language = ShellLanguage();
    // Nothing to offer, and not everything could be read: said, and every version stays
    if (search.saves.empty() && search.notTold) {
        ZibTextBox(wxFromUtf8(StoppedSaveNotToldText(path, search, language)), ShellServices::kAppName,
                   wxOK | wxICON_WARNING);
        return {};
    }
    for (const StoppedSave& save : search.saves) {
        // The buttons: a version to open for each that is kept, the file as
        // it is, and Cancel to decide later (a closed box changes nothing)
        std::vector<std::pair<int, StoppedSaveAnswer>> buttons;
        if (!save.before.empty()) buttons.emplace_back(wxID_YES, StoppedSaveAnswer::OpenBefore);
        if (!save.saving.empty())
            buttons.emplace_back(buttons.empty() ? wxID_YES : wxID_NO, StoppedSaveAnswer::OpenSaving);
        buttons.emplace_back(buttons.size() == 1 ? wxID_NO : wxID_HELP, StoppedSaveAnswer::KeepAsItIs);
        buttons.emplace_back(wxID_CANCEL, StoppedSaveAnswer::DecideLater);
        const auto label = [&](int id) {
            for (const auto& [button, answer] : buttons)
                if (button == id) return wxFromUtf8(StoppedSaveAnswerLabel(answer, language));
            return wxString();
        };
        wxMessageDialog box(wxTheApp ? wxTheApp->GetTopWindow() : nullptr,
                            wxFromUtf8(StoppedSaveQuestion(save, language)), ShellServices::kAppName,
                            wxYES_NO | wxCANCEL | (buttons.size() == 4 ? wxHELP : 0) | wxCANCEL_DEFAULT |
                                wxICON_WARNING);
        box.SetYesNoCancelLabels(label(wxID_YES), label(wxID_NO), label(wxID_CANCEL));
        if (buttons.size() == 4) box.SetHelpLabel(label(wxID_HELP));
        const int pressed = box.ShowModal();
        StoppedSaveAnswer answer = StoppedSaveAnswer::DecideLater;
        for (const auto& [button, chosen] : buttons)
            if (button == pressed) answer = chosen;
        // A version chosen is only opened: the file, the versions and the
        // records stay until the document's save completes and settles them.
        switch (answer) {
        case StoppedSaveAnswer::OpenBefore: return save.before;
        case StoppedSaveAnswer::OpenSaving: return save.saving;
        case StoppedSaveAnswer::KeepAsItIs: removeStoppedSave(save); break;
        case StoppedSaveAnswer::DecideLater: break;
        }
    }
    return {};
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
