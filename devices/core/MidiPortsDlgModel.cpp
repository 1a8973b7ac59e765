/*
 * Builds the starting OUT and IN lists of the MIDI ports dialog from the stored port maps and the
 * devices present, and turns the user's row selections back into maps. The constructor orders the
 * OUT rows and fills the row and selection vectors the getters return. Ok reads only outItems_ and
 * inItems_, so its selection vectors must follow the row order of OutItems and InItems.
 */
#include "devices/core/MidiPortsDlgModel.h"

#include "devices/core/MidiDeviceNames.h"
#include "devices/core/MidiSettingsDlgModel.h"
#include "ui/texts/UiText.h"
#include "ui/texts/ZibMessageTable.h"

#include <algorithm>
#include <climits>

namespace zib {

namespace {

constexpr int kPorts = UserMidiPortMap::kPorts;

// A row past the end of the vector counts as not selected, so a selection vector shorter than its
// list leaves the extra rows off.
bool selected(const std::vector<bool>& rows, size_t row)
{
    return row < rows.size() && rows[row];
}

} // namespace

MidiPortsDlgModel::MidiPortsDlgModel(const MidiPortsValues& values, const MidiDeviceNames& devices)
{
    // Devices beyond the map's kPorts places get no row, and a negative count gives no rows.
    const int outCount = std::clamp(devices.OutDeviceCount(), 0, kPorts);
    const int inCount = std::clamp(devices.InDeviceCount(), 0, kPorts);

    int known = 0;
    for (int p = 0; p < kPorts; ++p)
        if (values.out[p].deviceId < 128) ++known;
    // Counts the entries whose deviceId is below 128; for example, 3 such entries with 2 OUT
    // devices present set the flag.
    outCountChanged_ = known != outCount;

    // Each present device at the place of its first entry; new ones after all.
    struct Placed {
        int place;
        int device;
        uint8_t enabled;
    };
    std::vector<Placed> placed;
    for (int d = 0; d < outCount; ++d) {
        // A device that no entry names keeps INT_MAX, so it sorts after all the others, disabled.
        Placed p{INT_MAX, d, 0};
        for (int port = 0; port < kPorts; ++port)
            if (values.out[port].deviceId == d) {
                p = {port, d, values.out[port].enabled};
                break;
            }
        placed.push_back(p);
    }
    // Stable, so devices with equal places keep device order. Example with three devices: place 0
    // names device 2 and place 1 names device 0, so the rows are 2, 0, 1.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.place < b.place; });
    for (size_t i = 0; i < placed.size(); ++i) {
        outItems_.push_back({DeviceListName(devices, true, placed[i].device), placed[i].device});
        outSelected_.push_back(placed[i].enabled != 0);
    }

    for (int d = 0; d < inCount; ++d) {
        inItems_.push_back({DeviceListName(devices, false, d), d});
        inSelected_.push_back(values.in[d].enabled != 0);
    }
}

bool MidiPortsDlgModel::AnySelected(const std::vector<bool>& selected)
{
    return std::find(selected.begin(), selected.end(), true) != selected.end();
}

std::vector<int> MidiPortsDlgModel::MissingSelections(const std::vector<bool>& outSelected,
                                                      const std::vector<bool>& inSelected)
{
    std::vector<int> missing;
    if (!AnySelected(outSelected)) missing.push_back(kMsgNoOutPorts);
    if (!AnySelected(inSelected)) missing.push_back(kMsgNoInPorts);
    return missing;
}

MidiPortsDlgModel::MissingSelectionBox MidiPortsDlgModel::MissingSelectionBoxTexts(int warning,
                                                                                   bool otherListSelected)
{
    // With neither list selected, the box names ports as such, whichever warning is passed.
    if (!otherListSelected) return {"No MIDI ports selected !!!", "Continue with no port selected"};
    if (warning == kMsgNoInPorts)
        return {"No MIDI input port selected !!!", "Continue with no input port selected"};
    return {"No MIDI output port selected !!!", "Continue with no output port selected"};
}

std::string MidiPortsDlgModel::MissingSelectionNote(int warning, int language)
{
    if (warning == kMsgNoInPorts)
        return UiText("Playback is heard, but nothing can be recorded from MIDI input.", language);
    // Any warning other than kMsgNoInPorts gets the no-playback note.
    return ZibMessage(kMsgNoPlayback, language);
}

MidiPortsValues MidiPortsDlgModel::Ok(const std::vector<bool>& outSelected,
                                      const std::vector<bool>& inSelected) const
{
    MidiPortsValues result;
    int port = 0;
    // The first pass writes the selected rows, enabled, from place 0, and the second writes the
    // rest, disabled. For example, rows 2, 0, 1 with only row 1 selected give place 0 device 0
    // enabled, then devices 2 and 1 disabled. Places past the row count keep their MidiPortsValues
    // defaults.
    for (bool wanted : {true, false})
        for (size_t row = 0; row < outItems_.size(); ++row)
            if (selected(outSelected, row) == wanted)
                result.out[port++] = {uint8_t(outItems_[row].device), uint8_t(wanted ? 1 : 0)};
    // The IN map's place is the device number.
    for (size_t row = 0; row < inItems_.size(); ++row)
        result.in[inItems_[row].device] = {uint8_t(inItems_[row].device),
                                           uint8_t(selected(inSelected, row) ? 1 : 0)};
    return result;
}

} // namespace zib
