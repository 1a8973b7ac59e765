#include "mididoc/CPositionEditB.h"

#include "mididoc/PositionFieldWidth.h"
#include "platform/WxText.h"
#include "ui/CaretPlace.h"
#include "ui/ZibMessageBox.h"

#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

namespace zib {

CPositionEditB::CPositionEditB(wxWindow* parent, int id, const PositionRecord& start, const MeasureContext* context,
                               const wxSize& size)
    : wxTextCtrl(parent, id, wxString(), wxDefaultPosition, size, wxTE_PROCESS_ENTER), model_(start, context)
{
    ChangeValue(wxFromUtf8(model_.StartText()));
    // No length limit: a text set or pasted is taken whole. Never narrower
    // than the widest position of a song, whatever the caller asked; once
    // shown, the dialog grows if the field has to.
    SetMinSize(size);
    KeepPositionFieldWide(*this, [this] {
        wxWindow* dialog = wxGetTopLevelParent(this);
        if (wxSizer* sizer = dialog ? dialog->GetSizer() : nullptr) {
            sizer->SetSizeHints(dialog);
            dialog->Layout();
        }
    });
    SelectAll();
    // The spin button never takes the focus: one that had it would take
    // typed digits into its own hidden text, and read them as a step when
    // the focus moved on (to OK, say), to a position the field never showed.
    // A click steps and leaves the keys where they were; Up and Down in the
    // field are its steps.
    spin_ = new wxSpinButton(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, size.GetHeight()), wxSP_VERTICAL);
    spin_->SetCanFocus(false);
    spin_->SetRange(0, PositionEditBModel::kSpinMax);
    spin_->SetValue(PositionEditBModel::kSpinMax / 2);
    Bind(wxEVT_CHAR, &CPositionEditB::OnChar, this);
    Bind(wxEVT_TEXT, &CPositionEditB::OnText, this);
    Bind(wxEVT_KILL_FOCUS, &CPositionEditB::OnKillFocus, this);
    // Enter belongs to the dialog's default button.
    Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) {
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        if (wxWindow* button = wxGetTopLevelParent(this)->FindWindow(wxID_OK)) {
            ok.SetEventObject(button);
            button->ProcessWindowEvent(ok);
        }
    });
    spin_->Bind(wxEVT_SPIN_UP, &CPositionEditB::OnSpin, this);
    spin_->Bind(wxEVT_SPIN_DOWN, &CPositionEditB::OnSpin, this);
}

wxSizer* CPositionEditB::WithSpin()
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(this, 1, wxALIGN_CENTER_VERTICAL);
    row->Add(spin_, 0, wxALIGN_CENTER_VERTICAL);
    return row;
}

bool CPositionEditB::HoldsPosition()
{
    if (NamesPosition(wxToUtf8(GetValue()))) return true;
    auto* dialog = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(this));
    ZibTextBox(UiTextWx(kNoPositionText), dialog ? dialog->GetTitle() : wxString(), wxOK | wxICON_EXCLAMATION,
               dialog);
    SetFocus();
    SelectAll();
    return false;
}

PositionRecord CPositionEditB::GetPosition()
{
    const PositionRecord p = model_.GetPosition(wxToUtf8(GetValue()));
    ChangeValue(wxFromUtf8(FormatPositionText(p)));
    return p;
}

void CPositionEditB::OnChar(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if ((key == WXK_UP || key == WXK_DOWN) && !event.HasModifiers()) {
        Step(key == WXK_UP ? 1 : -1);
        return;
    }
    const wxChar c = event.GetUnicodeKey();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_ESCAPE || key == WXK_TAB || key == WXK_LEFT ||
        key == WXK_RIGHT || key == WXK_HOME || key == WXK_END || key == WXK_DELETE || key == WXK_INSERT ||
        event.HasModifiers()) {
        event.Skip();
        return;
    }
    if (c != WXK_NONE && PositionEditBModel::AcceptsChar(char32_t(c))) event.Skip();
}

void CPositionEditB::OnText(wxCommandEvent&)
{
    if (auto fix = model_.TextChanged(wxToUtf8(GetValue()))) {
        ChangeValue(wxFromUtf8(fix->text));
        SetInsertionPointEnd();
        if (fix->bell) wxBell();
    }
}

void CPositionEditB::Step(int step)
{
    // The keys stay in the field: the caret stays where it was.
    const CaretPlace caret(*this);
    const auto r = model_.Spin(step, wxToUtf8(GetValue()));
    ChangeValue(wxFromUtf8(r.text));
    caret.PutBack(*this);
    if (r.bell) wxBell();
}

void CPositionEditB::OnSpin(wxSpinEvent& event)
{
    Step(event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1);
    event.Veto(); // the button keeps its middle position: one step per press
}

void CPositionEditB::OnKillFocus(wxFocusEvent& event)
{
    model_.FocusLost(wxToUtf8(GetValue()));
    event.Skip();
}

} // namespace zib
