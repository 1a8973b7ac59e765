/*
 * Builds a wxWidgets panel for one program editor page from the field table of its PrgPageModel
 * and keeps the controls and the model in step. Build lays out a read-only name field, an optional
 * OSC1/OSC2 selector, one grid row per field made by BuildField, and an optional graph panel.
 * OnShown reads the item's record into the model the first time the page is shown, then ShowValues
 * fills every control from the model with showing_ set, so the events that filling raises are not
 * taken as edits. User edits go straight to the model through the radio, check, choice and number
 * handlers, and each ends in Changed, which repaints the graph.
 */
#include "docs/program/dialogs/CPrgPropPage.h"

#include "platform/WxText.h"
#include "ui/CNumberField.h"
#include "ui/ZibMessageBox.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace zib {

namespace {

// The blank button under the fields on which a page draws its graph; a click
// draws it again.
class PrgGraphPanel : public wxPanel {
public:
    // The panel keeps a reference to the page's model rather than a copy, so each paint draws the
    // model's current values.
    PrgGraphPanel(wxWindow* parent, const PrgPageModel& model)
        : wxPanel(parent, kPrgGraphButtonId, wxDefaultPosition, wxSize(260, 120), wxBORDER_RAISED), model_(model)
    {
        // A mouse release or a button event only asks for a repaint; the drawing itself happens in
        // OnPaint.
        Bind(wxEVT_PAINT, &PrgGraphPanel::OnPaint, this);
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { Refresh(); });
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Refresh(); });
    }

private:
    void OnPaint(wxPaintEvent&)
    {
        // The paint DC is created before the guard test because a wxWidgets paint handler must
        // create one on every call, even when it then draws nothing.
        wxPaintDC dc(this);
        // One drawing at a time for all the graphs.
        static bool drawing = false;
        // The flag is static, so it is shared by every graph panel of every page; a paint that
        // arrives while another panel is drawing leaves its own panel as it was.
        if (drawing) return;
        drawing = true;
        dc.SetBackground(wxBrush(GetBackgroundColour()));
        dc.Clear();
        const wxSize size = GetClientSize();
        // The model computes the segments for the panel's current client size in pixels, each with
        // a pen kind that picks its colour and style below.
        for (const PrgGraphLine& line : model_.Graph(size.x, size.y)) {
            switch (line.pen) {
            case PrgGraphPen::Axis:
                dc.SetPen(wxPen(*wxRED, 1, wxPENSTYLE_DOT));
                break;
            case PrgGraphPen::Curve:
                dc.SetPen(wxPen(*wxBLUE, 1));
                break;
            case PrgGraphPen::ReleaseTail:
                dc.SetPen(wxPen(*wxGREEN, 1));
                break;
            case PrgGraphPen::FadeIn:
                dc.SetPen(wxPen(*wxCYAN, 1));
                break;
            }
            dc.DrawLine(line.x1, line.y1, line.x2, line.y2);
        }
        drawing = false;
    }

    const PrgPageModel& model_;
};

// kSigns and kSignValues run in parallel: radio j of a time shows kSigns[j] and stands for
// kSignValues[j], both when clicked and when the model's sign is matched back to a radio.
constexpr const char* kTimes[4] = {"Attack Time", "Decay Time", "Slope Time", "Release Time"};
constexpr const char* kSigns[3] = {"MINUS", "Zero", "PLUS"};
constexpr PrgTimeSign kSignValues[3] = {PrgTimeSign::Minus, PrgTimeSign::Zero, PrgTimeSign::Plus};

// The converted texts keep their order, so a wxChoice selection index is the index into `texts`.
wxArrayString wxTexts(const std::vector<std::string>& texts)
{
    wxArrayString out;
    for (const auto& t : texts)
        out.Add(wxFromCp1252(t));
    return out;
}

} // namespace

// doc_ and row_ are kept only for the record read, which waits for OnShown.
CPrgPropPage::CPrgPropPage(wxWindow* parent, int page, const PcgDocModel& doc, int row)
    : wxPanel(parent, wxID_ANY), model_(page), doc_(doc), row_(row)
{
    // The sheet builds every page at once; each reads the record when first shown.
    Build();
}

void CPrgPropPage::OnShown()
{
    // IsRead makes the record read happen once; later showings only refill the controls.
    if (!model_.IsRead()) {
        if (model_.Read(doc_, row_)) {
            // The name field was made before the record was read.
            const int base = PrgPageBaseId(model_.Def().page);
            if (auto* name = dynamic_cast<wxTextCtrl*>(FindWindow(base + kPrgNameFieldOffset)))
                name->ChangeValue(wxFromCp1252(model_.ItemName()));
        }
        // A failed read leaves the page disabled and unread, so the next showing tries the read
        // again.
        Enable(model_.IsRead()); // without an item the page stays empty
    }
    // The controls are refilled on every showing, not only the first.
    ShowValues();
    if (graph_) graph_->Refresh();
}

wxString CPrgPropPage::Title() const
{
    return UiTextWx(model_.Def().title);
}

void CPrgPropPage::Build()
{
    const PrgPageDef& def = model_.Def();
    const int base = PrgPageBaseId(def.page);
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(new wxStaticText(this, wxID_ANY, UiTextWx("Program Name:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    nameRow->Add(new wxTextCtrl(this, base + kPrgNameFieldOffset, wxFromCp1252(model_.ItemName()), wxDefaultPosition,
                                wxSize(160, -1), wxTE_READONLY));
    top->Add(nameRow, 0, wxALL, 6);

    if (def.HasOscillators()) {
        auto* oscRow = new wxBoxSizer(wxHORIZONTAL);
        // wxRB_GROUP on OSC1 makes the two buttons one group; OSC1 starts chosen until ShowValues
        // selects the model's shown oscillator.
        osc1_ = new wxRadioButton(this, base + kPrgOsc1Offset, "OSC1", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        osc2_ = new wxRadioButton(this, base + kPrgOsc2Offset, "OSC2");
        osc1_->SetValue(true);
        for (wxRadioButton* r : {osc1_, osc2_}) {
            oscRow->Add(r, 0, wxRIGHT, 12);
            r->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
                // Both buttons share this handler: it asks OSC2's state, switches the model's
                // shown oscillator, then refills every field for it.
                model_.ShowOsc(osc2_->GetValue() ? 1 : 0);
                ShowValues();
            });
        }
        top->Add(oscRow, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
    }

    auto* grid = new wxFlexGridSizer(2, 4, 8);
    // controls_ is sized once, before any handler captures an element by reference; resizing it
    // later would invalidate those references.
    controls_.resize(def.fields.size());
    for (size_t i = 0; i < def.fields.size(); ++i) {
        FieldControls& c = controls_[i];
        c.field = &def.fields[i];
        // A check box carries its own label, so its label cell stays empty to keep the two-column
        // grid aligned.
        const bool labelled = c.field->kind != PrgFieldKind::Check;
        grid->Add(new wxStaticText(this, wxID_ANY, labelled ? UiTextWx(c.field->label) : wxString()), 0,
                  wxALIGN_CENTER_VERTICAL);
        grid->Add(BuildField(c), 0, wxALIGN_CENTER_VERTICAL);
    }
    top->Add(grid, 0, wxALL, 6);

    if (def.hasGraph) {
        graph_ = new PrgGraphPanel(this, model_);
        top->Add(graph_, 0, wxALL, 6);
    }
    SetSizerAndFit(top);
}

wxSizer* CPrgPropPage::BuildField(FieldControls& c)
{
    const PrgField& f = *c.field;
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const auto radios = [&](const std::vector<std::string_view>& labels) {
        for (size_t j = 0; j < labels.size(); ++j) {
            // Option j gets id f.id + j, and wxRB_GROUP on the first option starts a new group so
            // each field's options exclude only one another.
            auto* r = new wxRadioButton(this, f.id + int(j), UiTextWx(labels[j]), wxDefaultPosition, wxDefaultSize,
                                        j == 0 ? wxRB_GROUP : 0);
            r->Bind(wxEVT_RADIOBUTTON, [this, &c, j](wxCommandEvent&) {
                if (showing_) return;
                // A mode choice goes through ChooseOscMode and refills the whole page, since
                // ShowValues also re-enables the mode and oscillator buttons from the model's
                // Controls(); other radio groups store the option index as the value.
                if (c.field->kind == PrgFieldKind::OscMode) {
                    model_.ChooseOscMode(int(j));
                    ShowValues();
                } else {
                    model_.SetValue(*c.field, int(j));
                }
                Changed();
            });
            c.radios.push_back(r);
            row->Add(r, 0, wxRIGHT, 8);
        }
    };
    const auto choice = [&](const std::vector<std::string>& texts) {
        // The list's entries are fixed when the page is built; for samples they are the model's
        // SampleNames() at that moment.
        c.choice = new wxChoice(this, f.id, wxDefaultPosition, wxDefaultSize, wxTexts(texts));
        c.choice->Bind(wxEVT_CHOICE, [this, &c](wxCommandEvent&) { OnChoice(c); });
        row->Add(c.choice);
    };
    switch (f.kind) {
    case PrgFieldKind::Number:
    case PrgFieldKind::Fixed: {
        // A fixed value is only shown, in a read-only text; it gets no handler and so never writes
        // to the model.
        if (f.kind == PrgFieldKind::Fixed) {
            c.edit = new wxTextCtrl(this, f.id, wxString(), wxDefaultPosition, wxSize(60, -1), wxTE_READONLY);
            row->Add(c.edit);
            break;
        }
        // The number field starts at f.min with the range f.min to f.max until ShowValues shows
        // the model's value.
        c.number = new CNumberField(this, f.id, f.min, f.min, f.max, wxSize(60, -1), 0, f.id + 1);
        c.edit = c.number;
        row->Add(c.number->WithSpin());
        c.number->Bind(wxEVT_TEXT, [this, &c](wxCommandEvent&) { OnNumberText(c); });
        break;
    }
    case PrgFieldKind::Note:
        choice(PrgPageModel::PivotKeyTexts());
        break;
    case PrgFieldKind::Sample:
        choice(model_.SampleNames());
        break;
    case PrgFieldKind::Octave:
        choice(PrgPageModel::OctaveTexts());
        break;
    case PrgFieldKind::Panpot:
        choice(PrgPageModel::PanpotTexts());
        break;
    case PrgFieldKind::Choice:
    case PrgFieldKind::OscMode:
        radios(f.options);
        break;
    case PrgFieldKind::Check:
        c.check = new wxCheckBox(this, f.id, UiTextWx(f.label));
        c.check->Bind(wxEVT_CHECKBOX, [this, &c](wxCommandEvent&) {
            if (showing_) return;
            model_.SetValue(*c.field, c.check->GetValue() ? 1 : 0);
            Changed();
        });
        row->Add(c.check);
        break;
    case PrgFieldKind::TimeSigns: {
        auto* signs = new wxFlexGridSizer(4, 2, 6);
        for (int t = 0; t < 4; ++t) {
            signs->Add(new wxStaticText(this, wxID_ANY, UiTextWx(kTimes[t])), 0, wxALIGN_CENTER_VERTICAL);
            for (int j = 0; j < 3; ++j) {
                // Four times by three signs: the radio of time t and sign j has id f.id + 3t + j
                // and sits at c.radios[3t + j]; Decay PLUS (t 1, j 2) is radios[5].
                auto* r = new wxRadioButton(this, f.id + 3 * t + j, UiTextWx(kSigns[j]), wxDefaultPosition,
                                            wxDefaultSize, j == 0 ? wxRB_GROUP : 0);
                r->Bind(wxEVT_RADIOBUTTON, [this, &c, t, j](wxCommandEvent&) {
                    if (showing_) return;
                    // The sign is stored for the oscillator shown at the moment of the click.
                    model_.SetTimeSign(*c.field, model_.ShownOsc(), t, kSignValues[j]);
                    Changed();
                });
                c.radios.push_back(r);
                signs->Add(r);
            }
        }
        row->Add(signs);
        break;
    }
    }
    return row;
}

void CPrgPropPage::ShowField(const FieldControls& c)
{
    const PrgField& f = *c.field;
    const int osc = model_.ShownOsc();
    // Sample, octave and panpot lists ignore this value and take their list index from the model
    // for the shown oscillator.
    const int value = model_.Value(f);
    switch (f.kind) {
    case PrgFieldKind::Number:
    case PrgFieldKind::Fixed:
        // Only a Number field has a CNumberField; a Fixed field writes its value as plain decimal
        // text.
        if (c.number)
            c.number->ShowNumber(value);
        else
            c.edit->ChangeValue(wxString::Format("%d", value));
        break;
    case PrgFieldKind::Note:
        // The note list starts at value 24: value 60 selects entry 36, and a value outside 24 to
        // 120 leaves nothing selected.
        c.choice->SetSelection(value >= 24 && value <= 120 ? value - 24 : wxNOT_FOUND);
        break;
    case PrgFieldKind::Sample:
        c.choice->SetSelection(model_.SampleListIndex(osc));
        break;
    case PrgFieldKind::Octave:
        c.choice->SetSelection(model_.OctaveListIndex(osc));
        break;
    case PrgFieldKind::Panpot:
        c.choice->SetSelection(model_.PanpotListIndex(osc));
        c.choice->Enable(model_.Controls().panpot);
        break;
    case PrgFieldKind::Choice:
    case PrgFieldKind::OscMode:
        // An option index outside the group leaves its radios as they were.
        if (value >= 0 && value < int(c.radios.size())) c.radios[size_t(value)]->SetValue(true);
        break;
    case PrgFieldKind::Check:
        c.check->SetValue(value != 0);
        break;
    case PrgFieldKind::TimeSigns:
        for (int t = 0; t < 4; ++t) {
            const PrgTimeSign sign = model_.TimeSign(f, osc, t);
            for (int j = 0; j < 3; ++j)
                if (kSignValues[j] == sign) c.radios[size_t(3 * t + j)]->SetValue(true);
        }
        break;
    }
    if (f.kind == PrgFieldKind::OscMode) {
        const auto& on = model_.Controls();
        // The first three mode radios are enabled from the model's single, dbl and drum flags.
        c.radios[0]->Enable(on.single);
        c.radios[1]->Enable(on.dbl);
        c.radios[2]->Enable(on.drum);
    }
}

void CPrgPropPage::ShowValues()
{
    // While showing_ is set, every edit handler returns at once, so filling the controls writes
    // nothing back.
    showing_ = true;
    for (const FieldControls& c : controls_)
        ShowField(c);
    if (osc1_) {
        const auto& on = model_.Controls();
        osc1_->Enable(on.osc1);
        osc2_->Enable(on.osc2);
        (model_.ShownOsc() == 1 ? osc2_ : osc1_)->SetValue(true);
    }
    showing_ = false;
    // One repaint of the graph after all fields are filled.
    Changed();
}

void CPrgPropPage::Changed()
{
    if (graph_) graph_->Refresh();
}

void CPrgPropPage::OnNumberText(FieldControls& c)
{
    // A number of the field's range is the value; any other text is none,
    // and the sheet's OK says so (the value stays as it was).
    if (showing_) return;
    // The number the page shows again (one past the range read from the
    // file too) keeps the value as it is.
    const auto value = c.number->Number();
    // An unchanged number leaves the model untouched.
    if (!value || *value == model_.Value(*c.field)) return;
    model_.SetValue(*c.field, *value);
    Changed();
}

void CPrgPropPage::OnChoice(FieldControls& c)
{
    if (showing_) return;
    const int sel = c.choice->GetSelection();
    // No selection means nothing to store.
    if (sel == wxNOT_FOUND) return;
    const int osc = model_.ShownOsc();
    // The text goes back to Windows-1252 for notes and octaves, which the model looks up by text;
    // samples and panpots go by list index.
    const std::string text = wxToCp1252(c.choice->GetString(unsigned(sel)));
    switch (c.field->kind) {
    case PrgFieldKind::Note:
        model_.SetValue(*c.field, PrgPageModel::PivotKeyOfText(text));
        break;
    case PrgFieldKind::Sample:
        model_.ChooseSample(osc, sel);
        break;
    case PrgFieldKind::Octave:
        model_.ChooseOctave(osc, text);
        break;
    case PrgFieldKind::Panpot:
        model_.ChoosePanpot(osc, sel);
        break;
    default:
        break;
    }
    // The graph is repainted after any list choice.
    Changed();
}

} // namespace zib
