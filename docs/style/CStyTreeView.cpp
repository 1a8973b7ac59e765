/*
 * Shows one style item as a tree of elements, chord variations and tracks, and runs that item's
 * commands from the selected node. The item comes either from a QE editor (editor_) or from a WQ
 * style file (wq_), and StyTreeModel turns it into nodes. Each node's code decodes into a
 * QeTreeSelection, which is cached in selection_ and read again before every command. Playback,
 * the track editor, dialogs, deletes and clipboard work all start from that selection. Track
 * editing exports a chord variation to an SMF image, parses it into sequence_ and opens an editor
 * window through a shell subsystem hook. When that window closes, the frame rebuilds the item's
 * buffer and WroteBack handles the result.
 */
#include "docs/style/CStyTreeView.h"

#include "ui/ShellServices.h"
#include "ui/core/ZibSettings.h"
#include "ui/CMainToolBar.h"
#include "ui/CZibMdiChild.h"
#include "ui/MenuBuilder.h"
#include "ui/ZibSubsystems.h"
#include "ui/core/CommandIds.h"
#include "ui/core/WqStyleDlgModels.h"
#include "docs/style/CItemWxDoc.h"
#include "docs/style/CStyPropSplitterFrameWnd.h"
#include "docs/style/CZibStyWxDoc.h"
#include "docs/style/StyleGuiSupport.h"
#include "docs/style/core/CStyItem.h"
#include "docs/style/core/NttDlgModel.h"
#include "docs/style/core/QeChordTableDlgModel.h"
#include "docs/style/core/QeKeyChordDlgModel.h"
#include "docs/style/core/QeStyleEditor.h"
#include "docs/style/core/QeStyleFlagsDlgModel.h"
#include "docs/style/core/SheetOk.h"
#include "docs/style/core/StyCommandIds.h"
#include "docs/style/core/StyTreeMenus.h"
#include "docs/style/core/StyTreeMidiFiles.h"
#include "docs/style/core/StyTreeModel.h"
#include "docs/style/core/StyWindowCommandIds.h"
#include "docs/style/core/TrackParamsDlgModel.h"
#include "docs/style/core/WqStylePropertiesModel.h"
#include "docs/style/dialogs/CCvParamsDlg.h"
#include "docs/style/dialogs/CEditChordTableDlg.h"
#include "docs/style/dialogs/CNttDlg.h"
#include "docs/style/dialogs/CQeChordTableDlg.h"
#include "docs/style/dialogs/CQeKeyChordDlg.h"
#include "docs/style/dialogs/CQeStyleFlagsDlg.h"
#include "docs/style/dialogs/CTrackParamsDlg.h"
#include "docs/style/dialogs/CWqStylePropertiesDlg.h"
#include "midi/CMidiFileParser.h"
#include "midi/ValueTexts.h"
#include "platform/RunTempFolder.h"
#include "platform/Cp1252.h"
#include "platform/WxText.h"
#include "platform/ZibClipboardFormat.h"
#include "styles/CWqStyleFile.h"

#include <cerrno>
#include <wx/imaglist.h>
#include <wx/menu.h>

namespace zib {

namespace {

// The node code a tree item carries.
class NodeData : public wxTreeItemData {
public:
    // The code is what ReadSelection later turns back into element, chord variation and track
    // through StyNodeCode::Decode.
    explicit NodeData(int code) : code(code) {}
    int code;
};

// Message numbers handed to StyNotice::Numbered for the SMF buffer failure and the three delete
// questions.
constexpr int kCannotCreateSmfBuffer = 75;
constexpr int kDeleteElementQuestion = 79;
constexpr int kDeleteCvQuestion = 80;
constexpr int kDeleteTrackQuestion = 81;

// The track editor's title: the document's name and the track's node.
CZibMdiChild::TitleRule trackEditorTitle(const std::string& nodeText)
{
    // The node text is converted from CP-1252 once and captured by value, so the rule can be
    // applied again to each new document name; for a document "A" and node "X" it gives "A -
    // EventList - X".
    return [node = wxFromCp1252(nodeText)](const wxString& document) { return document + " - EventList - " + node; };
}

} // namespace

CStyTreeView::CStyTreeView(wxWindow* parent, CStyPropSplitterFrameWnd& frame)
    : wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(250, 100),
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE),
      frame_(frame)
{
    // Created with new and freed in the destructor, because SetImageList does not take ownership.
    // The seven glyphs give images 0 to 6 in this order, and node images from the model and from
    // StyNodeImageAfterEdit index into them.
    images_ = new wxImageList(16, 16, true, 7);
    for (const char* glyph : {"S", "E", "C", "T", "e", "c", "t"})
        images_->Add(CMainToolBar::GlyphBitmap(glyph));
    SetImageList(images_);
    Bind(wxEVT_TREE_SEL_CHANGED, &CStyTreeView::OnSelChanged, this);
    Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, &CStyTreeView::OnRightClick, this);
    Bind(wxEVT_TREE_ITEM_ACTIVATED, &CStyTreeView::OnActivated, this);
    Bind(wxEVT_TREE_KEY_DOWN, &CStyTreeView::OnKeyDown, this);
    // Menu events that reach this window go straight to RunCommand. The right-click menu instead
    // returns its choice through GetPopupMenuSelectionFromUser.
    Bind(wxEVT_MENU, &CStyTreeView::OnPopupCommand, this);
}

CStyTreeView::~CStyTreeView()
{
    delete images_;
}

// Binds the document and the row whose item EditItem(row_) returns, and clears the edit mark; the
// tree is not refilled here.
void CStyTreeView::SetDocument(CItemWxDoc* doc, int row)
{
    doc_ = doc;
    row_ = row;
    m_Edited = 0;
}

void CStyTreeView::NoteEdited(int how)
{
    // The kind of edit is kept, and a later edit overwrites an earlier one.
    m_Edited = how;
    // The document shows the change at once, so that a save or a close asks
    // for it while the edit is still in this tree's editor.
    if (doc_) doc_->SetModelModified();
}

bool CStyTreeView::IsQe() const
{
    return editor_ != nullptr;
}

// Notices are dropped without a word when no document is bound.
void CStyTreeView::Notify(const StyNotice& notice)
{
    if (doc_) doc_->UiPort().Message(notice);
}

// ---- Filling ------------------------------------------------------------

void CStyTreeView::FillTree(const std::string& title)
{
    // The title is kept so that later refills after deletes and clipboard edits can rebuild the
    // same root.
    rootTitle_ = title;
    Freeze();
    DeleteAllItems();
    // Every old item id goes with DeleteAllItems, so the code map and the cached selection are
    // cleared as well, which keeps stale ids from being used.
    nodes_.clear();
    selection_ = {};
    StyTreeModel model;
    if (editor_) model = StyTreeModel::FillQe(*editor_, title);
    else if (wq_) model = StyTreeModel::FillWq(*wq_, title);
    else model = StyTreeModel::FillWq(CWqStyleData(), title);
    std::vector<wxTreeItemId> ids;
    for (const StyTreeNode& n : model.Nodes()) {
        const wxString text = wxFromCp1252(n.text);
        // The model lists each parent before its children, so ids[parent] already exists when a
        // child is appended. If a code appears twice, nodes_ keeps the later item.
        const wxTreeItemId id = n.parent < 0 ? AddRoot(text, n.image, n.image, new NodeData(n.code))
                                             : AppendItem(ids[size_t(n.parent)], text, n.image, n.image,
                                                          new NodeData(n.code));
        ids.push_back(id);
        nodes_[n.code] = id;
    }
    // Walks the nodes backwards, so each child is expanded before its parent.
    for (size_t i = ids.size(); i-- > 0;)
        if (model.Nodes()[i].expanded) Expand(ids[i]);
    Thaw();
}

void CStyTreeView::ExpandToLevel(int level)
{
    const wxTreeItemId root = Root();
    if (!root.IsOk()) return;
    // The root is collapsed first and expanded again only for level 1 or more, so level 0 leaves
    // everything folded under the root.
    Collapse(root);
    for (const auto& [code, id] : nodes_) {
        if (code == StyNodeCode::kRoot || !ItemHasChildren(id)) continue;
        if (StyNodeExpandedAtLevel(code, level)) Expand(id);
        else Collapse(id);
    }
    if (level >= 1) Expand(root);
}

bool CStyTreeView::ShowItem(uint8_t element, uint8_t cv, uint8_t track)
{
    // 255 means "none" in each coordinate, so a triple with all three at 255 names no node.
    if (element == 255 && cv == 255 && track == 255) return false;
    const int code = StyNodeCode::Of({element, cv, track});
    const auto it = nodes_.find(code);
    if (it == nodes_.end()) return false;
    // EnsureVisible opens the node's ancestors, and ScrollTo brings it into view.
    EnsureVisible(it->second);
    ScrollTo(it->second);
    return true;
}

void CStyTreeView::SetItemIcon(uint8_t, uint8_t, uint8_t, bool nonEmpty)
{
    // The item changed is the current selection, and its image is chosen from the cached
    // selection_; the three coordinates are not read. A negative image leaves the icon as it is.
    const wxTreeItemId selected = GetSelection();
    const int image = StyNodeImageAfterEdit(selection_, nonEmpty);
    if (selected.IsOk() && image >= 0) SetItemImage(selected, image);
}

// ---- Selection ----------------------------------------------------------

const QeTreeSelection& CStyTreeView::ReadSelection()
{
    // Reset first, so that no selection, or an item without NodeData, gives an empty selection
    // rather than the previous one.
    selection_ = {};
    const wxTreeItemId selected = GetSelection();
    if (selected.IsOk())
        if (auto* data = dynamic_cast<NodeData*>(GetItemData(selected)))
            selection_ = StyNodeCode::Decode(data->code);
    // The reference points at the member, so the next read overwrites what the caller holds.
    return selection_;
}

bool CStyTreeView::RootSelected() const
{
    const wxTreeItemId selected = GetSelection();
    return selected.IsOk() && selected == Root();
}

StyTreeState CStyTreeView::State(bool clipboard)
{
    ReadSelection();
    // The clipboard is queried only when the caller asks, which CommandEnabled does for Paste
    // alone.
    if (editor_)
        return StyTreeState::OfQe(*editor_, selection_, RootSelected(), clipboard && ClipboardHasBlock(), IsPadTree());
    StyTreeState s;
    s.qe = false;
    s.pad = IsPadTree();
    s.selection = selection_;
    s.rootSelected = RootSelected();
    return s;
}

void CStyTreeView::OnSelChanged(wxTreeEvent& event)
{
    ReadSelection();
    // Only a WQ style in a style tree moves the text pane to the selected part's dump header. Skip
    // lets other handlers see the event too.
    if (wq_ && !IsPadTree()) frame_.MoveTextPaneTo(WqDumpHeader(*wq_, selection_));
    event.Skip();
}

void CStyTreeView::OnRightClick(wxTreeEvent& event)
{
    if (!event.GetItem().IsOk()) return;
    // Selecting the clicked item first makes State and every later command act on it rather than
    // on the old selection.
    SelectItem(event.GetItem());
    const StyTreeRightClick click = StyTreeRightClickFor(State());
    using A = StyTreeRightClick::Action;
    std::vector<MenuItemDef> items;
    switch (click.action) {
    case A::StyleFlags:
        // Some clicks open a dialog at once instead of a menu. In a pad tree the two WQ dialogs
        // are not opened.
        return OnStyleFlags();
    case A::WqStyleProperties:
        return IsPadTree() ? void() : OnWqStyleProperties();
    case A::WqChordTable:
        return IsPadTree() ? void() : OnWqChordTable();
    case A::ElementPopup:
        items = StyElementPopupDef();
        break;
    case A::CvPopup:
        items = StyCvPopupDef();
        break;
    case A::TrackPopup:
        items = StyTrackPopupDef();
        break;
    case A::None:
        return;
    }
    std::unique_ptr<wxMenu> menu(BuildPopupMenu(items, Shell().Language()));
    for (wxMenuItem* item : menu->GetMenuItems())
        if (!item->IsSeparator()) item->Enable(click.IsEnabled(cmd::FromWxId(item->GetId())));
    // The chosen command runs once the menu has gone, so that the windows
    // and dialogs it opens take the pointer and the keys.
    const int chosen = GetPopupMenuSelectionFromUser(*menu);
    // wxID_NONE means the menu was dismissed without a choice.
    if (chosen != wxID_NONE) RunCommand(cmd::FromWxId(chosen));
}

void CStyTreeView::OnPopupCommand(wxCommandEvent& event)
{
    RunCommand(cmd::FromWxId(event.GetId()));
}

void CStyTreeView::OnActivated(wxTreeEvent&)
{
    ReadSelection();
    if (!selection_.IsTrack()) return;
    if (editor_) OnQeTrackMidiEdit();
    else OnOldStyTrackMidiEdit();
}

void CStyTreeView::OnKeyDown(wxTreeEvent& event)
{
    // Outside QE mode, or for any other key, the event goes on unhandled. The Delete key is
    // consumed here.
    if (event.GetKeyCode() != WXK_DELETE || !editor_) {
        event.Skip();
        return;
    }
    // The key also deletes what is present without data, after its question.
    const QeTreeSelection s = ReadSelection();
    // Unlike DeleteSelection, which acts only when a query returns 2, these calls reach the Delete
    // methods, which accept any nonzero state.
    if (s.IsTrack()) DeleteQeTR(s.element, s.cv, s.track);
    else if (s.IsCv()) DeleteQeCV(s.element, s.cv);
    else if (s.IsElement()) DeleteQeSE(s.element);
}

// ---- Commands -----------------------------------------------------------

bool CStyTreeView::CommandEnabled(int id)
{
    // Style trees and pad trees use different subsystem hooks, and the edit commands are disabled
    // when the matching hook is unset.
    const bool trackEditor = IsPadTree() ? bool(Shell().Subsystems().OpenPadTrackEditFrame)
                                         : bool(Shell().Subsystems().OpenStyTrackEditFrame);
    if ((id == stycmd::EditTrackEvents || id == stycmd::EditItem) && !trackEditor) return false;
    return StyFrameCommandEnabled(id, State(id == cmd::EditPaste));
}

void CStyTreeView::RunCommand(int id)
{
    // Refreshed first so that the cases reading selection_ act on the current node.
    ReadSelection();
    switch (id) {
    case stycmd::StartStopPlayback:
    case stycmd::PlayCv:
    case stycmd::PlayTrack:
        // Playback and Copy run only after an open track editor's work is written back; a failed
        // write-back aborts them.
        if (WroteBackEditFrame()) PlaySelection();
        break;
    case stycmd::StyleFlags:
        OnStyleFlags();
        break;
    case stycmd::TrackInfo:
        OnTrackInfo();
        break;
    case stycmd::Ntt:
        OnNtt();
        break;
    case stycmd::ChordTable:
        OnChordTable();
        break;
    case stycmd::SetKeyChord:
        OnKeyChord();
        break;
    case stycmd::EditTrackEvents:
    case stycmd::EditItem:
        if (!selection_.IsTrack()) break;
        if (editor_) OnQeTrackMidiEdit();
        else OnOldStyTrackMidiEdit();
        break;
    case stycmd::WqCvParameters:
        OnCvParameters();
        break;
    case stycmd::WqStyleProperties:
        OnWqStyleProperties();
        break;
    case stycmd::WqChordTable:
        OnWqChordTable();
        break;
    case stycmd::DeleteItems:
        DeleteSelection();
        break;
    case stycmd::DeleteElement:
        DeleteQeSE(selection_.element);
        break;
    case stycmd::DeleteCv:
        DeleteQeCV(selection_.element, selection_.cv);
        break;
    case stycmd::DeleteTrack:
        DeleteQeTR(selection_.element, selection_.cv, selection_.track);
        break;
    case stycmd::AddCv:
        OnQeAddCv();
        break;
    case cmd::EditCopy:
        if (WroteBackEditFrame()) CopySelection();
        break;
    case cmd::EditPaste:
        PasteSelection();
        break;
    default:
        break;
    }
}

// ---- Playing ------------------------------------------------------------

void CStyTreeView::PlaySelection()
{
    // StyPlaySelection maps the selection to what should be played, and an element of 255 means
    // nothing playable.
    const QeTreeSelection s = StyPlaySelection(ReadSelection());
    ShellServices* main = ShellFrame() ? ShellServices::Get() : nullptr;
    if (s.element == 255 || !main) return;
    const bool percussion = Shell().Settings().PlayPercOnDrumChan != 0;
    // The file the player plays lies in the run's private folder, the user's alone.
    const RunTempFolder& folder = RunTempFolder::Current();
    const std::filesystem::path file = folder.NewFile("TmpRary", ".mid");
    if (file.empty()) {
        // errno is captured at once, before the notice code can change it.
        const int error = errno;
        Notify(TemporaryFileFailed(folder.place(), error,
                                   "OnPlay"));
        return;
    }
    if (wq_ && !editor_) {
        wq_->SetPercOnDrumChannel(percussion);
        // A single track plays only when it has data, and a whole chord variation (track 255) only
        // when it is not empty. Otherwise the method returns without a message.
        if (s.track != 255 ? !wq_->HasTrackData(s.element, s.cv, s.track) : wq_->IsChordVarEmpty(s.element, s.cv))
            return;
        FileIoFailure written;
        const int dumped = wq_->DumpChordVarToMidi(
            s.element, s.cv, s.track == 255 ? CWqStyleFile::kAllTracks : s.track, file, &written);
        if (dumped == CWqStyleFile::kWriteFailed) Notify(TemporaryFileFailed(file, written.systemError, "OnPlay"));
        // Any nonzero result stops playback, but only kWriteFailed is reported.
        if (dumped != 0) return;
    } else if (editor_) {
        // The QE export counts only a result of 1 as success, and it reports its own failures
        // through the notice callback.
        if (CreateMidiFromQeCvOrTrack(*editor_, s.element, s.cv, s.track, file, percussion,
                                      [this](const StyNotice& n) { Notify(n); }) != 1)
            return;
    } else {
        return;
    }
    main->PlayMidiFileExternally(file.string());
}

// ---- Track editor -------------------------------------------------------

void CStyTreeView::OpenTrackEditor(const std::string& nodeText, int channelOrTrack)
{
    const auto& open =
        IsPadTree() ? Shell().Subsystems().OpenPadTrackEditFrame : Shell().Subsystems().OpenStyTrackEditFrame;
    // Without a document or without the hook there is no editor to open.
    if (!doc_ || !open) return;
    TrackEditRequest request;
    const CZibMdiChild::TitleRule title = trackEditorTitle(nodeText);
    request.title = title(doc_->GetUserReadableName());
    // The request hands out raw pointers to the document's open flag, the document, the frame and
    // this view's sequence_, so the editor relies on them staying alive while it is open.
    request.openFlag = &doc_->m_TrackEventOpen;
    request.document = doc_;
    request.editFrame = &frame_;
    request.sequence = &sequence_;
    request.channel = channelOrTrack;
    request.model = doc_->ModelLetter();
    request.pad = IsPadTree();
    request.owner = &doc_->TrackOwner();
    request.setModified = [doc = doc_] { doc->SetModelModified(); };
    request.abortAndClear = [doc = doc_] { doc->AbortAndClear(); };
    request.setItemIcon = [this](uint8_t e, uint8_t c, uint8_t t, bool nonEmpty) { SetItemIcon(e, c, t, nonEmpty); };
    request.closed = [this] { TrackEditorClosed(); };
    // The sequence is bound to the track owner before the editor opens, so the editor starts on
    // the freshly parsed events.
    doc_->TrackOwner().BindSequence(&sequence_);
    TrackEditWindow* window = open(request);
    // Stored even when null, so a failed open does not leave an old window pointer behind.
    doc_->m_TrackEventWindow = window;
    if (!window) return;
    doc_->m_TrackEventOpen = 1;
    window->ShowTrack();
    TitleAfterDocument(*window, title);
}

void CStyTreeView::TitleAfterDocument(TrackEditWindow& window, const CZibMdiChild::TitleRule& title)
{
    // The title follows the document's name through a Save As.
    if (auto* child = dynamic_cast<CZibMdiChild*>(window.Window())) child->TitleAfter(*doc_, title);
}

void CStyTreeView::TrackEditorClosed()
{
    // The user closed the track editor: what it edited goes back into the item now.
    if (!doc_) return;
    // The buffer is rebuilt by the same mode that loaded the item.
    WroteBack(editor_ ? frame_.RecreateQeStyleBuffer() : frame_.RecreateOldStyleBuffer());
}

bool CStyTreeView::WroteBackEditFrame()
{
    // Returns false without a document, and callers then skip their action.
    return doc_ && doc_->WriteBackEditFrame();
}

bool CStyTreeView::ReleaseOpenCv(const QeTreeSelection& target)
{
    // Returns true when there is nothing to release: no document, no open editor, or a target that
    // does not reach the open chord variation.
    if (!doc_ || !doc_->m_TrackEventOpen || !StyEditReachesOpenCv(target, m_OpenCv)) return true;
    // A failed write-back keeps the editor open and makes the caller abort its change.
    if (!WroteBackEditFrame()) return false;
    doc_->CloseTrackEventWindow();
    return true;
}

bool CStyTreeView::WroteBack(int result)
{
    // -1: the frame closes; -2: the document goes.
    if (result == -1) frame_.Close();
    if (result == -2) doc_->AbortAndClear();
    // Negative results other than -1 and -2 fail with no further action.
    return result >= 0;
}

bool CStyTreeView::LoadSequence(const std::vector<uint8_t>& image, const char* caption)
{
    const int rc = sequence_.ParseImage(image.data(), uint32_t(image.size()));
    if (rc == 0) return true;
    // A failed parse clears the sequence, so no partial event list stays behind for the editor.
    sequence_.DeleteAllEvents();
    // ReportError writes its text into this zeroed 80-byte buffer.
    char text80[80] = {};
    sequence_.ReportError(text80, sizeof text80, rc);
    Notify(StyNotice::Text("ERROR! %s", {text80}, caption, StyNoticeIcon::Exclamation));
    return false;
}

void CStyTreeView::OnQeTrackMidiEdit()
{
    const QeTreeSelection s = ReadSelection();
    if (!editor_ || !doc_ || !s.IsTrack()) return;
    // The table maps the track index to its channel.
    const int channel = CMidiFileParser::QeTrackChannelTable[s.track];
    const std::string text = QeTrackNodeText(s.element, s.cv, s.track);
    // Another track of the open chord variation: the window only moves on.
    if (doc_->m_TrackEventOpen && doc_->m_TrackEventWindow && s.element == m_OpenCv.element && s.cv == m_OpenCv.cv) {
        const CZibMdiChild::TitleRule title = trackEditorTitle(text);
        doc_->m_TrackEventWindow->Retarget(channel + 1, title(doc_->GetUserReadableName()));
        TitleAfterDocument(*doc_->m_TrackEventWindow, title);
        return;
    }
    if (doc_->m_TrackEventOpen) {
        // The open editor's typed value goes in before it closes; one that does not parse keeps it.
        if (!doc_->CommitOpenEdits()) return;
        doc_->CloseTrackEventWindow();
        // The write-back must happen before ExportSmf, so the export reads the edits just closed.
        if (!WroteBack(frame_.RecreateQeStyleBuffer())) return;
    }
    // Track 255 records that the window covers the whole chord variation rather than one track.
    m_OpenCv = {s.element, s.cv, 255};
    const std::vector<uint8_t> image = editor_->ExportSmf(s.element, s.cv);
    if (image.empty()) {
        Notify(StyNotice::Numbered(kCannotCreateSmfBuffer, "OnQeTrackMidiEdit", StyNoticeIcon::Stop));
        return;
    }
    if (!LoadSequence(image, "OnQeTrackMidiEdit")) return;
    OpenTrackEditor(text, channel);
}

void CStyTreeView::OnOldStyTrackMidiEdit()
{
    const QeTreeSelection s = ReadSelection();
    // An empty chord variation opens nothing and gives no message.
    if (!wq_ || !doc_ || !s.IsTrack() || wq_->IsChordVarEmpty(s.element, s.cv)) return;
    // Unlike QE mode there is no same-variation shortcut: any open editor is committed, closed and
    // written back before a new image is built.
    if (!doc_->CommitOpenEdits()) return;
    doc_->CloseTrackEventWindow();
    if (!WroteBack(frame_.RecreateOldStyleBuffer())) return;
    const std::vector<uint8_t> image =
        WqCvImage(*wq_, s.element, s.cv, RunTempFolder::Current(), [this](const StyNotice& n) { Notify(n); });
    if (image.empty()) return;
    // The full selection, track included, is kept, and the track index itself is passed as the
    // channel.
    m_OpenCv = s;
    if (!LoadSequence(image, "OnOldStyTrackMidiEdit")) return;
    OpenTrackEditor(WqTrackNodeText(s.element, s.cv, s.track), s.track);
}

// ---- Dialogs ------------------------------------------------------------

template <class Model, class Dialog, class... Args> void CStyTreeView::RunEditorDialog(Args&&... args)
{
    // Every caller checks that editor_ is set before this dereference.
    Model model(*editor_, std::forward<Args>(args)...);
    Dialog dlg(this, model);
    // The edit is marked only on OK with a nonzero change, and that change value becomes the edit
    // kind.
    if (dlg.ShowModal() == wxID_OK && model.changed) NoteEdited(model.changed);
}

void CStyTreeView::OnStyleFlags()
{
    // The item is checked before its name is read.
    if (!editor_ || !doc_ || !doc_->EditItem(row_)) return;
    RunEditorDialog<QeStyleFlagsDlgModel, CQeStyleFlagsDlg>(doc_->EditItem(row_)->NameText());
}

void CStyTreeView::OnChordTable()
{
    const QeTreeSelection s = ReadSelection();
    // These element dialogs open only when QueryStyleElem returns 2.
    if (!editor_ || !s.IsElement() || editor_->QueryStyleElem(s.element) != 2) return;
    RunEditorDialog<QeChordTableDlgModel, CQeChordTableDlg>(int(s.element));
}

void CStyTreeView::OnNtt()
{
    const QeTreeSelection s = ReadSelection();
    if (!editor_ || !s.IsElement() || editor_->QueryStyleElem(s.element) != 2) return;
    RunEditorDialog<NttDlgModel, CNttDlg>(int(s.element));
}

void CStyTreeView::OnKeyChord()
{
    const QeTreeSelection s = ReadSelection();
    // Tracks 0 and 1 get no key-chord dialog.
    if (!editor_ || !s.IsTrack() || s.track < 2 || editor_->QueryStyleElem(s.element) != 2) return;
    RunEditorDialog<QeKeyChordDlgModel, CQeKeyChordDlg>(int(s.element), int(s.cv), int(s.track));
}

void CStyTreeView::OnTrackInfo()
{
    const QeTreeSelection s = ReadSelection();
    CStyItem* item = doc_ ? doc_->EditItem(row_) : nullptr;
    if (!editor_ || !item || !s.IsElement() || editor_->QueryStyleElem(s.element) != 2) return;
    TrackParamsDlgModel model(*editor_, s.element, item->NameText());
    CTrackParamsDlg dlg(this, model);
    if (dlg.ShowModal() != wxID_OK) return;
    // The sound columns below are copied after any OK, even when modified is zero.
    if (model.modified) NoteEdited(model.modified);
    // The list's sound columns follow the programs.
    for (int e = 0; e < CStyItem::kElements; ++e)
        for (int t = 0; t < CStyItem::kTracks; ++t)
            item->sounds[size_t(e)][size_t(t)] = editor_->TrackProgram(e, t);
    doc_->RefreshList();
}

namespace {

std::optional<WqStyleItemRef> wqItemRef(CItemWxDoc* doc, int row)
{
    // No document or no item gives nullopt, and the dialog model then reports that it is not
    // usable.
    CStyItem* item = doc ? doc->EditItem(row) : nullptr;
    if (!item) return std::nullopt;
    // The modify callback captures the document pointer.
    return WqDialogItemRef(doc->ModelLetter(), item->data, [doc] { doc->SetModelModified(); });
}

} // namespace

void CStyTreeView::OnCvParameters()
{
    const QeTreeSelection s = ReadSelection();
    // WQ-only dialogs: a QE editor or a pad tree blocks them. This method does not call
    // NoteEdited; the item reference carries a callback that marks the document modified.
    if (editor_ || IsPadTree() || !s.IsCv()) return;
    CvParamsDlgModel model(wqItemRef(doc_, row_), s.element, s.cv);
    if (!model.usable()) return;
    CCvParamsDlg dlg(this, model);
    dlg.ShowModal();
}

void CStyTreeView::OnWqChordTable()
{
    const QeTreeSelection s = ReadSelection();
    if (editor_ || IsPadTree() || !s.IsElement()) return;
    EditChordTableDlgModel model(wqItemRef(doc_, row_), s.element);
    if (!model.usable()) return;
    CEditChordTableDlg dlg(this, model);
    dlg.ShowModal();
}

void CStyTreeView::OnWqStyleProperties()
{
    CStyItem* item = doc_ ? doc_->EditItem(row_) : nullptr;
    if (editor_ || IsPadTree() || !item) return;
    // Program names come from the style document's model, so a document of any other type opens no
    // dialog.
    auto* style = dynamic_cast<CZibStyWxDoc*>(doc_);
    if (!style) return;
    WqStylePropertiesModel model(item->data, doc_->ModelLetter(), style->Model().ProgramNameSource());
    if (!model.Usable()) return;
    CWqStylePropertiesDlg dlg(this, model, doc_->ModelLetter());
    if (dlg.ShowModal() == wxID_OK && model.changed) {
        doc_->SetModelModified();
        doc_->RefreshList();
    }
}

// ---- Deleting -----------------------------------------------------------

void CStyTreeView::AfterStructureChange(uint8_t element, uint8_t cv, uint8_t track)
{
    // The refill replaces every tree item. ShowItem then returns false quietly when the deleted
    // node no longer exists.
    FillTree(rootTitle_);
    NoteEdited(1);
    ShowItem(element, cv, track);
}

void CStyTreeView::DeleteQeSE(uint8_t element)
{
    // Only a present element, one whose query is nonzero, is offered for deletion.
    if (!editor_ || element == 255 || editor_->QueryStyleElem(element) == 0) return;
    if (doc_->UiPort().Ask(StyQuestion::YesNo, StyNotice::Numbered(kDeleteElementQuestion, "DeleteQeSE",
                                                                  StyNoticeIcon::Exclamation)) != StyAnswer::Yes)
        return;
    // The open editor is released before the editor deletes, so it never shows a variation that is
    // gone.
    if (!ReleaseOpenCv({element, 255, 255})) return;
    editor_->DeleteStyleElem(element);
    AfterStructureChange(element, 255, 255);
}

void CStyTreeView::DeleteQeCV(uint8_t element, uint8_t cv)
{
    if (!editor_ || element == 255 || cv == 255 || editor_->QueryChordVar(element, cv) == 0) return;
    if (doc_->UiPort().Ask(StyQuestion::YesNo, StyNotice::Numbered(kDeleteCvQuestion, "DeleteQeCV",
                                                                  StyNoticeIcon::Exclamation)) != StyAnswer::Yes)
        return;
    if (!ReleaseOpenCv({element, cv, 255})) return;
    editor_->DeleteChordVar(element, cv);
    AfterStructureChange(element, cv, 255);
    // Warns after the delete that the element's chord table may still refer to the removed
    // variation.
    Notify(StyNotice::Text("%s deleted! You should check %s ChordTable!!!",
                           {GetQeChordVariationName(cv), GetQeElementName(element)}, "DeleteQeCV",
                           StyNoticeIcon::Exclamation));
}

void CStyTreeView::DeleteQeTR(uint8_t element, uint8_t cv, uint8_t track)
{
    if (!editor_ || element == 255 || cv == 255 || track == 255 || editor_->QueryPattern(element, cv, track) == 0)
        return;
    if (doc_->UiPort().Ask(StyQuestion::YesNo, StyNotice::Numbered(kDeleteTrackQuestion, "DeleteQeTR",
                                                                  StyNoticeIcon::Exclamation)) != StyAnswer::Yes)
        return;
    if (!ReleaseOpenCv({element, cv, track})) return;
    editor_->DeletePattern(element, cv, track);
    AfterStructureChange(element, cv, track);
}

void CStyTreeView::DeleteSelection()
{
    const QeTreeSelection s = ReadSelection();
    if (!editor_) return;
    // Tries the most specific node first: track, then chord variation, then element, each only
    // when its query returns 2.
    if (s.IsTrack() && editor_->QueryPattern(s.element, s.cv, s.track) == 2) DeleteQeTR(s.element, s.cv, s.track);
    else if (s.IsCv() && editor_->QueryChordVar(s.element, s.cv) == 2) DeleteQeCV(s.element, s.cv);
    else if (s.IsElement() && editor_->QueryStyleElem(s.element) == 2) DeleteQeSE(s.element);
}

// ---- Clipboard and new chord variations ---------------------------------

CQeStyleTreeEdits CStyTreeView::Edits()
{
    // With no QE editor the handle is null. The helper then works on the UI port, model letter and
    // item, and reports back through the refill and show callbacks below.
    CQeStyleTreeEdits edits(editor_ ? editor_->Handle() : nullptr, doc_->UiPort(), doc_->ModelLetter(),
                            doc_->EditItem(row_));
    edits.selection = ReadSelection();
    edits.refill = [this] { FillTree(rootTitle_); };
    edits.show = [this](int e, int c, int t) { ShowItem(uint8_t(e), uint8_t(c), uint8_t(t)); };
    return edits;
}

void CStyTreeView::CopySelection()
{
    // Copy also needs the clipboard format to be registered.
    if (!editor_ || !doc_ || !ZibClipboardFormatRegistered()) return;
    Edits().CopySelection();
}

void CStyTreeView::PasteSelection()
{
    // An open editor that the paste target reaches is written back and closed first; if that
    // fails, nothing is pasted.
    if (!editor_ || !doc_ || !ReleaseOpenCv(ReadSelection())) return;
    CQeStyleTreeEdits edits = Edits();
    edits.PasteSelection();
    // The helper reports an actual change through edited, which is marked as edit kind 1.
    if (edits.edited) NoteEdited(1);
}

void CStyTreeView::OnQeAddCv()
{
    // Adding a chord variation does not release the open editor first, unlike Paste.
    if (!editor_ || !doc_) return;
    CQeStyleTreeEdits edits = Edits();
    edits.OnQeAddCv();
    if (edits.edited) NoteEdited(1);
}

} // namespace zib
