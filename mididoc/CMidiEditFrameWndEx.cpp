/*
 * The event-list editor window of a MIDI document. Open commits the document's open cells, closes
 * its editor frames, builds this frame around a CEventListCtrl that fills it, and records it on
 * the document as its event editor. Menu and update-UI events are bound by id for the filter, list
 * and forwarded document commands, with a catch-all binding for the rest. OnCommand runs the
 * list's commands on the list and hands everything else to RunDocumentCommand. Deactivation
 * commits an open cell edit, and closing is vetoed while playing or while a cell's text does not
 * parse.
 */
#include "mididoc/CMidiEditFrameWndEx.h"

#include "ui/InPlaceEditor.h"
#include "ui/ShellServices.h"
#include "ui/ZibMessageBox.h"
#include "ui/core/FormatText.h"
#include "mididoc/CChildSplitterMidFrame.h"
#include "mididoc/CEventListCtrl.h"
#include "mididoc/CZibMidView.h"
#include "mididoc/CZibMidWxDoc.h"
#include "mididoc/MidiDocSubsystem.h"
#include "mididoc/core/MidiPositionTarget.h"
#include "mididoc/core/MidiDocMenu.h"
#include "platform/Cp1252.h"
#include "platform/WxText.h"

#include <algorithm>
#include <wx/docview.h>
#include <wx/sizer.h>

namespace zib {

namespace {

using namespace midicmd;

// The list's own commands, and those of the document that reach it through this frame
constexpr int kListCommands[] = {InsertItem, InsertItemMenu, Delete, MidiToText, EditCopy, EditPaste,
                                 EditSelectAll, TransposeEvents, ShiftEvents, EditUndo, EditRedo, EditItem,
                                 SetTempo};
// The switch in OnCommand has no case for these, so they reach RunDocumentCommand; binding them
// here handles them and their menu state while this frame is active.
constexpr int kDocumentForwarded[] = {FileTextDump, MidiToWqStyle, MidiToQe4kStyle, FileSave, FileSaveAs};

} // namespace

// One row gives its track name converted from cp1252, or "Track N" with N = row + 1 when the name
// is empty (row 0 gives "Track 1"); several rows give "Multiple Tracks"; no rows leave the track
// part empty.
CZibMdiChild::TitleRule CMidiEditFrameWndEx::TitleFor(CZibMidWxDoc& doc, const std::vector<int>& rows)
{
    std::string tracks;
    if (rows.size() > 1) {
        tracks = wxToUtf8(UiTextWx("Multiple Tracks"));
    } else if (rows.size() == 1) {
        const CTrackInfo* t = doc.Model().TrackRecord(rows.front());
        tracks = t && !t->name.empty() ? cp1252ToUtf8(t->name)
                                       : FormatText(wxToUtf8(UiTextWx("Track %d")), {std::to_string(rows.front() + 1)});
    }
    // The rule keeps the track text by value and takes the document name as its argument, so the
    // same rule can build the title again for another document name.
    return [tracks](const wxString& document) {
        return wxFromUtf8(FormatText(wxToUtf8(UiTextWx("%s - Event List - %s")), {wxToUtf8(document), tracks}));
    };
}

// Returns nullptr, and opens nothing, when no rows are given or an open cell refuses its text.
CMidiEditFrameWndEx* CMidiEditFrameWndEx::Open(ZibMdiParentFrame& frame, CZibMidWxDoc& doc, const std::vector<int>& rows)
{
    // The open editor goes (its typed value with the song); one whose open
    // cell does not parse stays, with the cell's message.
    if (rows.empty() || !doc.CommitEditorCells()) return nullptr;
    doc.CloseEditorFrames();
    const TitleRule title = TitleFor(doc, rows);
    // The rule is applied once for the first title and is also handed to TitleAfter.
    auto* editor = new CMidiEditFrameWndEx(frame, doc, title(doc.GetUserReadableName()));
    editor->TitleAfter(doc, title);
    // The rows are filled before the document records this frame as its editor and before the
    // frame shows.
    editor->ShowEvents(rows);
    // Both the pointer and the open flag are set; the player's eventEditor checks the flag before
    // it uses the pointer.
    doc.m_EventEditor = editor;
    doc.m_EventEditorOpen = 1;
    editor->Show();
    editor->Activate();
    return editor;
}

CMidiEditFrameWndEx::CMidiEditFrameWndEx(ZibMdiParentFrame& frame, CZibMidWxDoc& doc, const wxString& title)
    : CMidiEditorFrame(&frame, doc, title)
{
    // The list fills the frame through a vertical sizer with proportion 1 and wxEXPAND.
    m_list = new CEventListCtrl(this, doc.Model());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_list, 1, wxEXPAND);
    SetSizer(sizer);
    // The loop relies on the filter command ids running contiguously from NoteEvents to
    // TextEvents.
    for (int id = NoteEvents; id <= TextEvents; ++id) {
        Bind(wxEVT_MENU, &CMidiEditFrameWndEx::OnCommand, this, cmd::ToWxId(id));
        Bind(wxEVT_UPDATE_UI, &CMidiEditFrameWndEx::OnUpdateCommand, this, cmd::ToWxId(id));
    }
    for (int id : kListCommands) {
        Bind(wxEVT_MENU, &CMidiEditFrameWndEx::OnCommand, this, cmd::ToWxId(id));
        Bind(wxEVT_UPDATE_UI, &CMidiEditFrameWndEx::OnUpdateCommand, this, cmd::ToWxId(id));
    }
    for (int id : kDocumentForwarded) {
        Bind(wxEVT_MENU, &CMidiEditFrameWndEx::OnCommand, this, cmd::ToWxId(id));
        Bind(wxEVT_UPDATE_UI, &CMidiEditFrameWndEx::OnUpdateCommand, this, cmd::ToWxId(id));
    }
    // The transport, walk and setup commands run as in the MIDI window.
    Bind(wxEVT_MENU, &CMidiEditFrameWndEx::OnCommand, this);
    Bind(wxEVT_UPDATE_UI, &CMidiEditFrameWndEx::OnUpdateCommand, this);
    Bind(wxEVT_CLOSE_WINDOW, &CMidiEditFrameWndEx::OnCloseWindow, this);
}

CMidiEditFrameWndEx::~CMidiEditFrameWndEx()
{
    // The document's pointer is cleared only while the document lives and still names this frame,
    // so a frame that replaced it keeps its registration.
    if (DocumentAlive() && m_doc.m_EventEditor == this) {
        m_doc.m_EventEditor = nullptr;
        m_doc.m_EventEditorOpen = 0;
    }
}

// Destroy is used rather than delete, so the list can take its open cell first; the null check
// makes a second call do nothing.
void CMidiEditFrameWndEx::DropList()
{
    if (!m_list) return;
    m_list->Destroy();
    m_list = nullptr;
}

void CMidiEditFrameWndEx::FillStatus(ChildStatus& status) const
{
    // The kind is always reported; the row counts only while the list exists.
    status.kind = Kind();
    if (!m_list) return;
    status.eventRows = m_list->GetNumberRows();
    status.selectedRows = m_list->SelectedRowCount();
}

void CMidiEditFrameWndEx::ShowEvents(const std::vector<int>& rows)
{
    // Indexed by row + 1, so slot 0 is never set here; rows outside 0..63 are ignored. Example:
    // rows {0, 2} set shown[1] and shown[3].
    std::array<uint8_t, 65> shown{};
    for (int row : rows)
        if (row >= 0 && row < 64) shown[size_t(row + 1)] = 1;
    m_list->Model().SetShownTracks(shown);
    wxBusyCursor wait;
    m_list->RefillRows();
}

void CMidiEditFrameWndEx::RebuildList()
{
    m_list->RefillRows();
}

// True when the list has already been dropped.
bool CMidiEditFrameWndEx::CommitCellEditor()
{
    return !m_list || m_list->CommitInPlaceEdit();
}

void CMidiEditFrameWndEx::ToggleFilter(int command)
{
    const int filter = FilterIndex(command);
    // When the list answers nothing (the open cell refused its text), m_filterShown keeps its old
    // value, so the menu check does not change.
    if (const std::optional<bool> shown = m_list->ToggleFilter(filter))
        m_filterShown[size_t(filter)] = *shown;
}

void CMidiEditFrameWndEx::OnUpdateCommand(wxUpdateUIEvent& event)
{
    // With the document gone or the list dropped, the event is skipped so other handlers can
    // decide.
    if (!DocumentAlive() || !m_list) {
        event.Skip();
        return;
    }
    const int command = cmd::FromWxId(event.GetId());
    // The MIDI window's context is taken, then its list fields are replaced with this list's row
    // count, selection and filter state.
    MidiCommandContext c = CChildSplitterMidFrame::CommandContext(m_doc, m_doc.TrackView(), command == EditPaste);
    c.listRowCount = m_list->GetNumberRows();
    c.listHasSelection = m_list->SelectedRowCount() > 0;
    c.fileKind = 1;
    c.filterShown = m_filterShown;
    const MidiCommandUi ui = MidiCommandState(command, ChildKind::MidiEditEx, c);
    ShowEditorState(event, ui);
}

void CMidiEditFrameWndEx::OnCommand(wxCommandEvent& event)
{
    if (!DocumentAlive() || !m_list) {
        event.Skip();
        return;
    }
    const int command = cmd::FromWxId(event.GetId());
    if (IsFilter(command)) {
        ToggleFilter(command);
        return;
    }
    switch (command) {
    case InsertItem:
    case InsertItemMenu:
        m_list->CreateEvent();
        return;
    case Delete:
        m_list->DeleteSelectedEvents();
        return;
    case MidiToText:
        m_list->Model().OnUtilDumpToText(wxToUtf8(GetTitle()));
        return;
    case EditCopy:
        m_list->CopyToClipboard();
        return;
    case EditPaste: {
        // The list pastes at the bar view's position; the other windows repaint after it.
        uint32_t here = 0;
        // The paste tick is the active MIDI target's current tick, or 0 when there is no hook or
        // no target.
        if (MidiPositionTarget* target = MidiWindowHooks().ActiveMidiTarget ? MidiWindowHooks().ActiveMidiTarget() : nullptr)
            here = target->CurrentTick();
        // A cancelled paste returns before the track views are repainted.
        if (m_list->PasteEvents(here) == EditResult::Cancelled) return;
        if (CZibMidView* view = m_doc.TrackView()) view->RefreshViews(true);
        return;
    }
    case EditSelectAll:
        m_list->SelectAllRows();
        return;
    case TransposeEvents:
        // Transpose and shift do nothing while the shell plays.
        if (!ShellPlaying()) m_list->TransposeEvents();
        return;
    case ShiftEvents:
        if (!ShellPlaying()) m_list->ShiftEvents();
        return;
    case EditUndo:
    case EditRedo:
        if (ShellPlaying()) return;
        // Undo and Redo run inside ChangeRows, so the open cell goes in before the document
        // changes and the rows refill after.
        m_list->ChangeRows([&] {
            if (command == EditUndo)
                m_doc.Model().Undo();
            else
                m_doc.Model().Redo();
        });
        return;
    case SetTempo:
        // Here SetTempo only commits the open cell editor.
        CommitCellEditor();
        return;
    default:
        break;
    }
    // Forwarded document commands and those from the catch-all binding end here.
    RunDocumentCommand(event, command);
}

void CMidiEditFrameWndEx::Deactivated()
{
    m_list->CloseCellEditor(); // leaving the editor commits an open cell edit
}

void CMidiEditFrameWndEx::OnCloseWindow(wxCloseEvent& event)
{
    // While MIDI plays nothing closes; a value typed into a cell goes into
    // the song first, and one that does not parse keeps the editor open.
    if (event.CanVeto() && (ShellPlaying() || (m_list && !CommitInPlaceEdits(*this)))) {
        event.Veto();
        return;
    }
    // Skipping lets the default close go ahead.
    event.Skip();
}

} // namespace zib
