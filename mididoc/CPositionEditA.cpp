#include "mididoc/CPositionEditA.h"

#include "mididoc/PositionFieldWidth.h"
#include "mididoc/core/MidiPositionTarget.h"
#include "platform/WxText.h"
#include "ui/CMainToolBar.h"
#include "ui/CaretPlace.h"

#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>

namespace zib {

CPositionEditA::CPositionEditA(wxWindow* parent, int id, PositionEditAModel::Mode mode, TargetSource target)
    : wxControl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), model_(mode), source_(std::move(target))
{
    text_ = new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    // Once shown, the bar makes room if the field has to grow.
    KeepPositionFieldWide(*text_, [this] {
        GetSizer()->SetSizeHints(this);
        Layout();
        if (auto* bar = dynamic_cast<CMainToolBar*>(GetParent())) bar->ControlResized(*this);
    });
    // The spin keeps its own height (the toolkit has a minimum for it); the
    // field stretches to the same height beside it. A click on it leaves the
    // keyboard focus where it was: Enter still reaches the field or the window.
    spin_ = new wxSpinButton(this, 1419, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    spin_->SetCanFocus(false);
    spin_->SetRange(0, PositionEditAModel::kSpinMax);
    spin_->SetValue(PositionEditAModel::kSpinMax / 2);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(text_, 1, wxEXPAND);
    row->Add(spin_, 0, wxALIGN_CENTER_VERTICAL);
    SetSizerAndFit(row);
    text_->Bind(wxEVT_SET_FOCUS, &CPositionEditA::OnSetFocus, this);
    text_->Bind(wxEVT_KILL_FOCUS, &CPositionEditA::OnKillFocus, this);
    text_->Bind(wxEVT_CHAR_HOOK, &CPositionEditA::OnCharHook, this);
    text_->Bind(wxEVT_CHAR, &CPositionEditA::OnChar, this);
    spin_->Bind(wxEVT_SPIN_UP, &CPositionEditA::OnSpin, this);
    spin_->Bind(wxEVT_SPIN_DOWN, &CPositionEditA::OnSpin, this);
}

void CPositionEditA::DoSetToolTip(wxToolTip* tip)
{
    const wxString text = tip ? tip->GetTip() : wxString();
    delete tip;
    text_->SetToolTip(text);
    spin_->SetToolTip(text);
}

void CPositionEditA::ShowText(const wxString& text)
{
    shown_ = text;
    if (!target_ && text_->GetValue() != text) text_->ChangeValue(text);
}

uint32_t CPositionEditA::TargetTick(const MidiPositionTarget& target) const
{
    switch (model_.GetMode()) {
    case PositionEditAModel::Mode::From:
        return target.FromTick();
    case PositionEditAModel::Mode::Thru:
        return target.ThruTick();
    case PositionEditAModel::Mode::Current:
        break;
    }
    return target.CurrentTick();
}

void CPositionEditA::ShowWhatStays(const MidiPositionTarget& target)
{
    text_->ChangeValue(shown_.empty() ? wxFromUtf8(FormatPositionText(target.Measures().FromTick(TargetTick(target))))
                                      : shown_);
}

void CPositionEditA::OnSetFocus(wxFocusEvent& event)
{
    event.Skip();
    target_ = source_ ? source_() : nullptr;
    if (!target_) return;
    text_->ChangeValue(wxFromUtf8(model_.FocusGained(TargetTick(*target_), target_->Measures())));
    text_->SelectAll();
}

void CPositionEditA::MoveTo(MidiPositionTarget& target, uint32_t tick)
{
    // The field shows where the target goes; the target shows it again as it gets there.
    text_->ChangeValue(wxFromUtf8(FormatPositionText(target.Measures().FromTick(tick))));
    switch (model_.GetMode()) {
    case PositionEditAModel::Mode::Current:
        // An open cell that does not parse stops the move, as it stops every
        // walk; the field shows the position that stays.
        if (!target.TakeOpenCells()) {
            ShowWhatStays(target);
            break;
        }
        target.GoToTick(tick);
        break;
    case PositionEditAModel::Mode::From:
        target.SetFromTick(tick);
        break;
    case PositionEditAModel::Mode::Thru:
        target.SetThruTick(tick);
        break;
    }
}

PositionRefusal CPositionEditA::Commit()
{
    MidiPositionTarget* target = target_;
    target_ = nullptr;
    if (!target) return PositionRefusal::None;
    const auto commit = model_.FocusLost(wxToUtf8(text_->GetValue()), target->Measures());
    if (commit.tick)
        MoveTo(*target, *commit.tick);
    else if (commit.refusal != PositionRefusal::None)
        ShowWhatStays(*target);
    else
        text_->ChangeValue(wxFromUtf8(commit.text));
    return commit.refusal;
}

void CPositionEditA::Refuse(MidiPositionTarget* target, PositionRefusal why)
{
    if (!target || why == PositionRefusal::None) return;
    const bool current = model_.GetMode() == PositionEditAModel::Mode::Current;
    target->RefusePosition(why, current ? "GoToPosition" : "SetFromThru");
}

void CPositionEditA::OnKillFocus(wxFocusEvent& event)
{
    const PositionRefusal refused = Commit();
    event.Skip();
    // Said once the focus has moved on, not while it moves, by the MIDI
    // window active then
    if (refused != PositionRefusal::None)
        CallAfter([this, refused] { Refuse(source_ ? source_() : nullptr, refused); });
}

void CPositionEditA::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_ESCAPE) model_.Cancel();
    if (key == WXK_ESCAPE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        // Enter commits, Escape restores; either way the MIDI window gets the focus back.
        MidiPositionTarget* target = target_;
        const PositionRefusal refused = Commit();
        if (target) target->TakeFocus();
        Refuse(target, refused);
        return;
    }
    event.Skip();
}

void CPositionEditA::OnChar(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_TAB || key == WXK_LEFT || key == WXK_RIGHT || key == WXK_HOME || key == WXK_END ||
        key == WXK_DELETE || key == WXK_INSERT || event.HasModifiers()) {
        event.Skip();
        return;
    }
    const wxChar c = event.GetUnicodeKey();
    if (c != WXK_NONE && PositionEditAModel::AcceptsChar(char32_t(c))) event.Skip();
}

void CPositionEditA::OnSpin(wxSpinEvent& event)
{
    event.Veto(); // the button keeps its middle position: one step per click
    MidiPositionTarget* target = target_ ? target_ : (source_ ? source_() : nullptr);
    if (!target) return;
    // The new text leaves the caret where it was.
    const CaretPlace caret(*text_);
    const int step = event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1;
    // While the field is being typed into, the step goes from the typed text.
    const std::string text = wxToUtf8(text_->GetValue());
    const std::optional<std::string_view> typed = target_ ? std::optional<std::string_view>(text) : std::nullopt;
    const auto commit = model_.Spin(step, TargetTick(*target), typed, target->Measures());
    if (commit.tick) {
        MoveTo(*target, *commit.tick);
    } else if (commit.refusal != PositionRefusal::None) {
        ShowWhatStays(*target);
        Refuse(target, commit.refusal);
    } else if (target_) {
        text_->ChangeValue(wxFromUtf8(commit.text)); // the typed position, at an end of the song
    }
    caret.PutBack(*text_);
}

} // namespace zib
