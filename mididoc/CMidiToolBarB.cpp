/*
 * The MIDI selection toolbar holds From and Thru position fields on one target source; FieldFor
 * places each of them at its slot id and returns null for other slots.
 */
#include "mididoc/CMidiToolBarB.h"

#include "ui/core/CommandIds.h"

namespace zib {

CMidiToolBarB::CMidiToolBarB(wxWindow* parent, CPositionEditA::TargetSource target, int language)
    : CMainToolBar(parent, MainBar::MidiSelection)
{
    // The target source is copied into from_ and only then moved into thru_, so these two lines
    // must keep this order.
    from_ = new CPositionEditA(this, cmd::FromField, PositionEditAModel::Mode::From, target);
    thru_ = new CPositionEditA(this, cmd::ThruField, PositionEditAModel::Mode::Thru, std::move(target));
    SetButtons(ToolbarButtons(MainBar::MidiSelection), language);
}

wxControl* CMidiToolBarB::FieldFor(const ToolButtonDef& slot)
{
    if (slot.id == cmd::FromField) return from_;
    if (slot.id == cmd::ThruField) return thru_;
    return nullptr;
}

} // namespace zib
