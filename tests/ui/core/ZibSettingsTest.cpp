/*
 * Tests ZibSettings, which loads named values from the profile section "Settings" into public
 * fields, replaces or repairs invalid ones, and writes a value back only when the value in effect
 * changes. Most tests seed a MemoryProfile, call LoadSettings with the output and input device
 * counts, then check the fields and the profile's writes list. One test uses FileProfile in a
 * temporary folder to check the saved bytes of the port maps. WatchedProfile records the WriteKind
 * that ZibSettings reports through CurrentWrite at each write, and can refuse writes. The last
 * test checks the LetterStrings defaults and the range allowed at each position.
 */
#include "ui/core/ZibSettings.h"
#include "ui/core/LetterStrings.h"
#include "platform/FileProfile.h"
#include "tests/support/MemoryProfile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zib;
using test::MemoryProfile;

namespace {

// Prefix of every entry in MemoryProfile's writes list for the settings section.
const std::string kSettings = "Settings/";

// A profile that notes, at each write, whom the settings say it serves, and
// that can refuse every write as a settings folder the user may not write does.
class WatchedProfile : public MemoryProfile {
public:
    // Set by a test after construction; while it is null each write is noted with "?".
    const ZibSettings* settings = nullptr;
    // When true, each write is still noted, but the setter returns false without reaching
    // MemoryProfile, so nothing is stored or listed in writes.
    bool refuse = false;
    std::vector<std::string> served; // "section/name kind" of each write

    bool setInt(std::string_view section, std::string_view name, int32_t value) override
    {
        // note runs first and && short-circuits, so a refused write never reaches the base
        // profile.
        return note(section, name) && MemoryProfile::setInt(section, name, value);
    }
    bool setString(std::string_view section, std::string_view name, std::string_view value) override
    {
        return note(section, name) && MemoryProfile::setString(section, name, value);
    }
    bool setBinary(std::string_view section, std::string_view name, std::span<const uint8_t> value) override
    {
        return note(section, name) && MemoryProfile::setBinary(section, name, value);
    }

private:
    bool note(std::string_view section, std::string_view name)
    {
        // Indexed by the int value of ZibSettings::WriteKind, so this order must match that enum's
        // order, as the expected strings in EachWriteSaysWhomItServes assume.
        static const char* const kKinds[] = {"change", "kept", "repair", "unread"};
        served.push_back(std::string(section) + "/" + std::string(name) + " " +
                         (settings ? kKinds[int(settings->CurrentWrite())] : "?"));
        return !refuse;
    }
};

} // namespace

// With nothing stored, every field takes its default and LoadSettings writes nothing back, so a
// first start creates no entries.
TEST(ZibSettings, EmptyStoreLoadsDefaultsAndWritesNothing)
{
    MemoryProfile p;
    ZibSettings s(p);
    s.LoadSettings(0, 0);
    EXPECT_TRUE(p.writes.empty());
    EXPECT_EQ(s.LastOpenedFileType, 2);
    EXPECT_EQ(s.DefaultKbdType, 57);
    EXPECT_EQ(s.MidiSortMethod, 0);
    // 512 is the transpose default when nothing is stored; IntegerLoadRules shows that a stored 0
    // is kept.
    EXPECT_EQ(s.TransposeChannelSettings, 512);
    EXPECT_EQ(s.LastOpenedDirectory, "");
    EXPECT_EQ(s.Author, "");
    EXPECT_EQ(s.KeyChord, "ABAAAAABAAAAABAAAAABAAAAABABABABABAB");
    // The long tables are checked here by length and two slices; DefaultLetterStringsInFull
    // compares every letter.
    EXPECT_EQ(s.ChordTable.size(), 200u);
    EXPECT_EQ(s.ChordTable.substr(0, 20), "ACCCAACBCCCCCCCBCACC");
    EXPECT_EQ(s.ChordTable.substr(80, 20), "AAAAAAABAAAAAAABAAAA");
    EXPECT_EQ(s.QeKeyChord,
              "AAAHAAAAAAAAAAAHAAAAAAAAAAAHAAAAAAAAAAAHAAAAAAAAAAAHAAAHAAAHAAAHAAAHAAAHAAAHAAAH");
    EXPECT_EQ(s.QeChordTable.size(), 264u);
    EXPECT_EQ(s.QeChordTable.substr(0, 22), "ACCCAACBCCCCCCCBCACCCC");
    EXPECT_EQ(s.QeChordTable.substr(88, 22), "AAAAAAABAAAAAAABAAAAAA");
    EXPECT_EQ(s.KeyChordDetermination, 1);
    EXPECT_EQ(s.ChordDetermination, 1);
    EXPECT_EQ(s.QeKeyChordDetermination, 1);
    EXPECT_EQ(s.QeChordDetermination, 1);
    EXPECT_EQ(s.Midi2StyIgnoreFlags, 0);
    EXPECT_EQ(s.StyToMidiType, 0);
    EXPECT_EQ(s.MidiPlaybackApp, 2);
    EXPECT_EQ(s.PlayPercOnDrumChan, 1);
    EXPECT_EQ(s.KeyAlphabet, 0);
    EXPECT_EQ(s.MidiInDevID, 1);
    EXPECT_EQ(s.MidiOutDevID, 1);
    EXPECT_EQ(s.QeTrackToWqTrack, 1);
    EXPECT_EQ(s.PsrStyToQeSty, "ABCDABADAB");
    EXPECT_EQ(s.AppLanguage, 0);
    EXPECT_EQ(s.MidiPlayerCommand, ZibSettings::kDefaultMidiPlayerCommand);
    // No device: no port enabled.
    EXPECT_EQ(s.UserMidiOutPorts[0], (UserMidiPortMap::Entry{255, 0}));
}


// The default letter strings, every letter, as the settings table gives them
// (a wrong letter anywhere changes what the converters build by default).
TEST(ZibSettings, DefaultLetterStringsInFull)
{
    // field is a pointer to member, so one loop checks both the LetterStrings default and what
    // LoadSettings put into the matching ZibSettings field.
    struct Row {
        LetterTable table;
        std::string letters;
        std::string ZibSettings::*field;
    };
    const Row rows[] = {
        {LetterTable::KeyChord, "ABAAAAABAAAAABAAAAABAAAAABABABABABAB", &ZibSettings::KeyChord},
        {LetterTable::ChordTable,
         "ACCCAACBCCCCCCCBCACCACCCAACBCCCCCCCBCACCACCCAACBCCCCCCCBCACCACCCAACBCCCCCCCBCACCAAAAAAABAAAAAAABAAAA"
         "AAAAAAABAAAAAAABAAAAAAAAAAABAAAAAAABAAAAAAAAAAABAAAAAAABAAAAAAAAAAABAAAAAAABAAAAAAAAAAABAAAAAAABAAAA",
         &ZibSettings::ChordTable},
        {LetterTable::QeKeyChord, "AAAHAAAAAAAAAAAHAAAAAAAAAAAHAAAAAAAAAAAHAAAAAAAAAAAHAAAHAAAHAAAHAAAHAAAHAAAHAAAH",
         &ZibSettings::QeKeyChord},
        {LetterTable::QeChordTable,
         "ACCCAACBCCCCCCCBCACCCCACCCAACBCCCCCCCBCACCCCACCCAACBCCCCCCCBCACCCCACCCAACBCCCCCCCBCACCCCAAAAAAABAAAA"
         "AAABAAAAAAAAAAAAABAAAAAAABAAAAAAAAAAAAABAAAAAAABAAAAAAAAAAAAABAAAAAAABAAAAAAAAAAAAABAAAAAAABAAAAAAAA"
         "AAAAABAAAAAAABAAAAAAAAAAAAABAAAAAAABAAAAAAAAAAAAABAAAAAAABAAAAAA",
         &ZibSettings::QeChordTable},
        {LetterTable::PsrStyToQeSty, "ABCDABADAB", &ZibSettings::PsrStyToQeSty},
    };
    MemoryProfile p;
    ZibSettings s(p);
    s.LoadSettings(0, 0);
    for (const Row& r : rows) {
        EXPECT_EQ(DefaultLetters(r.table), r.letters) << int(r.table);
        EXPECT_EQ(s.*r.field, r.letters) << int(r.table);
    }
}

// Each case seeds one integer and checks the loaded field. Values in range are kept and others
// load as the default: KeyAlphabet keeps 5 but loads 6, 7 and -1 as 0. The flags load as 0
// whatever is stored.
TEST(ZibSettings, IntegerLoadRules)
{
    struct Case {
        const char* name;
        int stored;
        int loaded;
        int ZibSettings::*field;
    } cases[] = {
        {"TransposeChannelSettings", 0, 0, &ZibSettings::TransposeChannelSettings}, // 0 is a real choice
        {"TransposeChannelSettings", 3, 3, &ZibSettings::TransposeChannelSettings},
        {"KeyAlphabet", 5, 5, &ZibSettings::KeyAlphabet},
        {"KeyAlphabet", 6, 0, &ZibSettings::KeyAlphabet}, // six alphabets only
        {"KeyAlphabet", 7, 0, &ZibSettings::KeyAlphabet},
        {"KeyAlphabet", -1, 0, &ZibSettings::KeyAlphabet},
        {"QeTrackToWqTrack", 6, 6, &ZibSettings::QeTrackToWqTrack},
        {"QeTrackToWqTrack", 9, 1, &ZibSettings::QeTrackToWqTrack},
        {"AppLanguage", 2, 2, &ZibSettings::AppLanguage},
        {"AppLanguage", 3, 3, &ZibSettings::AppLanguage}, // kept; lookups read it as English
        {"AppLanguage", 4, 4, &ZibSettings::AppLanguage},
        {"AppLanguage", 5, 0, &ZibSettings::AppLanguage},
        {"AppLanguage", -1, 0, &ZibSettings::AppLanguage},
        {"MidiSortMethod", 1, 1, &ZibSettings::MidiSortMethod},
        {"Midi2StyIgnoreFlags", 15, 0, &ZibSettings::Midi2StyIgnoreFlags}, // never read
    };
    for (const auto& c : cases) {
        MemoryProfile p;
        p.seed("Settings", c.name, c.stored);
        ZibSettings s(p);
        s.LoadSettings(1, 1);
        EXPECT_EQ(s.*c.field, c.loaded) << c.name << " " << c.stored;
        // Even a value replaced on load is not written back, unlike the damaged chord tables
        // below.
        EXPECT_TRUE(p.writes.empty()) << c.name;
    }
}

// A chord table that is too short, or has a letter outside its position's range, loads as the
// default and is written back once. A longer table, or one whose letter is exactly the maximum, is
// kept as stored and not written.
TEST(ZibSettings, DamagedLetterTablesLoadAsDefault)
{
    struct Case {
        const char* name;
        LetterTable table;
        std::string stored;
        bool kept;
        bool writtenBack;
    };
    const std::string keyChord(DefaultLetters(LetterTable::KeyChord));
    const std::string chordTable(DefaultLetters(LetterTable::ChordTable));
    const std::string qeChordTable(DefaultLetters(LetterTable::QeChordTable));
    const std::string qeKeyChord(DefaultLetters(LetterTable::QeKeyChord));
    std::string badKey = keyChord;
    badKey[3] = 'Y'; // key 24 does not exist
    std::string lowKey = keyChord;
    lowKey[0] = '@'; // below 'A'
    std::string maxKey = keyChord;
    maxKey[0] = 'X'; // key 23 is the last
    std::string intro3 = chordTable;
    intro3[80] = 'C'; // INT1 has two CVs only
    std::string var6 = chordTable;
    var6[0] = 'F'; // CV6 of VAR1 exists
    std::string qeChord = qeKeyChord;
    qeChord[1] = 'W'; // chord type 22 does not exist

    const Case cases[] = {
        {"KeyChord", LetterTable::KeyChord, keyChord.substr(0, 35), false, true},
        {"KeyChord", LetterTable::KeyChord, badKey, false, true},
        {"KeyChord", LetterTable::KeyChord, lowKey, false, true},
        {"KeyChord", LetterTable::KeyChord, maxKey, true, false},
        {"KeyChord", LetterTable::KeyChord, keyChord + "Q", true, false},
        {"ChordTable", LetterTable::ChordTable, chordTable.substr(0, 199), false, true},
        {"ChordTable", LetterTable::ChordTable, intro3, false, true},
        {"ChordTable", LetterTable::ChordTable, var6, true, false},
        {"QeChordTable", LetterTable::QeChordTable, qeChordTable.substr(0, 263), false, true},
        {"QeChordTable", LetterTable::QeChordTable, qeChordTable + "A", true, false}, // 265 letters stay
        {"QeKeyChord", LetterTable::QeKeyChord, qeKeyChord.substr(0, 79), false, true},
        {"QeKeyChord", LetterTable::QeKeyChord, qeChord, false, true},
    };
    for (const auto& c : cases) {
        MemoryProfile p;
        p.seed("Settings", c.name, c.stored);
        ZibSettings s(p);
        s.LoadSettings(0, 0);
        // Picks the field that matches the table under test.
        const std::string loaded = c.table == LetterTable::KeyChord       ? s.KeyChord
                                   : c.table == LetterTable::ChordTable   ? s.ChordTable
                                   : c.table == LetterTable::QeChordTable ? s.QeChordTable
                                                                          : s.QeKeyChord;
        EXPECT_EQ(loaded, c.kept ? c.stored : std::string(DefaultLetters(c.table)))
            << c.name << " " << c.stored;
        // A repair is one write, the default table under its own name; a kept table causes none.
        EXPECT_EQ(p.writes.size(), c.writtenBack ? 1u : 0u) << c.name;
        if (c.writtenBack) {
            EXPECT_EQ(p.getString("Settings", c.name), std::string(DefaultLetters(c.table)));
        }
    }
}

// Unlike the chord tables, a bad PsrStyToQeSty (too long, too short, or with a letter out of
// range) is replaced in memory only and never written back. The last block shows that a valid
// non-default text is kept as stored.
TEST(ZibSettings, PsrTextOfWrongLengthOrLettersIsReplacedInMemoryOnly)
{
    for (const char* stored : {"ABCDABADABA", "ABCDABAD", "ABCDZBADAB", "ABCDABAGAB"}) {
        MemoryProfile p;
        p.seed("Settings", "PsrStyToQeSty", std::string(stored));
        ZibSettings s(p);
        s.LoadSettings(0, 0);
        EXPECT_EQ(s.PsrStyToQeSty, "ABCDABADAB") << stored;
        EXPECT_TRUE(p.writes.empty());
    }
    MemoryProfile p;
    p.seed("Settings", "PsrStyToQeSty", std::string("ABCDBCEFBC"));
    ZibSettings s(p);
    s.LoadSettings(0, 0);
    EXPECT_EQ(s.PsrStyToQeSty, "ABCDBCEFBC");
}

// A value stored with a type other than the field's (text for an integer, an integer for text,
// text for a byte map) is ignored, and the default applies.
TEST(ZibSettings, WrongTypesCountAsMissing)
{
    MemoryProfile p;
    p.seed("Settings", "DefaultKbdType", std::string("73"));
    p.seed("Settings", "Author", 5);
    p.seed("Settings", "UserMidiOutPorts", std::string("0001"));
    ZibSettings s(p);
    s.LoadSettings(2, 0);
    EXPECT_EQ(s.DefaultKbdType, 57);
    EXPECT_EQ(s.Author, "");
    // With 2 output devices the fallback map is Defaults(2).
    EXPECT_EQ(s.UserMidiOutPorts, UserMidiPortMap::Defaults(2));
}

TEST(ZibSettings, PortMapLoadRules)
{
    // With 3 devices and no stored map: ports 0-2 map to devices 0-2, only port 0 enabled.
    auto d = UserMidiPortMap::Defaults(3);
    for (int i = 0; i < 128; ++i) {
        EXPECT_EQ(d[i].deviceId, i < 3 ? i : 255) << i;
        EXPECT_EQ(d[i].enabled, i == 0 ? 1 : 0) << i;
    }
    EXPECT_EQ(UserMidiPortMap::Defaults(0)[0], (UserMidiPortMap::Entry{255, 0}));

    MemoryProfile p;
    // Three two-byte {device, enabled} entries: ports 0-2 take them. The other 125 ports stay
    // unmapped at {255, 0}, not at the device defaults, even with 5 devices.
    p.seed("Settings", "UserMidiOutPorts", std::vector<uint8_t>{4, 1, 7, 0, 2, 1});
    // 258 bytes would be 129 entries, one more than the 128 ports.
    p.seed("Settings", "UserMidiInPorts", std::vector<uint8_t>(258, 0)); // too long: missing
    ZibSettings s(p);
    s.LoadSettings(5, 1);
    EXPECT_EQ(s.UserMidiOutPorts[0], (UserMidiPortMap::Entry{4, 1}));
    EXPECT_EQ(s.UserMidiOutPorts[1], (UserMidiPortMap::Entry{7, 0}));
    EXPECT_EQ(s.UserMidiOutPorts[2], (UserMidiPortMap::Entry{2, 1}));
    for (int i = 3; i < 128; ++i)
        EXPECT_EQ(s.UserMidiOutPorts[i], (UserMidiPortMap::Entry{255, 0})) << i;
    // Falls back to Defaults(1) for the one input device.
    EXPECT_EQ(s.UserMidiInPorts, UserMidiPortMap::Defaults(1));

    // An odd last byte belongs to no whole entry.
    auto odd = UserMidiPortMap::FromStored(std::vector<uint8_t>{3, 1, 9}, 4);
    EXPECT_EQ(odd[0], (UserMidiPortMap::Entry{3, 1}));
    EXPECT_EQ(odd[1], (UserMidiPortMap::Entry{255, 0}));
}

// Saving writes each map's entries up to its first unmapped port (device 255), two bytes per
// entry, into a real file that is read back.
TEST(ZibSettings, PortMapsSaveTheirOwnLeadingEntries)
{
    test::TempDir dir;
    // A fresh store has no "Settings" section: the maps are saved all the same.
    FileProfile store(dir / "zib.conf");
    ZibSettings s(store);
    s.LoadSettings(0, 0);
    for (int i = 0; i < 7; ++i)
        s.UserMidiOutPorts[i] = {uint8_t(i), uint8_t(i % 2)};
    // Unmapping port 5 ends the saved list: entries 0-4 give 10 bytes, and port 6 loads back
    // unmapped even though it was mapped.
    s.UserMidiOutPorts[5].deviceId = 255; // the list ends at port 5
    s.UserMidiInPorts = UserMidiPortMap::Defaults(2);
    s.SaveUserMidiPorts();

    FileProfile back(dir / "zib.conf");
    auto out = back.getBinary("Settings", "UserMidiOutPorts");
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, (std::vector<uint8_t>{0, 0, 1, 1, 2, 0, 3, 1, 4, 0}));
    // Defaults(2) maps ports 0 and 1 to devices 0 and 1 with only port 0 enabled, so the saved
    // bytes are 0,1,1,0.
    EXPECT_EQ(back.getBinary("Settings", "UserMidiInPorts"), (std::vector<uint8_t>{0, 1, 1, 0}));

    ZibSettings reloaded(back);
    reloaded.LoadSettings(0, 0);
    for (int i = 5; i < 128; ++i)
        EXPECT_EQ(reloaded.UserMidiOutPorts[i], (UserMidiPortMap::Entry{255, 0}));
    EXPECT_EQ(reloaded.UserMidiOutPorts[4], (UserMidiPortMap::Entry{4, 0}));
}

// SetKeyAlphabet and SetAppLanguage turn out-of-range input into 0 before writing, matching the
// load rules. WriteSetting writes one field by name, and returns false for the port maps and for
// unknown names.
TEST(ZibSettings, SettersStoreAndWriteAtOnce)
{
    MemoryProfile p;
    ZibSettings s(p);
    s.LoadSettings(0, 0);
    struct Case {
        void (ZibSettings::*set)(int);
        int given;
        int stored;
        const char* name;
    } cases[] = {
        {&ZibSettings::SetKeyAlphabet, 5, 5, "KeyAlphabet"},
        {&ZibSettings::SetKeyAlphabet, 6, 0, "KeyAlphabet"},
        {&ZibSettings::SetKeyAlphabet, -3, 0, "KeyAlphabet"},
        {&ZibSettings::SetAppLanguage, 4, 4, "AppLanguage"},
        {&ZibSettings::SetAppLanguage, 5, 0, "AppLanguage"},
        {&ZibSettings::SetAppLanguage, 1, 1, "AppLanguage"},
    };
    for (const auto& c : cases) {
        (s.*c.set)(c.given);
        EXPECT_EQ(p.getInt("Settings", c.name), c.stored) << c.name << " " << c.given;
    }
    s.SetLastOpenedDirectory("/home/u/styles");
    s.SetAuthor("Jane");
    EXPECT_EQ(p.getString("Settings", "LastOpenedDirectory"), "/home/u/styles");
    EXPECT_EQ(s.Author, "Jane");
    EXPECT_EQ(p.getString("Settings", "Author"), "Jane");
    s.DefaultKbdType = 73;
    // A direct field change reaches the profile only through this call.
    EXPECT_TRUE(s.WriteSetting("DefaultKbdType"));
    EXPECT_EQ(p.getInt("Settings", "DefaultKbdType"), 73);
    EXPECT_FALSE(s.WriteSetting("UserMidiOutPorts"));
    EXPECT_FALSE(s.WriteSetting("NoSuchValue"));
}

// A value is written when the value in effect changes, whatever the file
// holds: storing the value a field holds already writes nothing, so an OK
// that changed nothing cannot fail in a settings folder the user may not write.
TEST(ZibSettings, AValueIsWrittenOnlyWhenTheValueInEffectChanges)
{
    // Each row starts from a fresh profile, optionally seeded, and loads with 2 devices each way
    // before acting.
    const std::string sort = kSettings + "MidiSortMethod";
    const struct {
        const char* name;
        std::function<void(MemoryProfile&)> seed; // the file at the start
        std::function<void(ZibSettings&, MemoryProfile&)> act;
        std::vector<std::string> writes;
    } rows[] = {
        {"a missing value stored at its default",
         nullptr,
         [](ZibSettings& s, MemoryProfile&) { s.WriteSetting("MidiSortMethod"); },
         {}},
        {"a stored value stored as loaded",
         [](MemoryProfile& p) { p.seed("Settings", "MidiSortMethod", 1); },
         [](ZibSettings& s, MemoryProfile&) { s.WriteSetting("MidiSortMethod"); },
         {}},
        {"a changed value",
         nullptr,
         [](ZibSettings& s, MemoryProfile&) {
             s.MidiSortMethod = 1;
             s.WriteSetting("MidiSortMethod");
         },
         {sort}},
        {"changed, stored again, changed back",
         nullptr,
         [](ZibSettings& s, MemoryProfile&) {
             s.MidiSortMethod = 1;
             s.WriteSetting("MidiSortMethod");
             // The second store of 1 writes nothing. Going back to 0 is a change from the 1 now in
             // effect, so there are two writes in all.
             s.WriteSetting("MidiSortMethod");
             s.MidiSortMethod = 0;
             s.WriteSetting("MidiSortMethod");
         },
         {sort, sort}},
        // Another copy of the program wrote since the start: this one's value
        // in effect did not change, so it is not written over that one.
        {"a file another copy changed",
         nullptr,
         [](ZibSettings& s, MemoryProfile& p) {
             // The profile now holds 1, but the field still holds the 0 it loaded, so nothing is
             // written and the other copy's value stands.
             p.seed("Settings", "MidiSortMethod", 1);
             s.WriteSetting("MidiSortMethod");
         },
         {}},
        // Never read: 0 is in effect whatever the file holds.
        {"the ignore flags at 0",
         [](MemoryProfile& p) { p.seed("Settings", "Midi2StyIgnoreFlags", 5); },
         [](ZibSettings& s, MemoryProfile&) { s.WriteSetting("Midi2StyIgnoreFlags"); },
         {}},
        // A text of the wrong length loads as the default in memory only.
        {"a letter string replaced in memory",
         [](MemoryProfile& p) { p.seed("Settings", "PsrStyToQeSty", std::string("ABCDABADABA")); },
         [](ZibSettings& s, MemoryProfile&) { s.WriteSetting("PsrStyToQeSty"); },
         {}},
        {"every setter with the value in effect",
         [](MemoryProfile& p) { p.seed("Settings", "Author", std::string("Jane")); },
         [](ZibSettings& s, MemoryProfile&) {
             // Each setter gets the value already in effect (Author from the seed, the rest from
             // defaults), so none of them writes.
             s.SetKeyAlphabet(0);
             s.SetAppLanguage(0);
             s.SetLastOpenedDirectory("");
             s.SetQeKeyChord(std::string(s.QeKeyChord));
             s.SetQeChordTable(std::string(s.QeChordTable));
             s.SetAuthor("Jane");
             s.SaveUserMidiPorts();
         },
         {}},
        // The ports dialog lists the devices present; those it adds disabled play nothing.
        {"disabled ports added after the enabled ones",
         [](MemoryProfile& p) { p.seed("Settings", "UserMidiOutPorts", std::vector<uint8_t>{0, 1}); },
         [](ZibSettings& s, MemoryProfile&) {
             // Only disabled entries are added after the stored enabled one, and the expected
             // writes are empty, so this is not a change in effect.
             s.UserMidiOutPorts[1] = {1, 0};
             s.UserMidiOutPorts[2] = {2, 0};
             s.SaveUserMidiPorts();
         },
         {}},
        {"one port map changed",
         nullptr,
         [](ZibSettings& s, MemoryProfile&) {
             // Port 0 of the input map goes from the default {0, 1} to {1, 1}, so only that map is
             // written.
             s.UserMidiInPorts[0] = {1, 1};
             s.SaveUserMidiPorts();
         },
         {kSettings + "UserMidiInPorts"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MemoryProfile p;
        if (row.seed) row.seed(p);
        ZibSettings s(p);
        s.LoadSettings(2, 2);
        row.act(s, p);
        EXPECT_EQ(p.writes, row.writes);
    }
}

// A change that could not be written holds until the program closes: it is
// the value in effect, and storing it again is no new change to write.
TEST(ZibSettings, AChangeThatCouldNotBeWrittenHolds)
{
    WatchedProfile p;
    ZibSettings s(p);
    s.LoadSettings(0, 0);
    p.refuse = true;
    s.MidiSortMethod = 1;
    // The refused write returns false, yet 1 becomes the value in effect.
    EXPECT_FALSE(s.WriteSetting("MidiSortMethod"));
    // Storing 1 again is no change, so it returns true without calling the profile, and served
    // still has one entry.
    EXPECT_TRUE(s.WriteSetting("MidiSortMethod"));
    EXPECT_EQ(s.MidiSortMethod, 1);
    EXPECT_EQ(p.served.size(), 1u);
    s.MidiSortMethod = 0;
    EXPECT_FALSE(s.WriteSetting("MidiSortMethod")) << "changed back: a change again";
    EXPECT_EQ(p.served.size(), 2u);
}

// Each write says whom it serves, so that its failure can be told in words
// of its own: damaged tables put right while loading (named, all of them),
// the folder and file type last opened, the user's changes.
TEST(ZibSettings, EachWriteSaysWhomItServes)
{
    WatchedProfile p;
    // Both stored tables lack their first letter and are too short, so LoadSettings repairs them
    // and writes them back as repair writes.
    p.seed("Settings", "KeyChord", std::string(DefaultLetters(LetterTable::KeyChord).substr(1)));
    p.seed("Settings", "QeChordTable", std::string(DefaultLetters(LetterTable::QeChordTable).substr(1)));
    ZibSettings s(p);
    // Set before LoadSettings so that the writes made while loading are labelled too.
    p.settings = &s;
    s.LoadSettings(0, 0);
    EXPECT_EQ(s.Repaired(), (std::vector<std::string>{"KeyChord", "QeChordTable"}));
    // The last-opened folder and file type are labelled kept, even when written through
    // WriteSetting; MidiSortMethod, a user change, is labelled change.
    s.SetLastOpenedDirectory("/songs");
    s.LastOpenedFileType = 1;
    s.WriteSetting("LastOpenedFileType");
    s.MidiSortMethod = 1;
    s.WriteSetting("MidiSortMethod");
    // Writing sets the kind only while its function runs. The nested Kept call ends before
    // setString, which is still labelled unread, and afterwards the kind is back to Change.
    s.Writing(ZibSettings::WriteKind::Unread, [&] {
        s.Writing(ZibSettings::WriteKind::Kept, [] {});
        p.setString("General", "ToolbarLayout", "bars");
    });
    EXPECT_EQ(p.served, (std::vector<std::string>{
                            "Settings/KeyChord repair", "Settings/QeChordTable repair",
                            "Settings/LastOpenedDirectory kept", "Settings/LastOpenedFileType kept",
                            "Settings/MidiSortMethod change", "General/ToolbarLayout unread"}));
    EXPECT_EQ(s.CurrentWrite(), ZibSettings::WriteKind::Change);
}

TEST(LetterStrings, DefaultsAreValidAndRangesMatchTheTables)
{
    for (LetterTable t : {LetterTable::KeyChord, LetterTable::ChordTable, LetterTable::QeKeyChord,
                          LetterTable::QeChordTable, LetterTable::PsrStyToQeSty})
        EXPECT_TRUE(LettersValid(t, DefaultLetters(t)));
    // MaxLetterValue gives the highest value allowed at a position. The range drops from 5 to 1
    // between positions 79 and 80 of ChordTable (87 and 88 of QeChordTable), which is the limit
    // the intro3 case relies on.
    EXPECT_EQ(MaxLetterValue(LetterTable::ChordTable, 79), 5); // VAR4, last chord type
    EXPECT_EQ(MaxLetterValue(LetterTable::ChordTable, 80), 1); // INT1
    EXPECT_EQ(MaxLetterValue(LetterTable::QeChordTable, 87), 5);
    EXPECT_EQ(MaxLetterValue(LetterTable::QeChordTable, 88), 1);
    EXPECT_EQ(MaxLetterValue(LetterTable::QeKeyChord, 0), 11); // key
    EXPECT_EQ(MaxLetterValue(LetterTable::QeKeyChord, 1), 21); // chord type
    EXPECT_EQ(MaxLetterValue(LetterTable::PsrStyToQeSty, 6), 5);
    EXPECT_EQ(MaxLetterValue(LetterTable::PsrStyToQeSty, 8), 2);
}
