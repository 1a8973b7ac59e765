/*
 * Lays out one grid row per model row: a name label, a read-only sound box, a ">>" button, a
 * volume field with its spin, and a pan combo. Each control's id is its base constant plus the row
 * index. Volume and pan edits go to the StsTrackPageModel by row index. The sound boxes are only
 * filled from the model, once after construction and again after the sound dialog ends with a
 * sound the model accepts. initialised_ keeps the events raised during setup away from the model.
 */
#include "docs/style/dialogs/CStsTrackRowsPage.h"

#include "docs/style/core/SoundSelectDlgModel.h"
#include "docs/style/core/StsTrackPageModel.h"
#include "docs/style/dialogs/CSoundSelectDlg.h"
#include "platform/WxText.h"
#include "ui/CNumberField.h"
#include "ui/ZibMessageBox.h"

#include <initializer_list>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace zib {

CStsTrackRowsPage::CStsTrackRowsPage(wxWindow* parent, StsTrackPageModel& model)
    : wxPanel(parent, wxID_ANY), model_(model)
{
    wxArrayString panTexts;
    for (const std::string& p : StsTrackPageModel::PanTexts())
        panTexts.push_back(wxFromUtf8(p));
    // Six columns, matching the six header labels and the six cells each row adds: name, sound,
    // button, volume, the volume's separate spin window, and pan.
    auto* grid = new wxFlexGridSizer(6, 4, 6);
    for (const char* title : {"", "Sound", "", "Vol", "", "Panorama"})
        grid->Add(new wxStaticText(this, wxID_ANY, *title ? UiTextWx(title) : wxString()));
    const auto& rows = model.Rows();
    for (int r = 0; r < int(rows.size()); ++r) {
        grid->Add(new wxStaticText(this, wxID_ANY, wxFromUtf8(rows[size_t(r)].name)), 0, wxALIGN_CENTER_VERTICAL);
        auto* sound = new wxTextCtrl(this, kSound + r, wxString(), wxDefaultPosition, wxSize(230, -1), wxTE_READONLY);
        auto* choose = new wxButton(this, kChoose + r, ">>", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        auto* volume = new CNumberField(this, kVolume + r, rows[size_t(r)].volume, 0, 127, wxSize(44, -1), 0,
                                        kVolumeSpin + r);
        wxWindow* spin = volume->Spin();
        auto* pan = new wxComboBox(this, kPan + r, wxString(), wxDefaultPosition, wxSize(80, -1), panTexts);
        pan->SetSelection(model.PanSelection(r));
        for (wxWindow* w : std::initializer_list<wxWindow*>{sound, choose, volume, spin, pan})
            grid->Add(w);
        sounds_.push_back(sound);
        volumes_.push_back(volume);
        pans_.push_back(pan);

        choose->Bind(wxEVT_BUTTON, [this, r](wxCommandEvent&) { ChooseSound(r); });
        volume->Bind(wxEVT_TEXT, [this, r](wxCommandEvent&) {
            if (!initialised_) return;
            // If the model returns a text, it replaces the field's content. ChangeValue raises no
            // text event, so this handler does not run a second time.
            if (const auto shown = model_.VolumeTyped(r, wxToUtf8(volumes_[size_t(r)]->GetValue())))
                volumes_[size_t(r)]->ChangeValue(wxFromUtf8(*shown));
        });
        pan->Bind(wxEVT_COMBOBOX, [this, r](wxCommandEvent& e) {
            if (initialised_) model_.PanSelected(r, e.GetInt());
        });
        pan->Bind(wxEVT_TEXT, [this, r](wxCommandEvent&) {
            // Typed text counts only when it names an entry.
            if (!initialised_) return;
            // The search is case sensitive, so text that matches an entry only when case is
            // ignored is not passed on. Partial text while typing is ignored in the same way.
            const int entry = pans_[size_t(r)]->FindString(pans_[size_t(r)]->GetValue(), true);
            if (entry != wxNOT_FOUND) model_.PanSelected(r, entry);
        });
    }
    ShowSounds();
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 1, wxEXPAND | wxALL, 10);
    SetSizerAndFit(outer);
    initialised_ = true;
}

void CStsTrackRowsPage::ShowSounds()
{
    // Refreshes every row's sound box. The model's text is converted from Windows-1252, not UTF-8
    // as the other texts are.
    for (size_t r = 0; r < sounds_.size(); ++r)
        sounds_[r]->ChangeValue(wxFromCp1252(model_.SoundText(int(r))));
}

void CStsTrackRowsPage::ChooseSound(int row)
{
    // The dialog starts from the row's sound value with bits 8 to 15 cleared. If the dialog is
    // cancelled, or SoundChosen returns false, the boxes keep what they show.
    SoundSelectDlgModel choice(model_.Model(), model_.Rows()[size_t(row)].sound & 0xFFFF00FFu);
    CSoundSelectDlg dlg(this, choice);
    if (dlg.ShowModal() != wxID_OK || !model_.SoundChosen(row, dlg.Chosen())) return;
    ShowSounds();
}

} // namespace zib
