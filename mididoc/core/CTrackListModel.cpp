/*
 * Serves the track list over MidiDocModel's track records: row r is record r and sequence track
 * r+1. Cell texts come from the record, with "---" where the track's table never saw the
 * controller, and port, bank and patch names come from the name source. Click picks an action from
 * the column and whether the song is playing. DoubleClick toggles solo, mute or record through the
 * document, and ApplyLiveValue writes a dialog's value into the record, the table and the
 * document's live arrays.
 */
#include "mididoc/core/CTrackListModel.h"

#include "ui/core/CTrackNameSource.h"
#include "ui/texts/UiText.h"
#include "mididoc/core/MidiDocModel.h"
#include "platform/Cp1252.h"
#include "styles/StringPrintf.h"

#include <algorithm>

namespace zib {

// Widths are pixels; the number, S, M, R and filler columns have empty headers.
const std::array<CTrackListModel::ColumnDef, CTrackListModel::kColumnCount>& CTrackListModel::Columns()
{
    static const std::array<ColumnDef, kColumnCount> columns = {{
        {"", 26, Align::Left},
        {"Track name", 70, Align::Left},
        {"", 22, Align::Center},
        {"", 22, Align::Center},
        {"", 22, Align::Left},
        {"Ch", 25, Align::Left},
        {"In Port", 50, Align::Left},
        {"Out Port", 55, Align::Left},
        {"Bank", 43, Align::Left},
        {"Patch", 43, Align::Left},
        {"Vol", 35, Align::Left},
        {"Pan", 35, Align::Left},
        {"Size", 55, Align::Left},
        {"", 100, Align::Left},
    }};
    return columns;
}

int CTrackListModel::RowCount() const
{
    return m_doc.TrackRecordCount();
}

std::string CTrackListModel::InPortText(uint32_t code)
{
    // The low 16 bits pick the kind; for a channel set the high 16 bits are a mask, so bits 0 and
    // 2 give "MIDI Chan: 1, 3, ".
    const uint32_t kind = code & 0xFFFF;
    if (kind >= 1 && kind <= 16) return StringPrintf("MIDI Chan: %d", int(kind));
    if (kind == CTrackInfo::kRecordOmni) return "MIDI Omni";
    if (kind == CTrackInfo::kRecordChannels) {
        std::string text = "MIDI Chan: ";
        const uint32_t mask = code >> 16;
        for (int c = 0; c < 16; ++c)
            if (mask & (1u << c)) text += StringPrintf("%d, ", c + 1);
        return text;
    }
    // Any other kind, including 0, shows nothing.
    return "";
}

std::string CTrackListModel::CellText(int row, int column, int language) const
{
    const CTrackInfo* t = m_doc.TrackRecord(row);
    if (!t) return "";
    // Every record shows its number, 1-based and padded to four: index 0 gives "1   ".
    if (column == kNumberColumn) return StringPrintf("%-4d", int(t->index) + 1);
    if (!t->hasEvents) return "";
    // Sequence tracks are offset by one from rows: row 0 reads track 1.
    const CMidiParserEx::Track& table = *m_doc.Sequence().GetTrack(row + 1);
    // An MSB of 0xFF counts as 0: MSB 1 with LSB 5 gives 133, MSB 0xFF with LSB 3 gives 3.
    const int bankNumber = (t->BankMsb() == 0xFF ? 0 : t->BankMsb()) * 128 + t->BankLsb();
    switch (column) {
    case kNameColumn:
        return t->name;
    case kSoloColumn:
        return "S";
    case kMuteColumn:
        return "M";
    case kRecordColumn:
        return "R";
    case kChannelColumn:
        // Channels are shown 1-based: 9 shows "10".
        return t->channel == 0xFF ? "---" : StringPrintf("%d", t->channel + 1);
    case kInPortColumn:
        return InPortText(t->recordChannel);
    case kOutPortColumn:
        return m_names.OutPortName(t->port, t->channel);
    case kBankColumn:
        if (!table.bankMsbSeen && !table.bankLsbSeen) return "---";
        return m_names.BankName(t->port, t->channel, bankNumber);
    case kPatchColumn:
        if (!table.programSeen) return "---";
        // The program's own text is converted, since cell texts are Windows-1252 bytes.
        if (t->program == 0xFF) return utf8ToCp1252(UiText("<Undefined>", language));
        return m_names.PatchName(t->port, t->channel, bankNumber, t->program);
    case kVolumeColumn:
        return table.volumeSeen ? StringPrintf("%d", t->volume) : "---";
    case kPanColumn:
        return table.panSeen ? StringPrintf("%d", t->pan) : "---";
    case kSizeColumn:
        return StringPrintf("%lu", static_cast<unsigned long>(t->listedEvents));
    default:
        return "";
    }
}

uint32_t CTrackListModel::CellBackColor(int row, int column) const
{
    const CTrackInfo* t = m_doc.TrackRecord(row);
    if (!t || !t->hasEvents) return kDefaultColor;
    switch (column) {
    case kRecordColumn:
        return t->record ? kArmedColor : kDefaultColor;
    case kSoloColumn:
        return t->solo ? kSoloedColor : kDefaultColor;
    case kMuteColumn:
        // The mute cell is coloured when the track does not play.
        return t->play ? kDefaultColor : kMutedColor;
    default:
        return kDefaultColor;
    }
}

CTrackListModel::ClickAction CTrackListModel::Click(int row, int column, bool playing)
{
    CTrackInfo* t = m_doc.TrackRecord(row);
    if (!t || column < 0 || column >= kColumnCount) return ClickAction::None;
    // While playing, only Vol and Pan on rows in use respond, so switches and properties cannot
    // change during playback.
    if (playing) {
        if (!t->hasEvents) return ClickAction::None;
        if (column == kVolumeColumn) return ClickAction::LiveVolume;
        if (column == kPanColumn) return ClickAction::LivePan;
        return ClickAction::None;
    }
    // Checked before hasEvents, so even an unused row opens the event editor.
    if (column == kNumberColumn) return ClickAction::OpenEventEditor;
    if (column == kSoloColumn || column == kMuteColumn || column == kRecordColumn) {
        if (t->hasEvents) return ClickAction::None;
        // A new track for recording: the switches of an empty row bring it
        // into use, sounding (it has nothing that could be muted yet).
        t->hasEvents = 1;
        t->play = 1;
        return ClickAction::Redraw;
    }
    // Any other column on any row, the filler included, asks for the track properties.
    return ClickAction::TrackProperties;
}

bool CTrackListModel::DoubleClick(int row, int column)
{
    CTrackInfo* t = m_doc.TrackRecord(row);
    if (!t || !t->hasEvents) return false;
    switch (column) {
    case kSoloColumn:
        // Solo and mute need at least one event; record does not.
        if (t->totalEvents == 0) return false;
        m_doc.SetTrackSolo(row, t->solo ? 0 : 1);
        return true;
    case kMuteColumn:
        if (t->totalEvents == 0) return false;
        m_doc.SetTrackPlay(row, t->play ? 0 : 1);
        return true;
    case kRecordColumn:
        m_doc.SetTrackRecordFlag(row, t->record ? 0 : 1);
        // Reads the flag after the toggle: a track just armed with record channel 0 records omni.
        if (t->record && t->recordChannel == 0) t->recordChannel = CTrackInfo::kRecordOmni;
        return true;
    default:
        return false;
    }
}

void CTrackListModel::NoteSelectedRows(const std::vector<int>& rows)
{
    // Cleared first, so rows deselected since the last call lose their flag; rows outside the
    // record range are skipped.
    m_doc.m_RowSelected.fill(0);
    for (int r : rows)
        if (r >= 0 && r < MidiDocModel::kTrackRecordCount) m_doc.m_RowSelected[size_t(r)] = 1;
}

void CTrackListModel::ApplyLiveValue(int row, int column, int value)
{
    CTrackInfo* t = m_doc.TrackRecord(row);
    if (!t) return;
    // For example, 200 becomes 127 and -5 becomes 0.
    const uint8_t v = uint8_t(std::clamp(value, 0, 127));
    CMidiParserEx::Track& table = *m_doc.Sequence().GetTrack(row + 1);
    // Marking the table's value as seen makes the cell show it instead of "---".
    if (column == kVolumeColumn) {
        t->volume = v;
        table.volume = v;
        table.volumeSeen = 1;
        m_doc.m_LiveVolume[size_t(row)] = v;
    } else if (column == kPanColumn) {
        t->pan = v;
        table.pan = v;
        table.panSeen = 1;
        m_doc.m_LivePan[size_t(row)] = v;
    }
}

} // namespace zib
