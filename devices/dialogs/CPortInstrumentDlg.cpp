/*
 * Lets the user relate an instrument to each channel of a MIDI OUT port and draws a red line from
 * the current channel to its instrument. PortInstrumentDlgModel holds all the state. Each control
 * event calls one model method, and the dialog then copies the model's selections back into the
 * controls or just repaints the gap panel where the line is drawn. ShowModal must run Initialise
 * before the controls are filled. Configure opens CConfigureInstrumentsDlg on the same store and
 * then reloads the instrument list.
 */
#include "devices/dialogs/CPortInstrumentDlg.h"

#include "ui/ShellServices.h"
#include "ui/ZibMessageBox.h"
#include "ui/texts/ZibMessageTable.h"
#include "devices/core/CInstrumentStore.h"
#include "devices/core/ConnectorLine.h"
#include "devices/dialogs/CConfigureInstrumentsDlg.h"
#include "devices/CInstrumentListBox.h"
#include "platform/WxText.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/stattext.h>

namespace zib {

namespace {

// Turns a window's rectangle, in its parent's coordinates, into the connector's corner form.
// GetRight and GetBottom are the last pixels inside the rectangle, not one past it.
ConnectorRect rectOf(const wxWindow* window)
{
    const wxRect r = window->GetRect();
    return {r.GetLeft(), r.GetTop(), r.GetRight(), r.GetBottom()};
}

} // namespace

CPortInstrumentDlg::CPortInstrumentDlg(wxWindow* parent, CInstrumentStore& store, const UserMidiPortMap& outPorts,
                                       int outDeviceCount, int initialPort, int initialChannel)
    : CZibDialog(parent, "Port - Instrument Relation"),
      store_(store),
      model_(store.Relations(), store.Instruments(), outPorts, outDeviceCount, store.OutPortNames(), initialPort,
             initialChannel)
{
    SetTitle(wxFromUtf8(ZibMessage(115, Shell().Language())));
    auto* content = new wxBoxSizer(wxVERTICAL);

    auto* portRow = new wxBoxSizer(wxHORIZONTAL);
    portRow->Add(new wxStaticText(this, wxID_ANY, T("Port: ")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    ports_ = new wxComboBox(this, kIdPorts, wxString(), wxDefaultPosition, wxSize(260, -1), 0, nullptr,
                            wxCB_DROPDOWN | wxCB_READONLY);
    portRow->Add(ports_, 1);
    content->Add(portRow, 0, wxEXPAND | wxBOTTOM, 10);

    auto* labels = new wxBoxSizer(wxHORIZONTAL);
    labels->Add(new wxStaticText(this, wxID_ANY, T("Port Channel:")), 0, wxRIGHT, 10);
    labels->AddStretchSpacer();
    labels->Add(new wxStaticText(this, wxID_ANY, T("Instrument:")), 0);
    labels->AddSpacer(200);
    content->Add(labels, 0, wxEXPAND | wxBOTTOM, 4);

    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    channels_ = new wxListBox(this, kIdChannels, wxDefaultPosition, wxSize(70, 260), 0, nullptr, wxLB_EXTENDED);
    lists->Add(channels_, 0, wxEXPAND);
    gap_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(60, -1));
    lists->Add(gap_, 0, wxEXPAND);
    // Each call of this callback repaints the gap, and with it the line.
    instruments_ = new CInstrumentListBox(this, kIdInstruments, wxSize(260, 260), [this] { gap_->Refresh(); });
    lists->Add(instruments_, 1, wxEXPAND);
    content->Add(lists, 1, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdConfigure, T("Configure...")));
    buttons->Add(ButtonRow({{wxID_OK, "OK"}, {wxID_CANCEL, "Cancel"}}), 1);
    content->Add(buttons, 0, wxEXPAND | wxTOP, 10);

    ports_->Bind(wxEVT_COMBOBOX, &CPortInstrumentDlg::OnPort, this);
    channels_->Bind(wxEVT_LISTBOX, &CPortInstrumentDlg::OnChannels, this);
    instruments_->Bind(wxEVT_LISTBOX, &CPortInstrumentDlg::OnInstrument, this);
    Bind(wxEVT_BUTTON, &CPortInstrumentDlg::OnConfigure, this, kIdConfigure);
    Bind(wxEVT_BUTTON, &CPortInstrumentDlg::OnOk, this, wxID_OK);
    // The line is painted only in the gap panel; PaintConnector reaches over to the two lists for
    // its end points.
    gap_->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { PaintConnector(); });
    // The first mouse move over the dialog draws the line once more.
    auto firstMove = [this](wxMouseEvent& event) {
        // Skip lets the motion reach other handlers, and mouseMoved_ limits the extra repaint to
        // the first move.
        event.Skip();
        if (mouseMoved_) return;
        mouseMoved_ = true;
        gap_->Refresh();
    };
    Bind(wxEVT_MOTION, firstMove);
    // Bound on the gap as well, because the panel receives its own motion events rather than the
    // dialog's.
    gap_->Bind(wxEVT_MOTION, firstMove);
    Finish(content);
}

int CPortInstrumentDlg::ShowModal()
{
    const auto caption = GetTitle();
    // Initialise runs before any control is filled. On failure the message is parented to
    // GetParent, since this dialog is not shown yet, and it returns without opening.
    switch (model_.Initialise()) {
    case PortInstrumentDlgModel::InitResult::Ok:
        break;
    case PortInstrumentDlgModel::InitResult::NoOutPorts:
        ZibTextBox(T("There are no selected MIDI OUT ports!!!"), caption, wxOK, GetParent());
        return wxID_CANCEL;
    case PortInstrumentDlgModel::InitResult::NoInstruments:
        ZibTextBox(T("There are no defined instruments!!!"), caption, wxOK, GetParent());
        return wxID_CANCEL;
    }
    for (const auto& port : model_.Ports())
        ports_->Append(wxFromCp1252(port.text));
    ports_->SetSelection(model_.PortRow());
    // The model's channel numbers serve as row indexes: row 0 shows 1 and row 15 shows 16.
    for (int channel = 1; channel <= 16; ++channel)
        channels_->Append(wxString::Format("%d", channel));
    FillInstruments();
    ShowSelections();
    return CZibDialog::ShowModal();
}

void CPortInstrumentDlg::FillInstruments()
{
    // Cleared first, so a refill after Configure does not duplicate names.
    instruments_->Clear();
    for (const auto& item : model_.Instruments())
        instruments_->Append(wxFromCp1252(item.name));
}

void CPortInstrumentDlg::ShowSelections()
{
    // With several channels selected, the list keeps the user's multiple selection. With one or
    // none, it is reset to the model's current channel alone.
    if (model_.SelectedChannels().size() <= 1) {
        channels_->DeselectAll();
        channels_->SetSelection(model_.CurrentChannel());
    }
    // A negative instrument row leaves the instrument list's selection as it was.
    if (model_.InstrumentRow() >= 0) instruments_->SetSelection(model_.InstrumentRow());
    gap_->Refresh();
}

void CPortInstrumentDlg::OnPort(wxCommandEvent&)
{
    model_.SelectPort(ports_->GetSelection());
    ShowSelections();
}

void CPortInstrumentDlg::OnChannels(wxCommandEvent&)
{
    wxArrayInt selections;
    channels_->GetSelections(selections);
    std::vector<int> channels(selections.begin(), selections.end());
    model_.SelectChannels(channels);
    // A single channel goes through ShowSelections, which also sets the instrument row from the
    // model. Several channels only repaint the line.
    if (channels.size() == 1)
        ShowSelections();
    else
        gap_->Refresh();
}

void CPortInstrumentDlg::OnInstrument(wxCommandEvent&)
{
    model_.SelectInstrument(instruments_->GetSelection());
    gap_->Refresh();
}

void CPortInstrumentDlg::OnConfigure(wxCommandEvent&)
{
    CConfigureInstrumentsDlg dlg(this, store_);
    // The nested dialog's result is not checked: the model is told of the change, and the list is
    // refilled and reselected either way.
    dlg.ShowModal();
    model_.InstrumentsChanged();
    FillInstruments();
    ShowSelections();
}

void CPortInstrumentDlg::OnOk(wxCommandEvent&)
{
    // Only OK applies the model's edits; Cancel ends the dialog without Apply.
    model_.Apply();
    EndModal(wxID_OK);
}

// The rows where the list draws them: the list tells which row lies at each
// height of its client area (the toolkit's row heights and scrolling; a row
// height worked out from the rows per page misses a row or more by the
// tenth one).
int CPortInstrumentDlg::RowMiddle(const wxListBox* list, int row) const
{
    const wxRect rect = list->GetRect();
    const wxSize client = list->GetClientSize();
    int first = -1, last = -1, firstShown = -1;
    // Each pixel row of the client area is tested at mid-width. The first hit gives the topmost
    // visible row, and first/last bracket the pixels of the wanted row.
    for (int y = 0; y < client.GetHeight(); ++y) {
        const int at = list->HitTest(wxPoint(client.GetWidth() / 2, y));
        if (at == wxNOT_FOUND) continue;
        if (firstShown < 0) firstShown = at;
        if (at == row) {
            if (first < 0) first = y;
            last = y;
        }
    }
    // A row not on screen lies beyond an edge: with row 5 first visible, row 2 gives one pixel
    // above the list's top. An empty list, or a row below the visible ones, gives one pixel below
    // its bottom.
    if (first < 0) return firstShown >= 0 && row < firstShown ? rect.GetTop() - 1 : rect.GetBottom() + 1;
    // The middle pixel in list-client coordinates is moved to dialog coordinates through the
    // screen. For example, pixels 32 to 47 give 39.
    return ScreenToClient(list->ClientToScreen(wxPoint(0, (first + last) / 2))).y;
}

void CPortInstrumentDlg::PaintConnector()
{
    wxPaintDC dc(gap_);
    // The whole gap is cleared on each paint, so an old line disappears even when no new one is
    // drawn.
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    dc.Clear();
    // Nothing is drawn when the model hides the line or no instrument row is set.
    if (!model_.LineShown() || model_.InstrumentRow() < 0) return;
    const auto points = ConnectorLinePoints(rectOf(channels_), RowMiddle(channels_, model_.CurrentChannel()),
                                            rectOf(instruments_), RowMiddle(instruments_, model_.InstrumentRow()));
    // The points are in dialog coordinates, so the gap's position is subtracted to draw inside it.
    const wxPoint origin = gap_->GetPosition();
    wxPoint line[4];
    for (size_t i = 0; i < points.size(); ++i)
        line[i] = wxPoint(points[i].x - origin.x, points[i].y - origin.y);
    dc.SetPen(wxPen(*wxRED, 3));
    dc.DrawLines(4, line);
}

} // namespace zib
