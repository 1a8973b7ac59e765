/*
 * Provides wx helpers shared by the style documents: notice boxes with an icon and localized text,
 * localized file filters, reading and writing the program's private clipboard format, a radio
 * group that can show no choice, and conversion of item text between CP1252 and wx strings. Each
 * clipboard helper holds the clipboard open only for its own call, through wxClipboardLocker, and
 * checks that the private format is registered before using it.
 */
#include "docs/style/StyleGuiSupport.h"

#include "ui/core/FormatText.h"

#include "ui/ShellServices.h"
#include "ui/CMainToolBar.h"
#include "ui/ZibMessageBox.h"
#include "ui/core/FileFilters.h"
#include "ui/texts/UiText.h"
#include "platform/Cp1252.h"
#include "platform/WxText.h"
#include "platform/ZibClipboardFormat.h"

#include <wx/aui/framemanager.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

namespace zib {

namespace {

// Stop maps to the error icon and Exclamation to the warning icon; any other icon shows
// information.
long iconStyle(StyNoticeIcon icon)
{
    switch (icon) {
    case StyNoticeIcon::Stop:
        return wxICON_ERROR;
    case StyNoticeIcon::Exclamation:
        return wxICON_WARNING;
    default:
        return wxICON_INFORMATION;
    }
}

} // namespace

int ShowStyNotice(const StyNotice& notice, wxWindow* parent)
{
    const wxString caption = notice.caption.empty() ? wxString(ShellServices::kAppName) : wxFromUtf8(notice.caption);
    return ZibTextBox(wxFromUtf8(notice.Localized(ShellLanguage())), caption, wxOK | iconStyle(notice.icon),
                      parent);
}

StyNoticeSink StyNoticeBoxes(wxWindow* parent)
{
    // The sink keeps a copy of the parent pointer, so the window must outlive every use of the
    // sink.
    return [parent](const StyNotice& notice) { ShowStyNotice(notice, parent); };
}

wxString StyFileFilter(std::string_view filter)
{
    return wxFromUtf8(LocalizedFilter(filter, ShellLanguage()));
}

std::optional<std::vector<uint8_t>> ReadClipboardBlock(bool* attached)
{
    wxClipboardLocker lock;
    // attached is set before any other check, so the caller learns whether the clipboard opened
    // even when no block is read.
    if (attached) *attached = !!lock;
    if (!lock || !ZibClipboardFormatRegistered()) return std::nullopt;
    if (!wxTheClipboard->IsSupported(ZibClipboardFormat())) return std::nullopt;
    wxCustomDataObject data(ZibClipboardFormat());
    if (!wxTheClipboard->GetData(data)) return std::nullopt;
    const auto* bytes = static_cast<const uint8_t*>(data.GetData());
    // The bytes are copied out, because the data object is destroyed when this function returns.
    return std::vector<uint8_t>(bytes, bytes + data.GetSize());
}

bool ClipboardHasBlock()
{
    if (!ZibClipboardFormatRegistered()) return false;
    wxClipboardLocker lock;
    return !!lock && wxTheClipboard->IsSupported(ZibClipboardFormat());
}

bool PutClipboardBlock(const std::vector<uint8_t>& block)
{
    // An empty block is never put on the clipboard.
    if (block.empty() || !ZibClipboardFormatRegistered()) return false;
    wxClipboardLocker lock;
    if (!lock) return false;
    // wxClipboard::SetData takes ownership of the data object, which is why it is created with new
    // and not deleted here.
    auto* data = new wxCustomDataObject(ZibClipboardFormat());
    data->SetData(block.size(), block.data());
    return wxTheClipboard->SetData(data);
}

RadioGroupWithNone::RadioGroupWithNone(wxWindow* parent)
    : none_(new wxRadioButton(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxRB_GROUP))
{
    none_->Hide();
}

wxRadioButton* RadioGroupWithNone::Add(wxWindow* parent, int id, const wxString& label)
{
    buttons_.push_back(new wxRadioButton(parent, id, label));
    return buttons_.back();
}

void RadioGroupWithNone::Check(int index)
{
    // Any index out of range, -1 included, checks the hidden button, so Checked then returns -1.
    if (index >= 0 && size_t(index) < buttons_.size()) buttons_[size_t(index)]->SetValue(true);
    else none_->SetValue(true);
}

int RadioGroupWithNone::Checked() const
{
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->GetValue()) return int(i);
    return -1;
}

wxString StyFormat(std::string_view format, std::initializer_list<std::string_view> args)
{
    return wxFromUtf8(FormatText(UiText(format, ShellLanguage()), args));
}

std::string ItemTextFromWx(const wxString& text)
{
    return utf8ToCp1252(wxToUtf8(text));
}

wxString ItemTextToWx(std::string_view bytes)
{
    return wxFromUtf8(cp1252ToUtf8(bytes));
}

} // namespace zib
