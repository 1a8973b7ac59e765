#pragma once

#include "ui/InPlaceEditor.h"
#include "mididoc/core/EventListModel.h"
#include "mididoc/core/SequenceMeasureContext.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <wx/grid.h>

class wxMenu;

namespace zib {

class CEventGridTable;
class EventListOwner;

// The event list of an editor frame: a grid over the list model's rows, one
// cell asked at a time. The grid keeps selection and focus and hands the
// selected rows to the model's commands; a double click opens the cell
// editor (or the event-code dialog on column 4). The model refuses edits
// while its owner plays.
//
// An open cell editor closes by Enter (its value goes in) or Escape (it is
// dropped). Whatever else refills or drops the rows commits it first, as
// Enter would: the commands below, a filter, Undo and Redo, another track,
// a move of the selection, leaving the window, the list going. A text that
// does not parse stops a command with the cell's message and stays in the
// open cell; a list that goes with it says afterwards that it was not taken.
//
// The shortcuts of the window's menu (Ctrl+C, Ctrl+V, Delete ...) run their
// menu items, not the grid's own key handling.
//
// The rows follow the document: a command of any window that inserts,
// removes or moves events makes them refill before the list paints or takes
// input (FollowDocument); the list never shows an event that is gone.
class CEventListCtrl : public wxGrid, public InPlaceEditor {
public:
    CEventListCtrl(wxWindow* parent, EventListOwner& owner);
    ~CEventListCtrl() override;
    // The list goes: its open cell's value goes in first (see TakeOpenCellAsTheListGoes)
    bool Destroy() override;

    EventListModel& Model() { return *m_model; }

    // Rows: refill from the sequence and show them; false (nothing
    // refilled) when the open cell refused its text
    bool RefillRows();
    // The same around a change of what the rows hold or show (a filter,
    // Undo or Redo, another track): the open cell goes in before it
    bool ChangeRows(const std::function<void()>& change);
    // A filter command (0 notes .. 6 texts, in the commands' order): its
    // class of events shown or hidden. Whether the class shows now; nothing
    // when the open cell refused its text.
    std::optional<bool> ToggleFilter(int filter);
    // The grid shows the model's rows again (after a command refilled them)
    void ShowRows();
    // The rows refill when the document's events changed since they were
    // filled (from another window); the list does it itself before it
    // paints or takes input. An open cell over rows that changed cannot go
    // in: it is dropped, and the list says that its value was not taken.
    // False when the rows had to refill.
    bool FollowDocument();

    // Selection
    std::vector<int> SelectedRows() const;
    // How many rows are selected, without listing them (asked on every idle)
    int SelectedRowCount() const;
    int FocusedRow() const;
    void SelectRow(int row);
    void SelectEventRow(uint32_t eventIndex);
    void MoveSelection(int newRow);
    void SelectAllRows();
    void SelectMarkedRow();
    // The player's position: the row of the played tick becomes current
    // while playing; the row at a tick is selected when stopped
    void FollowTick(uint32_t tick);
    void SelectRowAtTick(uint32_t tick);

    // Commands on the selection (Cancelled when the open cell refused its text)
    EditResult DeleteSelectedEvents();
    EditResult CreateEvent();
    EditResult CopyToClipboard();
    EditResult PasteEvents(uint32_t startTick);
    EditResult TransposeEvents();
    EditResult ShiftEvents();

    // The list stops being the one worked in (its window was left, it was
    // scrolled or resized): the open cell goes in now, as it does when its
    // text loses the focus; a text that does not parse stays in the open
    // cell, to be mended or dropped with Escape
    void CloseCellEditor();
    // InPlaceEditor: commits the open cell editor now, as Enter does; a text
    // that does not parse, or a commit the model refuses, keeps the editor
    // open with its text and returns false
    bool CommitInPlaceEdit() override;

    // The item chosen in the context menu: the user's, unless a test script
    // installed its answer here (returns the command, or wxID_NONE)
    static std::function<int(wxMenu& menu)>& ContextMenuAnswer();

private:
    void OnDoubleClick(wxGridEvent& event);
    void OnRightClick(wxGridEvent& event);
    void OnLabelClick(wxGridEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnEditorHidden(wxGridEvent& event);
    void OnSelectCell(wxGridEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    // A key of the window's menu (its shortcut): its menu item runs, as the
    // menu runs it (nothing when the item is greyed). False for another key.
    bool RunMenuShortcut(const wxKeyEvent& event);
    // However the list goes (its window closed or destroyed, its document
    // gone), the open cell's value goes in first, as Enter would; a text that
    // does not parse cannot stay, and the list says so once it has gone
    void TakeOpenCellAsTheListGoes();
    void AfterCommand(EditResult result);
    // Before the program moves the selection: false when an open cell keeps
    // a text that does not parse (see the definition)
    bool LetSelectionMove();
    // Drops the open cell editor, as Escape does
    void DestroyCellEditor();
    // Ends the open cell editor, committing its value (as Enter) or not (as Escape)
    void EndCellEditor(bool commit);
    // The open cell editor's text parses; otherwise the editor keeps it and,
    // with `sayWhy`, says so
    bool EditorTextParses(bool sayWhy = true);
    // Runs the commit the cell editor handed over; whether its value went in
    bool RunPendingCommit();

    EventListOwner& m_owner;
    std::unique_ptr<EventListModel> m_model;
    std::unique_ptr<SequenceMeasureContext> m_measures;
    CEventGridTable* m_table = nullptr; // owned by the grid
    int m_shownRows = 0;
    wxSize m_size; // the size the list had at its last size event
    // The commit of the last cell edit, until it runs: on the next idle
    // after the grid ended the edit itself (Enter, a click elsewhere), or
    // at once when the list ended it (m_commitNow)
    std::function<EditResult()> m_pendingCommit;
    bool m_commitNow = false;
    // The list is going: a commit only changes the document, the rows are not shown again
    bool m_going = false;
    // The rows are refilling to follow the document
    bool m_following = false;
};

} // namespace zib
