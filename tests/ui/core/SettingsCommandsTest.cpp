/*
 * Tests the Run...Command functions, which show a settings dialog or property sheet through a
 * callback and store its answer in ZibSettings. Each test builds a ZibSettings over a
 * MemoryProfile, whose writes list records each "section/name" written, and passes the dialog in
 * as a lambda. Returning false means Cancel and true means OK. A sheet lambda also gets an
 * ApplyValues callback it can call while the sheet is open. The helpers wrap a command and a field
 * change into a RunWithOk, so one table can put every command through the same unchanged OK,
 * changed OK and repeated OK.
 */
#include "ui/core/SettingsCommands.h"
#include "tests/support/MemoryProfile.h"

#include <gtest/gtest.h>

using namespace zib;
using test::MemoryProfile;

namespace {

// Builds a dialog that leaves the values untouched and answers false, which each command takes as
// Cancel.
template <class V> SettingsDialog<V> cancel()
{
    return [](V&) { return false; };
}

// A property sheet closed without using Apply.
template <class V> SettingsSheet<V> sheetCancel()
{
    // The ApplyValues argument is never called, so nothing is stored before the sheet answers
    // Cancel.
    return [](V&, const ApplyValues<V>&) { return false; };
}

// A letter table whose first entry is 1 (each default table starts with 0)
std::string firstEntryOne(std::string letters)
{
    // Index 0 exists here because callers pass loaded default tables, which are never empty; the
    // new first letter makes the table differ from what was loaded, so the command sees a change
    // to write.
    letters[0] = 'B';
    return letters;
}

// A command run with OK, its dialog's answer changed by `change` when asked to
using RunWithOk = std::function<bool(ZibSettings&, bool change)>;

// Adapts a command that takes a plain dialog into a RunWithOk: the dialog always answers OK and
// applies change only when the row asks for a changed answer, so one row covers both an OK that
// changed nothing and one that changed everything.
template <class Values>
RunWithOk okAnswering(bool (*command)(ZibSettings&, const SettingsDialog<Values>&), void (*change)(Values&))
{
    return [command, change](ZibSettings& s, bool changed) {
        return command(s, [changed, change](Values& v) {
            // With changed false the values pass back exactly as the command filled them in, which
            // the test expects to write nothing.
            if (changed) change(v);
            return true;
        });
    };
}

// Does the same as okAnswering for property-sheet commands; the ApplyValues callback is ignored,
// so these rows exercise OK without Apply.
template <class Values>
RunWithOk okOfSheet(bool (*command)(ZibSettings&, const SettingsSheet<Values>&), void (*change)(Values&))
{
    return [command, change](ZibSettings& s, bool changed) {
        return command(s, [changed, change](Values& v, const ApplyValues<Values>&) {
            if (changed) change(v);
            return true;
        });
    };
}

} // namespace

// Runs every command with Cancel on a loaded store; MidiSortMethod is set to 1 first, so the final
// check shows that Cancel leaves the fields in memory alone as well as the profile.
TEST(SettingsCommands, CancelWritesNothingAnywhere)
{
    MemoryProfile p;
    ZibSettings s(p);
    s.LoadSettings(1, 1);
    s.MidiSortMethod = 1;
    EXPECT_FALSE(RunSortMethodCommand(s, cancel<SortMethodDlgModel>()));
    EXPECT_FALSE(RunTransposeSettingsCommand(s, cancel<TransposeSettingsDlgModel>()));
    EXPECT_FALSE(RunKeyboardTypeCommand(s, cancel<KeyboardTypeDlgModel>()));
    EXPECT_FALSE(RunPsrSettingsCommand(s, cancel<std::string>()));
    EXPECT_FALSE(RunStyToMidiSettingsCommand(s, cancel<int>()));
    EXPECT_FALSE(RunQeTrackToWqTrackCommand(s, cancel<int>()));
    EXPECT_FALSE(RunWqConversionSettingsCommand(s, sheetCancel<WqConversionValues>()));
    EXPECT_FALSE(RunQeConversionSettingsCommand(s, sheetCancel<QeConversionValues>()));
    // A null sheet gives the same result as Cancel: false, with no write.
    EXPECT_FALSE(RunQeConversionSettingsCommand(s, nullptr));
    EXPECT_FALSE(RunPlaybackSettingsCommand(s, cancel<PlaybackValues>()));
    bool enumerated = false;
    // The third callback must not run on Cancel; enumerated records whether it did and is checked
    // below.
    EXPECT_FALSE(RunMidiPortsCommand(s, cancel<MidiPortsValues>(), [&] { enumerated = true; }));
    // A command whose dialog is not there does nothing either.
    EXPECT_FALSE(RunStyToMidiSettingsCommand(s, nullptr));
    EXPECT_TRUE(p.writes.empty());
    EXPECT_FALSE(enumerated);
    EXPECT_EQ(s.MidiSortMethod, 1);
}

// OK stores the values of its row in order and writes each one whose value
// in effect changed: an OK that changed nothing writes nothing, and the same
// answer given again is no change either.
TEST(SettingsCommands, OkWritesTheChangedValuesOfItsRowInOrder)
{
    // Each row pairs a command with the keys it must write, in this order, when its dialog changes
    // every value.
    const struct {
        const char* name;
        RunWithOk run;
        std::vector<std::string> writes; // with every value changed
    } rows[] = {
        {"sorting method",
         okAnswering<SortMethodDlgModel>(
             &RunSortMethodCommand,
             [](SortMethodDlgModel& m) { m.method = SortMethodDlgModel::kInsertSort; }),
         {"MidiSortMethod"}},
        {"transpose",
         okAnswering<TransposeSettingsDlgModel>(&RunTransposeSettingsCommand,
                                                [](TransposeSettingsDlgModel& m) { m.mask = 3; }),
         {"TransposeChannelSettings"}},
        {"keyboard type",
         okAnswering<KeyboardTypeDlgModel>(&RunKeyboardTypeCommand,
                                           [](KeyboardTypeDlgModel& m) { m.code = 'I'; }),
         {"DefaultKbdType"}},
        {"PSR settings",
         okAnswering<std::string>(&RunPsrSettingsCommand, [](std::string& t) { t = "ABCDBCEFBC"; }),
         {"PsrStyToQeSty"}},
        {"style to MIDI",
         okAnswering<int>(&RunStyToMidiSettingsCommand, [](int& v) { v = 1; }),
         {"StyToMidiType"}},
        {"Qe track to Wq track",
         okAnswering<int>(&RunQeTrackToWqTrackCommand, [](int& v) { v = 3; }),
         {"QeTrackToWqTrack"}},
        {"Wq conversion sheet",
         okOfSheet<WqConversionValues>(
             &RunWqConversionSettingsCommand,
             [](WqConversionValues& v) {
                 // Both tables get a new first letter, and the three numbers differ from the
                 // values LoadSettings left, so all five keys of the sheet are expected in writes.
                 v = {firstEntryOne(v.ChordTable), 0, firstEntryOne(v.KeyChord), 0, 3};
             }),
         {"ChordDetermination", "ChordTable", "KeyChordDetermination", "KeyChord", "Midi2StyIgnoreFlags"}},
        {"Qe conversion sheet",
         okOfSheet<QeConversionValues>(
             &RunQeConversionSettingsCommand,
             [](QeConversionValues& v) {
                 // The two tables and both determinations differ from what was loaded, so all four
                 // keys are written.
                 v = {firstEntryOne(v.QeChordTable), 0, firstEntryOne(v.QeKeyChord), 0};
             }),
         {"QeChordDetermination", "QeChordTable", "QeKeyChordDetermination", "QeKeyChord"}},
        {"playback settings",
         okAnswering<PlaybackValues>(&RunPlaybackSettingsCommand,
                                     [](PlaybackValues& v) {
                                         // The expected writes list all four keys, so each of
                                         // these four values differs from what LoadSettings left
                                         // in the matching field.
                                         v = {1, 0, 0, 0};
                                     }),
         {"MidiPlaybackApp", "PlayPercOnDrumChan", "MidiInDevID", "MidiOutDevID"}},
        {"MIDI ports",
         [](ZibSettings& s, bool change) {
             // Built by hand because RunMidiPortsCommand takes an extra enumeration callback,
             // passed empty here. With LoadSettings(2, 1) both maps start with port 0 at {0, 1},
             // so {1, 1} and {0, 0} each count as a change and both maps are written.
             return RunMidiPortsCommand(s,
                                        [change](MidiPortsValues& v) {
                                            if (change) {
                                                v.out[0] = {1, 1};
                                                v.in[0] = {0, 0};
                                            }
                                            return true;
                                        },
                                        {});
         },
         {"UserMidiOutPorts", "UserMidiInPorts"}},
    };
    // Each row starts from a fresh store and runs three times: an unchanged OK writes nothing, a
    // changed OK writes exactly the row's keys under "Settings/", and the identical changed answer
    // repeated writes nothing, because the values in effect already match it.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MemoryProfile p;
        ZibSettings s(p);
        s.LoadSettings(2, 1);
        EXPECT_TRUE(row.run(s, false));
        EXPECT_EQ(p.writes, std::vector<std::string>{}) << "an OK that changed nothing";
        EXPECT_TRUE(row.run(s, true));
        std::vector<std::string> expected;
        for (const auto& w : row.writes)
            expected.push_back("Settings/" + w);
        EXPECT_EQ(p.writes, expected);
        // Clearing here limits the last check to the repeated run.
        p.writes.clear();
        EXPECT_TRUE(row.run(s, true));
        EXPECT_EQ(p.writes, std::vector<std::string>{}) << "the same answer again";
    }
}

// Checks the values each dialog opens with, and that its answer reaches both the ZibSettings field
// and the profile.
TEST(SettingsCommands, AnswersReachFieldsAndStore)
{
    MemoryProfile p;
    ZibSettings s(p);
    s.LoadSettings(0, 0);
    RunSortMethodCommand(s, [](SortMethodDlgModel& m) {
        // With nothing stored the dialog opens on the defaults: sort method 0 and, below,
        // transpose mask 512.
        EXPECT_EQ(m.method, 0u);
        m.Ok(SortMethodDlgModel::kInsertSort);
        return true;
    });
    EXPECT_EQ(s.MidiSortMethod, 1);
    RunTransposeSettingsCommand(s, [](TransposeSettingsDlgModel& m) {
        EXPECT_EQ(m.mask, 512u);
        // An empty answer gives mask 0, a real choice that must be stored rather than loaded back
        // as the default 512.
        m.Ok({});
        return true;
    });
    EXPECT_EQ(p.getInt("Settings", "TransposeChannelSettings"), 0);
    // A stored mask of 0 survives the next start.
    ZibSettings again(p);
    again.LoadSettings(0, 0);
    EXPECT_EQ(again.TransposeChannelSettings, 0);

    RunPlaybackSettingsCommand(s, [](PlaybackValues& v) {
        v.MidiPlaybackApp = 1;
        v.MidiOutDevID = 3;
        return true;
    });
    EXPECT_EQ(s.MidiPlaybackApp, 1);
    EXPECT_EQ(p.getInt("Settings", "MidiOutDevID"), 3);

    std::vector<std::string> order;
    RunMidiPortsCommand(
        s,
        [](MidiPortsValues& v) {
            v.out[0] = {2, 1};
            v.in[0] = {0, 1};
            return true;
        },
        [&] { order.push_back("enum:" + std::to_string(p.writes.size())); });
    // The callback ran with p.writes two short of its final size, so both port-map writes came
    // after it; both maps changed, because Defaults(0) leaves port 0 at {255, 0}.
    EXPECT_EQ(order, std::vector<std::string>{"enum:" + std::to_string(p.writes.size() - 2)});
    EXPECT_EQ(p.getBinary("Settings", "UserMidiOutPorts"), (std::vector<uint8_t>{2, 1}));
}

// Apply stores the pages' values as OK does while the sheet stays open; a
// Cancel after it keeps them, an OK after it writes only what changed since.
TEST(SettingsCommands, ApplyOfTheConversionSheetsStoresAsOkDoes)
{
    // Rows share one ZibSettings and run in order. Loaded with defaults, the flags start at 0 and
    // ChordDetermination at 1, which is why row 1 writes both keys and the later rows at most the
    // flags.
    MemoryProfile p;
    ZibSettings s(p);
    s.LoadSettings(1, 1);
    // Each row starts from the settings the rows before it left.
    const struct {
        const char* name;
        int applied;    // the ignore flags at Apply (the chord determination 0)
        int afterApply; // the flags changed after Apply, -1 for none
        bool ok;
        std::vector<std::string> writes;
        int flags; // in effect at the end
    } rows[] = {
        {"Apply, then OK", 5, -1, true, {"Settings/ChordDetermination", "Settings/Midi2StyIgnoreFlags"}, 5},
        {"Apply, then Cancel", 7, -1, false, {"Settings/Midi2StyIgnoreFlags"}, 7},
        {"Apply, a change, then OK", 7, 6, true, {"Settings/Midi2StyIgnoreFlags"}, 6},
        {"Apply, a change, then Cancel", 6, 9, false, {}, 6},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        p.writes.clear();
        EXPECT_EQ(RunWqConversionSettingsCommand(
                      s,
                      [&](WqConversionValues& v, const ApplyValues<WqConversionValues>& apply) {
                          v.Midi2StyIgnoreFlags = row.applied;
                          v.ChordDetermination = 0;
                          // Apply writes at once, but only values that differ from those in
                          // effect: in row 3 the flags are already 7 from row 2, so this Apply
                          // writes nothing and only the OK's 6 is written.
                          apply(v);
                          // Stored at once, with the sheet still open.
                          EXPECT_EQ(s.Midi2StyIgnoreFlags, row.applied);
                          // A change made after Apply reaches the store only through OK; in row 4
                          // Cancel drops the 9 and the applied 6 stays.
                          if (row.afterApply >= 0) v.Midi2StyIgnoreFlags = row.afterApply;
                          return row.ok;
                      }),
                  row.ok);
        EXPECT_EQ(p.writes, row.writes);
        EXPECT_EQ(s.Midi2StyIgnoreFlags, row.flags);
        EXPECT_EQ(p.getInt("Settings", "Midi2StyIgnoreFlags"), row.flags);
        EXPECT_EQ(s.ChordDetermination, 0);
    }

    // The Qe sheet alike, each Apply storing the values of that moment.
    p.writes.clear();
    // Holds the key-chord text as it was at the first Apply, to compare with what stays stored
    // after Cancel.
    std::string applied;
    EXPECT_FALSE(RunQeConversionSettingsCommand(
        s, [&](QeConversionValues& v, const ApplyValues<QeConversionValues>& apply) {
            v.QeKeyChordDetermination = 0;
            v.QeKeyChord[0] = 'J'; // VAR1 CV1 in A
            applied = v.QeKeyChord;
            // The first Apply writes the determination 0 and the new key-chord text; the second
            // writes only the determination, now 1, because the text has not changed since.
            apply(v);
            v.QeKeyChordDetermination = 1;
            apply(v);
            return false;
        }));
    EXPECT_EQ(p.writes, (std::vector<std::string>{"Settings/QeKeyChordDetermination", "Settings/QeKeyChord",
                                                  "Settings/QeKeyChordDetermination"}));
    // Cancel after two Applies undoes neither: the last applied values stay both in memory and in
    // the profile.
    EXPECT_EQ(s.QeKeyChordDetermination, 1);
    EXPECT_EQ(s.QeKeyChord, applied);
    EXPECT_EQ(p.getString("Settings", "QeKeyChord"), applied);
}
