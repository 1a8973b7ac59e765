#pragma once

#include "ui/dialogs/CZibDialog.h"
#include "mididoc/core/PositionDlgModels.h"
#include "mididoc/core/TempoDlgModel.h"

namespace zib {

class CNumberField;
class CPositionEditB;

// "Tempo (Beats Per Minute)" (251): a tempo of 4-250 BPM and its position.
// OK takes the tempo and the position the fields show, or says what a field
// that shows none needs.
class CTempoDlg : public CZibDialog {
public:
    CTempoDlg(wxWindow* parent, int bpm, uint32_t tick, const MeasureContext* context);

    int Tempo() const { return model_.Tempo(); }
    uint32_t Tick() const { return model_.Tick(); }

private:
    TempoDlgModel model_;
    CNumberField* tempo_ = nullptr;
    CPositionEditB* position_ = nullptr;
};

} // namespace zib
