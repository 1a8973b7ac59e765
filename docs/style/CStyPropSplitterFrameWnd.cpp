/*
 * An MDI child that edits one item of a style or pad document. It has a tree pane on the left and,
 * on the right, either an STS tree (for non-pad QE items of a style document) or a text pane
 * showing a dump of a Wq style. Open builds the panes and then loads the item, making either a QE
 * editor or a parsed Wq file for the tree to work on. WriteBack rebuilds the item's bytes from the
 * edited tree and refreshes the document's list; the document calls it before saving, and the
 * frame calls it on closing. Once Detach has run, commands, Save and the title no longer reach the
 * document.
 */
#include "docs/style/CStyPropSplitterFrameWnd.h"

#include "ui/ShellServices.h"
#include "ui/core/CommandIds.h"
#include "docs/style/CItemWxDoc.h"
#include "docs/style/CPadTreeView.h"
#include "docs/style/CStsTreeView.h"
#include "docs/style/CStyTextView.h"
#include "docs/style/CStyTreeView.h"
#include "docs/style/CZibStyWxDoc.h"
#include "docs/style/StyleGuiSupport.h"
#include "docs/style/core/StyTreeMidiFiles.h"
#include "docs/style/core/CStyItem.h"
#include "docs/style/core/QeStyleEditor.h"
#include "docs/style/core/StyCommandIds.h"
#include "docs/style/core/StyTreeMenus.h"
#include "docs/style/core/StyTreeModel.h"
#include "docs/style/core/StyWindowCommandIds.h"
#include "docs/style/core/StyleBufferRebuild.h"
#include "platform/FileIo.h"
#include "platform/RunTempFolder.h"
#include "platform/WxText.h"
#include "styles/CWqStyleFile.h"

#include <cerrno>
#include <sstream>
#include <wx/accel.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/utils.h>

namespace zib {

namespace {

// The commands of menu 233 and the tree that the frame hands to its tree.
constexpr int kFrameCommands[] = {
    stycmd::StartStopPlayback, stycmd::StyleFlags,   stycmd::TrackInfo,       stycmd::Ntt,
    stycmd::ChordTable,        stycmd::EditTrackEvents, stycmd::WqCvParameters, stycmd::PlayCv,
    stycmd::PlayTrack,         stycmd::WqStyleProperties, stycmd::WqChordTable, stycmd::SetKeyChord,
    cmd::EditCut,              stycmd::EditItem,     stycmd::DeleteItems,     cmd::EditCopy,
    cmd::EditPaste,
};

} // namespace

CStyPropSplitterFrameWnd::CStyPropSplitterFrameWnd(ZibMdiParentFrame& parent, const wxString& title, uint8_t* frameOpen,
                                                   CItemWxDoc& doc, int row, bool pad)
    : CZibMdiChild(&parent, wxID_ANY, title), pad_(pad), frameOpen_(frameOpen), doc_(doc), row_(row)
{
    // A row that names no item gives a null item, and the model letter then comes from the
    // document. In pad frames every letter other than 'X' becomes 'F'.
    const CStyItem* item = doc.EditItem(row);
    model_ = item ? item->model : doc.ModelLetter();
    if (pad_ && model_ != 'X') model_ = 'F';
    // Only a found item gives the frame an item-specific title.
    if (item)
        TitleAfter(doc, [name = item->NameText(), pad](const wxString& document) { return TitleFor(document, name, pad); });
}

wxString CStyPropSplitterFrameWnd::TitleFor(const wxString& documentName, std::string_view itemName, bool pad)
{
    // For example, document "A.pad", item "Kit" and pad true give "A.pad - PadTree - Kit".
    return documentName + (pad ? " - PadTree - " : " - StyleTree - ") + ItemTextToWx(itemName);
}

CStyPropSplitterFrameWnd* CStyPropSplitterFrameWnd::Open(ZibMdiParentFrame& parent, const wxString& title,
                                                         uint8_t* frameOpen, CItemWxDoc& doc, int row)
{
    auto* frame = new CStyPropSplitterFrameWnd(parent, title, frameOpen, doc, row, false);
    // A frame whose panes could not be made is destroyed, and the caller gets null.
    if (!frame->CreatePanes()) {
        frame->Destroy();
        return nullptr;
    }
    // Loading comes after the panes exist, because it fills the tree and the right pane.
    frame->LoadStyle();
    return frame;
}

bool CStyPropSplitterFrameWnd::CreatePanes()
{
    splitter_ = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D | wxSP_LIVE_UPDATE);
    tree_ = pad_ ? new CPadTreeView(splitter_, *this) : new CStyTreeView(splitter_, *this);
    wxWindow* right = nullptr;
    auto* styles = dynamic_cast<CZibStyWxDoc*>(&doc_);
    // The STS tree needs the style document's model, so it appears only for non-pad QE items of a
    // CZibStyWxDoc. Every other item gets the text pane.
    if (!pad_ && IsQeItem() && styles) right = sts_ = new CStsTreeView(splitter_, *styles, row_, model_);
    else right = text_ = new CStyTextView(splitter_);
    splitter_->SetMinimumPaneSize(40);
    // The tree starts 250 pixels wide, and neither pane can shrink below 40.
    splitter_->SplitVertically(tree_, right, 250);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(splitter_, 1, wxEXPAND);
    SetSizer(sizer);

    // Each listed command is both run and enabled by the tree, through the two handlers below.
    for (int id : kFrameCommands) {
        Bind(wxEVT_MENU, &CStyPropSplitterFrameWnd::OnCommand, this, cmd::ToWxId(id));
        Bind(wxEVT_UPDATE_UI, &CStyPropSplitterFrameWnd::OnUpdateCommand, this, cmd::ToWxId(id));
    }
    // One handler serves the whole id range from LevelRoot to LevelTrack.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent& e) { OnLevelButton(e.GetId()); }, cmd::ToWxId(cmd::LevelRoot),
        cmd::ToWxId(cmd::LevelTrack));
    Bind(wxEVT_CLOSE_WINDOW, &CStyPropSplitterFrameWnd::OnClose, this);
    // Ctrl+S saves the document of the item, as it does in the track
    // editor: the menu has no Save of its own.
    wxAcceleratorEntry save(wxACCEL_CTRL, 'S', cmd::ToWxId(cmd::FileSave));
    SetAcceleratorTable(wxAcceleratorTable(1, &save));
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            // Once detached, the frame no longer saves the document.
            if (attached_) doc_.Save();
        },
        cmd::ToWxId(cmd::FileSave));
    // The open flag is raised only after the panes exist and the handlers are bound.
    if (frameOpen_) *frameOpen_ = 1;
    Show();
    Activate();
    tree_->SetFocus();
    return true;
}

wxDocument* CStyPropSplitterFrameWnd::OwnerDocument() const
{
    return attached_ ? &doc_ : nullptr;
}

CStyPropSplitterFrameWnd::~CStyPropSplitterFrameWnd()
{
    // A frame destroyed without going through OnClose still clears the document's flag and
    // pointer.
    if (attached_) Detach();
    if (ShellServices* shell = ShellServices::Get()) shell->ShowToolbarsForActiveFrame();
}

void CStyPropSplitterFrameWnd::Detach()
{
    attached_ = false;
    if (frameOpen_) *frameOpen_ = 0;
    // The pointer is cleared only while it still points at this frame, so another frame registered
    // in the document is kept.
    if (doc_.m_EditFrame == this) doc_.m_EditFrame = nullptr;
}

wxString CStyPropSplitterFrameWnd::DocumentTitle() const
{
    return attached_ ? doc_.GetUserReadableName() : wxString();
}

const MenuBarDef* CStyPropSplitterFrameWnd::OwnMenu() const
{
    // One menu for every style and pad edit frame.
    static const MenuBarDef menu = StyEditFrameMenuDef();
    return &menu;
}

void CStyPropSplitterFrameWnd::FillStatus(ChildStatus& status) const
{
    status.kind = Kind();
    // The selection numbers are filled only when a tree exists.
    if (tree_) {
        const QeTreeSelection& s = tree_->Selection();
        status.element = s.element;
        status.chordVariation = s.cv;
        status.track = s.track;
    }
    status.qeSeries = pad_ || IsQeItem();
}

// ---- Loading ------------------------------------------------------------

int CStyPropSplitterFrameWnd::LoadStyle()
{
    tree_->SetDocument(&doc_, row_);
    CStyItem* item = doc_.EditItem(row_);
    // A missing item returns 1 and leaves the tree with its document set but unfilled.
    if (!item) return 1;
    wxBusyCursor wait;
    const std::string name = item->NameText();
    if (pad_ || IsQeItem()) {
        LibraryQeStyleEditor::Made made = LibraryQeStyleEditor::FromItem(item->data);
        // A non-zero result still fills the tree with the item's name, with no editor attached,
        // and that result is returned.
        if (made.result != 0) {
            tree_->FillTree("Style Tree: " + name);
            return made.result;
        }
        editor_ = std::move(made.editor);
        tree_->SetQeEditor(editor_.get());
        tree_->FillTree("Style Tree: " + name);
        if (sts_) {
            // The static_cast holds, because sts_ is made only for a CZibStyWxDoc.
            auto& styles = static_cast<CZibStyWxDoc&>(doc_).Model();
            const std::string stsName =
                row_ < styles.StsCount() ? styles.m_StsItems[size_t(row_)].NameText() : std::string();
            sts_->FillStsTree("STS Tree: " + stsName);
        }
    } else {
        wq_ = std::make_unique<CWqStyleFile>(item->data.data(), item->data.size(), doc_.ModelLetter());
        tree_->SetWqStyle(wq_.get());
        tree_->FillTree("Style Tree: " + name);
        // The text pane shows the style's dump from a file of this frame's
        // own, in the run's private folder and readable by the user alone.
        const RunTempFolder& folder = RunTempFolder::Current();
        dumpFile_ = folder.NewFile("StyleTxtDump", ".txt");
        // An empty path means no file could be made. errno is read at once, before later calls can
        // change it.
        if (dumpFile_.empty()) {
            const int error = errno;
            doc_.UiPort().Message(TemporaryFileFailed(
                folder.place(), error, "OnCreateClient"));
        } else {
            std::ostringstream dump;
            wq_->DumpToText(dump);
            FileIoFailure written;
            // A failed write is reported, but the text pane is still pointed at the file.
            if (writeFileAtomically(dumpFile_, std::string_view(dump.str()), written) != FileIoError::None)
                doc_.UiPort().Message(TemporaryFileFailed(dumpFile_, written.systemError, "OnCreateClient"));
        }
        if (text_) {
            text_->m_ItemIndex = row_;
            text_->ShowFile(dumpFile_);
        }
    }
    return 0;
}

void CStyPropSplitterFrameWnd::MoveTextPaneTo(const std::string& header)
{
    // Only non-pad frames move their text pane to a header.
    if (text_ && !pad_) text_->MoveTo(header);
}

// ---- Writing back -------------------------------------------------------

StyleRebuildContext CStyPropSplitterFrameWnd::RebuildContext()
{
    // Both rebuilds share this context: their messages, the closing of the event window and the
    // modified mark all go to this frame's document.
    StyleRebuildContext c;
    c.sequence = &tree_->Sequence();
    c.edited = &tree_->m_Edited;
    c.notify = [this](const StyNotice& n) { doc_.UiPort().Message(n); };
    c.closeEventWindow = [this] { doc_.CloseTrackEventWindow(); };
    c.setModified = [this] { doc_.SetModelModified(); };
    return c;
}

int CStyPropSplitterFrameWnd::RecreateQeStyleBuffer()
{
    // Without an editor (loading failed, or the frame is closing) nothing is rebuilt, and 0 counts
    // as success.
    if (!editor_ || !tree_) return 0;
    const StyleRebuildContext c = RebuildContext();
    QeRebuildTarget t;
    t.editor = editor_.get();
    // The rebuild targets the element and chord variation open in the tree.
    t.element = tree_->m_OpenCv.element;
    t.cv = tree_->m_OpenCv.cv;
    // The rebuilt bytes replace the item's data, as long as the row still names an item.
    t.storeItemData = [this](std::vector<uint8_t> data) {
        if (CStyItem* item = doc_.EditItem(row_)) item->data = std::move(data);
    };
    const int result = zib::RecreateQeStyleBuffer(c, t);
    // The list is refreshed whatever the result.
    doc_.RefreshList();
    return result;
}

int CStyPropSplitterFrameWnd::RecreateOldStyleBuffer()
{
    auto* styles = dynamic_cast<CZibStyWxDoc*>(&doc_);
    // Without a Wq file, a tree or a style document nothing is rebuilt, and 0 is returned.
    if (!wq_ || !tree_ || !styles) return 0;
    const StyleRebuildContext c = RebuildContext();
    WqRebuildTarget t;
    t.element = tree_->m_OpenCv.element;
    t.cv = tree_->m_OpenCv.cv;
    t.track = tree_->m_OpenCv.track;
    // Track data is replaced through the style model at this frame's row, for the element, chord
    // variation and track given.
    t.replaceTrackData = [this, styles](std::span<const uint8_t> smf, int e, int cv, int track) {
        return styles->Model().ReplaceWqTrackData(row_, smf, e, cv, track);
    };
    // After a replace, the Wq file is parsed again from the item's new bytes and handed to the
    // tree. It gives false when the row no longer names an item.
    t.remakeStyleData = [this] {
        CStyItem* item = doc_.EditItem(row_);
        if (!item) return false;
        wq_ = std::make_unique<CWqStyleFile>(item->data.data(), item->data.size(), doc_.ModelLetter());
        tree_->SetWqStyle(wq_.get());
        return true;
    };
    const int result = zib::RecreateOldStyleBuffer(c, t);
    doc_.RefreshList();
    return result;
}

int CStyPropSplitterFrameWnd::WriteBack()
{
    // QE items and pad frames use the QE rebuild; all others use the Wq rebuild.
    return IsQeItem() || pad_ ? RecreateQeStyleBuffer() : RecreateOldStyleBuffer();
}

void CStyPropSplitterFrameWnd::OnClose(wxCloseEvent& event)
{
    // A detached frame is already done with its document and only needs destroying.
    if (!attached_) {
        Destroy();
        return;
    }
    // The track editor goes with the frame: its typed value goes in first,
    // and one that does not parse keeps both open.
    if (event.CanVeto() && !doc_.CommitOpenEdits()) {
        event.Veto();
        return;
    }
    if (doc_.m_TrackEventOpen) doc_.CloseTrackEventWindow();
    const int result = WriteBack();
    // The tree lets go of the editor and the Wq file before they are freed.
    tree_->SetQeEditor(nullptr);
    tree_->SetWqStyle(nullptr);
    editor_.reset();
    wq_.reset();
    // Detach clears the document's edit-frame pointer, so the CloseToolWindows inside
    // AbortAndClear does not close this frame a second time.
    Detach();
    if (result == -2) doc_.AbortAndClear();
    // Only this frame's own dump file goes.
    if (!dumpFile_.empty()) {
        std::error_code ec;
        std::filesystem::remove(dumpFile_, ec);
    }
    Destroy();
}

// ---- Commands -----------------------------------------------------------

void CStyPropSplitterFrameWnd::OnCommand(wxCommandEvent& event)
{
    // Commands are dropped once the frame is detached.
    if (tree_ && attached_) tree_->RunCommand(cmd::FromWxId(event.GetId()));
}

void CStyPropSplitterFrameWnd::OnUpdateCommand(wxUpdateUIEvent& event)
{
    event.Enable(tree_ && attached_ && tree_->CommandEnabled(cmd::FromWxId(event.GetId())));
}

void CStyPropSplitterFrameWnd::OnLevelButton(int id)
{
    ShellServices* main = ShellFrame() ? ShellServices::Get() : nullptr;
    if (!tree_ || !main) return;
    // Buttons map to 0..3 from LevelRoot on. Ids outside that range are ignored.
    const int pressed = id - cmd::LevelRoot;
    if (pressed < 0 || pressed > 3) return;
    const int level = StyLevelAfterPress(pressed, pressed == level_);
    level_ = level;
    tree_->ExpandToLevel(level);
    // Only the button of the new level shows as checked.
    for (int i = 0; i < 4; ++i)
        main->CheckToolbarButton(cmd::LevelRoot + i, i == level ? 1 : 0);
}

} // namespace zib
