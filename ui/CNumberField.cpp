#include "ui/CNumberField.h"

#include "platform/WxText.h"
#include "ui/CaretPlace.h"
#include "ui/ShellServices.h"
#include "ui/ZibMessageBox.h"

#include <wx/bookctrl.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

namespace zib {

namespace {

// The spin button rests in the middle of this range: every click is one step,
// up or down, and neither end ever greys an arrow out.
constexpr int kSpinRest = 50;

} // namespace

CNumberField::CNumberField(wxWindow* parent, int id, int value, int min, int max, const wxSize& size,
                           long style, int spinId)
    : wxTextCtrl(parent, id, wxString::Format("%d", value), wxDefaultPosition, size, style), model_(min, max)
{
    spin_ = new wxSpinButton(parent, spinId, wxDefaultPosition, wxSize(-1, size.GetHeight()), wxSP_VERTICAL);
    spin_->SetCanFocus(false);
    spin_->SetRange(0, 2 * kSpinRest);
    spin_->SetValue(kSpinRest);
    spin_->Bind(wxEVT_SPIN_UP, &CNumberField::OnSpin, this);
    spin_->Bind(wxEVT_SPIN_DOWN, &CNumberField::OnSpin, this);
    Bind(wxEVT_KEY_DOWN, &CNumberField::OnKeyDown, this);
    Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        model_.TextChanged(wxToUtf8(GetValue()));
        event.Skip();
    });
    model_.Holds(value);
}

void CNumberField::ShowNumber(int value)
{
    ChangeValue(wxString::Format("%d", value));
    model_.Holds(value);
}

wxSizer* CNumberField::WithSpin(int gap)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(this, 1, wxALIGN_CENTER_VERTICAL);
    row->Add(spin_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, gap);
    return row;
}

std::optional<int> CNumberField::Number() const
{
    return model_.Taken(wxToUtf8(GetValue()));
}

bool CNumberField::HoldsNumber()
{
    if (Number()) return true;
    auto* window = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(this));
    ZibTextBox(wxFromUtf8(model_.NoNumberText(ShellLanguage())), window ? window->GetTitle() : wxString(),
               wxOK | wxICON_EXCLAMATION, window);
    SetFocus();
    SelectAll();
    return false;
}

bool CNumberField::AllHoldNumbers(wxWindow& window)
{
    for (wxWindow* child : window.GetChildren()) {
        if (child->IsTopLevel()) continue;
        auto* field = dynamic_cast<CNumberField*>(child);
        // A field that shows what its window steps (a key's name) is no number to take.
        if (field && !field->stepper_ && field->IsEnabled() && !field->Number()) {
            // A field on a page of a book: that page is shown first.
            for (wxWindow* page = field; page && page != &window; page = page->GetParent())
                if (auto* book = dynamic_cast<wxBookCtrlBase*>(page->GetParent())) {
                    const int index = book->FindPage(page);
                    if (index != wxNOT_FOUND && index != book->GetSelection())
                        book->SetSelection(size_t(index));
                }
            return field->HoldsNumber();
        }
        if (!AllHoldNumbers(*child)) return false;
    }
    return true;
}

bool CNumberField::Enable(bool enable)
{
    spin_->Enable(enable);
    return wxTextCtrl::Enable(enable);
}

bool CNumberField::Show(bool show)
{
    spin_->Show(show);
    return wxTextCtrl::Show(show);
}

void CNumberField::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if ((key == WXK_UP || key == WXK_DOWN) && !event.HasModifiers() && IsEnabled()) {
        Step(key == WXK_UP ? 1 : -1);
        return;
    }
    event.Skip();
}

void CNumberField::OnSpin(wxSpinEvent& event)
{
    event.Veto(); // the button keeps its rest: one step per press
    Step(event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1);
}

void CNumberField::Step(int step)
{
    // The keys stay in the field: the caret stays where it was.
    const CaretPlace caret(*this);
    if (stepper_) {
        stepper_(step);
    } else if (const auto text = model_.Step(step, wxToUtf8(GetValue()))) {
        SetValue(wxFromUtf8(*text));
    } else {
        wxBell(); // no number shown to step from
        return;
    }
    caret.PutBack(*this);
}

} // namespace zib
