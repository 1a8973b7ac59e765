// The models of "MIDI settings" and "Select MIDI Ports" over a made-up set of
// devices.
#include "devices/core/MidiDeviceNames.h"
#include "devices/core/MidiPortsDlgModel.h"
#include "devices/core/MidiSettingsDlgModel.h"
#include "ui/texts/UiText.h"
#include "ui/texts/ZibLanguage.h"

#include <gtest/gtest.h>

namespace zib {
namespace {

// Devices named "Out n" and "In n"; the devices in `unnamed` have no name.
class Devices : public MidiDeviceNames {
public:
    // Leaving `unnamed` at -1 matches no device index, so every device below the count gets a
    // name; only one index can be left unnamed, and it applies to the OUT and IN lists alike.
    Devices(int outs, int ins, int unnamed = -1) : outs_(outs), ins_(ins), unnamed_(unnamed) {}
    int OutDeviceCount() const override { return outs_; }
    int InDeviceCount() const override { return ins_; }
    // With outs 3 and unnamed 1, indexes 0 and 2 give "Out 0" and "Out 2", while index 1 and any
    // index at or past 3 give no name.
    std::optional<std::string> OutDeviceName(int d) const override
    {
        if (d == unnamed_ || d >= outs_) return std::nullopt;
        return "Out " + std::to_string(d);
    }
    std::optional<std::string> InDeviceName(int d) const override
    {
        if (d == unnamed_ || d >= ins_) return std::nullopt;
        return "In " + std::to_string(d);
    }

private:
    int outs_, ins_, unnamed_;
};

// The model is built with method 1, percussion 1, in 1 and out 2, which the first Ok hands back
// unchanged; device 1 has no name in either list.
TEST(MidiSettingsDlgModel, ShowsTheSettingsAndHandsBackTheChoice)
{
    const Devices devices(3, 2, 1);
    MidiSettingsDlgModel model({1, 1, 1, 2}, devices);
    EXPECT_EQ(model.OutDevices(), (std::vector<std::string>{"Out 0", "???", "Out 2"}));
    EXPECT_EQ(model.InDevices(), (std::vector<std::string>{"In 0", "???"}));
    EXPECT_EQ(model.InSelection(), 1);
    EXPECT_EQ(model.OutSelection(), 2);
    EXPECT_TRUE(model.ExternalPlayer());
    EXPECT_TRUE(model.Percussion());
    const PlaybackValues same = model.Ok();
    EXPECT_EQ(same.MidiPlaybackApp, 1);
    EXPECT_EQ(same.PlayPercOnDrumChan, 1);
    EXPECT_EQ(same.MidiInDevID, 1);
    EXPECT_EQ(same.MidiOutDevID, 2);

    // Unchecking the external player makes Ok report method 2, and the percussion flag goes back
    // as 0; the chosen rows come back as device numbers 0 and 1.
    model.SetExternalPlayer(false);
    model.SetPercussion(false);
    model.SelectIn(0);
    model.SelectOut(1);
    const PlaybackValues changed = model.Ok();
    EXPECT_EQ(changed.MidiPlaybackApp, 2);
    EXPECT_EQ(changed.PlayPercOnDrumChan, 0);
    EXPECT_EQ(changed.MidiInDevID, 0);
    EXPECT_EQ(changed.MidiOutDevID, 1);
}

TEST(MidiSettingsDlgModel, DevicesThatAreNotThereSelectNothing)
{
    // Any method but 1 is the built-in player; a flag other than 1 is off.
    MidiSettingsDlgModel model({7, 2, 5, 9}, Devices(2, 0));
    // Method 7 and flag 2 both read as off; with no IN devices and only two OUT devices, the
    // stored in 5 and out 9 match no row, so both selections are -1.
    EXPECT_FALSE(model.ExternalPlayer());
    EXPECT_FALSE(model.Percussion());
    EXPECT_TRUE(model.InDevices().empty());
    EXPECT_EQ(model.InSelection(), -1);
    EXPECT_EQ(model.OutSelection(), -1);
    // Selecting row 5 of a two-row list is ignored, and the selection stays at -1.
    model.SelectOut(5);
    EXPECT_EQ(model.OutSelection(), -1);
    // A device that is not there now stays the choice until the user picks
    // another: an OK that changed nothing changes no device.
    const PlaybackValues values = model.Ok();
    EXPECT_EQ(values.MidiInDevID, 5);
    EXPECT_EQ(values.MidiOutDevID, 9);
    // Once the user picks a row that exists, Ok reports that device instead of the kept 9.
    model.SelectOut(1);
    EXPECT_EQ(model.Ok().MidiOutDevID, 1);
}

// Builds port maps for the tests: the n-th entry of each list goes to slot n, counting from 0, and
// later slots keep whatever MidiPortsValues holds by default.
MidiPortsValues maps(std::initializer_list<UserMidiPortMap::Entry> out,
                     std::initializer_list<UserMidiPortMap::Entry> in)
{
    MidiPortsValues v;
    int p = 0;
    for (const auto& e : out)
        v.out[p++] = e;
    p = 0;
    for (const auto& e : in)
        v.in[p++] = e;
    return v;
}

// Reduces items to their device numbers, so a test can compare the order in which the model lists
// them.
std::vector<int> devicesOf(const std::vector<MidiPortsDlgModel::Item>& items)
{
    std::vector<int> out;
    for (const auto& item : items)
        out.push_back(item.device);
    return out;
}

TEST(MidiPortsDlgModel, KeepsTheUsersOrderAndAddsNewDevicesLast)
{
    // The map knew devices 2 and 0 in that order; device 1 is new, device 5 gone.
    const Devices devices(3, 2);
    // OUT map: device 2 selected, then 5, which Devices(3, 2) lacks and the list drops, then 0
    // unselected; device 1 is missing from the map and comes last, unselected. The IN map already
    // names both IN devices in order.
    const MidiPortsDlgModel model(maps({{2, 1}, {5, 1}, {0, 0}}, {{0, 1}, {1, 0}}), devices);
    EXPECT_EQ(devicesOf(model.OutItems()), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(model.OutItems()[0].name, "Out 2");
    EXPECT_EQ(model.OutSelected(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(devicesOf(model.InItems()), (std::vector<int>{0, 1}));
    EXPECT_EQ(model.InSelected(), (std::vector<bool>{true, false}));
    // The count compares map entries with devices, and the dropped device 5 counts: three against
    // three gives the plain prompt, while two entries against the same three devices gives the
    // OUT-count warning.
    EXPECT_EQ(model.WarningMessage(), MidiPortsDlgModel::kMsgSelectPorts)
        << "three known entries, three devices";

    const MidiPortsDlgModel fewer(maps({{2, 1}, {0, 0}}, {}), devices);
    EXPECT_EQ(fewer.WarningMessage(), MidiPortsDlgModel::kMsgOutCountChanged);
}

TEST(MidiPortsDlgModel, SelectedPortsTakeTheLowestNumbers)
{
    const Devices devices(3, 3);
    // Both lists start in map order 0, 1, 2. Ok moves the one selected item, device 1, to slot 0
    // with its flag set; the unselected items follow in list order with flag 0.
    const MidiPortsDlgModel model(maps({{0, 1}, {1, 1}, {2, 0}}, {{0, 1}, {1, 1}, {2, 1}}), devices);
    // Only the second entry of each list stays selected.
    const MidiPortsValues v = model.Ok({false, true, false}, {false, true, false});
    EXPECT_EQ(v.out[0], (UserMidiPortMap::Entry{1, 1}));
    EXPECT_EQ(v.out[1], (UserMidiPortMap::Entry{0, 0}));
    EXPECT_EQ(v.out[2], (UserMidiPortMap::Entry{2, 0}));
    EXPECT_EQ(v.out[3], (UserMidiPortMap::Entry{255, 0}));
    EXPECT_EQ(v.in[0], (UserMidiPortMap::Entry{0, 0}));
    EXPECT_EQ(v.in[1], (UserMidiPortMap::Entry{1, 1}));
    EXPECT_EQ(v.in[2], (UserMidiPortMap::Entry{2, 0}));
    EXPECT_EQ(v.in[3], (UserMidiPortMap::Entry{255, 0}));
}

TEST(MidiPortsDlgModel, EmptyListsAreWarnedAboutOutFirst)
{
    using M = MidiPortsDlgModel;
    // MissingSelections lists the OUT warning before the IN one, and an empty list counts as
    // having nothing selected, as the second call shows.
    EXPECT_EQ(M::MissingSelections({false, false}, {false}),
              (std::vector<int>{M::kMsgNoOutPorts, M::kMsgNoInPorts}));
    EXPECT_EQ(M::MissingSelections({true}, {}), (std::vector<int>{M::kMsgNoInPorts}));
    EXPECT_EQ(M::MissingSelections({false, true}, {true}), std::vector<int>{});

    // A machine without a MIDI input device, the synthesizer as port 1:
    // every OK warns of the IN list, whose line says that playback is heard.
    const MidiPortsDlgModel noInput(maps({{0, 1}}, {}), Devices(1, 0));
    EXPECT_TRUE(noInput.InItems().empty());
    EXPECT_EQ(M::MissingSelections(noInput.OutSelected(), noInput.InSelected()),
              std::vector<int>{M::kMsgNoInPorts});
    const struct {
        int language;
        const char* in;
        const char* out;
    } notes[] = {
        {kLanguageEnglish, "Playback is heard, but nothing can be recorded from MIDI input.",
         "You will not hear any playback!!!"},
        {kLanguageItalian,
         "La riproduzione si sente, ma non è possibile registrare nulla dall'ingresso MIDI.",
         "Non sentirai alcuna riproduzione!!!"},
        {kLanguageGerman,
         "Die Wiedergabe ist zu hören, aber vom MIDI-Eingang kann nichts aufgenommen werden.",
         "You will not hear any playback!!!"},
    };
    for (const auto& note : notes) {
        EXPECT_EQ(M::MissingSelectionNote(M::kMsgNoInPorts, note.language), note.in);
        EXPECT_EQ(M::MissingSelectionNote(M::kMsgNoOutPorts, note.language), note.out);
    }

    // The box's title and its button that goes on name the list left empty
    // while the other has a port (the synthesizer as output, no input), and
    // ports as such when neither has; every text in three languages.
    const struct {
        int warning;
        bool otherSelected;
        const char* title[3];
        const char* goOn[3];
    } boxes[] = {
        {M::kMsgNoInPorts,
         true,
         {"No MIDI input port selected !!!", "Nessuna porta MIDI di ingresso selezionata !!!",
          "Kein MIDI-Eingangsport ausgewählt !!!"},
         {"Continue with no input port selected", "Continua senza porta di ingresso selezionata",
          "Ohne ausgewählten Eingangsport fortfahren"}},
        {M::kMsgNoOutPorts,
         true,
         {"No MIDI output port selected !!!", "Nessuna porta MIDI di uscita selezionata !!!",
          "Kein MIDI-Ausgangsport ausgewählt !!!"},
         {"Continue with no output port selected", "Continua senza porta di uscita selezionata",
          "Ohne ausgewählten Ausgangsport fortfahren"}},
        {M::kMsgNoInPorts,
         false,
         {"No MIDI ports selected !!!", "Nessuna porta MIDI selezionata !!!",
          "Keine MIDI-Ports ausgewählt !!!"},
         {"Continue with no port selected", "Continua senza porte selezionate",
          "Ohne ausgewählten Port fortfahren"}},
        {M::kMsgNoOutPorts,
         false,
         {"No MIDI ports selected !!!", "Nessuna porta MIDI selezionata !!!",
          "Keine MIDI-Ports ausgewählt !!!"},
         {"Continue with no port selected", "Continua senza porte selezionate",
          "Ohne ausgewählten Port fortfahren"}},
    };
    for (const auto& box : boxes) {
        // MissingSelectionBoxTexts gives text ids, not strings; UiText resolves each one for
        // language indexes 0 to 2, which follow the order of the table's arrays.
        const auto texts = M::MissingSelectionBoxTexts(box.warning, box.otherSelected);
        for (int language = 0; language < 3; ++language) {
            EXPECT_EQ(UiText(texts.title, language), box.title[language]) << box.warning << " " << language;
            EXPECT_EQ(UiText(texts.goOn, language), box.goOn[language]) << box.warning << " " << language;
        }
    }
    // AnySelected is true when any flag is set; an empty list has no flag set, so it gives false.
    EXPECT_TRUE(M::AnySelected({false, true}));
    EXPECT_FALSE(M::AnySelected({false, false}));
    EXPECT_FALSE(M::AnySelected({}));

    // Going on without ports: every entry is disabled, none is lost.
    const MidiPortsDlgModel model(maps({{1, 1}, {0, 1}}, {{0, 1}}), Devices(2, 1));
    // Ok with no flags set keeps every map entry in its slot and order and only clears the enabled
    // flag, so OUT {1, 1}, {0, 1} become {1, 0}, {0, 0}.
    const MidiPortsValues v = model.Ok({false, false}, {false});
    EXPECT_EQ(v.out[0], (UserMidiPortMap::Entry{1, 0}));
    EXPECT_EQ(v.out[1], (UserMidiPortMap::Entry{0, 0}));
    EXPECT_EQ(v.in[0], (UserMidiPortMap::Entry{0, 0}));
}

} // namespace
} // namespace zib
