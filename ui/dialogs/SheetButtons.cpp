#include "ui/dialogs/SheetButtons.h"

#include "ui/CNumberField.h"
#include "ui/ZibMessageBox.h"

#include <utility>
#include <wx/propdlg.h>

namespace zib {

void CreateSheetButtons(wxPropertySheetDialog& sheet, int flags)
{
    sheet.CreateButtons(flags);
    for (const auto& [id, label] : {std::pair{wxID_OK, "OK"}, {wxID_CANCEL, "Cancel"}, {wxID_APPLY, "Apply"}})
        if (wxWindow* button = sheet.FindWindow(id)) button->SetLabel(UiTextWx(label));
    // OK and Apply take what the pages show: a number field that holds no
    // number it takes keeps the sheet open (its page shown).
    for (const int id : {wxID_OK, wxID_APPLY})
        sheet.Bind(
            wxEVT_BUTTON,
            [&sheet](wxCommandEvent& event) {
                if (CNumberField::AllHoldNumbers(sheet)) event.Skip();
            },
            id);
}

} // namespace zib
