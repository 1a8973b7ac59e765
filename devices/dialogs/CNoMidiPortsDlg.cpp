/*
 * Builds the warning box for an empty port list: the localized warning, a note for that message,
 * and two buttons. The title and the text of the go-on button come from MidiPortsDlgModel, chosen
 * by the message and by whether the other list has a selection.
 */
#include "devices/dialogs/CNoMidiPortsDlg.h"

#include "ui/ShellServices.h"
#include "ui/texts/ZibMessageTable.h"
#include "devices/core/MidiPortsDlgModel.h"
#include "platform/WxText.h"

#include <wx/stattext.h>

namespace zib {

CNoMidiPortsDlg::CNoMidiPortsDlg(wxWindow* parent, int message, bool otherListSelected)
    : CZibDialog(parent, MidiPortsDlgModel::MissingSelectionBoxTexts(message, otherListSelected).title)
{
    // Computed again here because the base constructor's call keeps only the title.
    const auto texts = MidiPortsDlgModel::MissingSelectionBoxTexts(message, otherListSelected);
    const int language = Shell().Language();
    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(new wxStaticText(this, kIdWarning, wxFromUtf8(ZibMessage(message, language))), 0, wxBOTTOM,
                 6);
    content->Add(new wxStaticText(this, kIdNote,
                                  wxFromUtf8(MidiPortsDlgModel::MissingSelectionNote(message, language))),
                 0, wxBOTTOM, 12);
    content->Add(ButtonRow({{wxID_OK, "Go back to port select dialog"}, {wxID_CANCEL, texts.goOn}}), 0,
                 wxEXPAND);
    Finish(content);
}

} // namespace zib
