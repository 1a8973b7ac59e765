/*
 * Backs the Track Properties dialog with lists of entries (a text and an int) and the working
 * values the user picks. The constructor unpacks the stored bank and program into plain numbers,
 * looks up the instrument for the port and channel, and builds every list. Each choice sets one
 * working value, then runs relate and the fills that depend on it, in that order, because banks
 * and patches read the definition relate picks and patches also read the working bank. Ok packs
 * the working values back into a TrackProperties and marks whether anything differs.
 */
#include "mididoc/core/TrackPropertiesDlgModel.h"

#include "ui/core/AsciiCase.h"
#include "ui/texts/UiText.h"
#include "mididoc/core/PositionDlgModels.h"
#include "platform/Cp1252.h"

#include <algorithm>

namespace zib {

namespace {

// Data of the channel entry for no channel, the same 255 a TrackProperties channel holds for none.
constexpr int kNoChannel = 255;

// "%d-%s": a bank or patch by number and name
std::string numberDashName(int number, std::string_view name)
{
    return std::to_string(number) + "-" + std::string(name);
}

// "%3d": a user port's number (from 1)
std::string portNumber(int port)
{
    // Pads on the left to three characters: port 0 gives "  1", port 99 gives "100".
    std::string text = std::to_string(port + 1);
    if (text.size() < 3) text.insert(0, 3 - text.size(), ' ');
    return text;
}

} // namespace

// The bank splits at its high byte: MSB 255 means no bank (-1), otherwise bank 0x0203 becomes 2 *
// 128 + 3 = 259, the number Ok packs back. A program of 255 likewise becomes -1.
TrackPropertiesDlgModel::TrackPropertiesDlgModel(const TrackProperties& values, TrackPropertiesSources sources,
                                                 int language)
    : values_(values), sources_(std::move(sources)), undefined_(utf8ToCp1252(UiText("<Undefined>", language))),
      channel_(values.channel), port_(values.port),
      bank_(values.bank >> 8 == 0xFF ? -1 : (values.bank >> 8) * 128 + (values.bank & 0xFF)),
      program_(values.program == 255 ? -1 : values.program), volume_(values.volume), pan_(values.pan)
{
    // relate must run before the fills, since fillBanks and fillPatches read the definition it
    // picks.
    relate(port_, channel_);
    channels_.push_back({utf8ToCp1252(UiText("<undefined>", language)), kNoChannel});
    for (int c = 0; c < 16; ++c) channels_.push_back({std::to_string(c + 1), c});
    // Input entries carry TrackProperties::input values: 0 none, 17 omni, 1-16 one channel. A
    // stored 18 has no entry, so InputSelection gives -1.
    inputs_.push_back({undefined_, 0});
    inputs_.push_back({"MIDI Omni", 17});
    for (int c = 1; c <= 16; ++c) inputs_.push_back({std::string(c < 10 ? "MIDI Channel  " : "MIDI Channel ") + std::to_string(c), c});
    fillPorts();
    fillBanks();
    fillPatches();
}

int TrackPropertiesDlgModel::find(const std::vector<Entry>& entries, int data)
{
    // Linear search for the first entry with matching data; -1 when none matches.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].data == data) return int(i);
    return -1;
}

TrackPropertiesDlgModel::Focus TrackPropertiesDlgModel::InitialFocus() const
{
    // The clicked track-list column picks the focused control; columns 5 to 11 map to the fields,
    // any other to the name.
    switch (values_.column) {
    case 5:
        return Focus::Channel;
    case 6:
        return Focus::Input;
    case 7:
        return Focus::Port;
    case 8:
        return Focus::Bank;
    case 9:
        return Focus::Patch;
    case 10:
        return Focus::Volume;
    case 11:
        return Focus::Pan;
    default:
        return Focus::Name;
    }
}

void TrackPropertiesDlgModel::relate(int port, int channel)
{
    // The instrument comes from the first relation matching both port and channel and stays empty
    // when none does.
    instrumentName_.clear();
    for (const auto& r : sources_.relations)
        if (r.port == port && r.channel == channel) {
            instrumentName_ = r.instrument;
            break;
        }
    // With no definitions loaded, definition() gives null, so no banks are listed and patches show
    // numbers only.
    if (sources_.instruments.empty()) {
        definition_ = -1;
        return;
    }
    // With no related name, or a name no definition has, the first definition is used; names match
    // ignoring case.
    definition_ = 0;
    if (instrumentName_.empty()) return;
    for (size_t i = 0; i < sources_.instruments.size(); ++i)
        if (EqualIgnoringCase(sources_.instruments[i].name, instrumentName_)) {
            definition_ = int(i);
            break;
        }
}

const TrackPropertiesSources::Instrument* TrackPropertiesDlgModel::definition() const
{
    if (sources_.instruments.empty()) return nullptr;
    return &sources_.instruments[size_t(std::max(definition_, 0))];
}

// Each offered port once, by its number: "%3d - %s" with the instrument
// related to it on the channel, else the name the program keeps for the
// port, which carries the number already ("  1 - Zib built-in synth
// (General MIDI)"; "  1" alone for a device without a name).
void TrackPropertiesDlgModel::fillPorts()
{
    ports_.clear();
    // The count is clamped to the 128 slots of outPorts and portNames before they are indexed.
    const int devices = std::clamp(sources_.outDeviceCount, 0, 128);
    for (int p = 0; p < devices; ++p) {
        const auto& entry = sources_.outPorts[size_t(p)];
        // Only enabled ports with a device id below 128 are offered.
        if (entry.enabled != 1 || entry.deviceId >= 128) continue;
        // The label uses the instrument related on the working channel, which is why ChooseChannel
        // refills this list.
        std::string instrument;
        for (const auto& r : sources_.relations)
            if (r.port == p && r.channel == channel_) {
                instrument = r.instrument;
                break;
            }
        // Port 2 related to "Piano" shows "  3 - Piano"; without a relation, the kept name, or "
        // 3" when that is empty.
        const std::string& kept = sources_.portNames[size_t(p)];
        ports_.push_back({!instrument.empty() ? portNumber(p) + " - " + instrument
                          : kept.empty()      ? portNumber(p)
                                              : kept,
                          p});
    }
    // A port that is no longer offered still shows, so OK keeps it.
    if (find(ports_, port_) < 0 && port_ >= 0 && port_ < 128) ports_.push_back({sources_.portNames[size_t(port_)], port_});
}

void TrackPropertiesDlgModel::fillBanks()
{
    banks_.clear();
    const auto* instrument = definition();
    if (!instrument) return;
    for (const auto& bank : instrument->banks) {
        // Numbered banks are listed only while a real channel (0-15) is chosen; a bank without
        // number always shows as the undefined entry with data -1.
        if (bank.number >= 0) {
            if (channel_ < 16) banks_.push_back({numberDashName(bank.number, bank.name), bank.number});
        } else {
            banks_.push_back({undefined_, -1});
        }
    }
}

void TrackPropertiesDlgModel::fillPatches()
{
    patches_.clear();
    // The undefined entry comes first, so patch entry i + 1 carries program i.
    patches_.push_back({undefined_, -1});
    const auto* instrument = definition();
    const TrackPropertiesSources::Bank* bank = nullptr;
    if (instrument && !instrument->banks.empty()) {
        // The bank numbered like the working bank supplies the names; when none matches, the
        // instrument's first bank does.
        bank = &instrument->banks.front();
        for (const auto& b : instrument->banks)
            if (b.number == bank_) {
                bank = &b;
                break;
            }
    }
    for (int p = 0; p < 128; ++p) {
        // A patch without a name shows its number alone ("5"), one with a name as "5-name".
        const std::string& name = bank ? bank->patches[size_t(p)] : std::string();
        patches_.push_back({name.empty() ? std::to_string(p) : numberDashName(p, name), p});
    }
}

void TrackPropertiesDlgModel::ChooseChannel(int data)
{
    channel_ = data;
    relate(port_, channel_);
    // Port labels name the instrument related on the channel, so they are rebuilt here.
    fillPorts();
    fillBanks();
    fillPatches();
}

void TrackPropertiesDlgModel::ChoosePort(int data)
{
    port_ = data;
    // The instrument is looked up for the new port on the channel the track opened with; the port
    // list stays as it is.
    relate(port_, values_.channel);
    fillBanks();
    fillPatches();
}

void TrackPropertiesDlgModel::ChooseBank(int data)
{
    // Data below -1 leaves the working bank unchanged; the patches are refilled either way.
    if (data >= -1) bank_ = data;
    fillPatches();
}

std::string TrackPropertiesDlgModel::TypeBank(std::string_view text)
{
    const auto typed = ParseDialogInt(text);
    // Accepts -1 up to 16383 (127 * 128 + 127); anything else keeps the previous bank, whose text
    // is returned to show.
    if (typed && *typed >= -1 && *typed < kBankLimit) bank_ = int(*typed);
    fillPatches();
    return BankText();
}

void TrackPropertiesDlgModel::RelationsChanged(std::vector<TrackPropertiesSources::Relation> relations)
{
    sources_.relations = std::move(relations);
    relate(port_, values_.channel);
    fillPorts();
    fillBanks();
    fillPatches();
}

std::optional<std::string> TrackPropertiesDlgModel::typeLevel(std::string_view text, int& level)
{
    const auto typed = ParseDialogInt(text);
    // A level from 0 to 127 is taken and nothing is returned, so the edit keeps what was typed.
    if (typed && *typed >= 0 && *typed <= 127) {
        level = int(*typed);
        return std::nullopt;
    }
    if (text.empty()) return std::nullopt; // the edit is being cleared to type anew
    // Anything else, such as "200", leaves the level and returns it to put back, say "100".
    return std::to_string(level);
}

TrackProperties TrackPropertiesDlgModel::Ok(int channelEntry, int inputEntry, int portEntry,
                                            std::string_view name) const
{
    TrackProperties r = values_;
    // An entry index out of range, such as -1, keeps the stored value; the same holds for input
    // and port.
    if (channelEntry >= 0 && channelEntry < int(channels_.size())) r.channel = uint8_t(channels_[size_t(channelEntry)].data);
    if (inputEntry >= 0 && inputEntry < int(inputs_.size())) r.input = uint32_t(inputs_[size_t(inputEntry)].data);
    if (portEntry >= 0 && portEntry < int(ports_.size())) r.port = ports_[size_t(portEntry)].data;
    r.name = std::string(name.substr(0, 256));
    // 259 packs to 0x0203; with no bank, MSB 255 marks none and the stored LSB is kept.
    if (bank_ >= 0)
        r.bank = uint16_t((bank_ / 128) << 8 | (bank_ % 128));
    else
        r.bank = uint16_t(0xFF00 | (values_.bank & 0xFF));
    r.program = program_ < 0 ? 255 : uint8_t(program_);
    r.volume = uint8_t(std::min(volume_, 127));
    r.pan = uint8_t(std::min(pan_, 127));
    // The comparison is with the values the dialog opened with, so changing a value and changing
    // it back leaves this false.
    r.changed = r.channel != values_.channel || r.name != values_.name || r.input != values_.input ||
                r.port != values_.port || r.bank != values_.bank || r.program != values_.program ||
                r.volume != values_.volume || r.pan != values_.pan;
    return r;
}

bool TrackPropertiesDlgModel::NeedsChannel(int channelEntry) const
{
    // A track already holding channel events has a channel to store these values on.
    if (values_.channelEvents) return false;
    // Only the channel entry is given, so input, port and name stay as stored and cannot count as
    // changes.
    const TrackProperties r = Ok(channelEntry, -1, -1, values_.name);
    // A channel of 16 or above is the "<undefined>" entry's 255.
    return r.channel >= 16 &&
           (r.bank != values_.bank || r.program != values_.program || r.volume != values_.volume || r.pan != values_.pan);
}

} // namespace zib
