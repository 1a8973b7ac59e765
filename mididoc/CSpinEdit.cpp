#include "mididoc/CSpinEdit.h"

#include "mididoc/core/MidiPositionTarget.h"
#include "platform/WxText.h"
#include "ui/CNumberField.h"

#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/tooltip.h>

namespace zib {

CSpinEdit::CSpinEdit(wxWindow* parent, int id, TargetSource target, int width)
    : wxControl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), source_(std::move(target))
{
    // The spin keeps its own height (the toolkit has a minimum for it); the
    // field stretches to the same height beside it.
    text_ = new CNumberField(this, id, model_.Value(), SpinEditModel::kMin, SpinEditModel::kMax,
                             wxSize(width, -1), wxTE_PROCESS_ENTER, 1419);
    text_->StepWith([this](int step) { Step(step); });
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(text_, 1, wxEXPAND);
    row->Add(text_->Spin(), 0, wxALIGN_CENTER_VERTICAL);
    SetSizerAndFit(row);
    text_->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
        editing_ = true;
        text_->SelectAll();
        e.Skip();
    });
    text_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        Commit();
        e.Skip();
    });
    text_->Bind(wxEVT_CHAR, [](wxKeyEvent& e) {
        const int key = e.GetKeyCode();
        const wxChar c = e.GetUnicodeKey();
        if (key == WXK_TAB || key == WXK_LEFT || key == WXK_RIGHT || key == WXK_DELETE || e.HasModifiers() ||
            (c != WXK_NONE && SpinEditModel::AcceptsChar(char32_t(c))))
            e.Skip();
    });
    text_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) {
        Commit();
        if (MidiPositionTarget* target = source_ ? source_() : nullptr) target->TakeFocus();
    });
}

wxTextCtrl* CSpinEdit::Text() const
{
    return text_;
}

void CSpinEdit::DoSetToolTip(wxToolTip* tip)
{
    const wxString text = tip ? tip->GetTip() : wxString();
    delete tip;
    text_->SetToolTip(text);
    text_->Spin()->SetToolTip(text);
}

void CSpinEdit::ShowTempo(int bpm)
{
    if (editing_) return;
    model_.SetValue(bpm);
    text_->ChangeValue(wxFromUtf8(model_.Text()));
}

void CSpinEdit::ShowSongTempo(const MidiPositionTarget& target)
{
    model_.SetValue(target.CurrentTempo());
    text_->ChangeValue(wxFromUtf8(model_.Text()));
}

void CSpinEdit::Commit()
{
    if (!editing_) return;
    editing_ = false;
    const auto commit = model_.FocusLost(wxToUtf8(text_->GetValue()));
    text_->ChangeValue(wxFromUtf8(commit.text));
    MidiPositionTarget* target = source_ ? source_() : nullptr;
    if (!target) return;
    if (commit.tempo) target->ChangeTempo(*commit.tempo);
    // A tempo the song refused (a message said why) is not left in the field.
    ShowSongTempo(*target);
}

void CSpinEdit::Step(int step)
{
    // Without a MIDI window there is no tempo to step: nothing changes.
    MidiPositionTarget* target = source_ ? source_() : nullptr;
    if (!target) return;
    // The step goes from the tempo the field shows: the typed one while it
    // is typed into, else the song's.
    if (!editing_) ShowSongTempo(*target);
    model_.Spin(step, wxToUtf8(text_->GetValue()));
    target->ChangeTempo(model_.Value());
    ShowSongTempo(*target);
}

} // namespace zib
