/*
 * Edits a tempo and the position it applies at. Typing in the tempo field is checked by
 * TempoDlgModel. On OK, the tempo text and the position's tick are handed to the model, and
 * callers read them back through Tempo and Tick.
 */
#include "mididoc/dialogs/CTempoDlg.h"

#include "mididoc/CPositionEditB.h"
#include "platform/WxText.h"
#include "ui/CNumberField.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace zib {

CTempoDlg::CTempoDlg(wxWindow* parent, int bpm, uint32_t tick, const MeasureContext* context)
    : CZibDialog(parent, "Tempo (Beats Per Minute)"), model_(bpm, tick)
{
    auto* grid = new wxFlexGridSizer(2, 6, 10);
    grid->Add(new wxStaticText(this, wxID_ANY, T("Tempo")), 0, wxALIGN_CENTER_VERTICAL);
    tempo_ = new CNumberField(this, 1082, model_.Tempo(), TempoDlgModel::kMin, TempoDlgModel::kMax,
                              wxSize(60, -1), 0, 1419);
    // Three digits are enough for any tempo up to the header's 250.
    tempo_->SetMaxLength(3);
    grid->Add(tempo_->WithSpin());
    grid->Add(new wxStaticText(this, 1048, T("M:B:T")), 0, wxALIGN_CENTER_VERTICAL);
    position_ = new CPositionEditB(this, 1812, PositionRecord{tick, 0, 0, 0}, context);
    grid->Add(position_->WithSpin());
    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(grid, 0, wxBOTTOM, 10);
    content->Add(OkCancelHelpRow(), 0, wxEXPAND);
    Finish(content);
    tempo_->SetFocus();
    tempo_->SelectAll();
    // TypeTempo returns a text only when it replaces what was typed. The text is put back without
    // a new text event, with the caret at the end.
    tempo_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (auto back = model_.TypeTempo(wxToUtf8(tempo_->GetValue()))) {
            tempo_->ChangeValue(wxFromUtf8(*back));
            tempo_->SetInsertionPointEnd();
        }
    });
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // The dialog stays open until both fields hold a value. Only then does the model
            // receive them.
            if (!tempo_->HoldsNumber() || !position_->HoldsPosition()) return;
            model_.Ok(wxToUtf8(tempo_->GetValue()), position_->GetPosition().tick);
            EndModal(wxID_OK);
        },
        wxID_OK);
}

} // namespace zib
