/*
 * Shows the instrument subsystem's messages, save failures, progress and busy cursor through
 * wxWidgets. Message and SaveFailed raise modal boxes; ProgressStart, ProgressStep and ProgressEnd
 * share one progress dialog held in `progress_`, null while none is shown; BeginWait and EndWait
 * bracket work with the busy cursor.
 */
#include "devices/CInstrumentUiWx.h"

#include "ui/ShellServices.h"
#include "ui/ZibMessageBox.h"
#include "ui/core/FileMessages.h"
#include "devices/dialogs/CAddInstrumentsDlg.h"
#include "devices/dialogs/CProgressDlg.h"
#include "platform/WxText.h"

#include <wx/utils.h>

namespace zib {

void CInstrumentUiWx::Message(InstrumentMessage message, const std::string& detail)
{
    wxWindow* parent = ShellFrame();
    const long style = wxOK | wxICON_EXCLAMATION;
    switch (message) {
    case InstrumentMessage::CannotReadInstrumentNames:
        ZibMessageBox(71, "CInstrumentDefs", style, parent);
        break;
    case InstrumentMessage::CannotReadInstrumentDefinitions:
        ZibMessageBox(6, "LoadInstrumentDefinitions", style, parent);
        break;
    case InstrumentMessage::CannotReadDefinitionsFromFile:
        // Only this case uses `detail`, appended to the English text; the other cases show fixed
        // messages picked by number.
        ZibTextBox(wxFromUtf8("Cannot read instrument definitions from file: " + detail), "ImportInstrumentsFromIns",
                   style, parent);
        break;
    case InstrumentMessage::CannotExtractInstrument:
        ZibMessageBox(72, "OnExtractItem", style, parent);
        break;
    }
}

void CInstrumentUiWx::SaveFailed(InstrumentFile file, const FileIoFailure& failure)
{
    // The box names the instrument file alone, even while a document opens.
    const MessagesNameFile named(failure.file);
    // The one flag picks the heading, the sentence on what was kept and the name passed with the
    // box, so definitions and relations never mix texts.
    const bool definitions = file == InstrumentFile::Definitions;
    const std::string text = SettingsFileNotWrittenText(
        definitions ? "The instrument definitions could not be saved." : "The port-instrument relations could not be saved.",
        failure,
        definitions ? "The instruments are as they were before the change."
                    : "The port-instrument relations are as they were before the change.",
        Shell().Language());
    // Parented to the active window when there is one, otherwise the shell frame.
    ZibTextBox(wxFromUtf8(text), definitions ? "SaveInstrumentDefinitions" : "SavePortInstrumentRelations",
               wxOK | wxICON_EXCLAMATION, wxGetActiveWindow() ? wxGetActiveWindow() : ShellFrame());
}

void CInstrumentUiWx::ProgressStart(InstrumentProgress what)
{
    ZibMdiParentFrame* frame = ShellFrame();
    // No frame means no dialog; a second start while one is shown keeps the first dialog rather
    // than making another.
    if (!frame || progress_) return;
    progress_ = CProgressDlg::Create(frame);
    progress_->SetTitle(UiTextWx(what == InstrumentProgress::LoadingInstrumentDefinitions
                                     ? "Loading Instrument Definitions..."
                                     : "Loading Port-Instrument Relations..."));
    // Over the main window's client area: at 30,100, as wide as the area, 60 high.
    const wxPoint origin = frame->ClientToScreen(wxPoint(30, 100));
    progress_->SetSize(origin.x, origin.y, frame->GetClientSize().GetWidth(), 60);
    progress_->Update();
}

void CInstrumentUiWx::ProgressStep()
{
    if (progress_) progress_->StepIt();
}

void CInstrumentUiWx::ProgressEnd()
{
    // Reset to null so that a later ProgressStart can create a new dialog; ending when none was
    // started does nothing.
    if (progress_) progress_->Destroy();
    progress_ = nullptr;
}

void CInstrumentUiWx::BeginWait()
{
    // wxWidgets counts busy-cursor calls, so every BeginWait needs its EndWait or the cursor stays
    // busy.
    wxBeginBusyCursor();
}

void CInstrumentUiWx::EndWait()
{
    wxEndBusyCursor();
}

bool CInstrumentUiWx::ChooseInstruments(std::vector<std::string>& names)
{
    CAddInstrumentsDlg dlg(wxGetActiveWindow() ? wxGetActiveWindow() : ShellFrame(), names);
    return dlg.ShowModal() == wxID_OK;
}

} // namespace zib
