/*
 * Builds five position and value dialogs. Four are modal: their fields are laid out in sizers and
 * passed to CZibDialog's FinishOkCancel or FinishOkCancelTaking, together with a lambda that moves
 * the shown values into the caller's record or model. CPositionDlg is modeless. Open creates it
 * over a list cell, each keystroke is checked by its model, and EndEdit ends it once, committing
 * or cancelling. When the value changed, it posts EVT_ZIB_POSITION_VALUE to its owner.
 */
#include "mididoc/dialogs/CPositionDialogs.h"

#include "mididoc/CPositionEditB.h"
#include "ui/CNumberField.h"

#include "platform/AppEvents.h"
#include "platform/WxText.h"

#include <algorithm>

#include <wx/choice.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace zib {

CGoToDlg::CGoToDlg(wxWindow* parent, PositionRecord& position, const MeasureContext* context)
    : CZibDialog(parent, "Go To dialog"), position_(position), context_(context)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, 1048, T("Enter new M:B:T position:")), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    field_ = new CPositionEditB(this, 1812, position_, context_);
    row->Add(field_->WithSpin());
    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(row, 0, wxBOTTOM, 10);
    // The caller's record is written only when the field holds a position. Otherwise the lambda
    // returns false and position_ keeps its old value.
    FinishOkCancelTaking(content, [this] {
        if (!field_->HoldsPosition()) return false;
        position_ = field_->GetPosition();
        return true;
    });
    field_->SetFocus();
}

CFromThruPosDlg::CFromThruPosDlg(wxWindow* parent, PositionRecord& from, PositionRecord& thru,
                                 const MeasureContext* context)
    : CZibDialog(parent, "Set From/Thru position"), from_(from), thru_(thru), context_(context)
{
    auto* grid = new wxFlexGridSizer(2, 6, 10);
    grid->Add(new wxStaticText(this, 1048, T("Set From position:")), 0, wxALIGN_CENTER_VERTICAL);
    fromField_ = new CPositionEditB(this, 1812, from_, context_);
    grid->Add(fromField_->WithSpin());
    grid->Add(new wxStaticText(this, 1047, T("Set Thru position:")), 0, wxALIGN_CENTER_VERTICAL);
    thruField_ = new CPositionEditB(this, 1766, thru_, context_);
    grid->Add(thruField_->WithSpin());
    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(grid, 0, wxBOTTOM, 10);
    // Both fields are checked before either record is written. A valid from with an empty thru
    // leaves both references untouched.
    FinishOkCancelTaking(content, [this] {
        if (!fromField_->HoldsPosition() || !thruField_->HoldsPosition()) return false;
        from_ = fromField_->GetPosition();
        thru_ = thruField_->GetPosition();
        return true;
    });
}

CTransposeValueDlg::CTransposeValueDlg(wxWindow* parent, TransposeValueDlgModel& model)
    : CZibDialog(parent, "Get MIDI Transpose Value"), model_(model)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, T("Transpose value:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
             8);
    // The spin steps through -12..12; a number typed past them is taken as typed.
    edit_ = new CNumberField(this, 1549, 0, TransposeValueDlgModel::kMin, TransposeValueDlgModel::kMax,
                             wxSize(60, -1), 0, 1419);
    // The constructor's bounds are kept for the spin only. OK hands model_.Ok the raw text, so any
    // limit on a typed value is the model's to apply.
    edit_->TakeRange(INT32_MIN, INT32_MAX);
    row->Add(edit_->WithSpin(2));
    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(row, 0, wxBOTTOM, 10);
    // Unlike the Taking variant, this lambda returns nothing. The model gets the field's text as
    // UTF-8, not a parsed number.
    FinishOkCancel(content, [this] { model_.Ok(wxToUtf8(edit_->GetValue())); });
}

CTimeSignatureDlg::CTimeSignatureDlg(wxWindow* parent, TimeSignatureDlgModel& model)
    : CZibDialog(parent, "Time Signature"), model_(model)
{
    wxArrayString values;
    // The choice lists kBeatValues in order, so a selection index is an index into that array.
    // BeatValueEntry supplies the first index, and Ok receives GetSelection back.
    for (int v : TimeSignatureDlgModel::kBeatValues)
        values.push_back(wxString::Format("%d", v));
    beatValue_ = new wxChoice(this, 1904, wxDefaultPosition, wxDefaultSize, values);
    beatValue_->SetSelection(model_.BeatValueEntry());
    auto* grid = new wxFlexGridSizer(2, 6, 10);
    grid->Add(new wxStaticText(this, wxID_ANY, T("Measure:")), 0, wxALIGN_CENTER_VERTICAL);
    // The field shows model_.measure plus one: a stored 0 shows as 1. The 1..kMaxMeasure range
    // applies to that shown number.
    measure_ = new CNumberField(this, 1902, int(model_.measure) + 1, 1, TimeSignatureDlgModel::kMaxMeasure,
                                wxSize(60, -1), 0, 1419);
    grid->Add(measure_->WithSpin(2));
    grid->Add(new wxStaticText(this, wxID_ANY, T("Beats per measure:")), 0, wxALIGN_CENTER_VERTICAL);
    beats_ = new CNumberField(this, 1903, model_.beatsPerMeasure, 1, TimeSignatureDlgModel::kMaxBeats,
                              wxSize(60, -1), 0, 1420);
    grid->Add(beats_->WithSpin(2));
    grid->Add(new wxStaticText(this, wxID_ANY, T("Beat value:")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(beatValue_);
    // A disabled field is still read at OK, so a fixed measure passes its initial text to the
    // model.
    if (model_.measureFixed) measure_->Disable();
    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(grid, 0, wxBOTTOM, 10);
    FinishOkCancel(content, [this] {
        model_.Ok(wxToUtf8(measure_->GetValue()), wxToUtf8(beats_->GetValue()),
                  beatValue_->GetSelection());
    });
}

// The returned pointer is valid only until EndEdit calls Destroy. The model hears Initialised
// last, after the box is shown, focused and its text selected, so the first key typed replaces the
// value.
CPositionDlg* CPositionDlg::Open(wxWindow* owner, int value, int lower, int upper, const wxRect& cell,
                                 int row, int column)
{
    auto* dlg = new CPositionDlg(owner, value, lower, upper, cell, row, column);
    dlg->Show();
    dlg->edit_->SetFocus();
    dlg->edit_->SelectAll();
    dlg->model_.Initialised();
    return dlg;
}

CPositionDlg::CPositionDlg(wxWindow* owner, int value, int lower, int upper, const wxRect& cell, int row,
                           int column)
    : wxDialog(owner, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE), owner_(owner),
      model_(value, lower, upper), row_(row), column_(column)
{
    edit_ = new CNumberField(this, 1766, value, lower, upper, wxDefaultSize,
                             wxTE_PROCESS_ENTER | wxBORDER_NONE, 1419);
    // Matches the cell's text by taking the owner's font. With no owner, the box keeps its own
    // font.
    edit_->SetFont(owner ? owner->GetFont() : GetFont());
    // The spin is never made smaller than the toolkit lets it be: the box
    // grows around it instead.
    wxSpinButton* spin_ = edit_->Spin();
    const wxSize spin = spin_->GetBestSize();
    // Place receives the cell rectangle and a spin size taken per dimension as the larger of the
    // toolkit's best size and the model's minimum. It returns separate rectangles for the dialog,
    // the edit and the spin.
    const auto l = PositionValueDlgModel::Place({cell.x, cell.y, cell.width, cell.height},
                                                std::max(spin.x, PositionValueDlgModel::kSpinWidth),
                                                std::max(spin.y, PositionValueDlgModel::kSpinHeight));
    SetSize(l.dialog.x, l.dialog.y, l.dialog.width, l.dialog.height);
    edit_->SetSize(l.edit.x, l.edit.y, l.edit.width, l.edit.height);
    spin_->SetSize(l.spin.x, l.spin.y, l.spin.width, l.spin.height);
    // The handlers are bound on the edit because the edit, not the dialog, holds the focus and
    // receives the keys.
    edit_->Bind(wxEVT_TEXT, &CPositionDlg::OnText, this);
    edit_->Bind(wxEVT_KILL_FOCUS, &CPositionDlg::OnKillFocus, this);
    edit_->Bind(wxEVT_CHAR_HOOK, &CPositionDlg::OnKey, this);
}

void CPositionDlg::OnText(wxCommandEvent&)
{
    // EditChanged returns text only when it replaces what was typed. In wxWidgets, ChangeValue
    // sends no text event, so this handler does not run again for its own write.
    if (auto back = model_.EditChanged(wxToUtf8(edit_->GetValue()))) {
        edit_->ChangeValue(wxFromUtf8(*back));
        edit_->SetInsertionPointEnd();
    }
}

void CPositionDlg::OnKillFocus(wxFocusEvent& event)
{
    // Skip lets the toolkit finish its own focus handling.
    event.Skip();
    // The box belongs to the cell: leaving it commits and closes it.
    if (!done_) CallAfter([this] { EndEdit(false); });
}

void CPositionDlg::OnKey(wxKeyEvent& event)
{
    // Both Enter keys are handled. Skipping every other key lets the edit process it normally.
    if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
        // A text that shows no value has none to take: the box stays for one.
        if (edit_->Number())
            EndEdit(false);
        else
            wxBell();
    } else if (event.GetKeyCode() == WXK_ESCAPE)
        EndEdit(true);
    else
        event.Skip();
}

void CPositionDlg::Commit()
{
    // The value is the one the box shows; one that shows none (emptied, a
    // sign, a pasted line break) changes nothing.
    const auto shown = edit_->Number();
    if (!shown) return;
    // An event is posted only when the model's Commit returns true and there is an owner to
    // receive it.
    if (model_.Commit(*shown) && owner_) {
        wxCommandEvent changed(EVT_ZIB_POSITION_VALUE);
        changed.SetInt(model_.value());
        // Row goes in the low 16 bits and column above them. For example, row 3, column 2 gives 3
        // | 2 << 16 = 131075. Only the low 16 bits of the row are kept.
        changed.SetExtraLong(long((row_ & 0xFFFF) | (column_ << 16)));
        // wxPostEvent queues the event, so the owner handles it later from its queue, not inside
        // this call.
        wxPostEvent(owner_, changed);
    }
}

void CPositionDlg::EndEdit(bool cancel)
{
    // Ends the edit once. A CallAfter queued by a focus loss after Enter or Escape returns here
    // without a second commit.
    if (done_) return;
    done_ = true;
    if (cancel)
        model_.Cancel();
    else
        Commit();
    Destroy();
}

} // namespace zib
