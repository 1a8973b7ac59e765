#include "app/CZibApp.h"

#include "app/CMainFrame.h"
#include "app/SubsystemWiring.h"
#include "app/core/CommandPaths.h"
#include "app/core/PsrStyleOpenText.h"
#include "app/dialogs/CAboutDlg.h"
#include "app/dialogs/CCopyrightDlg.h"
#include "app/dialogs/CNewFileDlg.h"
#include "app/dialogs/CPsrToQeStyleDlg.h"
#include "app/dialogs/CSettingsDialogs.h"
#include "platform/AppEvents.h"
#include "platform/FileIo.h"
#include "platform/FileProfile.h"
#include "platform/ProgramPath.h"
#include "platform/ProgramTempFolder.h"
#include "platform/WxText.h"
#include "platform/ZibClipboardFormat.h"
#include "styles/ProgramLog.h"
#include "styles/PsrStyleConversion.h"
#include "ui/CZibDocManager.h"
#include "ui/CZibDocTemplate.h"
#include "ui/CZibDocument.h"
#include "ui/CZibFileDialog.h"
#include "ui/FileToWrite.h"
#include "ui/ZibMessageBox.h"
#include "ui/core/CommandFileReader.h"
#include "ui/core/CommandIds.h"
#include "ui/core/ConverterErrorText.h"
#include "ui/core/FileFilters.h"
#include "ui/core/FileMessages.h"
#include "ui/core/FormatText.h"
#include "ui/core/PsrConversionOutput.h"
#include "ui/core/SettingsCommands.h"
#include "ui/texts/UiText.h"
#include "ui/texts/ZibMessageTable.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <wx/display.h>
#include <wx/dnd.h>
#include <wx/utils.h>

namespace zib {

namespace {

// The templates stand in the program's fixed order (MIDI, style, program ...),
// whichever subsystem added its own first: File New lists them so.
void OrderDocTemplates(wxDocManager& manager)
{
    const auto rank = [](wxObject* object) {
        const auto* zibTemplate = dynamic_cast<CZibDocTemplate*>(object);
        const auto templates = ZibDocTemplates();
        for (size_t i = 0; i < templates.size(); ++i)
            if (zibTemplate && templates[i].id == zibTemplate->TemplateId()) return i;
        return templates.size();
    };
    std::vector<wxObject*> ordered(manager.GetTemplates().begin(), manager.GetTemplates().end());
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](wxObject* a, wxObject* b) { return rank(a) < rank(b); });
    manager.GetTemplates().Clear();
    for (wxObject* t : ordered)
        manager.GetTemplates().Append(t);
}

// Files dropped on the main window open as documents.
class ZibDropTarget : public wxFileDropTarget {
public:
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override
    {
        for (const wxString& f : files)
            wxGetApp().OpenDocumentFile(wxToUtf8(f));
        return true;
    }
};

wxString filterFor(std::string_view filter)
{
    return wxFromUtf8(LocalizedFilter(filter, wxGetApp().Language()));
}

// What the conversion makes of `path` when it is a Yamaha PSR style: a name
// the conversion command offers (its filter's extensions) and a file that
// holds one. A file that cannot be read is none here; its open says why.
PsrStyleCheck psrStyleCheckOf(const std::string& path)
{
    static constexpr uintmax_t kMaxStyle = uintmax_t(16) << 20;
    const std::string ext = std::filesystem::u8path(path).extension().string();
    const std::string_view patterns = FilterFields(kYamahaFilter)[1];
    bool named = false;
    for (size_t at = 0; at < patterns.size() && !named;) {
        const size_t end = std::min(patterns.find(';', at), patterns.size());
        const std::string_view pattern = patterns.substr(at, end - at); // "*.STY"
        named = pattern.size() - 1 == ext.size() &&
                std::equal(ext.begin(), ext.end(), pattern.begin() + 1,
                           [](char a, char b) { return std::toupper(uint8_t(a)) == std::toupper(uint8_t(b)); });
        at = end + 1;
    }
    std::vector<uint8_t> bytes;
    if (!named || readWholeFile(std::filesystem::u8path(path), bytes, kMaxStyle) != FileIoError::None)
        return {};
    return CheckPsrStyle(bytes);
}

// A converter's or collector's failure: "ERROR! %s" with its text (at most
// 80 characters; in the user's language where the text table holds it), and
// the file and the system's reason when it is a file that could not be written.
void showConverterError(const std::string& errorText, const wxString& caption, const FileIoFailure& failure = {})
{
    const int language = wxGetApp().Language();
    const std::string text =
        FormatText(UiText("ERROR! %s", language), {LocalizedErrorText(errorText.substr(0, 80), language)});
    ZibTextBox(wxFromUtf8(failure ? WithFailedFile(text, {failure, FileDeed::Writing}, language) : text), caption,
               wxOK | wxICON_WARNING);
}

// An output beside the documents that could not be written: "Cannot open
// output file %s" with its name, the file and the system's reason.
void showOutputFailure(const FileIoFailure& failure, const wxString& caption)
{
    const int language = wxGetApp().Language();
    const std::string text =
        FormatText(UiText("Cannot open output file %s", language), {failure.file.filename().string()});
    ZibTextBox(wxFromUtf8(WithFailedFile(text, {failure, FileDeed::Writing}, language)), caption, wxOK);
}

} // namespace

CZibApp::CZibApp() = default;

CZibApp::~CZibApp() = default;

CMainFrame* CZibApp::MainFrame() const
{
    return CMainFrame::Get();
}

ZibMdiParentFrame* CZibApp::Frame() const
{
    return CMainFrame::Get();
}

CZibMdiChild* CZibApp::ActiveZibChild() const
{
    CMainFrame* frame = CMainFrame::Get();
    return frame ? frame->ActiveZibChild() : nullptr;
}

void CZibApp::SetStatusText(const wxString& text, int pane)
{
    if (CMainFrame* frame = CMainFrame::Get()) frame->SetStatusText(text, pane);
}

void CZibApp::ActiveChildChanged()
{
    if (CMainFrame* frame = CMainFrame::Get()) frame->ActiveChildChanged();
}

void CZibApp::HoldPaintingUntilIdle()
{
    if (CMainFrame* frame = CMainFrame::Get()) frame->HoldPaintingUntilIdle();
}

void CZibApp::ShowToolbarsForActiveFrame()
{
    if (CMainFrame* frame = CMainFrame::Get()) frame->ShowToolbarsForActiveFrame(5);
}

void CZibApp::CheckToolbarButton(int id, int state)
{
    if (CMainFrame* frame = CMainFrame::Get()) frame->CheckToolbarButton(id, state);
}

CMainToolBar* CZibApp::Toolbar(MainBar bar)
{
    CMainFrame* frame = CMainFrame::Get();
    return frame ? frame->Toolbar(bar) : nullptr;
}

void CZibApp::ToolbarMovedByUser(CMainToolBar& bar)
{
    if (CMainFrame* frame = CMainFrame::Get()) frame->ToolbarMovedByUser(bar);
}

CTextViewer* CZibApp::OpenTextViewer(const wxString& title, uint8_t* openerFlag, wxDocument* document,
                                     uint32_t midiWindow)
{
    CMainFrame* frame = CMainFrame::Get();
    return frame ? frame->OpenTextViewer(title, openerFlag, document, midiWindow) : nullptr;
}

void CZibApp::PlayMidiFileExternally(const std::string& path)
{
    if (CMainFrame* frame = CMainFrame::Get()) frame->PlayMidiFileExternally(path);
}

void CZibApp::PlayerWindowClosed(wxWindow* window)
{
    if (CMainFrame* frame = CMainFrame::Get(); frame && frame->m_PlayerWindow == window)
        frame->m_PlayerWindow = nullptr;
}

wxWindow* CZibApp::OpenStyPropFrame(const wxString& title, uint8_t* frameOpen, wxDocument* document, int row)
{
    CMainFrame* frame = CMainFrame::Get();
    return frame ? frame->OpenStyPropFrame(title, frameOpen, document, row) : nullptr;
}

wxWindow* CZibApp::OpenPadPropFrame(const wxString& title, uint8_t* frameOpen, wxDocument* document, int row)
{
    CMainFrame* frame = CMainFrame::Get();
    return frame ? frame->OpenPadPropFrame(title, frameOpen, document, row) : nullptr;
}

bool CZibApp::OnInit()
{
    // The command line holds file names only; it is read by the start-up below.
    return InitInstance();
}

int CZibApp::OnExit()
{
    return ExitInstance();
}

bool CZibApp::InitInstance()
{
    // Settings live in the program's own store under the maker and program names.
    SetVendorName("Harvoll");
    SetAppName(kAppName);
    // Runs and commands that were killed left their private folders in the
    // temporary folder.
    ProgramTempFolder::RemoveEndedRuns(ProgramTempFolder::SystemTempFolder());
    auto profile = std::make_unique<FileProfile>(FileProfile::defaultPath());
    profile->setFailureHandler([this](const FileIoFailure& failure) { SettingsNotSaved(failure); });
    m_profile = std::move(profile);
    m_settings = std::make_unique<ZibSettings>(*m_profile);
    m_recentFiles.Load(*m_profile);
    LockWait::Set(&m_lockWait);

    LoadSharedLibraries();

    m_ProgramFolder = executableDir().string();
    m_ExeName = executablePath().filename().string();
    ConnectSubsystems(m_subsystems);

    if (m_subsystems.LoadPortInstrumentRelations) m_subsystems.LoadPortInstrumentRelations();
    m_settings->LoadSettings(m_subsystems.MidiOutDeviceCount ? m_subsystems.MidiOutDeviceCount() : 0,
                             m_subsystems.MidiInDeviceCount ? m_subsystems.MidiInDeviceCount() : 0);

    if (m_settings->Author.empty() && !AskForAuthor()) return false;

    RegisterPrivateFormats();

    m_docManager = std::make_unique<CZibDocManager>();
    for (auto& add : m_subsystems.AddDocTemplates)
        add(*m_docManager);
    OrderDocTemplates(*m_docManager);

    auto* frame = new CMainFrame(m_docManager.get());
    if (!frame->CreateMainFrame()) {
        frame->Destroy();
        return false;
    }
    SetTopWindow(frame);
    BindCommands();
    frame->SetDropTarget(new ZibDropTarget);

    ProcessCommandLine();

    // The window starts maximised, without a maximise box. A display without
    // a window manager does not maximise, so the size is set as well.
    frame->SetSize(wxDisplay(frame).GetClientArea());
    frame->Maximize(true);
    frame->Show();
    frame->SetWindowStyleFlag(frame->GetWindowStyleFlag() & ~wxMAXIMIZE_BOX);

    frame->ApplyLanguage(m_settings->AppLanguage);
    frame->Update();
    return true;
}

void CZibApp::SettingsNotSaved(const FileIoFailure& failure)
{
    using WriteKind = ZibSettings::WriteKind;
    const WriteKind kind = m_settings ? m_settings->CurrentWrite() : WriteKind::Change;
    // What no start reads back (the toolbar layout) is lost to nobody.
    if (kind == WriteKind::Unread) return;
    // The box names the settings file alone, even while a document opens.
    const MessagesNameFile named(failure.file);
    // Damaged tables replaced by their defaults at the start: one box names them all.
    if (kind == WriteKind::Repair) {
        if (m_repairFailureShown) return;
        m_repairFailureShown = true;
        std::string names;
        for (const std::string& name : m_settings->Repaired())
            names += (names.empty() ? "" : ", ") + name;
        const std::string text = SettingsFileNotWrittenText(
            FormatText(
                UiText("The settings held damaged values, which the program replaced by their defaults: %s. "
                       "The defaults could not be saved.",
                       Language()),
                {names}),
            failure,
            "The defaults hold until the program closes; the next start finds the damaged values again.",
            Language());
        ZibTextBox(wxFromUtf8(text), "SaveSettings", wxOK | wxICON_EXCLAMATION, ShellFrame());
        return;
    }
    // What the program keeps for its next start (the recent files, the last
    // folder opened) is no change of the user's: that it could not be stored
    // is said once a run, in words of its own.
    if (kind == WriteKind::Kept) {
        if (m_ownSettingsFailureShown) return;
        m_ownSettingsFailureShown = true;
        const std::string text = SettingsFileNotWrittenText(
            "The program could not save what it keeps for its next start: the recent files and the last "
            "folder opened.",
            failure,
            "The next start finds them as they were. Until the program closes, this is not said again.",
            Language());
        ZibTextBox(wxFromUtf8(text), "SaveSettings", wxOK | wxICON_EXCLAMATION, ShellFrame());
        return;
    }
    // A command that writes several values meets the same failure at each:
    // one box says so, and the next command may say it again.
    if (m_settingsFailureShown) return;
    const std::string text = SettingsFileNotWrittenText("The settings could not be saved.", failure,
                                                        "The change holds only until the program closes.", Language());
    ZibTextBox(wxFromUtf8(text), "SaveSettings", wxOK | wxICON_EXCLAMATION, ShellFrame());
    m_settingsFailureShown = true;
    CallAfter([this] { m_settingsFailureShown = false; });
}

void CZibApp::SaveRecentFiles()
{
    if (m_profile && m_settings)
        m_settings->Writing(ZibSettings::WriteKind::Kept, [this] { m_recentFiles.Save(*m_profile); });
}

int CZibApp::ExitInstance()
{
    FreePlaybackBuffers();
    // The instruments and relations go only now that the exit is certain: a
    // cancelled close keeps them for the rest of the run.
    m_Instruments.clear();
    m_PortInstrumentRelations.clear();
    SaveRecentFiles();
    m_docManager.reset();
    LockWait::Set(nullptr);
    return wxApp::OnExit();
}

void CZibApp::LoadSharedLibraries()
{
    // Also bound at link time; a library that cannot be loaded by name is not an error here.
    m_ulvarf.open("libulvarf.so.1");
    m_zibtbl.open("libzibtbl.so.1");
}

bool CZibApp::AskForAuthor()
{
    CCopyrightDlg dlg(nullptr);
    if (dlg.ShowModal() != wxID_OK) return false;
    m_settings->SetAuthor(dlg.Name());
    return true;
}

void CZibApp::RegisterPrivateFormats()
{
    m_ZibDataFormat = ZibClipboardFormat();
    m_ClipboardFormat = ZibClipboardFormatRegistered() ? 1u : 0u;
    if (!m_ClipboardFormat) ZibMessageBox(8, wxString(kAppName), wxOK | wxICON_ERROR);
    m_StyMessage = int(EVT_ZIB_STY_MESSAGE);
    if (!m_StyMessage) ZibMessageBox(7, wxString(kAppName), wxOK | wxICON_ERROR);
    m_PrgMessage = int(EVT_ZIB_PRG_MESSAGE);
    if (!m_PrgMessage) ZibMessageBox(7, wxString(kAppName), wxOK | wxICON_ERROR);
}

void CZibApp::ProcessCommandLine()
{
    // Without a file name the program starts without a document. A file that
    // cannot be opened has been reported by its document; the program stays
    // up and the other files still open.
    for (int i = 1; i < argc; ++i) {
        std::string path = wxToUtf8(argv[i]);
        if (path.empty() || path[0] == '-') continue;
        // A relative name counts from the folder the program was started in.
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(path), error);
        if (!error) path = absolute.lexically_normal().string();
        OpenDocumentFile(path);
    }
}

wxDocument* CZibApp::OpenDocumentFile(const std::string& path)
{
    // A Yamaha style is not opened but converted: the box says what the
    // conversion command does with it.
    if (const PsrStyleCheck psr = psrStyleCheckOf(path); psr.reading != PsrStyleReading::NotPsrStyle) {
        const bool converts = psr.reading == PsrStyleReading::Sff1Style;
        ZibTextBox(wxFromUtf8(PsrStyleOpenText(psr, path, Language())), kAppName,
                   wxOK | (converts ? wxICON_INFORMATION : wxICON_EXCLAMATION));
        return nullptr;
    }
    wxDocument* doc = m_docManager ? m_docManager->OpenZibDocument(path) : nullptr;
    if (!doc && m_docManager && m_docManager->ZibTemplates().empty())
        ZibMessageBox(19, "OnFileOpen", wxOK | wxICON_ERROR);
    return doc;
}

void CZibApp::AddToRecentFileList(const std::string& path)
{
    m_recentFiles.Add(path);
    SaveRecentFiles();
    if (CMainFrame* frame = MainFrame()) frame->RebuildMenus();
}

StreamBuffers* CZibApp::AllocStreamBuffers()
{
    return m_StreamBuffers.Alloc() ? &m_StreamBuffers : nullptr;
}

void CZibApp::FreePlaybackBuffers()
{
    m_StreamBuffers.Free();
}

void CZibApp::StartStopPlayer(IZibPlayer* player, int kind)
{
    m_playerSlot.StartStop(player, kind);
}

void CZibApp::BindCommands()
{
    Bind(wxEVT_MENU, &CZibApp::OnAppAbout, this, cmd::ToWxId(cmd::AppAbout));
    Bind(wxEVT_MENU, &CZibApp::OnFileNew, this, cmd::ToWxId(cmd::FileNew));
    Bind(wxEVT_MENU, &CZibApp::OnFileOpen, this, cmd::ToWxId(cmd::FileOpen));
    Bind(wxEVT_MENU, &CZibApp::OnFileMru, this, cmd::ToWxId(cmd::FileMruFirst),
         cmd::ToWxId(cmd::FileMruFirst + cmd::FileMruCount - 1));
    Bind(wxEVT_MENU, &CZibApp::OnSortingMethod, this, cmd::ToWxId(cmd::SortingMethod));
    Bind(wxEVT_MENU, &CZibApp::OnTransposeSetting, this, cmd::ToWxId(cmd::TransposeSetting));
    Bind(wxEVT_MENU, &CZibApp::OnKeyboardType, this, cmd::ToWxId(cmd::KeyboardType));
    Bind(wxEVT_MENU, &CZibApp::OnWqConversionSettings, this, cmd::ToWxId(cmd::WqConversionSettings));
    Bind(wxEVT_MENU, &CZibApp::OnStyToMidiSettings, this, cmd::ToWxId(cmd::StyToMidiSettings));
    Bind(wxEVT_MENU, &CZibApp::OnQeConversionSettings, this, cmd::ToWxId(cmd::QeConversionSettings));
    Bind(wxEVT_MENU, &CZibApp::OnPlaybackSettings, this, cmd::ToWxId(cmd::PlaybackSettings));
    Bind(wxEVT_MENU, &CZibApp::OnQeTrackToWqTrack, this, cmd::ToWxId(cmd::QeTrackToWqTrackSettings));
    Bind(wxEVT_MENU, &CZibApp::OnPsrSettings, this, cmd::ToWxId(cmd::PsrToQeStySettings));
    Bind(wxEVT_MENU, &CZibApp::OnMidiPortsSettings, this, cmd::ToWxId(cmd::MidiPortsSettings));
    Bind(wxEVT_MENU, &CZibApp::OnInstruments, this, cmd::ToWxId(cmd::Instruments));
    Bind(wxEVT_MENU, &CZibApp::OnCollectWqCvMidi, this, cmd::ToWxId(cmd::CollectWqCvMidi));
    Bind(wxEVT_MENU, &CZibApp::OnCollectQeCvMidi, this, cmd::ToWxId(cmd::CollectQeCvMidi));
    Bind(wxEVT_MENU, &CZibApp::OnConvertYamahaStyToQeSty, this, cmd::ToWxId(cmd::ConvertYamahaStyToQeSty));
    Bind(wxEVT_MENU, &CZibApp::OnHelpFinder, this, cmd::ToWxId(cmd::HelpFinder));
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            if (CMainFrame* frame = MainFrame()) frame->Close();
        },
        cmd::ToWxId(cmd::AppExit));
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            wxCommandEvent setup(wxEVT_MENU, wxID_PRINT_SETUP);
            m_docManager->ProcessEvent(setup);
        },
        cmd::ToWxId(cmd::FilePrintSetup));
    for (int id : {cmd::WqConversionSettings, cmd::StyToMidiSettings, cmd::QeConversionSettings,
                   cmd::PlaybackSettings, cmd::QeTrackToWqTrackSettings, cmd::MidiPortsSettings,
                   cmd::Instruments, cmd::CollectWqCvMidi, cmd::CollectQeCvMidi})
        Bind(wxEVT_UPDATE_UI, &CZibApp::OnUpdateNeedsSubsystem, this, cmd::ToWxId(id));
}

void CZibApp::OnUpdateNeedsSubsystem(wxUpdateUIEvent& event)
{
    // Commands whose dialog or converter belongs to a subsystem that is not there yet stay greyed.
    const auto& s = m_subsystems;
    bool available = true;
    switch (cmd::FromWxId(event.GetId())) {
    case cmd::WqConversionSettings:
        available = bool(s.WqConversionSheet);
        break;
    case cmd::StyToMidiSettings:
        available = bool(s.StyToMidiMethodDialog);
        break;
    case cmd::QeConversionSettings:
        available = bool(s.QeConversionSheet);
        break;
    case cmd::PlaybackSettings:
        available = bool(s.MidiSettingsDialog);
        break;
    case cmd::QeTrackToWqTrackSettings:
        available = bool(s.QeTrackToWqTrackDialog);
        break;
    case cmd::MidiPortsSettings:
        available = bool(s.MidiPortsDialog);
        break;
    case cmd::Instruments:
        available = bool(s.RunInstrumentsDialog);
        break;
    case cmd::CollectWqCvMidi:
        available = bool(s.CollectWqCvMidi);
        break;
    case cmd::CollectQeCvMidi:
        available = bool(s.CollectQeCvMidi);
        break;
    default:
        break;
    }
    event.Enable(available);
}

void CZibApp::OnAppAbout(wxCommandEvent&)
{
    CAboutDlg dlg(MainFrame());
    dlg.ShowModal();
}

void CZibApp::OnFileNew(wxCommandEvent&)
{
    CNewFileDlg dlg(MainFrame(), m_docManager->ZibTemplates());
    if (dlg.ShowModal() != wxID_OK || !dlg.Template()) return;
    m_NewDocSubType = dlg.SubType();
    // As the document manager makes a new document, with the chosen template.
    wxDocument* doc = dlg.Template()->CreateDocument(wxString(), wxDOC_NEW);
    if (!doc) return;
    doc->SetDocumentName(dlg.Template()->GetDocumentName());
    if (!doc->OnNewDocument()) {
        doc->DeleteAllViews();
        return;
    }
    // Its window becomes the document manager's current view, as an opened
    // document's does: commands reach a document through that view, and
    // with other documents open there is no other way to it.
    if (wxView* view = doc->GetFirstView()) view->Activate(true);
    // The new window's document has its name only now: the title names it at once.
    if (CMainFrame* frame = MainFrame()) frame->ActiveChildChanged();
}

void CZibApp::OnFileOpen(wxCommandEvent&)
{
    CZibFileDialog dlg(MainFrame(), UiTextWx(kOpenTitle), wxFromUtf8(m_settings->LastOpenedDirectory),
                       wxString(), filterFor(kOpenFilter), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    dlg.SetFilterIndex(std::clamp(m_settings->LastOpenedFileType, 1, 8) - 1);
    if (dlg.ShowModal() != wxID_OK) return;
    // The document stores LastOpenedFileType and LastOpenedDirectory itself once it has opened.
    OpenDocumentFile(wxToUtf8(dlg.GetPath()));
}

void CZibApp::OnFileMru(wxCommandEvent& event)
{
    const size_t index = size_t(cmd::FromWxId(event.GetId()) - cmd::FileMruFirst);
    if (index >= m_recentFiles.files().size()) return;
    const std::string path = m_recentFiles.files()[index];
    if (!OpenDocumentFile(path)) {
        m_recentFiles.Remove(index);
        SaveRecentFiles();
        if (CMainFrame* frame = MainFrame()) frame->RebuildMenus();
    }
}

void CZibApp::OnSortingMethod(wxCommandEvent&)
{
    RunSortMethodCommand(*m_settings, [this](SortMethodDlgModel& m) {
        CSortMethodDlg dlg(MainFrame(), m);
        return dlg.ShowModal() == wxID_OK;
    });
}

void CZibApp::OnTransposeSetting(wxCommandEvent&)
{
    RunTransposeSettingsCommand(*m_settings, [this](TransposeSettingsDlgModel& m) {
        CTransposeSettingsDlg dlg(MainFrame(), m);
        return dlg.ShowModal() == wxID_OK;
    });
}

void CZibApp::OnKeyboardType(wxCommandEvent&)
{
    RunKeyboardTypeCommand(*m_settings, [this](KeyboardTypeDlgModel& m) {
        CKeyboardTypeDlg dlg(MainFrame(), m);
        return dlg.ShowModal() == wxID_OK;
    });
}

void CZibApp::OnPsrSettings(wxCommandEvent&)
{
    RunPsrSettingsCommand(*m_settings, [this](std::string& text) {
        CPsrToQeStyleDlg dlg(MainFrame(), text);
        if (dlg.ShowModal() != wxID_OK) return false;
        text = dlg.Text();
        return true;
    });
}

void CZibApp::OnWqConversionSettings(wxCommandEvent&)
{
    RunWqConversionSettingsCommand(*m_settings, m_subsystems.WqConversionSheet);
}

void CZibApp::OnStyToMidiSettings(wxCommandEvent&)
{
    RunStyToMidiSettingsCommand(*m_settings, m_subsystems.StyToMidiMethodDialog);
}

void CZibApp::OnQeConversionSettings(wxCommandEvent&)
{
    RunQeConversionSettingsCommand(*m_settings, m_subsystems.QeConversionSheet);
}

void CZibApp::OnPlaybackSettings(wxCommandEvent&)
{
    RunPlaybackSettingsCommand(*m_settings, m_subsystems.MidiSettingsDialog);
}

void CZibApp::OnQeTrackToWqTrack(wxCommandEvent&)
{
    RunQeTrackToWqTrackCommand(*m_settings, m_subsystems.QeTrackToWqTrackDialog);
}

void CZibApp::OnMidiPortsSettings(wxCommandEvent&)
{
    RunMidiPortsCommand(*m_settings, m_subsystems.MidiPortsDialog, m_subsystems.EnumMidiDevices);
}

void CZibApp::OnInstruments(wxCommandEvent&)
{
    if (m_subsystems.RunInstrumentsDialog) m_subsystems.RunInstrumentsDialog();
}

void CZibApp::OnHelpFinder(wxCommandEvent&)
{
    // There is no help system: Help Topics does nothing.
}

void CZibApp::OnCollectWqCvMidi(wxCommandEvent&)
{
    RunCollection(false);
}

void CZibApp::OnCollectQeCvMidi(wxCommandEvent&)
{
    RunCollection(true);
}

bool CZibApp::RunCollection(bool qeSeries)
{
    auto& collect = qeSeries ? m_subsystems.CollectQeCvMidi : m_subsystems.CollectWqCvMidi;
    if (!collect) return false;
    const wxString title = wxFromUtf8(ZibMessage(kMsgSelectCvFile, Language()));
    // A file of the set to read, in a save-style dialog so that its name may
    // also be typed: the file written is the collector's, checked below.
    CZibFileDialog dlg(MainFrame(), title, wxFromUtf8(m_settings->LastOpenedDirectory), wxString(),
                       filterFor(kCollectFilter), wxFD_SAVE);
    if (dlg.ShowModal() != wxID_OK) return false;
    std::string path = wxToUtf8(dlg.GetPath());
    if (FileNameOfPath(path).find('.') == std::string_view::npos) path += ".MID";

    const std::string folder = FolderOfPath(path, m_settings->LastOpenedDirectory);
    m_settings->SetLastOpenedDirectory(folder);
    const ProgramLog logKind = qeSeries ? ProgramLog::QeCvCollection : ProgramLog::WqCvCollection;
    const std::string log = PathInFolder(folder, ProgramLogName(logKind));

    // The collected file's name is the collector's; before any work a file
    // an open document holds is refused and one that exists is asked about.
    // The log of an earlier collection is replaced without a question.
    const wxString caption = qeSeries ? "CollectQeCvMidi" : "CollectCvMidi";
    const auto mayWrite = [this, &caption](const std::string& file) {
        return MayReplaceMadeFile(std::filesystem::u8path(file), caption, MainFrame());
    };
    const auto mayWriteLog = [this, &caption, &log, logKind] {
        return MayReplaceLog(std::filesystem::u8path(log), logKind, caption, MainFrame());
    };
    CollectResult result;
    {
        wxBusyCursor wait;
        result = collect(path, log, mayWrite, mayWriteLog);
    }
    if (result.refused) return false;
    if (result.logFailure) showOutputFailure(result.logFailure, caption);
    if (result.code != 0) {
        showConverterError(result.errorText, caption, result.failure);
        return false;
    }
    OpenDocumentFile(result.collectedPath);
    return true;
}

void CZibApp::OnConvertYamahaStyToQeSty(wxCommandEvent&)
{
    const wxString caption = "ConvertYamahaStyToQeSty";
    CZibFileDialog dlg(MainFrame(), wxFromUtf8(ZibMessage(kMsgSelectYamahaStyle, Language())),
                       wxFromUtf8(m_settings->LastOpenedDirectory), wxString(), filterFor(kYamahaFilter),
                       wxFD_OPEN);
    if (dlg.ShowModal() != wxID_OK) return;
    const std::string path = wxToUtf8(dlg.GetPath());

    CommandFile input = ReadFileForCommand(path);
    if (!input.ok()) {
        ZibMessageBox(input.message, caption, wxOK | wxICON_ERROR);
        return;
    }
    const std::string folder = FolderOfPath(path, m_settings->LastOpenedDirectory);
    m_settings->SetLastOpenedDirectory(folder);
    if (!m_subsystems.ConvertPsrStyle) {
        ZibMessageBox(5, caption, wxOK | wxICON_WARNING);
        return;
    }

    // The style and the dump log are asked about before any work: a
    // conversion the user stops writes nothing. A file of the dump log's name
    // that the user keeps leaves the conversion without one; the dump log of
    // an earlier conversion is replaced without a question.
    const std::string fileName(FileNameOfPath(path));
    const std::string outName = PsrOutputName(fileName);
    const std::string outPath = PathInFolder(folder, outName);
    if (!MayReplaceMadeFile(std::filesystem::u8path(outPath), caption, MainFrame())) return;
    const std::string logPath = PathInFolder(folder, ProgramLogName(ProgramLog::PsrToQeStyle));
    const bool logged =
        MayReplaceLog(std::filesystem::u8path(logPath), ProgramLog::PsrToQeStyle, caption, MainFrame());

    wxBusyCursor wait;
    PsrConvertResult result = m_subsystems.ConvertPsrStyle(input.bytes, fileName, logged);
    input.bytes.clear();
    // The style first: a style that cannot be written stops the command
    // before its log. The log is written whole whatever the conversion's
    // outcome: it says where a conversion failed.
    FileIoFailure failure;
    if (result.code == 0 &&
        writeFileAtomically(outPath, SingleResourceContainer(result.styleName, result.styleResource), failure) !=
            FileIoError::None) {
        showOutputFailure(failure, caption);
        return;
    }
    if (logged && writeFileAtomically(logPath, result.dumpLog, failure) != FileIoError::None)
        showOutputFailure(failure, caption);
    if (result.code != 0) {
        showConverterError(result.errorText, caption);
        return;
    }
    OpenDocumentFile(outPath);
}

} // namespace zib
