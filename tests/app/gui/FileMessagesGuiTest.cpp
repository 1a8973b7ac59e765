// A file that cannot be opened is named in every message about it: of several
// files opened at once the user sees which ones failed, whatever the road
// (the command line, File > Open, a drop, the recent-file list), and the
// others open. A file that a stopped save left cut asks which version to
// open, and only a save writes it.
#include "tests/app/gui/AppGuiFixture.h"
#include "platform/SaveLeftovers.h"
#include "platform/StoppedSave.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/PcgFileBuilder.h"
#include "tests/support/SmfBuilder.h"
#include "tests/support/StyFileBuilder.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace zib::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes goodSong(const std::string& name)
{
    SmfBuilder smf(1, 96);
    smf.AddTrack().TimeSig(0, 4, 2).TrackName(0, name);
    smf.AddTrack().NoteOn(0, 0, 60, 100).NoteOff(96, 0, 60);
    return smf.Build();
}

Bytes goodStyle(const std::string& name)
{
    return dasfImage({qeEntry(name, 2, 2, 0, qeStyleInstance({name}))});
}

Bytes goodProgram(const std::string& name)
{
    return WqPcgBuilder('9').program(0, wqProgramRecord('9', name)).image();
}

Bytes cut(Bytes bytes, size_t keep)
{
    bytes.resize(keep);
    return bytes;
}

const Bytes kGarbage = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'i', 'l', 'e', 0, 1, 2, 3, 4, 5, 6, 7, 8, 9,
                        10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29};

// What a file on the command line is: a good one that opens, or one of the
// kinds of unreadable input with the text its first message starts with.
struct Input {
    std::string name;
    std::function<void(const fs::path&)> make;
    const char* message; // null: a good file, which opens
};

std::function<void(const fs::path&)> bytes(Bytes content)
{
    return [content](const fs::path& path) { ASSERT_EQ(writeFileAtomically(path, content), FileIoError::None); };
}

std::function<void(const fs::path&)> folder()
{
    return [](const fs::path& path) { fs::create_directories(path); };
}

std::function<void(const fs::path&)> pipe()
{
    return [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0); };
}

std::function<void(const fs::path&)> locked(Bytes content)
{
    return [content](const fs::path& path) {
        ASSERT_EQ(writeFileAtomically(path, content), FileIoError::None);
        ::chmod(path.c_str(), 0);
    };
}

// Whether `message` (a log line) names `file` on the line that gives the file
std::string namedFile(const std::string& message)
{
    const std::string mark = "\\n\\nFile: ";
    const size_t at = message.find(mark);
    if (at == std::string::npos) return {};
    const size_t from = at + mark.size();
    const size_t end = message.find("\\n", from);
    return message.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

class FileMessagesGui : public AppGui {};

// Songs, styles and program files on the command line, good ones between
// garbage, empty and cut-short files, folders named as files and files the
// user may not read (the program runs as an ordinary user): every message
// names the one file it is about and keeps its own text; the messages come
// in the order of the files; each bad file has its message; the good files open.
TEST_F(FileMessagesGui, EachUnreadableFileOnTheCommandLineIsNamed)
{
    const Input inputs[] = {
        {"good1.mid", bytes(goodSong("One")), nullptr},
        {"garbage.mid", bytes(kGarbage), "ERROR! CMidiFile error: 13 - Missing MThd chunk"},
        {"garbage.STY", bytes(kGarbage), "Not DASK or not supported file format!"},
        {"good2.STY", bytes(goodStyle("Two")), nullptr},
        {"garbage.PCG", bytes(kGarbage), "Not DASK or not supported file format!"},
        {"empty.mid", bytes({}), "File possibly corrupted - empty file"},
        {"empty.STY", bytes({}), "File possibly corrupted - empty file"},
        {"empty.PCG", bytes({}), "File possibly corrupted - empty file"},
        {"good3.PCG", bytes(goodProgram("Three")), nullptr},
        {"cut.mid", bytes(cut(goodSong("Cut"), 30)), "ERROR! "},
        {"cut.STY", bytes(cut(goodStyle("Cut"), 40)), "Not DASK or not supported file format!"},
        {"cut.PCG", bytes(cut(goodProgram("Cut"), 1000)), "Bad file size! File possibly corrupted!"},
        {"x.mid", folder(), "Cannot open file\\n\\nFile: %s\\nReason: It is a folder"},
        {"x.STY", folder(), "Cannot open file\\n\\nFile: %s\\nReason: It is a folder"},
        {"pipe.mid", pipe(), "Cannot open file\\n\\nFile: %s\\nReason: It is not a regular file"},
        {"pipe.STY", pipe(), "Cannot open file\\n\\nFile: %s\\nReason: It is not a regular file"},
        {"pipe.PCG", pipe(), "Cannot open file\\n\\nFile: %s\\nReason: It is not a regular file"},
        {"locked.mid", locked(goodSong("Locked")), "Cannot open file\\n\\nFile: %s\\nReason: Permission denied"},
        {"locked.PCG", locked(goodProgram("Locked")), "Cannot open file\\n\\nFile: %s\\nReason: Permission denied"},
        {"missing.STY", [](const fs::path&) {}, "Cannot open file\\n\\nFile: %s\\nReason: The file does not exist"},
        {"good4.mid", bytes(goodSong("Four")), nullptr},
    };
    const fs::path dir = session_.files() / "in";
    fs::create_directories(dir);
    std::vector<std::string> args;
    std::string script;
    for (const Input& input : inputs) {
        input.make(dir / input.name);
        args.push_back((dir / input.name).string());
        if (input.message) script += "dialog ok\n";
    }
    script += "await-idle\nlog-tabs\nquit\n";
    session_.runAsOrdinaryUser();
    const ZibRun r = session_.runChecked(script, 60, args);

    std::vector<std::string> named;
    for (const std::string& message : r.lines("message: ")) named.push_back(namedFile(message));
    std::vector<std::string> bad;
    for (const Input& input : inputs)
        if (input.message) bad.push_back((dir / input.name).string());
    // In the files' order, one file a message, every bad file at least once
    std::vector<std::string> order;
    for (const std::string& file : named)
        if (order.empty() || order.back() != file) order.push_back(file);
    EXPECT_EQ(order, bad) << logText(r);
    for (const Input& input : inputs) {
        if (!input.message) continue;
        const std::string path = (dir / input.name).string();
        std::string text = input.message;
        if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, path);
        const auto messages = r.lines("message: ");
        const auto first = std::find_if(messages.begin(), messages.end(),
                                        [&](const std::string& m) { return namedFile(m) == path; });
        ASSERT_NE(first, messages.end()) << input.name;
        EXPECT_NE(first->find(" text=" + text), std::string::npos) << *first;
    }
    EXPECT_NE(r.line("tabs: ").find("titles=good1.mid|good2.STY|good3.PCG|good4.mid"), std::string::npos)
        << r.line("tabs: ");
}

// File > Open, a drop on the main window and the recent-file list name the
// file that does not open in their messages, as the command line does.
TEST_F(FileMessagesGui, EveryRoadThatOpensAFileNamesIt)
{
    const fs::path style = session_.files() / "bad.STY";
    ASSERT_EQ(writeFileAtomically(style, kGarbage), FileIoError::None);
    session_.settings().setString("Recent File List", "File1", style.string());
    const ZibRun r = session_.runChecked("dialog path \"" + style.string() + "\"\ndialog ok\nmenu 57601\nawait-idle\n" +
                                             "dialog ok\ndrop-files " + style.string() + "\nawait-idle\n" +
                                             "dialog ok\nmenu 57616\nawait-idle\n",
                                         60);
    const std::string expected = "message: title=Zib text=Not DASK or not supported file format!\\n\\nFile: " +
                                 style.string();
    EXPECT_EQ(r.lines("message: "), std::vector<std::string>(3, expected)) << logText(r);
}

namespace {

Bytes readAll(const fs::path& path)
{
    std::vector<uint8_t> bytes;
    readWholeFile(path, bytes);
    return Bytes(bytes.begin(), bytes.end());
}

// What a save in place of `file` that was stopped leaves: the versions it
// kept beside the file (those asked for) and its record in the program's
// saves folder
StoppedSave stoppedSaveOf(const fs::path& file, const fs::path& stateHome, const Bytes& before,
                          const Bytes& saving, bool keepBefore = true, bool keepSaving = true)
{
    SaveRecord record;
    record.file = file;
    record.before = file.string() + ".zibold-0badf00d-4194999";
    record.saving = file.string() + ".zibnew-0badf00d-4194999";
    record.identity = fileIdentityOf(file);
    record.madeAt = saveRecordTimeNow();
    StoppedSave save;
    save.file = file;
    if (keepBefore) {
        save.before = record.before;
        EXPECT_EQ(writeFileAtomically(save.before, before), FileIoError::None);
    }
    if (keepSaving) {
        save.saving = record.saving;
        EXPECT_EQ(writeFileAtomically(save.saving, saving), FileIoError::None);
    }
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0);
    // The record's name is the one the program finds under its state folder
    const std::string stem = saveRecordStem(st, savesStateFolderPath()).filename().string();
    const fs::path saves = stateHome / "zib" / "saves";
    fs::create_directories(saves);
    fs::permissions(saves, fs::perms::owner_all);
    save.records = {saves / (stem + "4194999")};
    EXPECT_EQ(writeFileAtomically(save.records[0], saveRecordBytes(record)), FileIoError::None);
    return save;
}

} // namespace

// What stopped saves left is settled as each file opens, from any of its
// names: a file that holds a version they kept is whole and opens without a
// word, its leftovers gone; one cut short asks about the versions kept, with
// a button for each, one to keep the file as it is and one to decide later.
// No answer writes the file. A version chosen opens as the file's document,
// changed: closed unsaved (the program's end asks to save, answered No),
// every name still holds the cut bytes and the next open asks again; saved,
// every name holds that version, nothing of the stopped save is left and
// the next open asks nothing. The file kept as it is stays cut and its
// leftovers go; decided later, everything stays for the next open. Songs,
// styles and program files, each opened through its other name.
TEST_F(FileMessagesGui, AStoppedSavesAnswerOpensAVersionThatOnlyASaveWrites)
{
    enum class Kept { Both, Before, Saving };
    enum class Opens { Before, Saving, Cut };
    struct Kind {
        const char* extension;
        std::function<Bytes(const std::string&)> build;
        size_t cutAt;
    };
    const Kind song{".mid", goodSong, 60}, style{".STY", goodStyle, 40}, program{".PCG", goodProgram, 1000};
    struct Row {
        const char* name;
        const Kind& kind;
        Kept kept;
        const char* answer;
        Opens opens;
        bool settled; // the answer removes what the save left
    };
    const Row rows[] = {
        {"a song, both kept: the version from before", song, Kept::Both, "yes", Opens::Before, false},
        {"a song, both kept: the version being saved", song, Kept::Both, "no", Opens::Saving, false},
        {"a song, both kept: the file as it is", song, Kept::Both, "help", Opens::Cut, true},
        {"a song, both kept: decided later", song, Kept::Both, "cancel", Opens::Cut, false},
        {"a song, only the version from before: opened", song, Kept::Before, "yes", Opens::Before, false},
        {"a song, only the version from before: the file as it is", song, Kept::Before, "no", Opens::Cut, true},
        {"a song, only the version being saved: opened", song, Kept::Saving, "yes", Opens::Saving, false},
        {"a song, only the version being saved: the file as it is", song, Kept::Saving, "no", Opens::Cut, true},
        {"a style, both kept: the version being saved", style, Kept::Both, "no", Opens::Saving, false},
        {"a program file, both kept: the version from before", program, Kept::Both, "yes", Opens::Before, false},
        {"a program file, only the version being saved", program, Kept::Saving, "yes", Opens::Saving, false},
    };
    const auto buttonsOf = [](Kept kept) -> std::string {
        switch (kept) {
        case Kept::Both:
            return "message-buttons: yes=Version Before the Save no=Version Being Saved help=Keep the File as It Is "
                   "cancel=Decide Later";
        case Kept::Before:
            return "message-buttons: yes=Version Before the Save no=Keep the File as It Is cancel=Decide Later";
        case Kept::Saving:
            return "message-buttons: yes=Version Being Saved no=Keep the File as It Is cancel=Decide Later";
        }
        return {};
    };
    const std::string asking = "message: title=Zib text=A save of this file was stopped before it ended";

    // Each file cut as a stopped save leaves it, with its other name
    std::vector<StoppedSave> saves;
    std::vector<fs::path> files, others;
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const fs::path file = session_.files() / ("file" + std::to_string(i) + row.kind.extension);
        const fs::path other = session_.files() / ("other" + std::to_string(i) + row.kind.extension);
        ASSERT_EQ(writeFileAtomically(file, cut(row.kind.build("Saving"), row.kind.cutAt)), FileIoError::None);
        fs::create_hard_link(file, other);
        saves.push_back(stoppedSaveOf(file, session_.stateHome(), row.kind.build("Before"), row.kind.build("Saving"),
                                      row.kept != Kept::Saving, row.kept != Kept::Before));
        files.push_back(file);
        others.push_back(other);
    }
    const fs::path whole = session_.files() / "whole.mid";
    ASSERT_EQ(writeFileAtomically(whole, goodSong("Saving")), FileIoError::None);
    const StoppedSave wholeSave = stoppedSaveOf(whole, session_.stateHome(), goodSong("Before"), goodSong("Saving"));

    // What every name of a row's file holds, and whether what the save left is there
    const auto expectFiles = [&](const Row& row, size_t i, Opens holding, bool left) {
        const auto named = [](Opens version) -> std::string {
            return version == Opens::Cut ? "the cut bytes"
                   : version == Opens::Before ? "the version from before" : "the version being saved";
        };
        for (const fs::path& name : {files[i], others[i]}) {
            const Bytes now = readAll(name);
            std::string holds = "other bytes";
            if (now == cut(row.kind.build("Saving"), row.kind.cutAt)) holds = named(Opens::Cut);
            if (now == row.kind.build("Before")) holds = named(Opens::Before);
            if (now == row.kind.build("Saving")) holds = named(Opens::Saving);
            EXPECT_EQ(holds, named(holding)) << name;
        }
        for (const fs::path& file : {saves[i].before, saves[i].saving, saves[i].records[0]})
            if (!file.empty()) {
                EXPECT_EQ(fs::exists(file), left) << file;
            }
    };

    // The first run answers; as it ends, the question to save each version opened is answered No
    std::vector<std::string> args, expected;
    std::string script, titles;
    size_t changed = 0;
    for (size_t i = 0; i < std::size(rows); ++i) {
        args.push_back(others[i].string());
        script += std::string("dialog ") + rows[i].answer + "\n";
        expected.push_back(asking);
        expected.push_back(buttonsOf(rows[i].kept));
        // A song left cut does not open: its message names it
        if (rows[i].opens == Opens::Cut) {
            script += "dialog ok\n";
        } else {
            titles += others[i].filename().string() + "*|";
            ++changed;
        }
    }
    args.push_back(whole.string());
    script += "await-idle\nlog-tabs\n";
    for (size_t i = 0; i < changed; ++i)
        script += "dialog no\n";
    ZibRun r = session_.runChecked(script, 60, args);
    const auto titlesOf = [](const ZibRun& run) {
        const std::string tabs = run.line("tabs: ");
        const size_t at = tabs.find(" titles=");
        return at == std::string::npos ? tabs : tabs.substr(at + 8);
    };
    const auto questions = [&asking](const ZibRun& run) {
        std::vector<std::string> asked;
        for (const std::string& line : run.lines("message"))
            if (line.rfind("message-buttons: ", 0) == 0) asked.push_back(line);
            else if (line.rfind(asking, 0) == 0) asked.push_back(asking);
        return asked;
    };
    EXPECT_EQ(questions(r), expected) << logText(r);
    EXPECT_EQ(titlesOf(r), titles + "whole.mid");
    size_t askedToSave = 0;
    for (const std::string& line : r.lines("message: "))
        askedToSave += line.find(" text=Save changes to") != std::string::npos ? 1 : 0;
    EXPECT_EQ(askedToSave, changed) << logText(r);
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(std::string("after the answer: ") + rows[i].name);
        expectFiles(rows[i], i, Opens::Cut, !rows[i].settled);
    }
    EXPECT_EQ(readAll(whole), goodSong("Saving"));
    for (const fs::path& file : {wholeSave.before, wholeSave.saving, wholeSave.records[0]})
        EXPECT_FALSE(fs::exists(file)) << "a whole file's leftovers go without a word: " << file;

    // The second run is asked again about each file closed unsaved, answers as before and saves each version
    args.clear();
    expected.clear();
    script.clear();
    for (size_t i = 0; i < std::size(rows); ++i) {
        if (rows[i].settled) continue;
        args.push_back(others[i].string());
        script += std::string("dialog ") + rows[i].answer + "\n";
        expected.push_back(asking);
        expected.push_back(buttonsOf(rows[i].kept));
        if (rows[i].opens == Opens::Cut) script += "dialog ok\n";
    }
    script += "await-idle\n";
    for (size_t i = 0; i < std::size(rows); ++i)
        if (rows[i].opens != Opens::Cut)
            script += "activate-child " + others[i].filename().string() + "*\nmenu 57603\nawait-idle\n";
    r = session_.runChecked(script + "log-tabs\n", 60, args);
    EXPECT_EQ(questions(r), expected) << logText(r);
    std::string saved;
    for (size_t i = 0; i < std::size(rows); ++i)
        if (rows[i].opens != Opens::Cut) saved += (saved.empty() ? "" : "|") + others[i].filename().string();
    EXPECT_EQ(titlesOf(r), saved);
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(std::string("after the save: ") + rows[i].name);
        expectFiles(rows[i], i, rows[i].opens, rows[i].opens == Opens::Cut && !rows[i].settled);
    }

    // The third run opens each saved file through its first name without a question
    args.clear();
    std::string plain;
    for (size_t i = 0; i < std::size(rows); ++i)
        if (rows[i].opens != Opens::Cut) {
            args.push_back(files[i].string());
            plain += (plain.empty() ? "" : "|") + files[i].filename().string();
        }
    r = session_.runChecked("await-idle\nlog-tabs\nquit\n", 60, args);
    EXPECT_EQ(questions(r), std::vector<std::string>{}) << logText(r);
    EXPECT_EQ(titlesOf(r), plain);
}

// One read of the open fails: the record of a stopped save (so that no
// version is found), the version from before it (so that the file cannot
// be compared), or the stat of that version (so that it cannot be looked
// at). The open removes nothing and says so: a box that it could not check,
// naming what it could not read, why and where such versions lie; or the
// question, saying that it could not tell, which offers only the versions
// it could look at, so that "Keep the File as It Is" removes only those.
// The song opens as it is, is edited and saved: the save keeps every other
// version and the record, and the next open asks about them.
TEST_F(FileMessagesGui, AnOpenThatCannotTellKeepsEveryVersionAndSaysSo)
{
    struct Row {
        const char* name;
        const char* file;
        const char* failing; // the call of the open that fails
        std::string said;    // what the open's box begins with
        std::string answer;  // the answer to it
        std::string buttons; // the question's buttons, where they are checked
        bool savingRemoved;  // the answer removes the version being saved
    };
    const std::string checking =
        "message: title=Zib text=Zib could not check whether a save of this file was "
        "stopped before it ended. The file opens as it is; it may be incomplete.\\nZib "
        "could not read everything it needs to tell: ";
    const std::string telling =
        "message: title=Zib text=A save of this file was stopped before it ended, and Zib "
        "could not tell whether the file holds";
    const Row rows[] = {
        {"the record", "record.mid", "Pread Record 1 EIO", checking, "ok", "", false},
        {"the version from before", "version.mid", "Pread Backup 1 EIO", telling, "cancel", "", false},
        {"the stat of the version from before, the file kept as it is", "looked.mid", "Lstat Backup 1 EIO",
         telling, "no",
         "message-buttons: yes=Version Being Saved no=Keep the File as It Is cancel=Decide Later", true},
    };
    const std::string asking =
        "message: title=Zib text=A save of this file was stopped before it ended, and the "
        "file now holds neither";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path song = session_.files() / row.file;
        // As long as the versions, so that only reading them tells them apart
        ASSERT_EQ(writeFileAtomically(song, goodSong("Broken")), FileIoError::None);
        const StoppedSave save =
            stoppedSaveOf(song, session_.stateHome(), goodSong("Before"), goodSong("Saving"));
        const std::string script =
            "fail-call " + song.string() + " " + row.failing + "\ndialog path \"" + song.string() +
            "\"\ndialog " + row.answer + "\nmenu 57601\nawait-idle\n" + "activate-child " +
            song.filename().string() +
            "\nlist-select 0\nmenu 32779\nedit-label Edited\nmenu 57603\nawait-idle\nlog-tabs\n";
        ZibRun r = session_.runChecked(script, 60);
        const std::vector<std::string> said = r.lines("message: ");
        ASSERT_EQ(said.size(), 1u) << logText(r);
        EXPECT_EQ(said[0].rfind(row.said, 0), 0u) << said[0];
        EXPECT_NE(said[0].find("Reason: Input/output error"), std::string::npos) << said[0];
        if (!row.buttons.empty()) {
            EXPECT_EQ(r.line("message-buttons: "), row.buttons) << logText(r);
        }
        EXPECT_EQ(r.line("tabs: "),
                  "tabs: active=" + song.filename().string() + " titles=" + song.filename().string())
            << "opened and saved";
        const Bytes saved = readAll(song);
        EXPECT_NE(std::search(saved.begin(), saved.end(), std::begin("Edited"), std::end("Edited") - 1),
                  saved.end())
            << "the save wrote the song";
        for (const fs::path& file : {save.before, save.saving, save.records[0]})
            EXPECT_EQ(fs::exists(file), !(row.savingRemoved && file == save.saving)) << "kept: " << file;

        // The next open can tell: it asks, and decided later, everything stays
        r = session_.runChecked("dialog cancel\nawait-idle\nquit\n", 60, {song.string()});
        EXPECT_EQ(r.lines("message: ").size(), 1u) << logText(r);
        EXPECT_EQ(r.line("message: ").rfind(asking, 0), 0u) << logText(r);
        for (const fs::path& file : {save.before, save.saving, save.records[0]})
            EXPECT_EQ(fs::exists(file), !(row.savingRemoved && file == save.saving)) << "kept: " << file;
    }
}

} // namespace
} // namespace zib::test
