/*
 * Builds a dockable toolbar from a list of button definitions, where id 0 is a separator, an entry
 * with a field width is an embedded control, and any other entry is a tool with a drawn icon.
 * SetButtons rebuilds every tool and records each icon's source by command id. Translate later
 * changes only the tooltips, without a rebuild. A mouse press followed by a move is reported to
 * the shell as a move made by the user, and a resized field makes the bar, its dock pane and the
 * rows of bars be fitted again.
 */
#include "ui/CMainToolBar.h"

#include "ui/ShellServices.h"
#include "ui/ToolbarArt.h"
#include "ui/core/CommandIds.h"
#include "ui/core/ToolbarIcons.h"
#include "ui/texts/UiText.h"
#include "platform/WxText.h"

#include <wx/aui/framemanager.h>
#include <wx/settings.h>

namespace zib {

// Mouse presses and moves are bound so that OnMove can tell a drag by the user from a move made in
// code.
CMainToolBar::CMainToolBar(wxWindow* parent, MainBar bar)
    : wxAuiToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                   wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_GRIPPER),
      bar_(bar)
{
    Bind(wxEVT_LEFT_DOWN, &CMainToolBar::OnLeftDown, this);
    Bind(wxEVT_MOVE, &CMainToolBar::OnMove, this);
}

wxBitmap CMainToolBar::GlyphBitmap(std::string_view glyph)
{
    // Square: image lists hold 16 x 16 images, and cut a wider one.
    return LetterTile(glyph, 16, 16);
}

// The definitions are stored so that Translate can walk them later. The icon sources are cleared
// with the tools, so no id keeps the source of an earlier set.
void CMainToolBar::SetButtons(const std::vector<ToolButtonDef>& buttons, int language)
{
    buttons_ = buttons;
    iconSources_.clear();
    ClearTools();
    const int size = ToolbarIconSize();
    const wxColour ink = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
    SetToolBitmapSize(wxSize(size, size));
    for (const auto& b : buttons) {
        if (b.id == 0) {
            AddSeparator();
            continue;
        }
        const wxString tip = TipOf(b, language);
        // A field entry adds a control from FieldFor. When FieldFor gives none, the entry is
        // skipped without adding a tool.
        if (b.fieldWidth > 0) {
            if (wxControl* field = FieldFor(b)) {
                field->SetToolTip(tip);
                AddControl(field);
            }
            continue;
        }
        const ToolIcon icon = ToolButtonIcon(b, size, ink);
        // A toggle definition becomes a check tool.
        AddTool(cmd::ToWxId(b.id), wxString(), icon.bitmap, tip, b.toggle ? wxITEM_CHECK : wxITEM_NORMAL);
        iconSources_[b.id] = icon.source;
    }
    // Nothing added becomes visible until Realize lays the tools out.
    Realize();
}

void CMainToolBar::ControlResized(wxControl& field)
{
    // The tool's minimum size is set from the control's new size before the bar is laid out again.
    // The pane is updated only when the bar is docked in an AUI manager that knows it.
    if (wxAuiToolBarItem* item = FindTool(field.GetId())) item->SetMinSize(field.GetEffectiveMinSize());
    Realize();
    wxAuiManager* frame = wxAuiManager::GetManager(this);
    if (!frame) return;
    wxAuiPaneInfo& pane = frame->GetPane(this);
    if (!pane.IsOk()) return;
    pane.BestSize(GetBestSize());
    frame->Update();
    // The rows of bars fitted to the window's width again, for the new width
    if (ShellServices* shell = ShellServices::Get()) shell->ShowToolbarsForActiveFrame();
}

void CMainToolBar::Translate(int language)
{
    for (const auto& b : buttons_) {
        if (b.id == 0) continue;
        const wxString tip = TipOf(b, language);
        if (b.fieldWidth > 0) {
            // Fields are found as child windows by their id, tools by their command id; neither is
            // rebuilt.
            if (wxWindow* field = FindWindow(b.id)) field->SetToolTip(tip);
            continue;
        }
        SetToolShortHelp(cmd::ToWxId(b.id), tip);
    }
}

std::optional<ToolIconSource> CMainToolBar::IconSource(int id) const
{
    // Separators, fields and unknown ids have no entry and give nullopt.
    if (auto it = iconSources_.find(id); it != iconSources_.end()) return it->second;
    return std::nullopt;
}

wxString CMainToolBar::TipOf(const ToolButtonDef& button, int language)
{
    return wxFromUtf8(ToolButtonTip(button, ToolTipText(UiText(button.tooltip, language))));
}

void CMainToolBar::SetButtonSet(bool full, int language)
{
    // Rebuilds only when the other set is asked for, or when the bar has no tools yet, so the
    // first call always builds the set.
    if (fullSet_ == full && GetToolCount() > 0) return;
    fullSet_ = full;
    SetButtons(MidiDocButtonSet(full), language);
}

void CMainToolBar::OnLeftDown(wxMouseEvent& event)
{
    // Skip lets the bar's own handling of the press go on.
    moving_ = true;
    event.Skip();
}

void CMainToolBar::OnMove(wxMoveEvent& event)
{
    // Only the first move after a press is reported, and the flag is cleared by it. A later move
    // made in code is therefore not taken as the user's.
    if (moving_) {
        moving_ = false;
        if (ShellServices* shell = ShellServices::Get()) shell->ToolbarMovedByUser(*this);
    }
    event.Skip();
}

} // namespace zib
