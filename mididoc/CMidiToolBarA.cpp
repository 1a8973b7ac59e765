/*
 * The MIDI position toolbar holds one field that edits the current position of its target source;
 * FieldFor hands that field to the bar's layout for its slot id and returns null for other slots.
 */
#include "mididoc/CMidiToolBarA.h"

#include "ui/core/CommandIds.h"

namespace zib {

CMidiToolBarA::CMidiToolBarA(wxWindow* parent, CPositionEditA::TargetSource target, int language)
    : CMainToolBar(parent, MainBar::MidiPosition)
{
    position_ = new CPositionEditA(this, cmd::PositionField, PositionEditAModel::Mode::Current, std::move(target));
    SetButtons(ToolbarButtons(MainBar::MidiPosition), language);
}

wxControl* CMidiToolBarA::FieldFor(const ToolButtonDef& slot)
{
    return slot.id == cmd::PositionField ? position_ : nullptr;
}

} // namespace zib
