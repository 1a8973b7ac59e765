/*
 * Builds the track-parameters dialog from a TrackParamsDlgModel: a header with the style name and
 * a read-only tact box, a ten-column grid with one row per style track, and an apply-to-all check
 * box. Start values come from ControlsAtStart. A sound change goes to the model at once and
 * refreshes that track's read-only MSB, LSB and program boxes. Expression and key ranges are only
 * read in the OK handler, which passes every track's values to Ok in one Controls value.
 */
#include "docs/style/dialogs/CTrackParamsDlg.h"

#include "docs/style/StyleGuiSupport.h"
#include "docs/style/core/QeSoundList.h"
#include "docs/style/core/SoundSelectDlgModel.h"
#include "docs/style/core/TrackParamsDlgModel.h"
#include "docs/style/dialogs/CSoundSelectDlg.h"
#include "docs/style/dialogs/CVirtualComboCtrl.h"
#include "midi/ValueTexts.h"
#include "platform/WxText.h"
#include "ui/CNumberField.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace zib {

CTrackParamsDlg::CTrackParamsDlg(wxWindow* parent, TrackParamsDlgModel& model)
    : CZibDialog(parent, "Track parameters"), model_(model)
{
    SetTitle(StyFormat("'%s' Tracks Settings", {model.ElementName()}));
    for (const std::string& n : TrackParamsDlgModel::NoteTexts())
        notes_.push_back(wxFromUtf8(n));
    const QeSoundList& sounds = model.Sounds();
    // The sound and key combos are given an entry count and one of these lambdas for each entry's
    // text. noteName reads notes_ through this, so notes_ is filled above before any key combo is
    // made.
    auto soundName = [&sounds](size_t i) { return wxFromCp1252(sounds.At(i).name); };
    auto noteName = [this](size_t i) { return notes_[i]; };

    auto* head = new wxBoxSizer(wxHORIZONTAL);
    head->Add(new wxStaticText(this, wxID_ANY, T("Style Name:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    head->Add(new wxStaticText(this, wxID_ANY, wxFromCp1252(model.StyleName())), 1, wxALIGN_CENTER_VERTICAL);
    head->Add(new wxStaticText(this, wxID_ANY, T("Tact:")), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 6);
    head->Add(new wxTextCtrl(this, kTact, wxFromUtf8(model.TactText()), wxDefaultPosition, wxSize(50, -1),
                             wxTE_READONLY));

    // Ten columns: track name, sound, ">>", the three byte boxes, expression, its spin, key low
    // and key high.
    auto* grid = new wxFlexGridSizer(10, 4, 6);
    for (const char* title : {"", "Sound", "", "MSB", "LSB", "Prog\nChange", "Expr", "", "Key Low", "Key Hi"})
        grid->Add(new wxStaticText(this, wxID_ANY, *title ? T(title) : wxString()), 0, wxALIGN_BOTTOM);
    const wxSize small(44, -1);
    const TrackParamsDlgModel::Controls start = model.ControlsAtStart();
    for (int t = 0; t < TrackParamsDlgModel::kTracks; ++t) {
        const size_t i = size_t(t);
        const TrackParamsDlgModel::Row& row = model.RowOf(t);
        grid->Add(new wxStaticText(this, wxID_ANY, wxFromUtf8(GetQeTrackName(t))), 0, wxALIGN_CENTER_VERTICAL);
        sounds_[i] = new CVirtualComboCtrl(this, kSound + t, sounds.Size(), soundName);
        sounds_[i]->SelectEntry(start.sound[i]);
        grid->Add(sounds_[i]);
        auto* choose = new wxButton(this, kChoose + t, ">>", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        grid->Add(choose);
        for (int b = 0; b < 3; ++b) {
            // Byte box ids step by 10 per column, so b = 0, 1, 2 give kMsb, kLsb and kProgram plus
            // t. For example, track 3's LSB box is 1820 + 10 + 3 = 1833, which equals kLsb + 3.
            bytes_[i][size_t(b)] = new wxTextCtrl(this, kMsb + 10 * b + t, wxString(), wxDefaultPosition, small,
                                                  wxTE_READONLY);
            grid->Add(bytes_[i][size_t(b)]);
        }
        expression_[i] = new CNumberField(this, kExpr + t, row.expression, 0, 127, small, 0, kExprSpin + t);
        // The field is built with the row's expression value. Its text is then replaced by the
        // start text from ControlsAtStart, through ChangeValue, so no text event is raised.
        expression_[i]->ChangeValue(wxFromUtf8(start.expression[i]));
        grid->Add(expression_[i]);
        grid->Add(expression_[i]->Spin());
        low_[i] = new CVirtualComboCtrl(this, kKeyLow + t, notes_.size(), noteName, 70);
        low_[i]->SelectEntry(start.low[i]);
        grid->Add(low_[i]);
        high_[i] = new CVirtualComboCtrl(this, kKeyHigh + t, notes_.size(), noteName, 70);
        high_[i]->SelectEntry(start.high[i]);
        grid->Add(high_[i]);
        // Fills the byte boxes for the sound selected above. Later they are refreshed only by the
        // combo handler and by ChooseSound.
        ShowSoundBytes(t);

        sounds_[i]->Bind(wxEVT_COMBOBOX, [this, t](wxCommandEvent& e) {
            model_.SoundChanged(t, e.GetInt());
            ShowSoundBytes(t);
        });
        choose->Bind(wxEVT_BUTTON, [this, t](wxCommandEvent&) { ChooseSound(t); });
    }
    applyToAll_ = new wxCheckBox(this, kApplyToAll, T("Apply Sound Info To All Style Elements"));

    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(head, 0, wxEXPAND | wxBOTTOM, 10);
    content->Add(grid, 1, wxEXPAND | wxBOTTOM, 10);
    content->Add(applyToAll_, 0, wxBOTTOM, 10);
    FinishOkCancel(content, [this] {
        TrackParamsDlgModel::Controls c;
        // Expression is passed on as the raw field text, and the model parses it in Ok. The key
        // combos pass entry indexes into NoteTexts.
        for (size_t t = 0; t < 8; ++t) {
            c.sound[t] = sounds_[t]->Entry();
            c.expression[t] = wxToUtf8(expression_[t]->GetValue());
            c.low[t] = low_[t]->Entry();
            c.high[t] = high_[t]->Entry();
        }
        c.applyToAll = applyToAll_->GetValue();
        model_.Ok(c);
    });
}

void CTrackParamsDlg::ShowSoundBytes(int track)
{
    // The model returns three texts for the track's current sound. They go into the MSB, LSB and
    // program boxes, in that order.
    const std::array<std::string, 3> bytes = model_.SoundBytes(track);
    for (size_t b = 0; b < 3; ++b)
        bytes_[size_t(track)][b]->ChangeValue(wxFromUtf8(bytes[b]));
}

void CTrackParamsDlg::ChooseSound(int track)
{
    // The dialog starts from the row's newProgram. After a sound the model accepts, the combo is
    // moved to the model's index for that sound and the byte boxes are refreshed to match.
    SoundSelectDlgModel choice(model_.SoundModel(), model_.RowOf(track).newProgram);
    CSoundSelectDlg dlg(this, choice);
    if (dlg.ShowModal() != wxID_OK || !model_.SoundChosen(track, dlg.Chosen())) return;
    sounds_[size_t(track)]->SelectEntry(model_.SoundIndex(track));
    ShowSoundBytes(track);
}

} // namespace zib
