// The instrument set and the relations on disk, and the name lookups.
#include "devices/core/CInstrumentStore.h"

#include "ui/core/UserMidiPortMap.h"
#include "devices/core/CInstrumentFile.h"
#include "platform/FileProfile.h"
#include "tests/support/CiRun.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/OutputFailures.h"
#include "tests/support/SmallFileSystem.h"
#include "tests/support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace zib {
namespace {

std::string readText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Opens a temporary stream that truncates and writes in binary, so "\n" reaches the disk unchanged
// and the store sees LF-only input. The stream closes at the end of the full expression, so the
// file is complete before the next statement reads it.
void writeText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Records what the operations show; chooses the instruments it is told to.
class RecordingUi : public InstrumentUi {
public:
    // Every UI event in the order it came. A message is recorded as its enum's integer, followed
    // by ":detail" when a detail is given.
    std::vector<std::string> shown;
    // When set, ChooseInstruments answers false, as a dialog the user cancelled would.
    bool cancel = false;
    std::vector<std::string> keep; // names to keep in the Add Instruments dialog
    // True hands the offered names back untouched. False keeps only the names listed in keep, so
    // an empty keep chooses none.
    bool keepAll = true;
    // BeginWait adds one and EndWait takes one away. The tests expect 0 after each operation, so
    // every begin must be paired with an end.
    int waits = 0;

    void Message(InstrumentMessage message, const std::string& detail) override
    {
        // For example, a message whose enum value is 4 with detail "x" is recorded as "4:x", and
        // with an empty detail as plain "4".
        shown.push_back(std::to_string(int(message)) + (detail.empty() ? "" : ":" + detail));
    }
    void SaveFailed(InstrumentFile file, const FileIoFailure& failure) override
    {
        // The failures are kept whole, not only as text, so the settings tests can check the file
        // and the reason each one names.
        saveFailures.push_back(failure);
        shown.push_back("save failed " + std::to_string(int(file)));
    }
    std::vector<FileIoFailure> saveFailures;
    void ProgressStart(InstrumentProgress what) override
    {
        shown.push_back("progress " + std::to_string(int(what)));
    }
    void BeginWait() override { ++waits; }
    void EndWait() override { --waits; }
    bool ChooseInstruments(std::vector<std::string>& names) override
    {
        // The count is recorded before any filtering, so a test sees how many instruments the file
        // offered, not how many were kept.
        shown.push_back("choose " + std::to_string(names.size()));
        if (cancel) return false;
        // A name survives only if it appears in keep. With keepAll false and keep empty, nothing
        // is chosen.
        if (!keepAll)
            std::erase_if(names, [this](const std::string& n) {
                return std::find(keep.begin(), keep.end(), n) == keep.end();
            });
        return true;
    }
};

// The application's fields a store works on.
struct StoreFixture {
    // The tests read and change these fields directly, and the store sees the changes. For
    // example, pushing onto relations alters what GetPortChannelText returns.
    InstrumentArray instruments;
    bool instrumentsLoaded = false;
    RelationArray relations;
    bool relationsLoaded = false;
    PortNameArray outNames, inNames;
    // Each fixture gets its own temporary folder, so no test sees another test's settings files.
    test::TempDir dir;
    RecordingUi ui;
    // Declared after every field it is given, because members are constructed in declaration
    // order.
    CInstrumentStore store{instruments, instrumentsLoaded, relations, relationsLoaded, outNames, inNames};

    StoreFixture()
    {
        // The folder and the UI are set before any load or save, so paths resolve to the temporary
        // folder and messages are recorded.
        store.SetConfigFolder(dir.path());
        store.SetUi(&ui);
    }
};

// Two instruments share one patch list: Synth A maps bank 0 to "Bank A" and Synth B maps bank 1.
// The lines end in "\n" only, while saved files end in "\r\n".
const std::string kTwoSynths = ".Patch Names\n[Bank A]\n0=A Piano\n.Instrument Definitions\n"
                               "[Synth A]\nPatch[0]=Bank A\n[Synth B]\nPatch[1]=Bank A\n";

TEST(InstrumentStore, LoadsTheInstrumentFileOncePerRun)
{
    StoreFixture f;
    // The instrument file is Zib.icf directly inside the configuration folder.
    EXPECT_EQ(f.store.InstrumentFilePath(), f.dir / "Zib.icf");
    EXPECT_EQ(f.store.LoadInstrumentDefinitions(), 0) << "no instrument file: only \"default\", silently";
    ASSERT_EQ(f.instruments.size(), 1u);
    EXPECT_EQ(f.instruments[0]->name, "default");
    // A missing file only starts progress and shows no message.
    EXPECT_EQ(f.ui.shown, std::vector<std::string>{"progress 0"});
    EXPECT_EQ(f.ui.waits, 0);

    // The file appears only after the first load has run.
    writeText(f.dir / "Zib.icf", kTwoSynths);
    // The call reports success, but the loaded flag stops a second read, so the set stays at
    // "default".
    EXPECT_EQ(f.store.LoadInstrumentDefinitions(), 1);
    EXPECT_EQ(f.instruments.size(), 1u) << "not loaded a second time";

    StoreFixture g;
    writeText(g.dir / "Zib.icf", kTwoSynths);
    ASSERT_EQ(g.store.LoadInstrumentDefinitions(), 1);
    // "default" plus the file's two instruments.
    ASSERT_EQ(g.instruments.size(), 3u);
    // The name matches case-insensitively. Bank 1 of Synth B uses "Bank A", whose program 0 is "A
    // Piano".
    EXPECT_EQ(g.store.GetPatchName("synth b", 1, 0), "A Piano");

    // A file whose name differs only in case is the instrument file; saving rewrites it.
    StoreFixture upper;
    writeText(upper.dir / "ZIB.ICF", kTwoSynths);
    EXPECT_EQ(upper.store.InstrumentFilePath(), upper.dir / "ZIB.ICF");
    ASSERT_EQ(upper.store.LoadInstrumentDefinitions(), 1);
    EXPECT_EQ(upper.instruments.size(), 3u);
    ASSERT_EQ(upper.store.SaveInstrumentDefinitions(), 1);
    // The save rewrote ZIB.ICF rather than creating a second file beside it.
    EXPECT_FALSE(std::filesystem::exists(upper.dir / "Zib.icf"));
    // The relation file is also found whatever the case of its name.
    writeText(upper.dir / "ZibInstr.INI", "0,9=Synth A\n");
    EXPECT_EQ(upper.store.RelationFilePath(), upper.dir / "ZibInstr.INI");
    ASSERT_EQ(upper.store.LoadPortInstrumentRelations(), 1);
    EXPECT_EQ(upper.store.GetInstrumentOfPort(0, 9), "Synth A");

    // A folder that is not there yet is made by the first save.
    StoreFixture fresh;
    // A folder two levels below the temporary one that does not exist yet.
    fresh.store.SetConfigFolder(fresh.dir / "config" / "zib");
    EXPECT_EQ(fresh.store.LoadInstrumentDefinitions(), 0) << "no file to read";
    // The save creates every missing folder on the path.
    EXPECT_EQ(fresh.store.SaveInstrumentDefinitions(), 1);
    EXPECT_TRUE(std::filesystem::exists(fresh.dir / "config" / "zib" / "Zib.icf"));
    // Relations can be saved into the freshly made folder as well.
    EXPECT_EQ(fresh.store.SavePortInstrumentRelations(), 1);

    // Without a folder only "default" is there.
    StoreFixture h;
    // An empty folder path: nothing can be read or written, and the save returns 0.
    h.store.SetConfigFolder({});
    EXPECT_EQ(h.store.LoadInstrumentDefinitions(), 0);
    EXPECT_EQ(h.instruments.size(), 1u);
    EXPECT_EQ(h.store.SaveInstrumentDefinitions(), 0);
}

TEST(InstrumentStore, FallsBackToTheSuppliedInstrumentFile)
{
    StoreFixture f;
    writeText(f.dir / "supplied.icf", kTwoSynths);
    // The supplied file is read only because the configuration folder holds no Zib.icf.
    f.store.SetSuppliedDefinitions(f.dir / "supplied.icf");
    ASSERT_EQ(f.store.LoadInstrumentDefinitions(), 1);
    EXPECT_EQ(f.instruments.size(), 3u);
    // Loading from the supplied file does not copy it.
    EXPECT_FALSE(std::filesystem::exists(f.dir / "Zib.icf"));
    ASSERT_EQ(f.store.SaveInstrumentDefinitions(), 1) << "saved into the program folder";
    // The saved copy uses "\r\n" line ends, though the supplied file had "\n".
    EXPECT_NE(readText(f.dir / "Zib.icf").find("[Synth B]\r\n"), std::string::npos);
}

TEST(InstrumentStore, NeverReplacesAnInstrumentFileItCouldNotRead)
{
    StoreFixture f;
    // A folder in the file's place opens but cannot be read.
    std::filesystem::create_directory(f.dir / "Zib.icf");
    writeText(f.dir / "Zib.icf" / "inside", "kept");
    // A save before any load refuses, so it cannot overwrite the file with only "default".
    EXPECT_EQ(f.store.SaveInstrumentDefinitions(), 0) << "nothing loaded yet";
    EXPECT_EQ(f.store.LoadInstrumentDefinitions(), 0);
    // The failed read is reported with the message for unreadable instrument names, and no detail.
    EXPECT_EQ(f.ui.shown.back(), std::to_string(int(InstrumentMessage::CannotReadInstrumentNames)));
    EXPECT_EQ(f.instruments.size(), 1u);
    // The second load does not retry. It returns 1, yet the instruments remain only "default".
    EXPECT_EQ(f.store.LoadInstrumentDefinitions(), 1) << "not tried again in this run";
    // A save still refuses after the failed read, so the folder in the file's place and its
    // contents survive.
    EXPECT_EQ(f.store.SaveInstrumentDefinitions(), 0);
    EXPECT_EQ(readText(f.dir / "Zib.icf" / "inside"), "kept");
}

TEST(InstrumentStore, ImportsTheInstrumentsTheUserChooses)
{
    StoreFixture f;
    writeText(f.dir / "two.ins", kTwoSynths);

    // Cancelling returns 0 and writes no file.
    f.ui.cancel = true;
    EXPECT_EQ(f.store.ImportInstrumentsFromIns(f.dir / "two.ins"), 0);
    // The definitions were loaded before the dialog opened.
    EXPECT_EQ(f.instruments.size(), 1u) << "the definitions were loaded first";
    EXPECT_FALSE(std::filesystem::exists(f.dir / "Zib.icf"));

    f.ui.cancel = false;
    f.ui.keepAll = false;
    // With keepAll false and keep empty, no instrument is chosen. The import still returns 1 but
    // writes nothing.
    EXPECT_EQ(f.store.ImportInstrumentsFromIns(f.dir / "two.ins"), 1) << "OK with none chosen";
    EXPECT_EQ(f.instruments.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(f.dir / "Zib.icf"));

    f.ui.keep = {"Synth B"};
    // Only Synth B is chosen, so it becomes the second instrument after "default".
    EXPECT_EQ(f.store.ImportInstrumentsFromIns(f.dir / "two.ins"), 1);
    ASSERT_EQ(f.instruments.size(), 2u);
    EXPECT_EQ(f.instruments[1]->name, "Synth B");
    const std::string saved = readText(f.dir / "Zib.icf");
    // The saved section carries Controller=Standard and Patch[*]=General MIDI ahead of the
    // imported Patch[1] line, though the .ins file gave only the latter.
    EXPECT_NE(saved.find("[Synth B]\r\nController=Standard\r\nPatch[*]=General MIDI\r\nPatch[1]=Bank A\r\n"),
              std::string::npos);
    // An instrument that was not chosen is neither added nor saved.
    EXPECT_EQ(saved.find("Synth A"), std::string::npos);
    EXPECT_EQ(f.ui.waits, 0);

    // A file that cannot be read changes nothing and says so.
    f.ui.shown.clear();
    // A folder in place of the .ins file opens but cannot be read.
    std::filesystem::create_directory(f.dir / "bad.ins");
    EXPECT_EQ(f.store.ImportInstrumentsFromIns(f.dir / "bad.ins"), 0);
    // Two messages in order: first the one for unreadable names with no detail, then the one
    // naming the path the definitions could not be read from.
    EXPECT_EQ(f.ui.shown, (std::vector<std::string>{
                              std::to_string(int(InstrumentMessage::CannotReadInstrumentNames)),
                              std::to_string(int(InstrumentMessage::CannotReadDefinitionsFromFile)) + ":" +
                                  (f.dir / "bad.ins").string()}));
    // A file that does not exist also returns 0 and leaves the instruments as they were.
    EXPECT_EQ(f.store.ImportInstrumentsFromIns(f.dir / "missing.ins"), 0);
    EXPECT_EQ(f.instruments.size(), 2u);
}

// An instrument the set holds already, as it is, changes nothing: the file
// is not written again (in a folder the user may not write, a box would speak
// of a change that changed nothing). One of the same name with other
// contents is a change.
TEST(InstrumentStore, AnInstrumentAddedAgainWritesNothing)
{
    // Each row is an .ins file imported after the first import of Synth B, and whether Zib.icf
    // should then be written.
    const struct {
        const char* name;
        std::string ins;
        bool written;
    } rows[] = {
        {"the same instrument", kTwoSynths, false},
        {"the same name, other patches",
         ".Patch Names\n[Bank A]\n0=A Piano\n.Instrument Definitions\n[Synth B]\nPatch[2]=Bank A\n", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        StoreFixture f;
        writeText(f.dir / "two.ins", kTwoSynths);
        writeText(f.dir / "again.ins", row.ins);
        f.ui.keepAll = false;
        f.ui.keep = {"Synth B"};
        // The first import writes Zib.icf holding "default" and Synth B; its bytes and stat are
        // taken as the baseline.
        ASSERT_EQ(f.store.ImportInstrumentsFromIns(f.dir / "two.ins"), 1);
        const std::string bytes = readText(f.dir / "Zib.icf");
        struct stat before {};
        ASSERT_EQ(::stat((f.dir / "Zib.icf").c_str(), &before), 0);

        EXPECT_EQ(f.store.ImportInstrumentsFromIns(f.dir / "again.ins"), 1);
        struct stat after {};
        ASSERT_EQ(::stat((f.dir / "Zib.icf").c_str(), &after), 0);
        // A replaced file shows a new inode and a file rewritten in place shows a new modification
        // time. Either counts as a write.
        const bool rewritten = after.st_ino != before.st_ino ||
                               after.st_mtim.tv_sec != before.st_mtim.tv_sec ||
                               after.st_mtim.tv_nsec != before.st_mtim.tv_nsec;
        EXPECT_EQ(rewritten, row.written);
        // The bytes are compared as well, so a rewrite that keeps the same bytes is still caught
        // by the stat check above.
        EXPECT_EQ(readText(f.dir / "Zib.icf") != bytes, row.written);
        // The second import replaces or keeps Synth B and never adds a second copy.
        EXPECT_EQ(f.instruments.size(), 2u);
    }
}

TEST(InstrumentStore, RemovesAndExportsInstruments)
{
    StoreFixture f;
    writeText(f.dir / "Zib.icf", kTwoSynths);
    ASSERT_EQ(f.store.LoadInstrumentDefinitions(), 1);

    // "default" cannot be removed, whatever case its name is given in.
    EXPECT_FALSE(f.store.RemoveInstrument("DEFAULT"));
    EXPECT_FALSE(f.store.RemoveInstrument("nothing"));
    // The file still holds the LF-only original bytes, so neither failed removal saved.
    EXPECT_EQ(readText(f.dir / "Zib.icf"), kTwoSynths) << "nothing removed, nothing written";
    // Removal matches the name case-insensitively and saves the file at once.
    EXPECT_TRUE(f.store.RemoveInstrument("synth a"));
    EXPECT_EQ(f.instruments.size(), 2u);
    const std::string saved = readText(f.dir / "Zib.icf");
    EXPECT_EQ(saved.find("[Synth A]"), std::string::npos);
    EXPECT_NE(saved.find("[Synth B]"), std::string::npos);

    using R = CInstrumentStore::ExportResult;
    FileIoFailure failure;
    // Synth A was removed above, so the export finds nothing.
    EXPECT_EQ(f.store.ExportInstrument("Synth A", f.dir / "a.ins", failure), R::NoSuchInstrument);
    EXPECT_EQ(f.store.ExportInstrument("synth b", f.dir / "b.ins", failure), R::Written);
    // An empty FileIoFailure tests false when the export worked.
    EXPECT_FALSE(failure);
    // rfind with position 0 equal to 0 means the file begins with this header line.
    EXPECT_EQ(readText(f.dir / "b.ins").rfind("; Instrument definition file for instrument: Synth B \r\n", 0),
              0u);
}

// An export onto a full file system, into a folder without write permission
// or a missing one names the file and the system's reason, and leaves nothing.
TEST(InstrumentStore, AnExportThatCannotBeWrittenNamesTheFileAndWhy)
{
    // Each entry of kOutputFailures is one way an output file can fail to open, together with the
    // reason text it must produce.
    for (const test::OutputFailure& failure : test::kOutputFailures) {
        SCOPED_TRACE(failure.name);
        StoreFixture f;
        writeText(f.dir / "Zib.icf", kTwoSynths);
        ASSERT_EQ(f.store.LoadInstrumentDefinitions(), 1);
        test::TempDir dir;
        const std::string report =
            test::RunUnderOutputFailure(failure, dir.path(), [&](const std::filesystem::path& folder) {
                FileIoFailure failed;
                if (f.store.ExportInstrument("Synth B", folder / "b.ins", failed) !=
                    CInstrumentStore::ExportResult::CannotOpenOutput)
                    return std::string("written");
                // The report holds the failed path and the system's reason, one per line.
                return failed.file.string() + "\n" + std::string(fileFailureReason(failed));
            });
        // The folder the helper provided is dir/out.
        EXPECT_EQ(report, (dir / "out" / "b.ins").string() + "\n" + failure.reason);
        EXPECT_EQ(test::FilesIn(dir / "out"), "") << "nothing half-written";
    }
}

TEST(InstrumentStore, KeepsTheRelationFile)
{
    StoreFixture f;
    // A missing relation file returns 0 and leaves the flag unset.
    EXPECT_EQ(f.store.LoadPortInstrumentRelations(), 0) << "no file yet";
    EXPECT_FALSE(f.relationsLoaded);

    // The lowercase file name is found. The comment line is skipped, and spaces around the numbers
    // and the name are trimmed. "3,16=X" is dropped while "5,0" is kept, which leaves 2 relations.
    writeText(f.dir / "zibinstr.ini", "; comment\r\n3 ,10 = My Synth\r\n3,16=X\r\n5,0=Other\r\n");
    ASSERT_EQ(f.store.LoadPortInstrumentRelations(), 1);
    ASSERT_EQ(f.relations.size(), 2u);
    EXPECT_EQ(f.store.GetInstrumentOfPort(3, 10), "My Synth");
    // A port and channel with no relation give an empty name.
    EXPECT_EQ(f.store.GetInstrumentOfPort(3, 11), "");

    // Saved, the file and memory agree: no second read doubles them.
    f.relations.push_back(std::make_shared<CInsNameEntry>(CInsNameEntry{0, 9, "Drums"}));
    ASSERT_EQ(f.store.SavePortInstrumentRelations(), 1);
    // The reload returns 1 without reading, so the saved Drums relation is not added twice.
    EXPECT_EQ(f.store.LoadPortInstrumentRelations(), 1);
    EXPECT_EQ(f.relations.size(), 3u);

    // Port 5 disabled: its relations go, and the file follows.
    UserMidiPortMap ports;
    ports[0] = {0, 1};
    ports[3] = {1, 1};
    ports[5] = {2, 0};
    // The relations of disabled ports are removed and the file is rewritten at once.
    f.store.PurgePortInstrumentRelations(ports);
    ASSERT_EQ(f.relations.size(), 2u);
    const std::string saved = readText(f.dir / "zibinstr.ini");
    // Lines are saved in memory order as "port,channel=name" without spaces, followed by a blank
    // line.
    EXPECT_NE(saved.find("3,10=My Synth\r\n0,9=Drums\r\n\r\n"), std::string::npos);
    EXPECT_EQ(saved.find("Other"), std::string::npos);

    StoreFixture g;
    // The flag is reset explicitly so the load below really tries to read.
    g.relationsLoaded = false;
    // A folder in the file's place opens but cannot be read.
    std::filesystem::create_directory(g.dir / "zibinstr.ini");
    EXPECT_EQ(g.store.LoadPortInstrumentRelations(), 0) << "a file that cannot be read leaves no relations";
    EXPECT_TRUE(g.relations.empty());
    EXPECT_FALSE(g.relationsLoaded) << "tried again at the next call";
}

class FakeDevices : public MidiDeviceNames {
public:
    // Three output devices and two input devices.
    int OutDeviceCount() const override { return 3; }
    int InDeviceCount() const override { return 2; }
    std::optional<std::string> OutDeviceName(int d) const override
    {
        // Output device 2 exists but has no name the system can give.
        if (d == 2) return std::nullopt;
        return "Out " + std::to_string(d);
    }
    std::optional<std::string> InDeviceName(int d) const override { return "In " + std::to_string(d); }
};

TEST(InstrumentStore, NamesPortsAndDevices)
{
    StoreFixture f;
    // A name left from an earlier call must be overwritten.
    f.outNames[100] = "stale";
    UserMidiPortMap ports;
    ports[0] = {1, 1};
    ports[1] = {0, 1};
    ports[2] = {0, 0};   // disabled: named after port 0's device
    ports[3] = {2, 1};   // a device the system cannot describe
    ports[5] = {200, 1}; // no such device
    f.store.EnumMidiDevices(ports, FakeDevices());
    // Input names are listed by device, with a 1-based... no: input names are indexed by device
    // number as given, so device 0 is "  0 - In 0" and the third slot stays empty, since only two
    // input devices exist.
    EXPECT_EQ(f.inNames[0], "  0 - In 0");
    EXPECT_EQ(f.inNames[1], "  1 - In 1");
    EXPECT_EQ(f.inNames[2], "");
    // An output port is shown as its number plus 1, right-aligned to three characters, then its
    // device's name: port 0 on device 1 gives "  1 - Out 1".
    EXPECT_EQ(f.outNames[0], "  1 - Out 1");
    EXPECT_EQ(f.outNames[1], "  2 - Out 0");
    EXPECT_EQ(f.outNames[2], "  3 - Out 1");
    // Port 3's device has no name, so only the number is shown.
    EXPECT_EQ(f.outNames[3], "  4");
    // Device 200 does not exist, so port 5 takes port 0's device, device 1.
    EXPECT_EQ(f.outNames[5], "  6 - Out 1");
    // Port 100 is not in the map and also takes port 0's device. Being 101 wide already, its
    // number gets no padding.
    EXPECT_EQ(f.outNames[100], "101 - Out 1");

    // With no relation, the port's own name is shown.
    EXPECT_EQ(f.store.GetPortChannelText(0, 9), "  1 - Out 1");
    f.relations.push_back(std::make_shared<CInsNameEntry>(CInsNameEntry{0, 9, "Drum Kit"}));
    // A relation on port 0 channel 9 puts its instrument in place of the device name.
    EXPECT_EQ(f.store.GetPortChannelText(0, 9), "  1 - Drum Kit");
    EXPECT_EQ(f.store.GetPortChannelText(200, 9), "  1 - Drum Kit") << "a port outside 0-127 counts as 0";
    // The relation on port 0 does not reach port 1.
    EXPECT_EQ(f.store.GetPortChannelText(1, 9), "  2 - Out 0");

    // Disabling port 5 again names it after port 0's device.
    ports[5] = {0, 0};
    f.store.EnumMidiDevices(ports, FakeDevices());
    EXPECT_EQ(f.outNames[5], "  6 - Out 1");
    UserMidiPortMap none;
    f.store.EnumMidiDevices(none, FakeDevices());
    // With an empty map, port 0 has no device either, so only "  6" remains.
    EXPECT_EQ(f.outNames[5], "  6") << "port 0 has no device either";
}

TEST(InstrumentStore, LooksUpNamesByInstrument)
{
    StoreFixture f;
    // With only "default" known, each lookup that finds no name gives back the number.
    EXPECT_EQ(f.store.GetPatchName("x", 0, 5), "5") << "no instruments";
    // A bank of -3 and a note of 200 both come back as "0".
    EXPECT_EQ(f.store.GetBankName("x", -3), "0");
    EXPECT_EQ(f.store.GetNoteName("x", 0, 0, 200), "0");
    EXPECT_EQ(f.store.GetControllerName("x", 7), "7");

    // Synth uses controller list Ctl and patch list Bank 2 for bank 2. Kit holds notes for bank 2
    // patch 0, and Any Kit holds notes for every bank and patch.
    writeText(f.dir / "Zib.icf",
              ".Patch Names\n[Bank 2]\n3=Three\n.Note Names\n[Kit]\n36=Kick\n[Any Kit]\n38=Snare\n"
              ".Controller Names\n[Ctl]\n7=Loud\n.Instrument Definitions\n"
              "[Synth]\nControl=Ctl\nPatch[2]=Bank 2\nKey[2,0]=Kit\nKey[*,*]=Any Kit\n");
    ASSERT_EQ(f.store.LoadInstrumentDefinitions(), 1);
    // With this alphabet, notes are named in the Do-Re-Mi style shown below: note 36 is Do2 and
    // note 60 is Do4.
    f.store.SetKeyAlphabet([] { return 2; });

    struct Case {
        std::string got, expected;
    };
    // Instrument names match whatever their case, and an empty name means "default".
    const Case cases[] = {
        // Programs: bank list, else list 0; a missing name is the number once a bank is known.
        {f.store.GetPatchName("SYNTH", 2, 3), "Three"},
        {f.store.GetPatchName("Synth", 2, 4), "4"},
        {f.store.GetPatchName("Synth", 9, 0), "Acoustic Grand Piano"},
        {f.store.GetPatchName("Synth", -1, 300), "Acoustic Grand Piano"},
        {f.store.GetPatchName("", -1, 127), "Gunshot"},
        // Banks
        {f.store.GetBankName("Synth", 2), "2-Bank 2"},
        {f.store.GetBankName("Synth", 7), "7-General MIDI"},
        {f.store.GetBankName("Synth", -1), "General MIDI"},
        // Notes: exact list, then lists of any patch or bank, then the note's own name.
        {f.store.GetNoteName("Synth", 2, 0, 36), "Kick"},
        {f.store.GetNoteName("Synth", 2, 0, 37), "Do#2"},
        {f.store.GetNoteName("Synth", 2, 5, 38), "Snare"},
        {f.store.GetNoteName("Synth", -1, -1, 38), "Snare"},
        {f.store.GetNoteName("Synth", -1, 400, 38), "Snare"},
        {f.store.GetNoteName("default", 2, 0, 60), "Do4"},
        // Controllers
        {f.store.GetControllerName("Synth", 7), "Loud"},
        {f.store.GetControllerName("Synth", 8), "8"},
        {f.store.GetControllerName("nobody", 66), "Sustenuto(on/off)"},
        {f.store.GetControllerName("Synth", 128), "128"},
        {f.store.GetControllerName("Synth", -5), "-5"},
    };
    // The index is printed with any failure, so the failing case is easy to find.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;

    // By port and channel through the relations; no relation means "default".
    f.relations.push_back(std::make_shared<CInsNameEntry>(CInsNameEntry{1, 9, "Synth"}));
    EXPECT_EQ(f.store.GetPatchNameText(1, 9, 2, 3), "Three");
    // Channel 8 has no relation, so "default" applies, and General MIDI program 3 is Honky-tonk
    // Piano.
    EXPECT_EQ(f.store.GetPatchNameText(1, 8, 2, 3), "Honky-tonk Piano");
    EXPECT_EQ(f.store.GetBankNameText(1, 9, 2), "2-Bank 2");
    EXPECT_EQ(f.store.GetNoteNameText(1, 9, 2, 0, 36), "Kick");
    EXPECT_EQ(f.store.GetControllerNameText(1, 9, 7), "Loud");
    // Through "default", controller 7 takes its General MIDI name.
    EXPECT_EQ(f.store.GetControllerNameText(1, 8, 7), "Volume (MSB)");

    // Both arrays are emptied.
    f.store.FreeInstrumentArrays();
    EXPECT_TRUE(f.instruments.empty());
    EXPECT_TRUE(f.relations.empty());
}

// The program's settings files, each written by its own road, on a disk
// that cannot take them: each failed write tells the UI once, naming the
// file and the system's reason; the file keeps its bytes, nothing is left
// beside it, and memory holds what the file holds.
namespace settingsfiles {

// How the write is made to fail once the old file is in place
enum class Block { FullDisk, ReadOnlyFileAndFolder, FolderMissing };

// One settings file: how it is set up, changed, and read back from memory
struct Writer {
    // Printed in SCOPED_TRACE with the block's name.
    const char* name;
    std::string file;     // its name in the settings folder
    std::string oldBytes; // what the folder holds before the change
    std::string held;     // what memory holds of it, before and after a change that fails
    // Loads the old state, makes the change, and gives back the failures the
    // UI was told of and what memory holds after it
    std::function<std::pair<std::vector<FileIoFailure>, std::string>(const std::filesystem::path& folder,
                                                                      const std::function<void()>& block)>
        change;
};

// Joins the names, each followed by ";". For example, the three loaded from kTwoSynths give
// "default;Synth A;Synth B;".
std::string instrumentNames(const InstrumentArray& instruments)
{
    std::string names;
    for (const auto& instrument : instruments)
        names += instrument->name + ";";
    return names;
}

// Each relation becomes "port,channel=name;". For example, port 3 channel 10 to My Synth gives
// "3,10=My Synth;".
std::string relationTexts(const RelationArray& relations)
{
    std::string texts;
    for (const auto& r : relations)
        texts += std::to_string(r->port) + "," + std::to_string(r->channel) + "=" + r->instrumentName + ";";
    return texts;
}

// A store over `folder`, its instruments loaded
struct FolderStore : StoreFixture {
    // The fixture's constructor first sets its own temporary folder; this one then points the
    // store at folder. The fixture's folder stays writable for source files such as more.ins.
    explicit FolderStore(const std::filesystem::path& folder) { store.SetConfigFolder(folder); }
};

// One writer per settings file and road of writing. Each runs the same sequence: load the old
// state, call block, make one change, and report the failures and what memory holds.
std::vector<Writer> writers()
{
    using Result = std::pair<std::vector<FileIoFailure>, std::string>;
    return {
        {"zib.conf", "zib.conf", "[Settings]\nAuthor=sz:Old\n", "Old",
         [](const std::filesystem::path& folder, const std::function<void()>& block) -> Result {
             FileProfile profile(folder / "zib.conf");
             std::vector<FileIoFailure> failures;
             // Each failed write of the profile adds its failure to the list.
             profile.setFailureHandler([&](const FileIoFailure& f) { failures.push_back(f); });
             block();
             // A write that succeeds adds an empty failure. The count or the file name then no
             // longer matches, and the report says so.
             if (profile.setString("Settings", "Author", "New")) failures.push_back({});
             // The value is read back after the write; "(none)" stands for a key that is absent.
             return {failures, profile.getString("Settings", "Author").value_or("(none)")};
         }},
        {"Zib.icf, an added instrument", "Zib.icf", kTwoSynths, "default;Synth A;Synth B;",
         [](const std::filesystem::path& folder, const std::function<void()>& block) -> Result {
             FolderStore f(folder);
             // The source lies in the fixture's own folder, outside the one that will be blocked,
             // so the import can still read it.
             writeText(f.dir / "more.ins", ".Instrument Definitions\n[Synth C]\n");
             // Loaded before blocking, so memory and the file agree on the old state.
             f.store.LoadInstrumentDefinitions();
             block();
             // keepAll is true, so Synth C is chosen and the store tries to save.
             f.store.ImportInstrumentsFromIns(f.dir / "more.ins");
             return {f.ui.saveFailures, instrumentNames(f.instruments)};
         }},
        {"Zib.icf, a removed instrument", "Zib.icf", kTwoSynths, "default;Synth A;Synth B;",
         [](const std::filesystem::path& folder, const std::function<void()>& block) -> Result {
             FolderStore f(folder);
             f.store.LoadInstrumentDefinitions();
             block();
             // A successful removal saves at once, so the block makes this save fail.
             f.store.RemoveInstrument("Synth A");
             return {f.ui.saveFailures, instrumentNames(f.instruments)};
         }},
        {"zibinstr.ini", "zibinstr.ini", "3,10=My Synth\r\n", "3,10=My Synth;",
         [](const std::filesystem::path& folder, const std::function<void()>& block) -> Result {
             FolderStore f(folder);
             f.store.LoadPortInstrumentRelations();
             block();
             // Changed in memory, then written explicitly.
             f.relations.push_back(std::make_shared<CInsNameEntry>(CInsNameEntry{0, 9, "Drums"}));
             f.store.SavePortInstrumentRelations();
             return {f.ui.saveFailures, relationTexts(f.relations)};
         }},
    };
}

std::set<std::string> namesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    std::error_code ec;
    // The error_code overloads stop at the first error instead of throwing. A missing folder
    // therefore gives an empty set.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.insert(it->path().filename().string());
    return names;
}

// In a child: the old state in `base`/config, blocked as `block` says, then
// the change; what went otherwise than it should, or "" when all held.
std::string failedWrite(const Writer& writer, Block block, const std::filesystem::path& base)
{
    const std::filesystem::path folder = base / "config";
    std::filesystem::create_directories(folder);
    // The old bytes are written before anything is blocked.
    writeText(folder / writer.file, writer.oldBytes);
    // Recorded so that a temporary file left beside the settings file shows up as a difference.
    const std::set<std::string> before = namesIn(folder);
    // Runs inside change, after the old state is loaded and before the write, so only the write
    // meets the block.
    const auto blocker = [&] {
        switch (block) {
        case Block::FullDisk: {
            std::ofstream fill(base / "filler", std::ios::binary);
            const std::string chunk(4096, 'f');
            // Writes 4096-byte chunks until a write or flush fails, which leaves the small file
            // system full.
            while (fill.write(chunk.data(), std::streamsize(chunk.size())) && fill.flush()) {
            }
            break;
        }
        case Block::ReadOnlyFileAndFolder:
            ::chmod((folder / writer.file).c_str(), 0444);
            ::chmod(folder.c_str(), 0555);
            break;
        case Block::FolderMissing:
            // The folder is gone and its parent loses write permission, so the folder cannot be
            // recreated.
            std::filesystem::remove_all(folder);
            ::chmod(base.c_str(), 0555);
            break;
        }
    };
    const auto [failures, after] = writer.change(folder, blocker);
    std::string report;
    // The reason text each failure must give for this block.
    const char* reason = block == Block::FullDisk ? "No space left on the disk" : "Permission denied";
    // The UI must be told exactly once.
    if (failures.size() != 1) report += "told " + std::to_string(failures.size()) + " times; ";
    for (const FileIoFailure& failure : failures) {
        if (failure.file != folder / writer.file) report += "named " + failure.file.string() + "; ";
        if (fileFailureReason(failure) != reason)
            report += "reason '" + std::string(fileFailureReason(failure)) + "'; ";
    }
    // A missing folder must stay missing. Otherwise the old bytes must be intact and no new names
    // may appear.
    if (block == Block::FolderMissing) {
        if (std::filesystem::exists(folder)) report += "folder made; ";
    } else {
        if (readText(folder / writer.file) != writer.oldBytes) report += "file changed; ";
        if (namesIn(folder) != before) report += "files left beside; ";
    }
    // The settings are read from the file at each write; the instruments and
    // relations stay as last loaded.
    const std::string held = block == Block::FolderMissing && writer.file == "zib.conf" ? "(none)" : writer.held;
    if (after != held) report += "memory holds " + after + " for " + held + "; ";
    ::chmod(base.c_str(), 0755);
    return report;
}

} // namespace settingsfiles

TEST(InstrumentStore, SettingsFilesThatCannotBeWrittenSayWhichAndWhy)
{
    using namespace settingsfiles;
    const struct {
        const char* name;
        Block block;
    } blocks[] = {
        {"full file system", Block::FullDisk},
        {"read-only file in a folder without write permission", Block::ReadOnlyFileAndFolder},
        {"folder missing and its parent without write permission", Block::FolderMissing},
    };
    // A row that needs a small file system and cannot mount one is skipped
    // alone: the rows of the others still run.
    std::string unmounted;
    // Every block is tried against every writer: 3 × 4 = 12 rows.
    for (const auto& block : blocks)
        for (const Writer& writer : writers()) {
            SCOPED_TRACE(std::string(writer.name) + ", " + block.name);
            test::TempDir dir;
            // Everything the row writes goes under this one folder, on which a small file system
            // may be mounted.
            const std::filesystem::path base = dir / "disk";
            std::filesystem::create_directory(base);
            const bool full = block.block == Block::FullDisk;
            // The permission rows give the tree to an ordinary user and pass true to RunInChild,
            // since permission bits alone do not stop a superuser.
            if (!full) test::GiveToOrdinaryUser(dir.path());
            const std::string report = test::RunInChild(!full, [&]() -> std::string {
                if (full)
                    if (const std::string why = test::mountSmallTmpfs(base, "64k"); !why.empty()) return "SKIP " + why;
                return failedWrite(writer, block.block, base);
            });
            // The five-character "SKIP " prefix is stripped to keep the reason. Only that row is
            // skipped.
            if (report.rfind("SKIP ", 0) == 0) {
                unmounted = report.substr(5);
                continue;
            }
            // An empty report means every check in failedWrite held.
            EXPECT_EQ(report, "");
        }
    if (!unmounted.empty()) {
        // The missing small file system is reported once after all rows.
        test::reportMissingInCi("a small file system to fill (" + unmounted + ")");
        // The test is skipped only when nothing failed, so a skip never hides a real failure in
        // the other rows.
        if (!HasFailure()) GTEST_SKIP() << "the full file system rows: " << unmounted;
    }
}

} // namespace
} // namespace zib
