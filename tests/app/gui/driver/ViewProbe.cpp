/*
 * Runs the test driver's view script lines: RunViewProbe picks a verb and hands its numeric words
 * to helpers that inspect the main frame's active child or its toolbars and write result lines
 * through log. The column and tooltip checks look under the active child for a wxGrid first and a
 * wxListCtrl second, breadth first, and measure texts with the window's own text extent and font.
 * cell-tip moves the real pointer and lets the event loop run until the window has seen the
 * motion, so it needs a live display. The toolbar lines compare each main bar's button definitions
 * with the wxAUI items built from them, and toolbar-icon-size rebuilds those items at a new size.
 */
#include "tests/app/gui/driver/ViewProbe.h"

#include "app/CMainFrame.h"
#include "ui/CMainToolBar.h"
#include "app/CZibApp.h"
#include "ui/CZibMdiChild.h"
#include "ui/ListColumns.h"
#include "ui/ToolbarArt.h"
#include "ui/core/CommandIds.h"
#include "platform/WxText.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/grid.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace zib {

namespace {

using Log = std::function<void(const std::string&)>;

// The n-th window of a kind below `root` (itself included), breadth first.
template <class T>
T* nthBelow(wxWindow* root, int n)
{
    // Breadth first, so a control near the top of the tree wins over a deeper one whatever the
    // order of their branches.
    std::vector<wxWindow*> queue;
    if (root) queue.push_back(root);
    for (size_t i = 0; i < queue.size(); ++i) {
        if (auto* found = dynamic_cast<T*>(queue[i]))
            if (n-- == 0) return found;
        for (wxWindow* child : queue[i]->GetChildren())
            queue.push_back(child);
    }
    return nullptr;
}

template <class T>
T* firstBelow(wxWindow* root)
{
    return nthBelow<T>(root, 0);
}

int textWidth(const wxWindow& window, const wxString& text, const wxFont& font)
{
    int width = 0, height = 0;
    // An empty text is not measured and counts as 0 pixels wide.
    if (!text.empty()) window.GetTextExtent(text, &width, &height, nullptr, nullptr, &font);
    return width;
}

// One column as the user sees it.
struct ShownColumn {
    int width = 0;
    int shown = 0; // the pixels of it inside the list's window, under its header
    wxString header;
    int headerWidth = 0;
    wxString widest; // the widest of the cells looked at
    int widestWidth = 0;

    void TakeCell(const wxString& text, int width)
    {
        // Only a strictly wider cell replaces the kept one, so among equal widths the earliest row
        // stays.
        if (width > widestWidth) widest = text, widestWidth = width;
    }
};

std::vector<ShownColumn> listColumns(const wxListCtrl& list, int rows)
{
    std::vector<ShownColumn> columns;
    int indent = 0;
    // With small images set, the first column's text is taken to start after image 0's width plus
    // 2 pixels.
    if (wxImageList* images = list.GetImageList(wxIMAGE_LIST_SMALL); images && images->GetImageCount() > 0) {
        int w = 0, h = 0;
        images->GetSize(0, w, h);
        indent = w + 2;
    }
    // The columns from the scrolled-in left edge, as far as the header reaches
    int unitX = 0, unitY = 0, startX = 0, startY = 0;
    list.GetScrollPixelsPerUnit(&unitX, &unitY);
    list.GetViewStart(&startX, &startY);
    // Column 0's left edge in client pixels: scrolled 3 units of 10 pixels right, it sits at -30.
    int left = -startX * unitX;
    int visible = list.GetClientSize().x;
    // When the header window is among the list's children, its width bounds the visible part
    // instead of the list's client width.
    for (wxWindow* child : list.GetChildren())
        if (static_cast<const void*>(child) == static_cast<const void*>(list.m_headerWin))
            visible = child->GetClientSize().x;
    for (int c = 0; c < list.GetColumnCount(); ++c) {
        ShownColumn shown;
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        list.GetColumn(c, item);
        shown.width = list.GetColumnWidth(c);
        // The visible part of the column: from -30 with width 100 in a 200-pixel view, 70; from
        // 180 with width 50, 20; wholly outside, clamped to 0.
        shown.shown = std::max(0, std::min(left + shown.width, visible) - std::max(left, 0));
        left += shown.width;
        shown.header = item.GetText();
        shown.headerWidth = textWidth(list, shown.header, list.GetFont());
        // Only the first `rows` rows that exist are measured; 0 or less measures no cell, leaving
        // widest empty.
        for (long r = 0; r < std::min<long>(rows, list.GetItemCount()); ++r) {
            const wxString text = list.GetItemText(r, c);
            // The first column's text follows the row's image.
            shown.TakeCell(text, textWidth(list, text, list.GetFont()) + (c == 0 && !text.empty() ? indent : 0));
        }
        columns.push_back(shown);
    }
    return columns;
}

std::vector<ShownColumn> gridColumns(const wxGrid& grid, int rows)
{
    std::vector<ShownColumn> columns;
    const int visible = grid.GetGridWindow()->GetClientSize().x;
    // The grid's origin in scrolled coordinates, negative by as many pixels as the grid has
    // scrolled right.
    int left = grid.CalcScrolledPosition(wxPoint(0, 0)).x;
    for (int c = 0; c < grid.GetNumberCols(); ++c) {
        ShownColumn shown;
        shown.width = grid.GetColSize(c);
        shown.shown = std::max(0, std::min(left + shown.width, visible) - std::max(left, 0));
        left += shown.width;
        shown.header = grid.GetColLabelValue(c);
        shown.headerWidth = textWidth(grid, shown.header, grid.GetLabelFont());
        for (int r = 0; r < std::min(rows, grid.GetNumberRows()); ++r) {
            const wxString text = grid.GetCellValue(r, c);
            // Each cell is measured in its own font, which can differ from cell to cell.
            shown.TakeCell(text, textWidth(grid, text, grid.GetCellFont(r, c)));
        }
        columns.push_back(shown);
    }
    return columns;
}

void logColumns(int rows, const Log& log)
{
    // CMainFrame::Get() is non-null here, since RunViewProbe returns early without a main frame.
    CZibMdiChild* child = CMainFrame::Get()->ActiveZibChild();
    std::vector<ShownColumn> columns;
    // A grid is looked for before a list, so a child holding both reports only the grid.
    if (auto* grid = firstBelow<wxGrid>(child))
        columns = gridColumns(*grid, rows);
    else if (auto* list = firstBelow<wxListCtrl>(child))
        columns = listColumns(*list, rows);
    else
        return log("columns: none");
    for (size_t c = 0; c < columns.size(); ++c) {
        const ShownColumn& s = columns[c];
        log("column " + std::to_string(c) + ": width=" + std::to_string(s.width) + " header=" +
            std::to_string(s.headerWidth) + " widest=" + std::to_string(s.widestWidth) +
            " shown=" + std::to_string(s.shown) + " |" + wxToUtf8(s.header) +
            "|" + wxToUtf8(s.widest) + "|");
    }
}

// Lets the program take the events the X server sends until `done`; two
// minutes only bound a hang.
void runEventsUntil(const std::function<bool()>& done)
{
    const auto ceiling = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!done() && std::chrono::steady_clock::now() < ceiling) {
        // Yield(true) returns at once, without failing, when a yield is already under way; the
        // short sleep keeps the loop from spinning.
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Moves the real pointer to a point of `window` and waits until the window
// has seen it move there.
void pointTo(wxWindow& window, const wxPoint& at)
{
    wxPoint seenAt(-1, -1);
    auto seen = [&seenAt](wxMouseEvent& event) {
        // Skipped so the window's own motion handling still runs after this one notes the
        // position.
        event.Skip();
        seenAt = event.GetPosition();
    };
    window.Bind(wxEVT_MOTION, seen);
    wxUIActionSimulator pointer;
    // From elsewhere first, so that the last move is a move.
    const wxPoint before = at + wxPoint(1, 1);
    pointer.MouseMove(window.ClientToScreen(before));
    // Had the pointer already stood at the target, moving there would send no motion and the
    // second wait would run to its two-minute bound.
    runEventsUntil([&seenAt, before] { return seenAt == before; });
    pointer.MouseMove(window.ClientToScreen(at));
    runEventsUntil([&seenAt, at] { return seenAt == at; });
    window.Unbind(wxEVT_MOTION, seen);
}

void cellTip(int row, int column, const Log& log)
{
    CZibMdiChild* child = CMainFrame::Get()->ActiveZibChild();
    const std::string cell = std::to_string(row) + "," + std::to_string(column);
    wxWindow* window = nullptr;
    wxRect rect;
    if (auto* grid = firstBelow<wxGrid>(child)) {
        // The cell is scrolled into view first; CellToRect gives unscrolled grid coordinates,
        // which the next line turns into the grid window's.
        grid->MakeCellVisible(row, column);
        window = grid->GetGridWindow();
        rect = grid->CellToRect(row, column);
        rect.SetPosition(grid->CalcScrolledPosition(rect.GetPosition()));
    } else if (auto* list = firstBelow<wxListCtrl>(child)) {
        list->EnsureVisible(row);
        window = ListRowsWindow(*list);
        list->GetSubItemRect(row, column, rect);
        // A column out of the window is scrolled in.
        if (rect.x < 0 || rect.GetRight() >= window->GetClientSize().x) {
            int unitX = 0, unitY = 0, startX = 0, startY = 0;
            list->GetScrollPixelsPerUnit(&unitX, &unitY);
            list->GetViewStart(&startX, &startY);
            // The view moves right by whole units: a rectangle at x = 350 with 10-pixel units
            // scrolls 35 units, and the rectangle is read again.
            if (unitX > 0) list->Scroll(startX + rect.x / unitX, -1);
            list->GetSubItemRect(row, column, rect);
        }
        // The list's rectangles are in its own coordinates; the rows window sits below the header.
        if (window != list) rect.Offset(-window->GetPosition());
    } else {
        return log("cell-tip " + cell + ": no list");
    }
    // Pending paints are done before the pointer moves, so the tip is asked of a window already
    // drawn.
    window->Update();
    pointTo(*window, rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
    // Writes whatever tip text the window holds once the pointer rests there; with no tip the line
    // ends after the colon.
    log("cell-tip " + cell + ": " + wxToUtf8(window->GetToolTipText()));
}

// The first line of the active child's n-th text control that holds `part`.
void textFind(const std::string& part, int n, const Log& log)
{
    auto* text = nthBelow<wxTextCtrl>(CMainFrame::Get()->ActiveZibChild(), n);
    if (!text) return log("text-find: no text");
    // Lines are searched in order for an exact, case-sensitive substring, and only the first match
    // is written.
    for (int line = 0; line < text->GetNumberOfLines(); ++line) {
        const std::string shown = wxToUtf8(text->GetLineText(line));
        if (shown.find(part) != std::string::npos) return log("text-find: " + shown);
    }
    log("text-find: none");
}

bool sameImage(const wxBitmap& a, const wxBitmap& b)
{
    // Bitmaps that are not valid or differ in size never count as the same.
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize()) return false;
    const wxImage x = a.ConvertToImage(), y = b.ConvertToImage();
    // Only the 3 RGB bytes of each pixel are compared; any alpha channel is not.
    return std::equal(x.GetData(), x.GetData() + x.GetWidth() * x.GetHeight() * 3, y.GetData());
}

std::string sourceName(std::optional<ToolIconSource> source)
{
    if (!source) return "none";
    switch (*source) {
    case ToolIconSource::Theme: return "theme";
    case ToolIconSource::Own: return "own";
    // Every source other than these two is reported as letters.
    default: return "letters";
    }
}

void logToolbars(const Log& log)
{
    CMainFrame* frame = CMainFrame::Get();
    for (int i = 0; i < kMainBarCount; ++i) {
        CMainToolBar* bar = frame->Toolbar(MainBar(i));
        if (!bar) continue;
        const std::string name(MainBarTitle(MainBar(i)));
        for (const ToolButtonDef& b : bar->Buttons()) {
            // Only buttons with a command and no field width are listed; fields and separators are
            // skipped.
            const wxAuiToolBarItem* tool = b.id && !b.fieldWidth ? bar->FindTool(cmd::ToWxId(b.id)) : nullptr;
            if (!tool) continue;
            const wxBitmapBundle& bundle = tool->GetBitmapBundle();
            const wxBitmap bitmap = bundle.IsOk() ? bundle.GetBitmap(bundle.GetDefaultSize()) : wxBitmap();
            // letters-look is 1 when the shown icon equals, pixel for pixel, a letter tile of the
            // same height (16 without a bitmap).
            const wxBitmap letters = LetterTile(b.glyph, bitmap.IsOk() ? bitmap.GetHeight() : 16);
            log("tool " + name + " " + std::to_string(b.id) + " " + sourceName(bar->IconSource(b.id)) + " " +
                std::to_string(bitmap.GetWidth()) + "x" + std::to_string(bitmap.GetHeight()) +
                " letters-look=" + std::to_string(sameImage(bitmap, letters)) +
                " shown=" + std::to_string(frame->IsBarShown(MainBar(i))) +
                " enabled=" + std::to_string(bar->GetToolEnabled(tool->GetId())) + " tip=" + wxToUtf8(tool->GetShortHelp()));
        }
    }
}

// The id a bar's item goes by: a button's command, or the id of the text
// field in a field's control
int barItemId(wxAuiToolBarItem& item)
{
    wxWindow* control = item.GetWindow();
    // A plain button has no window; its wx id is turned back into the program's command id.
    if (!control) return cmd::FromWxId(item.GetId());
    if (dynamic_cast<wxTextCtrl*>(control)) return control->GetId();
    // Only the control's direct children are searched; without a text field there, the control's
    // own id is used.
    for (wxWindow* child : control->GetChildren())
        if (dynamic_cast<wxTextCtrl*>(child)) return child->GetId();
    return control->GetId();
}

std::string rectText(const wxRect& r)
{
    return std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) + " " +
           std::to_string(r.height);
}

void logBarRoom(const Log& log)
{
    CMainFrame* frame = CMainFrame::Get();
    // Idle handlers run first, so work the program puts off to idle time is done before any size
    // is read.
    wxTheApp->ProcessIdle();
    // What the user can see of the frame: its client area, on the screen
    wxRect seen(frame->ClientToScreen(wxPoint(0, 0)), frame->GetClientSize());
    // The frame's client area on the screen, clipped to the display it is on.
    seen.Intersect(wxDisplay(frame).GetGeometry());
    log("frame-client: " + rectText(seen));
    for (int i = 0; i < kMainBarCount; ++i) {
        if (!frame->IsBarShown(MainBar(i))) continue;
        CMainToolBar* bar = frame->Toolbar(MainBar(i));
        if (!bar) continue;
        const std::string name(MainBarTitle(MainBar(i)));
        wxRect barSeen(bar->ClientToScreen(wxPoint(0, 0)), bar->GetClientSize());
        barSeen.Intersect(seen);
        for (int t = 0; t < int(bar->GetToolCount()); ++t) {
            // Buttons and fields; not the separators, spacers and labels
            wxAuiToolBarItem* item = bar->FindToolByIndex(t);
            // Plain and check buttons, and items holding a control, are kept; every other kind is
            // skipped.
            if (!item || (item->GetKind() != wxITEM_NORMAL && item->GetKind() != wxITEM_CHECK && !item->GetWindow()))
                continue;
            wxRect r;
            std::string field;
            bool shown = true;
            if (wxWindow* control = item->GetWindow()) {
                r = control->GetScreenRect();
                shown = control->IsShownOnScreen();
                field = " width=" + std::to_string(r.width) +
                        " wants=" + std::to_string(control->GetEffectiveMinSize().x);
            } else {
                // A button's rectangle comes in the bar's client coordinates and is moved to
                // screen coordinates to compare with barSeen.
                r = bar->GetToolRect(item->GetId());
                r.SetPosition(bar->ClientToScreen(r.GetPosition()));
            }
            // whole is 1 only for a shown, non-empty item lying entirely inside the part of its
            // bar the frame shows.
            const bool whole = shown && !r.IsEmpty() && barSeen.Contains(r);
            log("bar-item " + name + " " + std::to_string(barItemId(*item)) + ": " + rectText(r) +
                " whole=" + std::to_string(whole) + field);
        }
    }
}

void rebuildToolbars(int size, const Log& log)
{
    // The size is set first, then each bar is rebuilt from its own definitions and its pane's best
    // size renewed; the frame's manager lays them out once at the end.
    SetToolbarIconSize(size);
    CMainFrame* frame = CMainFrame::Get();
    for (int i = 0; i < kMainBarCount; ++i) {
        CMainToolBar* bar = frame->Toolbar(MainBar(i));
        if (!bar || bar->Buttons().empty()) continue;
        bar->SetButtons(bar->Buttons(), wxGetApp().Language());
        if (wxAuiManager* manager = wxAuiManager::GetManager(bar)) manager->GetPane(bar).BestSize(bar->GetBestSize());
    }
    if (wxAuiManager* manager = wxAuiManager::GetManager(frame)) manager->Update();
    wxTheApp->ProcessIdle();
    // The size written is the one read back after the rebuild, not the word given.
    log("toolbar-icon-size " + std::to_string(ToolbarIconSize()));
}

} // namespace

bool RunViewProbe(const std::vector<std::string>& words, const Log& log)
{
    // A missing or non-numeric word gives 0.
    auto arg = [&words](size_t i) { return i < words.size() ? std::atoi(words[i].c_str()) : 0; };
    // Without a main frame no verb is taken, since every helper uses the frame.
    if (words.empty() || !CMainFrame::Get()) return false;
    const std::string& verb = words[0];
    if (verb == "log-columns")
        logColumns(arg(1), log);
    else if (verb == "cell-tip")
        cellTip(arg(1), arg(2), log);
    else if (verb == "log-toolbars")
        logToolbars(log);
    else if (verb == "log-bar-room")
        logBarRoom(log);
    else if (verb == "toolbar-icon-size")
        rebuildToolbars(arg(1), log);
    else if (verb == "text-find" && words.size() > 1)
        textFind(words[1], arg(2), log);
    else
        return false;
    return true;
}

} // namespace zib
