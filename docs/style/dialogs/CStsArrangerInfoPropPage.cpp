/*
 * Builds the Arranger Info panel from a StsArrangerInfoPageModel: six wxChoice boxes and a tempo
 * number field in a two-column grid. Each box takes its entries, selection and enabled state from
 * the model, and the user's changes go back to the model. Every handler ignores events until the
 * constructor sets initialised_ as its last step, so filling and selecting the controls during
 * setup writes nothing to the model.
 */
#include "docs/style/dialogs/CStsArrangerInfoPropPage.h"

#include "docs/style/core/StsArrangerInfoPageModel.h"
#include "platform/WxText.h"
#include "ui/CNumberField.h"
#include "ui/ZibMessageBox.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace zib {

CStsArrangerInfoPropPage::CStsArrangerInfoPropPage(wxWindow* parent, StsArrangerInfoPageModel& model)
    : wxPanel(parent, wxID_ANY), model_(model)
{
    using F = StsArrangerInfoPageModel::Field;
    auto* grid = new wxFlexGridSizer(2, 6, 10);
    // Adds a label and a wxChoice for one model field. The event's integer is the index of the
    // picked entry, and Select receives it unchanged, so the entry order must match the model's
    // Entries order.
    auto combo = [&](const char* label, int id, F field) {
        grid->Add(new wxStaticText(this, wxID_ANY, UiTextWx(label)), 0, wxALIGN_CENTER_VERTICAL);
        wxArrayString texts;
        for (const auto& e : model.Entries(field))
            texts.push_back(wxFromUtf8(e.text));
        auto* choice = new wxChoice(this, id, wxDefaultPosition, wxDefaultSize, texts);
        choice->SetSelection(model.Selection(field));
        choice->Enable(model.Enabled(field));
        choice->Bind(wxEVT_CHOICE, [this, field](wxCommandEvent& e) {
            if (initialised_) model_.Select(field, e.GetInt());
        });
        grid->Add(choice);
    };
    combo("Style Bank", kBank, F::Bank);
    combo("Style Position", kPosition, F::Position);
    grid->Add(new wxStaticText(this, wxID_ANY, UiTextWx("Tempo")), 0, wxALIGN_CENTER_VERTICAL);
    tempo_ = new CNumberField(this, kTempo, model_.tempo, StsArrangerInfoPageModel::kMinTempo,
                              StsArrangerInfoPageModel::kMaxTempo, wxSize(60, -1), 0, kTempoSpin);
    grid->Add(tempo_->WithSpin());
    combo("Initial Var", kVariation, F::Variation);
    combo("Initial Style Element", kElement, F::Element);
    combo("Mode Fill1", kFill1, F::Fill1);
    combo("Mode Fill2", kFill2, F::Fill2);

    tempo_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (!initialised_) return;
        // TempoTyped receives the typed text. When it returns a text, the field shows that text
        // instead. ChangeValue raises no text event, so replacing the text does not call this
        // handler again.
        if (const auto shown = model_.TempoTyped(wxToUtf8(tempo_->GetValue())))
            tempo_->ChangeValue(wxFromUtf8(*shown));
    });
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 1, wxEXPAND | wxALL, 10);
    SetSizerAndFit(outer);
    initialised_ = true;
}

} // namespace zib
