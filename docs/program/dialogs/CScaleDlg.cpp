/*
 * Builds the scale dialog from a ScaleDlgModel: its label, then a four-column grid pairing each of
 * the twelve note names with a signed number field, and on OK writes every field's number back
 * into the model.
 */
#include "docs/program/dialogs/CScaleDlg.h"

#include "midi/ValueTexts.h"
#include "platform/WxText.h"
#include "ui/CNumberField.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace zib {

CScaleDlg::CScaleDlg(wxWindow* parent, ScaleDlgModel& model) : CZibDialog(parent, "Scale Dialog"), model_(model)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, wxFromUtf8(model.Label())), 0, wxBOTTOM, 8);
    auto* grid = new wxFlexGridSizer(4, wxSize(6, 4));
    for (int note = 0; note < 12; ++note) {
        grid->Add(new wxStaticText(this, wxID_ANY, wxFromUtf8(GetKeyNameText(note))), 0, wxALIGN_CENTER_VERTICAL);
        // Field ids run 1700 to 1711 by note, each starting at the model's value.
        auto* field = new CNumberField(this, 1700 + note, model.Value(note), -128, 127);
        // Room for "-128".
        field->SetInitialSize(field->GetSizeFromTextSize(field->GetTextExtent("-128").x));
        fields_[size_t(note)] = field;
        grid->Add(field->WithSpin());
    }
    sizer->Add(grid, 0, wxBOTTOM, 10);
    // OK takes the numbers the fields show (each field holds one: OK has made sure).
    FinishOkCancel(sizer, [this] {
        for (int note = 0; note < 12; ++note)
            model_.SetValue(note, fields_[size_t(note)]->Number().value_or(model_.Value(note)));
    });
}

} // namespace zib
