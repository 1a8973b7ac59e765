/*
 * Ties the framework's document life cycle to the GUI-free item model. Opening reads the whole
 * file (or the one VersionToRead names) and hands the bytes to the model. Saving first writes the
 * open edit frame back into its item, then writes the model's file image atomically, and clearing
 * closes the tool windows before the model is emptied. The tool-window pointers and their open
 * flags are shared with the windows, which reset them when they detach. An abort asked for by the
 * model, or a write-back that reports -2, clears the model, marks the document unmodified and
 * closes its first view's frame later, so no save question follows.
 */
#include "docs/style/CItemWxDoc.h"

#include "ui/InPlaceEditor.h"
#include "ui/ShellServices.h"
#include "ui/core/FileChecks.h"
#include "ui/core/FileMessages.h"
#include "ui/core/ZibSettings.h"
#include "ui/FileToWrite.h"
#include "ui/ZibMessageBox.h"
#include "ui/ZibSubsystems.h"
#include "docs/style/CItemListView.h"
#include "docs/style/CStyPropSplitterFrameWnd.h"
#include "docs/style/StyleGuiSupport.h"
#include "platform/FileIo.h"
#include "platform/WxText.h"

#include <filesystem>
#include <wx/app.h>
#include <wx/msgdlg.h>

namespace zib {

CItemWxDoc::CItemWxDoc() = default;

// Called once the model exists. From then on every model change marks this wx document modified,
// and the model's messages go out through this document's port.
void CItemWxDoc::AttachModel()
{
    Model().SetPort(&port_);
    Model().SetModifiedListener([this] { Modify(true); });
}

TrackEditorOwner& CItemWxDoc::TrackOwner()
{
    // Made on first use. The owner kind follows IsPad, and the hooks come from the subsystem
    // filler when one is set. The owner's edits mark the model modified.
    if (!trackOwner_) {
        // The track editor's list copies, pastes, asks and reports as the
        // MIDI document's lists do.
        MidiDocHooks hooks;
        if (const auto& fill = Shell().Subsystems().FillTrackEditorHooks) fill(hooks);
        trackOwner_ = std::make_unique<TrackEditorOwner>(
            IsPad() ? EventListOwner::kPadDocument : EventListOwner::kStyleDocument, ModelLetter(),
            Shell().Settings(), Shell().Playing(), std::move(hooks));
        trackOwner_->onModified = [this] { SetModelModified(); };
    }
    return *trackOwner_;
}

void CItemWxDoc::CloseToolWindows()
{
    CloseTrackEventWindow();
    // The edit frame and the text-dump window are each closed only when both the flag and the
    // pointer are set. Pointer and flag are reset either way, so no pointer to a destroyed window
    // stays behind.
    for (auto [window, open] : {std::pair{&m_EditFrame, &m_EditFrameOpen}, {&m_TextDumpWindow, &m_TextDumpOpen}}) {
        if (*open && *window) (*window)->Close(true);
        *window = nullptr;
        *open = 0;
    }
}

void CItemWxDoc::CloseTrackEventWindow()
{
    // The flag goes first: the window then knows that its sequence is not
    // its own to write back.
    TrackEditWindow* window = m_TrackEventOpen ? m_TrackEventWindow : nullptr;
    m_TrackEventWindow = nullptr;
    m_TrackEventOpen = 0;
    // The close goes through the local copy, because the member was already cleared above.
    if (window && window->Window()) window->Window()->Close(true);
    // The undo history goes with the window that made it.
    if (trackOwner_) trackOwner_->BindSequence(nullptr);
}

bool CItemWxDoc::CommitOpenEdits()
{
    // A value is committed only while the track editor is open. With no editor there is nothing to
    // commit and the result is true.
    wxWindow* trackEditor = m_TrackEventOpen && m_TrackEventWindow ? m_TrackEventWindow->Window() : nullptr;
    return !trackEditor || CommitEditorWindow(*trackEditor);
}

bool CItemWxDoc::WriteBackEditFrame()
{
    // With no edit frame open there is nothing to write, and saving may go on.
    if (!m_EditFrameOpen) return true;
    // The track editor's typed value goes into the sequence written back,
    // from whichever window the save comes; a text that does not parse stops
    // it with the cell's message.
    if (!CommitOpenEdits()) return false;
    auto* frame = dynamic_cast<CStyPropSplitterFrameWnd*>(m_EditFrame);
    // A window that is not a style splitter frame holds nothing to write back.
    if (!frame) return true;
    // Negative results are failures, and -2 also means the data is unusable, so the document is
    // aborted. For example -1 returns false and keeps the document, while 0 returns true.
    const int result = frame->WriteBack();
    if (result == -2) AbortAndClear();
    return result >= 0;
}

void CItemWxDoc::RefreshList()
{
    // Only the list views among the document's views are redrawn.
    for (wxObject* view : GetViews())
        if (auto* list = dynamic_cast<CItemListView*>(view)) list->RefreshRows();
}

void CItemWxDoc::RefreshSettings()
{
    // Without shell services there are no program settings to copy, so the model keeps the
    // settings it has.
    if (!ShellServices::Get()) return;
    const ZibSettings& settings = Shell().Settings();
    StyDocSettings values;
    values.language = Shell().Language();
    values.styToMidiType = settings.StyToMidiType;
    values.playPercOnDrumChan = settings.PlayPercOnDrumChan != 0;
    // u8path reads the UTF-8 setting text as UTF-8, whatever the platform's narrow encoding is.
    values.lastOpenedDirectory = std::filesystem::u8path(settings.LastOpenedDirectory);
    // Lets the model store a new last-opened folder back into the program settings, converted to
    // UTF-8 bytes again.
    values.setLastOpenedDirectory = [](const std::filesystem::path& folder) {
        const std::u8string text = folder.u8string();
        Shell().SetLastOpenedDirectory(std::string(text.begin(), text.end()));
    };
    values.qeCollect.qeKeyChordDetermination = settings.QeKeyChordDetermination;
    // An empty setting leaves the model's own default key chord in place.
    if (!settings.QeKeyChord.empty()) values.qeCollect.qeKeyChord = settings.QeKeyChord;
    Model().SetSettings(std::move(values));
}

void CItemWxDoc::AbortAndClear()
{
    CloseToolWindows();
    // The model is cleared before Modify(false), so the close that follows asks nothing. The frame
    // closes through CallAfter, that is, after the current event handler has returned.
    Model().Clear();
    Modify(false);
    UpdateAllViews();
    if (wxView* view = GetFirstView())
        if (wxWindow* frame = view->GetFrame()) frame->CallAfter([frame] { frame->Close(true); });
}

bool CItemWxDoc::OnOpenDocument(const wxString& path)
{
    const std::string file = wxToUtf8(path);
    const std::filesystem::path version = VersionToRead(path);
    // When another version is to be read, its bytes are used, but the document still takes `path`
    // as its filename.
    const std::filesystem::path read = version.empty() ? std::filesystem::path(file) : version;
    std::vector<uint8_t> image;
    switch (const FileIoError error = readWholeFile(read, image)) {
    case FileIoError::None:
        break;
    // A file too large to read gets the memory notice. Every other read error gets the cannot-open
    // notice, naming the file and the failure.
    case FileIoError::TooLarge:
        ShowStyNotice(StyNotice::Numbered(stymsg::MemoryAllocationFailed, "Serialize", StyNoticeIcon::Stop));
        return false;
    default:
        ShowStyNotice(StyNotice::Numbered(stymsg::CannotOpenFile, "Serialize", StyNoticeIcon::Stop)
                          .About({ReadFailureOf(read, error), FileDeed::Reading}));
        return false;
    }
    // Settings are refreshed before parsing, so the model opens the image with the current
    // language and options.
    RefreshSettings();
    // A model that rejects the image leaves the filename and the modified state untouched.
    if (!Model().OpenImage(std::move(image), file)) return false;
    SetFilename(path, true);
    SetDocumentSaved(true);
    Modify(false);
    UpdateAllViews();

    // The file's folder becomes the last opened one (the process's current
    // folder stays where the program was started).
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    if (ShellServices::Get()) {
        ZibSettings& settings = Shell().Settings();
        // The file kind the model detected becomes the last opened type and is written to the
        // settings at once.
        settings.LastOpenedFileType = int(Model().m_FileKind);
        settings.WriteSetting("LastOpenedFileType");
        Shell().SetLastOpenedDirectory(folder.string());
    }
    return true;
}

bool CItemWxDoc::OnNewDocument()
{
    if (!wxDocument::OnNewDocument()) return false;
    RefreshSettings();
    Model().NewDocument();
    UpdateAllViews();
    return true;
}

bool CItemWxDoc::OnSaveModified()
{
    // An unmodified document closes without a question.
    if (!IsModified()) return true;
    const wxString text = UiTextWx("Save changes to ") + GetUserReadableName();
    // The caption is the executable name when the shell gives a non-empty one, and the application
    // name otherwise.
    const wxString caption = ShellServices::Get() ? wxFromUtf8(Shell().ExeName()) : wxString(ShellServices::kAppName);
    switch (ZibTextBox(text, caption.empty() ? wxString(ShellServices::kAppName) : caption,
                       wxYES_NO | wxCANCEL | wxICON_WARNING)) {
    case wxID_YES:
        return Save();
    case wxID_NO:
        // No drops the changes and lets the close go on. Cancel, or closing the box, returns false
        // and stops it.
        DropChanges();
        return true;
    default:
        return false;
    }
}

bool CItemWxDoc::SaveAs()
{
    const std::filesystem::path current(wxToUtf8(GetFilename()));
    // The dialog starts in the current file's folder, with its name proposed.
    const auto file = ChooseFileToWrite({wxTheApp ? wxTheApp->GetTopWindow() : nullptr, UiTextWx("Save As"),
                                         wxFromUtf8(current.parent_path().string()),
                                         wxFromUtf8(current.filename().string()), StyFileFilter(SaveFilter()),
                                         std::string(), this});
    if (!file) return false;
    const wxString path = wxFromUtf8(file->string());
    // The filename changes only after the write succeeded, so a failed Save As leaves the document
    // on its old file.
    if (!OnSaveDocument(path)) return false;
    SetFilename(path, true);
    return true;
}

bool CItemWxDoc::DoSaveDocument(const wxString& path)
{
    // Every road to the file comes here (Save, Save As, the questions of
    // Close and Exit): the edit frame's edits go with it, or nothing goes.
    if (!WriteBackEditFrame()) return false;
    const std::vector<uint8_t> image = Model().BuildFileImage();
    // An empty image is never written.
    if (image.empty()) return false;
    FileIoFailure failure;
    // Written atomically: the old file is kept when the write fails, and the failure is reported.
    if (writeFileAtomically(wxToUtf8(path), image, failure) != FileIoError::None) {
        ShowStyNotice(StyNotice::Numbered(stymsg::CannotOpenFile, "OnSaveDocument", StyNoticeIcon::Stop)
                          .About({failure, FileDeed::SavingDocument}));
        return false;
    }
    // A successful write can still carry a notice in `failure`, which is shown as a warning. An
    // empty text shows nothing.
    if (const std::string notice = SaveNoticeText(failure, ShellLanguage()); !notice.empty())
        ZibTextBox(wxFromUtf8(notice), "OnSaveDocument", wxOK | wxICON_WARNING);
    return true;
}

bool CItemWxDoc::DeleteContents()
{
    // Tool windows close before the model is cleared, so none is left showing items that are gone.
    CloseToolWindows();
    Model().Clear();
    return wxDocument::DeleteContents();
}

void CItemWxDoc::CheckAbort()
{
    // The model has been cleared already: its window goes without asking to save.
    if (Model().TakeAbortRequest()) AbortAndClear();
}

} // namespace zib
