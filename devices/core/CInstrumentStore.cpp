/*
 * Keeps the program's instrument definitions and port-instrument relations in step with their
 * files, and answers the name lookups of the MIDI views. Every operation works on arrays the
 * application owns and reports through an InstrumentUi; without one, a silent default is used.
 * Loading the definitions puts "default" at index 0, which the lookups fall back to and removal
 * never touches. savedRelations_ copies what the relation file holds: a save compares against it
 * to skip unchanged writes, and restores from it after a failed write. Port-and-channel lookups
 * first find the instrument name among the relations, then look it up by that name.
 */
#include "devices/core/CInstrumentStore.h"

#include "ui/core/AsciiCase.h"
#include "ui/core/UserMidiPortMap.h"
#include "devices/core/CInstrumentDefs.h"
#include "devices/core/CInstrumentFile.h"
#include "devices/core/InsFileWriter.h"
#include "midi/ValueTexts.h"
#include "platform/FileIo.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace zib {

namespace {

// The wait cursor and the progress window for the length of one operation.
class WaitScope {
public:
    // Ties BeginWait to EndWait so the cursor is restored on every early return of the operation.
    explicit WaitScope(InstrumentUi& ui) : ui_(ui) { ui_.BeginWait(); }
    ~WaitScope() { ui_.EndWait(); }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

private:
    InstrumentUi& ui_;
};

// Ties ProgressStart to ProgressEnd the same way; Step advances the window in between, as often as
// the load chooses.
class ProgressScope {
public:
    ProgressScope(InstrumentUi& ui, InstrumentProgress what) : ui_(ui) { ui_.ProgressStart(what); }
    ~ProgressScope() { ui_.ProgressEnd(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
    void Step() { ui_.ProgressStep(); }

private:
    InstrumentUi& ui_;
};

// The port index is not range-checked here, so callers must pass one inside the map.
bool enabledPort(const UserMidiPortMap& ports, int port)
{
    return ports[port].enabled != 0 && ports[port].deviceId < 128;
}

// The error_code overload turns a failed query into "absent" instead of an exception.
bool fileExists(const std::filesystem::path& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// The instruments' values, to be put back into the same objects (the
// dialogs hold them) when a change cannot be saved.
class InstrumentsSnapshot {
public:
    // A null entry gets an empty placeholder, so values_ keeps the same indices as pointers_.
    explicit InstrumentsSnapshot(const InstrumentArray& instruments) : pointers_(instruments)
    {
        for (const auto& instrument : instruments)
            values_.push_back(instrument ? *instrument : CInsInstrument{});
    }
    // The pointer list goes back first, which undoes added or removed entries. Then each object's
    // contents are overwritten in place, so dialogs holding the same shared_ptr see the old values
    // again.
    void PutBack(InstrumentArray& instruments) const
    {
        instruments = pointers_;
        for (size_t i = 0; i < pointers_.size(); ++i)
            if (pointers_[i]) *pointers_[i] = values_[i];
    }

private:
    InstrumentArray pointers_;
    std::vector<CInsInstrument> values_;
};

} // namespace

// The exact name is tried first. Any directory error ends the scan. With no match, the plain
// folder / name is returned, which is also where a new file is created.
std::filesystem::path FileInFolderIgnoringCase(const std::filesystem::path& folder, std::string_view name)
{
    std::error_code ec;
    if (std::filesystem::is_regular_file(folder / name, ec)) return folder / name;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (EqualIgnoringCase(it->path().filename().string(), name) && it->is_regular_file(ec))
            return it->path();
    return folder / name;
}

// For example, 5 and "Synth" give "  5 - Synth". Callers take the first three characters of an
// empty-name result to get just the padded number.
std::string FormatPortName(int number, std::string_view name)
{
    char head[16];
    std::snprintf(head, sizeof head, "%3d - ", number);
    return head + std::string(name);
}

CInstrumentStore::CInstrumentStore(InstrumentArray& instruments, bool& instrumentsLoaded,
                                   RelationArray& relations, bool& relationsLoaded,
                                   PortNameArray& outPortNames, PortNameArray& inDeviceNames)
    : instruments_(instruments), instrumentsLoaded_(instrumentsLoaded), relations_(relations),
      relationsLoaded_(relationsLoaded), outPortNames_(outPortNames), inDeviceNames_(inDeviceNames)
{
}

std::filesystem::path CInstrumentStore::InstrumentFilePath() const
{
    return FileInFolderIgnoringCase(configFolder_, applicationName_ + ".icf");
}

std::filesystem::path CInstrumentStore::RelationFilePath() const
{
    return FileInFolderIgnoringCase(configFolder_, "zibinstr.ini");
}

// Returns true on any failure. Only failures other than CannotOpen show a message, so a missing
// file stays silent.
bool CInstrumentStore::ReportParserFailure(InsFileResult result)
{
    if (result == InsFileResult::Ok) return false;
    if (result != InsFileResult::CannotOpen) ui_->Message(InstrumentMessage::CannotReadInstrumentNames, {});
    return true;
}

int CInstrumentStore::SaveInstrumentDefinitions()
{
    // Writing before the load would replace the file with whatever memory holds, so nothing is
    // saved until then.
    if (configFolder_.empty() || !instrumentsLoaded_) return 0;
    // Set by the load when the folder's own file exists but failed to parse; refusing keeps that
    // file intact.
    if (definitionsUnreadable_) {
        ui_->SaveFailed(InstrumentFile::Definitions, unreadableFileFailure(InstrumentFilePath()));
        return 0;
    }
    // The whole file is rebuilt from memory on every save.
    const std::string text = FormatInstrumentDefinitions(instruments_, applicationName_);
    FileIoFailure failure;
    if (writeSettingsFile(InstrumentFilePath(), text, failure) == FileIoError::None) return 1;
    ui_->SaveFailed(InstrumentFile::Definitions, failure);
    return 0;
}

int CInstrumentStore::LoadInstrumentDefinitions()
{
    // The flag is set before any work. The load therefore runs once per run, and later calls
    // return 1 even when the first one failed.
    if (instrumentsLoaded_) return 1;
    instrumentsLoaded_ = true;
    ProgressScope progress(*ui_, InstrumentProgress::LoadingInstrumentDefinitions);
    // Index 0 must be "default": InstrumentOrDefault falls back to it and RemoveInstrument refuses
    // it.
    if (instruments_.empty() || !instruments_[0] || instruments_[0]->name != CInsInstrument::kDefaultName)
        instruments_.insert(instruments_.begin(),
                            std::make_shared<CInsInstrument>(std::string(CInsInstrument::kDefaultName)));
    progress.Step();
    // Without a folder, only "default" is in memory.
    if (configFolder_.empty()) return 0;

    WaitScope wait(*ui_);
    std::filesystem::path path = InstrumentFilePath();
    // The supplied file is read only when the folder has none of its own. Since its path differs,
    // a failure there never blocks later saves to the folder's file.
    if (!fileExists(path) && !suppliedDefinitions_.empty()) path = suppliedDefinitions_;
    CInstrumentDefs defs(instruments_);
    // Two passes: the first collects the names the file defines, the second loads the selected
    // ones; the progress window steps after each.
    InsFileResult r = defs.CollectNames(path);
    if (ReportParserFailure(r)) {
        // A file that cannot be opened can be written fresh, so only a file that opens but does
        // not parse is guarded.
        definitionsUnreadable_ = r != InsFileResult::CannotOpen && path == InstrumentFilePath();
        return 0;
    }
    progress.Step();
    r = defs.LoadSelected(path);
    if (ReportParserFailure(r)) {
        definitionsUnreadable_ = path == InstrumentFilePath();
        ui_->Message(InstrumentMessage::CannotReadInstrumentDefinitions, {});
        return 0;
    }
    progress.Step();
    return 1;
}

int CInstrumentStore::ImportInstrumentsFromIns(const std::filesystem::path& path)
{
    // The set on disk is rewritten below: it must be in memory first.
    LoadInstrumentDefinitions();
    WaitScope wait(*ui_);
    CInstrumentDefs defs(instruments_);
    // A failure here can show both the generic names message and this one, which carries the path.
    if (ReportParserFailure(defs.CollectNames(path))) {
        ui_->Message(InstrumentMessage::CannotReadDefinitionsFromFile, path.string());
        return 0;
    }
    // The dialog removes the unchosen names from WantedNames in place, and LoadSelected reads only
    // those.
    if (!ui_->ChooseInstruments(defs.WantedNames())) return 0;
    // If every remaining name is empty, nothing was chosen; the set is unchanged, so nothing is
    // read.
    bool anyName = false;
    for (const auto& name : defs.WantedNames())
        anyName = anyName || !name.empty();
    if (!anyName) return 1;
    // Both are taken before the load: the text detects an unchanged set, and the snapshot undoes a
    // save that fails.
    const InstrumentsSnapshot before(instruments_);
    const std::string textBefore = FormatInstrumentDefinitions(instruments_, applicationName_);
    if (ReportParserFailure(defs.LoadSelected(path))) {
        ui_->Message(InstrumentMessage::CannotReadInstrumentDefinitions, {});
        return 0;
    }
    // Instruments that were there already, as they were, change nothing: the
    // file is not written again.
    if (FormatInstrumentDefinitions(instruments_, applicationName_) == textBefore) return 1;
    if (SaveInstrumentDefinitions() == 1) return 1;
    // Not on disk, so gone at the next start: not in the list now either.
    before.PutBack(instruments_);
    return 0;
}

CInstrumentStore::ExportResult CInstrumentStore::ExportInstrument(std::string_view name,
                                                                  const std::filesystem::path& path,
                                                                  FileIoFailure& failure) const
{
    // Cleared first, so a missing instrument leaves no stale reason behind.
    failure = {};
    const int index = FindInstrument(instruments_, name);
    if (index < 0) return ExportResult::NoSuchInstrument;
    const std::string text = FormatInstrumentExport(*instruments_[size_t(index)]);
    return writeFileAtomically(path, text, failure) == FileIoError::None ? ExportResult::Written
                                                                         : ExportResult::CannotOpenOutput;
}

bool CInstrumentStore::RemoveInstrument(std::string_view name)
{
    const int index = FindInstrument(instruments_, name);
    // Negative means not found; index 0 is where the load puts "default".
    if (index <= 0) return false;
    WaitScope wait(*ui_);
    // The pointer is kept so that, if the save fails, the same object goes back at the same index.
    const std::shared_ptr<CInsInstrument> removed = instruments_[size_t(index)];
    instruments_.erase(instruments_.begin() + index);
    // The save also refuses before a load, so a removal made then is undone here.
    if (SaveInstrumentDefinitions() == 1) return true;
    // Still in the file, so still in the list.
    instruments_.insert(instruments_.begin() + index, removed);
    return false;
}

int CInstrumentStore::SavePortInstrumentRelations()
{
    if (configFolder_.empty()) return 0;
    // Relations the file holds already are not written again (a dialog
    // cancelled, a purge that dropped nothing): nothing changed, nothing can fail.
    if (RelationsAsSaved()) return 1;
    const std::string text = CInstrumentFile::FormatRelations(relations_, applicationName_);
    FileIoFailure failure;
    if (writeSettingsFile(RelationFilePath(), text, failure) != FileIoError::None) {
        ui_->SaveFailed(InstrumentFile::Relations, failure);
        // The list is rebuilt as new objects copied from the saved values. Pointers held elsewhere
        // to the old entries are no longer in it.
        relations_.clear();
        for (const CInsNameEntry& relation : savedRelations_)
            relations_.push_back(std::make_shared<CInsNameEntry>(relation));
        return 0;
    }
    // Memory and file agree now: a later load must not read them twice.
    relationsLoaded_ = true;
    KeepRelationsAsSaved();
    return 1;
}

// Null entries are skipped, and entries are compared in order by port, channel and instrument
// name, so a reordered list counts as changed. An empty list matches an empty record, so it is
// never written.
bool CInstrumentStore::RelationsAsSaved() const
{
    std::vector<const CInsNameEntry*> held;
    for (const auto& relation : relations_)
        if (relation) held.push_back(relation.get());
    return std::equal(held.begin(), held.end(), savedRelations_.begin(), savedRelations_.end(),
                      [](const CInsNameEntry* a, const CInsNameEntry& b) {
                          return a->port == b.port && a->channel == b.channel && a->instrumentName == b.instrumentName;
                      });
}

// Copies values rather than pointers, so later edits to the shared entries do not change the
// record.
void CInstrumentStore::KeepRelationsAsSaved()
{
    savedRelations_.clear();
    for (const auto& relation : relations_)
        if (relation) savedRelations_.push_back(*relation);
}

int CInstrumentStore::LoadPortInstrumentRelations()
{
    if (configFolder_.empty()) return 0;
    if (relationsLoaded_) return 1;
    ProgressScope progress(*ui_, InstrumentProgress::LoadingPortRelations);
    progress.Step();
    progress.Step();
    WaitScope wait(*ui_);
    RelationArray read;
    CInstrumentFile file;
    // Any result other than Ok, including a missing file, leaves memory and the record as they
    // were. The flag stays false, so the next call tries again.
    if (file.ReadRelations(RelationFilePath(), read) != InsFileResult::Ok) {
        relationsLoaded_ = false;
        return 0;
    }
    // The file holds every relation: it replaces what memory held.
    relations_ = std::move(read);
    relationsLoaded_ = true;
    KeepRelationsAsSaved();
    return 1;
}

void CInstrumentStore::PurgePortInstrumentRelations(const UserMidiPortMap& outPorts)
{
    // Walking backwards keeps erasures from shifting entries not yet visited.
    for (size_t i = relations_.size(); i-- > 0;) {
        // A null entry gets -1 and is dropped.
        const int port = relations_[i] ? relations_[i]->port : -1;
        if (port < 0 || port >= UserMidiPortMap::kPorts || !enabledPort(outPorts, port))
            relations_.erase(relations_.begin() + std::ptrdiff_t(i));
    }
    // Writes only when the remaining list differs from what the file holds.
    SavePortInstrumentRelations();
}

void CInstrumentStore::EnumMidiDevices(const UserMidiPortMap& outPorts, const MidiDeviceNames& devices)
{
    // Clearing every name leaves the entries past the device count empty.
    for (auto& name : inDeviceNames_)
        name.clear();
    for (auto& name : outPortNames_)
        name.clear();
    // Capped at the 128 slots of the array.
    const int inCount = std::min(devices.InDeviceCount(), int(inDeviceNames_.size()));
    for (int i = 0; i < inCount; ++i) {
        const auto name = devices.InDeviceName(i);
        // Input devices are numbered from 0; an unnamed one gets only its padded number, such as "
        // 3".
        inDeviceNames_[size_t(i)] = name ? FormatPortName(i, *name) : FormatPortName(i, "").substr(0, 3);
    }
    for (int p = 0; p < UserMidiPortMap::kPorts; ++p) {
        // A disabled port shows the name of port 0's device. Port indices are numbered from 1, so
        // index 0 reads "  1 - ...".
        const int device = enabledPort(outPorts, p) ? outPorts[p].deviceId : outPorts[0].deviceId;
        const auto name = device < devices.OutDeviceCount() ? devices.OutDeviceName(device) : std::nullopt;
        outPortNames_[size_t(p)] =
            name ? FormatPortName(p + 1, *name) : FormatPortName(p + 1, "").substr(0, 3);
    }
}

void CInstrumentStore::FreeInstrumentArrays()
{
    // The loaded flags stay set, so a later load returns 1 without reading the file again.
    instruments_.clear();
    relations_.clear();
}

// Null only when the array is empty; an unknown name gives index 0.
const CInsInstrument* CInstrumentStore::InstrumentOrDefault(std::string_view name) const
{
    if (instruments_.empty()) return nullptr;
    const int index = FindInstrument(instruments_, name);
    return instruments_[size_t(index < 0 ? 0 : index)].get();
}

std::string CInstrumentStore::GetPatchName(std::string_view name, int bank, int program) const
{
    // An out-of-range program reads as 0.
    if (program < 0 || program > 127) program = 0;
    const CInsInstrument* instrument = InstrumentOrDefault(name);
    if (!instrument || instrument->patchLists.empty()) return std::to_string(program);
    // A negative bank returns the first list's entry as it stands, even when that entry is empty.
    if (bank < 0) return instrument->patchLists[0].names[size_t(program)];
    const int found = instrument->FindPatchList(bank);
    // An unknown bank falls back to the first list; an empty entry gives the program number.
    const std::string& patch = instrument->patchLists[size_t(found < 0 ? 0 : found)].names[size_t(program)];
    return patch.empty() ? std::to_string(program) : patch;
}

std::string CInstrumentStore::GetBankName(std::string_view name, int bank) const
{
    const std::string fallback = std::to_string(bank < 0 ? 0 : bank);
    const CInsInstrument* instrument = InstrumentOrDefault(name);
    if (!instrument || instrument->patchLists.empty()) return fallback;
    // A negative bank gives the first list's name with no bank number.
    if (bank < 0) return instrument->patchLists[0].name;
    const int found = instrument->FindPatchList(bank);
    // An unknown bank also uses the first list's name: bank 2 with first list "General" gives
    // "2-General".
    return std::to_string(bank) + "-" + instrument->patchLists[size_t(found < 0 ? 0 : found)].name;
}

std::string CInstrumentStore::GetNoteName(std::string_view name, int bank, int patch, int note) const
{
    // An out-of-range note reads as 0. An out-of-range patch becomes -1, which the search treats
    // as "any".
    if (note < 0 || note > 127) note = 0;
    if (patch < 0 || patch > 127) patch = -1;
    const CInsInstrument* instrument = InstrumentOrDefault(name);
    if (!instrument) return std::to_string(note);
    // Alphabet 0 when no setting is attached.
    const int alphabet = keyAlphabet_ ? keyAlphabet_() : 0;
    // The list of this bank and patch; failing that one that takes any patch,
    // any bank, or both ("*" in its key). An unknown bank matches only "*".
    int found = instrument->FindNoteList(bank < 0 ? -1 : bank, patch);
    // For example, bank 5 and patch 10 try (5,10), (5,any), (any,10), (any,any) in turn; bank 5
    // with no patch tries (5,any), then (any,any).
    if (found < 0 && bank >= 0 && patch >= 0) found = instrument->FindNoteList(bank, -1);
    if (found < 0 && bank >= 0) found = instrument->FindNoteList(-1, patch);
    if (found < 0 && patch >= 0) found = instrument->FindNoteList(-1, -1);
    // With no matching list, the note is named from its number by GetNoteOctaveText in the chosen
    // alphabet.
    if (found < 0) return GetNoteOctaveText(note, alphabet);
    const std::string& text = instrument->noteLists[size_t(found)].names[size_t(note)];
    return text.empty() ? GetNoteOctaveText(note, alphabet) : text;
}

std::string CInstrumentStore::GetControllerName(std::string_view name, int controller) const
{
    const std::string fallback = std::to_string(controller);
    if (controller < 0 || controller > 127) return fallback;
    const CInsInstrument* instrument = InstrumentOrDefault(name);
    if (!instrument || instrument->controllerLists.empty()) return fallback;
    // Only the first controller list is consulted.
    const std::string& text = instrument->controllerLists[0].names[size_t(controller)];
    return text.empty() ? fallback : text;
}

std::string CInstrumentStore::GetInstrumentOfPort(int port, int channel) const
{
    // The first matching relation wins. With none, the empty name makes the lookups use "default".
    for (const auto& relation : relations_)
        if (relation && relation->port == port && relation->channel == channel)
            return relation->instrumentName;
    return {};
}

std::string CInstrumentStore::GetPatchNameText(int port, int channel, int bank, int program) const
{
    return GetPatchName(GetInstrumentOfPort(port, channel), bank, program);
}

std::string CInstrumentStore::GetBankNameText(int port, int channel, int bank) const
{
    return GetBankName(GetInstrumentOfPort(port, channel), bank);
}

std::string CInstrumentStore::GetNoteNameText(int port, int channel, int bank, int patch, int note) const
{
    return GetNoteName(GetInstrumentOfPort(port, channel), bank, patch, note);
}

std::string CInstrumentStore::GetControllerNameText(int port, int channel, int controller) const
{
    return GetControllerName(GetInstrumentOfPort(port, channel), controller);
}

std::string CInstrumentStore::GetPortChannelText(int port, int channel) const
{
    // An out-of-range port reads as 0; the channel is not checked.
    if (port < 0 || port > 127) port = 0;
    for (const auto& relation : relations_)
        if (relation && relation->port == port && relation->channel == channel)
            return FormatPortName(port + 1, relation->instrumentName);
    return outPortNames_[size_t(port)];
}

} // namespace zib
