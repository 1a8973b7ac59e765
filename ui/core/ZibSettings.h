#pragma once

#include "ui/core/UserMidiPortMap.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zib {

class Profile;

// Every persistent option of the program, kept in the profile section
// "Settings". Loaded once at start-up (LoadSettings); every change is written
// at the moment it is made, through the setters below. A value is written
// only when the value in effect changes (whatever the file holds): storing
// the value a field holds already writes nothing and so cannot fail.
//
// Field names are the value names. Letter strings hold one letter per table
// entry (Windows-1252 bytes like every stored text). The converters and
// documents of other areas read these fields directly.
class ZibSettings {
public:
    static constexpr std::string_view kSection = "Settings";

    // The default command of the external MIDI player: the file takes the place of %s.
    static constexpr std::string_view kDefaultMidiPlayerCommand =
        "fluidsynth -i -n -q /usr/share/sounds/sf2/default-GM.sf2 %s";

    explicit ZibSettings(Profile& profile) : profile_(profile) {}
    ZibSettings(const ZibSettings&) = delete;
    ZibSettings& operator=(const ZibSettings&) = delete;

    // Values, with the defaults a missing value loads as
    int LastOpenedFileType = 2; // 1-based filter index of the Open dialog
    int DefaultKbdType = 57;    // model letter '9'
    int MidiSortMethod = 0;
    int TransposeChannelSettings = 512; // bit i: channel i + 1 is not transposed
    std::string LastOpenedDirectory;
    std::string Author;
    std::string KeyChord; // 36 letters
    int KeyChordDetermination = 1;
    std::string ChordTable; // 200 letters
    int ChordDetermination = 1;
    std::string QeKeyChord; // 80 letters
    int QeKeyChordDetermination = 1;
    std::string QeChordTable; // 264 letters
    int QeChordDetermination = 1;
    int Midi2StyIgnoreFlags = 0; // written only; 0 at every start
    int StyToMidiType = 0;
    int MidiPlaybackApp = 2; // 1 = the external player command, else the built-in player
    int PlayPercOnDrumChan = 1;
    int KeyAlphabet = 0; // note-name alphabet 0-5
    int MidiInDevID = 1;
    int MidiOutDevID = 1;
    int QeTrackToWqTrack = 1;
    std::string PsrStyToQeSty; // 10 letters
    UserMidiPortMap UserMidiOutPorts;
    UserMidiPortMap UserMidiInPorts;
    int AppLanguage = 0;           // 0 English, 1 Italian, 2 German (3, 4 survive loading)
    std::string MidiPlayerCommand; // external player command line, %s = the MIDI file

    // Loading: reads every value in the documented order and applies its load
    // rule. A value that is missing, of the wrong type or damaged loads as its
    // default; damaged letter tables are written back as the default.
    void LoadSettings(int midiOutDeviceCount, int midiInDeviceCount);

    // Setters that store the field and write the value at once
    void SetLastOpenedDirectory(std::string_view folder);
    void SetQeKeyChord(std::string_view letters);
    void SetQeChordTable(std::string_view letters);
    void SetKeyAlphabet(int n); // 0-5, anything else 0
    void SetAppLanguage(int n); // 0-4, anything else 0
    void SetAuthor(std::string_view author);
    void SaveUserMidiPorts(); // OUT map first, then IN

    // Writing one value of the section as it stands in its field (the settings
    // commands store the dialog's answer in the field first), when it differs
    // from the value in effect. False when the name is not an integer or text
    // value of this section, or its change could not be stored.
    bool WriteSetting(std::string_view name);

    // Whom a write serves, so that a failure to store it can be told in words
    // of its own (or not at all):
    enum class WriteKind {
        Change, // a change the user made
        Kept,   // what the program keeps for its next start: the folder and
                // file type last opened, the recent files
        Repair, // a damaged table replaced by its default while loading
        Unread, // what no start reads back (the toolbar layout)
    };
    // Runs `writes` as writes of that kind; CurrentWrite() says which kind
    // runs now (Change outside any such call).
    void Writing(WriteKind kind, const std::function<void()>& writes);
    WriteKind CurrentWrite() const { return writeKind_; }
    // The values that loading found damaged and replaced by their defaults.
    const std::vector<std::string>& Repaired() const { return repaired_; }

    Profile& profile() { return profile_; }

private:
    using Stored = std::variant<int, std::string, std::vector<uint8_t>>;

    int* intField(std::string_view name);
    std::string* textField(std::string_view name);
    int readInt(std::string_view name, int def) const;
    // Makes `value` the value in effect of `name` and writes it, unless it
    // is that already. A change that cannot be written holds all the same
    // until the program closes.
    bool store(std::string_view name, const Stored& value) { return store(name, value, value); }
    // The same where `effect` is what counts of the value written (a port
    // map's enabled entries)
    bool store(std::string_view name, const Stored& effect, const Stored& value);
    void rememberLoadedValues();

    Profile& profile_;
    WriteKind writeKind_ = WriteKind::Change;
    std::map<std::string, Stored, std::less<>> inEffect_;
    std::vector<std::string> repaired_;
};

} // namespace zib
