// What a save writes: the file the user chose, with the extension of its
// type, asked about when it exists and refused while another document holds
// it or the user may not write it; through a link or a hard link the file
// itself, keeping its mode. A save that fails says which file and why, and
// the document keeps its changes. And a file the program cannot open says
// so, naming it, from every road that opens one.
#include "tests/app/gui/AppGuiFixture.h"
#include "tests/support/DasfImageBuilder.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/PcgFileBuilder.h"
#include "tests/support/PrfFileBuilder.h"
#include "tests/support/SmfBuilder.h"
#include "tests/support/StyFileBuilder.h"
#include "ui/core/FileFilters.h"
#include "ui/texts/UiText.h"
#include "ui/texts/ZibMessageTable.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zib::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The kinds of document a user saves: a song, a style, a program file, a pad
// and a performance file, each made with one item named as asked,
// and the script that renames that item to "Edited" in its open window.
struct DocumentKind {
    const char* name;
    const char* extension; // as the type's filter adds it
    std::function<Bytes(const std::string& itemName)> build;
    const char* rename;
};

const DocumentKind kKinds[] = {
    {"song", ".mid",
     [](const std::string& itemName) {
         SmfBuilder smf(1, 96);
         smf.AddTrack().TimeSig(0, 4, 2).Tempo(0, 500000).TrackName(0, "Song");
         smf.AddTrack().TrackName(0, itemName).NoteOn(0, 0, 40, 100).NoteOff(80, 0, 40);
         return smf.Build();
     },
     "list-select 0\nmenu 32779\nedit-label Edited\n"},
    {"style", ".STY",
     [](const std::string& itemName) {
         return dasfImage({qeEntry(itemName, 2, 2, 0, qeStyleInstance({itemName}))});
     },
     "select-rows 0 0\nmenu 32779\nedit-label Edited\n"},
    {"program", ".PCG",
     [](const std::string& itemName) { return WqPcgBuilder('9').program(0, wqProgramRecord('9', itemName)).image(); },
     "select-rows 0 0\nmenu 32779\nedit-label Edited\n"},
    {"pad", ".PAD",
     [](const std::string& itemName) {
         return dasfImage({qeEntry(itemName, 9, 0, 0, qeStyleInstance({itemName, 0, {0}, 0, true}))});
     },
     "select-rows 0 0\nmenu 32779\nedit-label Edited\n"},
    {"performance", ".PRF",
     [](const std::string& itemName) { return qePrfImage({{itemName, 2, 0, performanceData(1, 1)}}); },
     "select-rows 0 0\nmenu 32779\nedit-label Edited\n"},
};

bool holds(const Bytes& bytes, const std::string& text)
{
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

mode_t modeOf(const fs::path& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

class SaveFileGui : public AppGui {
protected:
    ZibRun run(const std::string& script, const std::vector<std::string>& args = {})
    {
        return session_.runChecked(script, 60, args);
    }
    fs::path file(const fs::path& name, const Bytes& bytes)
    {
        const fs::path path = session_.files() / name;
        EXPECT_EQ(writeFileAtomically(path, bytes), FileIoError::None);
        return path;
    }
    static Bytes read(const fs::path& path)
    {
        Bytes bytes;
        readWholeFile(path, bytes);
        return bytes;
    }
};

// Save As with a name typed without its extension onto a file of that name
// and extension: the question names the file written; No shows the dialog
// again (cancelled here) and leaves the file whole; Yes writes the document
// there, which then opens with it.
TEST_F(SaveFileGui, SaveAsAsksAboutTheFileItWritesWithItsExtension)
{
    for (const DocumentKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const std::string ext = kind.extension;
        const fs::path open = file(std::string("open") + ext, kind.build("Mine"));
        const fs::path target = file(std::string("c") + ext, kind.build("Theirs"));
        const Bytes before = read(target);
        const std::string typed = "dialog path \"" + (session_.files() / "c").string() + "\"\n";
        const std::string question =
            "message: title=Save As text=" + target.string() + " already exists.\\nDo you want to replace it?";

        const ZibRun no = run(typed + "dialog no\ndialog cancel\nmenu 57604\nlog-tabs\n", {open.string()});
        EXPECT_EQ(no.lines("message: "), std::vector<std::string>{question}) << logText(no);
        EXPECT_EQ(no.lines("file-dialog: ").size(), 2u) << "No shows the dialog again: " << logText(no);
        EXPECT_EQ(read(target), before);
        EXPECT_EQ(no.line("tabs: "), "tabs: active=open" + ext + " titles=open" + ext);

        const ZibRun yes = run(typed + "dialog yes\nmenu 57604\nlog-tabs\n", {open.string()});
        EXPECT_EQ(yes.lines("message: "), std::vector<std::string>{question}) << logText(yes);
        EXPECT_EQ(yes.line("tabs: "), "tabs: active=c" + ext + " titles=c" + ext) << logText(yes);
        EXPECT_TRUE(holds(read(target), "Mine"));
        EXPECT_FALSE(fs::exists(session_.files() / "c")) << "nothing under the name as typed";
        const ZibRun again = run("log-list 1\n", {target.string()});
        EXPECT_TRUE(again.lines("message: ").empty()) << logText(again);
        EXPECT_NE(again.line("row 0: ").find("Mine"), std::string::npos) << logText(again);
    }
}

// A name with dots but not the type's extension ("Song 1.2") gets it too, and
// a name that already ends in it (any case) is kept: no question without a file.
TEST_F(SaveFileGui, SaveAsAddsTheExtensionToANameWithDots)
{
    const DocumentKind& style = kKinds[1];
    const fs::path open = file("open.sty", style.build("Mine"));
    const fs::path dotted = session_.files() / "Song 1.2";
    const fs::path lower = session_.files() / "kept.sty";
    const ZibRun r = run("dialog path \"" + dotted.string() + "\"\nmenu 57604\ndialog path \"" + lower.string() +
                             "\"\nmenu 57604\nlog-tabs\n",
                         {open.string()});
    EXPECT_TRUE(r.lines("message: ").empty()) << logText(r);
    EXPECT_TRUE(holds(read(session_.files() / "Song 1.2.STY"), "Mine")) << logText(r);
    EXPECT_TRUE(holds(read(lower), "Mine"));
    EXPECT_FALSE(fs::exists(session_.files() / "kept.sty.STY"));
    EXPECT_EQ(r.line("tabs: "), "tabs: active=kept.sty titles=kept.sty") << logText(r);
}

// Each kind of name a document is opened and saved through: the name stays
// what it was (a link, a hard link with its other name), every name shows the
// edit, the mode stays 600, and the file opens again with the edit.
TEST_F(SaveFileGui, SaveKeepsLinksAndModeOfEveryFile)
{
    struct Name {
        const char* name;
        std::function<std::vector<fs::path>(const fs::path& dir, const std::string& ext, const Bytes& bytes)> make;
        bool symlink;
        uintmax_t hardLinks;
    };
    const auto made = [](const fs::path& path, const Bytes& bytes) {
        EXPECT_EQ(writeFileAtomically(path, bytes), FileIoError::None);
        ::chmod(path.c_str(), 0600);
    };
    const Name names[] = {
        {"plain",
         [&](const fs::path& d, const std::string& ext, const Bytes& b) {
             made(d / ("plain" + ext), b);
             return std::vector<fs::path>{d / ("plain" + ext)};
         },
         false, 1},
        {"link",
         [&](const fs::path& d, const std::string& ext, const Bytes& b) {
             made(d / ("target" + ext), b);
             fs::create_symlink("target" + ext, d / ("link" + ext));
             return std::vector<fs::path>{d / ("link" + ext), d / ("target" + ext)};
         },
         true, 1},
        {"hard",
         [&](const fs::path& d, const std::string& ext, const Bytes& b) {
             made(d / ("hard" + ext), b);
             fs::create_hard_link(d / ("hard" + ext), d / ("other" + ext));
             return std::vector<fs::path>{d / ("hard" + ext), d / ("other" + ext)};
         },
         false, 2},
        {"away",
         [&](const fs::path& d, const std::string& ext, const Bytes& b) {
             fs::create_directories(d / "elsewhere");
             made(d / "elsewhere" / ("far" + ext), b);
             fs::create_symlink(d / "elsewhere" / ("far" + ext), d / ("away" + ext));
             return std::vector<fs::path>{d / ("away" + ext), d / "elsewhere" / ("far" + ext)};
         },
         true, 1},
    };
    for (const DocumentKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const fs::path dir = session_.files() / kind.name;
        fs::create_directories(dir);
        const std::string extension = kind.extension;
        std::vector<std::vector<fs::path>> all;
        std::vector<std::string> args;
        std::string edits, opens;
        for (const Name& n : names) {
            all.push_back(n.make(dir, extension, kind.build("Mine")));
            args.push_back(all.back()[0].string());
            const std::string title = all.back()[0].filename().string();
            edits += "activate-child " + title + "\n" + kind.rename + "menu 57603\nawait-idle\n";
            opens += "activate-child " + title + "\nlog-list 1\n";
        }
        const ZibRun saved = run(edits + "log-tabs\n", args);
        EXPECT_EQ(saved.line("tabs: ").find('*'), std::string::npos) << logText(saved);
        EXPECT_TRUE(saved.lines("message: ").empty()) << logText(saved);
        for (size_t i = 0; i < std::size(names); ++i) {
            SCOPED_TRACE(names[i].name);
            const fs::path& name = all[i][0];
            EXPECT_EQ(fs::is_symlink(name), names[i].symlink);
            EXPECT_EQ(fs::hard_link_count(name), names[i].hardLinks);
            EXPECT_EQ(modeOf(name), 0600u);
            for (const fs::path& each : all[i])
                EXPECT_TRUE(holds(read(each), "Edited")) << each;
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 7) << "nothing left beside";
        const ZibRun again = run(opens, args);
        EXPECT_TRUE(again.lines("message: ").empty()) << logText(again);
        const auto rows = again.lines("row 0: ");
        ASSERT_EQ(rows.size(), std::size(names)) << logText(again);
        for (const std::string& row : rows)
            EXPECT_NE(row.find("Edited"), std::string::npos) << row;
    }
}

// File > New with another song open, then Save As or Save: the new song's
// window takes the command as an opened song's does. The Save As dialog
// comes, the new song is written, and its tab takes the file's name; the
// other song and its file stay as they were.
TEST_F(SaveFileGui, ANewSongSavesWithAnotherSongOpen)
{
    const DocumentKind& song = kKinds[0];
    const std::string ext = song.extension;
    for (const char* command : {"57604", "57603"}) { // Save As, Save
        SCOPED_TRACE(command);
        const fs::path open = file("open" + ext, song.build("Mine"));
        const Bytes before = read(open);
        const fs::path target = session_.files() / ("fresh" + ext);
        fs::remove(target);
        // The New dialog's OK makes a song from the normal template.
        const ZibRun r = run("dialog ok\nmenu 57600\nlog-tabs\ndialog path \"" + target.string() +
                                 "\"\nmenu " + command + "\nawait-idle\nlog-tabs\n",
                             {open.string()});
        const auto tabs = r.lines("tabs: ");
        ASSERT_EQ(tabs.size(), 2u) << logText(r);
        EXPECT_EQ(tabs[0], "tabs: active=NewFile titles=open" + ext + "|NewFile");
        const auto dialogs = r.lines("file-dialog: ");
        EXPECT_EQ(dialogs.size(), 1u) << logText(r);
        for (const std::string& dialog : dialogs)
            EXPECT_EQ(dialog.rfind("file-dialog: title=Save As ", 0), 0u) << dialog;
        EXPECT_TRUE(r.lines("message: ").empty()) << logText(r);
        EXPECT_EQ(tabs[1], "tabs: active=fresh" + ext + " titles=open" + ext + "|fresh" + ext) << logText(r);
        EXPECT_TRUE(holds(read(target), "untitled")) << logText(r); // the new song's first track
        EXPECT_EQ(read(open), before);
    }
}

// The file dialogs of the item files and of the Qe collection speak the
// user's language, and a Qe style's item files are Qe style files: Import
// Pads, Import and Extract Item of a Qe style, the CV collection of the Qe
// series, their titles and filters in Italian and German.
TEST_F(SaveFileGui, ItemFileDialogsSpeakTheUsersLanguage)
{
    const fs::path pads = file("pads.PAD", kKinds[3].build("Pad1"));
    const fs::path styles = file("styles.STY", kKinds[1].build("Pop"));
    const std::string pad = "Zib Pad Files (*.ZPF)|*.ZPF||";
    const std::string qeStyle = "QeStyle Files (*.WSF)|*.WSF||";
    for (const int language : {1, 2}) {
        SCOPED_TRACE(language);
        session_.seedAuthor(language);
        const ZibRun r = run("dialog cancel\nmenu 32821\nactivate-child pads.PAD\ndialog cancel\nmenu 32774\n"
                             "activate-child styles.STY\ndialog cancel\nmenu 32774\nselect-rows 0 0\n"
                             "dialog cancel\nmenu 32773\n",
                             {pads.string(), styles.string()});
        const auto shown = [language](const std::string& title, const std::string& filter) {
            return "title=" + title + " wildcard=" + LocalizedFilter(filter, language);
        };
        const std::vector<std::string> expected = {
            shown(ZibMessage(105, language), "MIDI files (*.MID)|*.MID||"),
            shown(UiText("Import Pads", language), pad),
            shown(UiText("Import Styles", language), qeStyle),
            shown(UiText("Extract Item", language), qeStyle),
        };
        // Each dialog's title and filter, its folder and filter index left out
        std::vector<std::string> dialogs;
        for (const std::string& line : r.lines("file-dialog: ")) {
            const size_t dir = line.find(" dir="), wildcard = line.find(" wildcard=");
            ASSERT_NE(dir, std::string::npos);
            ASSERT_NE(wildcard, std::string::npos);
            dialogs.push_back(line.substr(13, dir - 13) + line.substr(wildcard));
        }
        EXPECT_EQ(dialogs, expected) << logText(r);
    }
}

// A file of no extension the program opens is refused with its name and
// the kinds of files that open, from the command line, File > Open and the
// recent-file list (which then drops it); no window comes, and the program
// goes on. The same bytes under their own extension open.
TEST_F(SaveFileGui, AFileOfAnotherExtensionSaysWhatOpens)
{
    const fs::path style = file("s1", kKinds[1].build("Pop"));
    const fs::path song = file("bb.txt", kKinds[0].build("Tune"));
    session_.settings().setString("Recent File List", "File1", song.string());
    const ZibRun r = run("dialog ok\nawait-idle\nlog-frame\ndialog path \"" + song.string() +
                             "\"\ndialog ok\nmenu 57601\nawait-idle\nlog-frame\n"
                             "dialog ok\nmenu 57616\nawait-idle\nlog-frame\nlog-menubar\n",
                         {style.string()});
    const auto messages = r.lines("message: ");
    ASSERT_EQ(messages.size(), 3u) << logText(r);
    const std::string kinds = "Zib opens only these files:\\nMIDI Files (*.MID)\\nStyle Files (*.STY)\\nProgram Files "
                              "(*.PCG;*.PRG)\\nPerformance Files (*.PRF)\\nPad Files (*.PAD)\\nArrangement Files "
                              "(*.ARR)\\nGlobal Data Files (*.GBL)\\nArrangement Global Data Files (*.ARG)";
    for (const auto& [message, path] : {std::pair{messages[0], style}, {messages[1], song}, {messages[2], song}})
        EXPECT_EQ(message, "message: title=Zib text=" + path.string() + " cannot be opened: " + kinds);
    for (const auto& frame : r.lines("frame: "))
        EXPECT_NE(frame.find("kind=0"), std::string::npos) << frame;
    EXPECT_EQ(r.line("menu 0: ").find("bb.txt"), std::string::npos) << r.line("menu 0: ");
    EXPECT_EQ(session_.settings().getString("Recent File List", "File1"), "");

    fs::rename(style, session_.files() / "s1.sty");
    const ZibRun named = run("log-list 1\n", {(session_.files() / "s1.sty").string()});
    EXPECT_TRUE(named.lines("message: ").empty()) << logText(named);
    EXPECT_NE(named.line("row 0: ").find("Pop"), std::string::npos) << logText(named);
}

// Extract Item and Extract All of a program file leave a file that an open
// document holds alone, whatever name reaches it (here a link named as the
// item file would be), with the message Save As gives; the other items go.
TEST_F(SaveFileGui, ProgramExtractLeavesAFileThatIsOpenAlone)
{
    const fs::path pcg = file("wq8.pcg", WqPcgBuilder('9')
                                             .program(0, wqProgramRecord('9', "Held"))
                                             .program(1, wqProgramRecord('9', "Free"))
                                             .image());
    const Bytes before = read(pcg);
    const fs::path out = session_.files() / "out";
    fs::create_directories(out);
    fs::create_symlink(pcg, out / "Held.WPF");
    const std::string held = "message: title=Zib text=" + (out / "Held.WPF").string() + " is open in another window.";
    const ZibRun r = run("select-rows 0 0\ndialog path \"" + (out / "Held").string() +
                             "\"\ndialog ok\nmenu 32773\n"
                             "dialog set 106 " + out.string() + " ; click 107\ndialog ok\nmenu 32820\nawait-idle\n",
                         {pcg.string()});
    const auto messages = r.lines("message: ");
    ASSERT_EQ(messages.size(), 2u) << logText(r);
    EXPECT_EQ(messages[0].rfind("message: title=Extract Item text=" + (out / "Held.WPF").string() +
                                    " is open in another window.",
                                0),
              0u)
        << messages[0];
    EXPECT_EQ(messages[1].rfind(held, 0), 0u) << messages[1];
    EXPECT_EQ(read(pcg), before);
    EXPECT_TRUE(fs::is_symlink(out / "Held.WPF"));
    EXPECT_TRUE(holds(read(out / "Free.WPF"), "Free")) << logText(r);
}

// The message of a save that failed, as the log shows it
std::string saveFailed(const fs::path& file, const std::string& reason)
{
    return "message: title=OnSaveDocument text=Cannot open file\\n\\nFile: " + file.string() + "\\nReason: " + reason +
           "\\nThe document was not saved: it keeps its changes.";
}

size_t entriesIn(const fs::path& folder)
{
    return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Every way a save fails, for a song, a style and a program file: a full file
// system, a read-only file, a folder the user may not write into, a name too
// long for the system, a folder that is not there. Each save gives one
// message that names the file, the system's reason and that the document was
// not saved; every document keeps its changes and every file its bytes. The
// rows of permissions run as an ordinary user.
TEST_F(SaveFileGui, AFailedSaveNamesTheFileAndWhy)
{
    const DocumentKind* kinds[] = {&kKinds[0], &kKinds[1], &kKinds[2]};
    struct Failure {
        const char* name;
        const char* reason;
        // The file Save As writes; none: Ctrl+S onto the document's own file
        std::function<fs::path(const fs::path& dir, const std::string& ext)> saveAs;
        bool ordinaryUser;
        bool fullFileSystem;
        int readOnlyNames; // the document's file is read-only, with this many names (0: not)
    };
    const std::string longName(300, 'n');
    const Failure failures[] = {
        {"full file system", "No space left on the disk", nullptr, false, true, 0},
        {"read-only file", "Permission denied", nullptr, true, false, 1},
        {"read-only file of two names", "Permission denied", nullptr, true, false, 2},
        {"folder without write permission", "Permission denied",
         [](const fs::path& dir, const std::string& ext) { return dir / "locked" / ("new" + ext); }, true, false, 0},
        {"name too long", "The name is too long",
         [&](const fs::path& dir, const std::string& ext) { return dir / (longName + ext); }, false, false, 0},
        {"missing folder", "The folder does not exist",
         [](const fs::path& dir, const std::string& ext) { return dir / "missing" / ("new" + ext); }, false, false,
         0},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        ZibSession session;
        session.seedAuthor();
        const fs::path dir = session.files() / "docs";
        const fs::path seeds = session.files() / "seeds";
        fs::create_directories(dir / "locked");
        fs::create_directories(seeds);
        // The documents lie where they are saved; on the full file system the
        // program finds copies of the seeds.
        const fs::path made = failure.fullFileSystem ? seeds : dir;
        std::vector<std::string> args;
        std::vector<std::string> expected;
        std::vector<fs::path> targets;
        std::string script;
        for (const DocumentKind* kind : kinds) {
            const std::string ext = kind->extension;
            const std::string name = std::string(kind->name) + ext;
            ASSERT_EQ(writeFileAtomically(made / name, kind->build("Mine")), FileIoError::None);
            if (failure.readOnlyNames == 2) fs::create_hard_link(dir / name, dir / (std::string(kind->name) + ".other"));
            if (failure.readOnlyNames > 0) ::chmod((dir / name).c_str(), 0444);
            args.push_back((dir / name).string());
            const fs::path target = failure.saveAs ? failure.saveAs(dir, ext) : dir / name;
            targets.push_back(target);
            expected.push_back(saveFailed(target, failure.reason));
            script += "activate-child " + name + "\n" + kind->rename;
            script += failure.saveAs ? "dialog path \"" + target.string() + "\"\ndialog ok\nmenu 57604\n"
                                     : "dialog ok\nmenu 57603\n";
            // The file on the full file system keeps its bytes
            if (failure.fullFileSystem) script += "await-in-file " + (dir / name).string() + " Mine\n";
        }
        ::chmod((dir / "locked").c_str(), 0555);
        if (failure.ordinaryUser) session.runAsOrdinaryUser();
        // As many pages as the files take, and no more
        if (failure.fullFileSystem) {
            int pages = 0;
            for (const auto& seed : fs::directory_iterator(seeds))
                pages += int((seed.file_size() + 4095) / 4096);
            session.startThrough(ZibSession::onSmallFileSystem(dir, seeds, pages));
        }
        const size_t before = entriesIn(dir);
        // The documents go unsaved when the program ends.
        const ZibRun r = session.runChecked(script + "log-tabs\ndialog no\ndialog no\ndialog no\n", 60, args);
        const auto messages = r.lines("message: ");
        EXPECT_EQ(std::vector<std::string>(messages.begin(), messages.begin() + std::min<size_t>(messages.size(), 3)),
                  expected)
            << logText(r);
        const std::string tabs = r.line("tabs: ");
        EXPECT_NE(tabs.find(" titles=song.mid*|style.STY*|program.PCG*"), std::string::npos) << tabs;
        EXPECT_EQ(entriesIn(dir), before) << "nothing left beside";
        EXPECT_EQ(entriesIn(dir / "locked"), 0u);
        for (size_t i = 0; i < std::size(kinds) && !failure.fullFileSystem; ++i) {
            const std::string name = std::string(kinds[i]->name) + kinds[i]->extension;
            EXPECT_TRUE(holds(read(dir / name), "Mine")) << name;
            EXPECT_FALSE(holds(read(dir / name), "Edited")) << name;
        }
        ::chmod((dir / "locked").c_str(), 0755);
    }
}

// A save of a file of two names that wrote the file but could not remove
// its backup says so as it ends, naming each copy it leaves: the backup,
// which holds the version from before the save, and the version it saved,
// which stays with it until the next open or save of the file: a song, a
// style and a program file. The document is saved.
TEST_F(SaveFileGui, ASaveThatCouldNotRemoveACopyNamesIt)
{
    std::vector<std::string> args;
    std::string script;
    std::vector<fs::path> files;
    for (const DocumentKind* kind : {&kKinds[0], &kKinds[1], &kKinds[2]}) {
        const fs::path path = file(std::string(kind->name) + kind->extension, kind->build("Mine"));
        fs::create_hard_link(path, path.string() + ".other");
        args.push_back(path.string());
        files.push_back(path);
        script += "activate-child " + path.filename().string() + "\n" + kind->rename + "fail-call " + path.string() +
                  " Unlink Backup 1 EBUSY\ndialog ok\nmenu 57603\nawait-idle\n";
    }
    const ZibRun r = run(script + "log-tabs\n", args);
    const std::vector<std::string> messages = r.lines("message: ");
    ASSERT_EQ(messages.size(), files.size()) << logText(r);
    const std::string saying =
        " text=The file was saved, but not everything that saves of the file left could be "
        "removed. These stay until the next save of the file that completes:";
    // The backup it could not remove, and the version it saved, kept with it
    const std::string made = "\\nMade by this save: ";
    const std::string kept = "\\nKept by this save, the same as the file, while the others stay: ";
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        const std::string& message = messages[i];
        const size_t at = message.find(saying);
        ASSERT_NE(at, std::string::npos) << message;
        const std::string end = "\\n\\nFile: " + files[i].string();
        ASSERT_GT(message.size(), end.size());
        EXPECT_EQ(message.substr(message.size() - end.size()), end);
        // The copies, one a line
        std::vector<fs::path> copies;
        std::string lines = message.substr(at + saying.size(), message.size() - end.size() - at - saying.size());
        for (const std::string& line : {made, kept}) {
            ASSERT_EQ(lines.rfind(line, 0), 0u) << message;
            const size_t next = lines.find("\\n", line.size());
            copies.emplace_back(
                lines.substr(line.size(), next == std::string::npos ? next : next - line.size()));
            lines = next == std::string::npos ? std::string() : lines.substr(next);
        }
        EXPECT_EQ(lines, "") << message;
        ASSERT_EQ(copies.size(), 2u) << message;
        for (const fs::path& copy : copies)
            EXPECT_EQ(copy.parent_path(), files[i].parent_path());
        EXPECT_NE(copies[0].filename().string().find(".zibold-"), std::string::npos) << copies[0];
        EXPECT_TRUE(holds(read(copies[0]), "Mine")) << "the backup holds the version from before the save";
        EXPECT_NE(copies[1].filename().string().find(".zibnew-"), std::string::npos) << copies[1];
        EXPECT_TRUE(holds(read(copies[1]), "Edited")) << "the version saved";
        EXPECT_TRUE(holds(read(files[i]), "Edited"));
        EXPECT_TRUE(holds(read(files[i].string() + ".other"), "Edited"));
    }
    EXPECT_NE(r.line("tabs: ").find(" titles=song.mid|style.STY|program.PCG"), std::string::npos) << r.line("tabs: ");
}

// A save in place whose copies cannot lie beside the file (a folder the user
// may not write) and whose saves folder cannot be used (a file has its name)
// says so, naming that folder and its reason and how to save; the document
// keeps its changes and the file its bytes. The program runs as an ordinary
// user.
TEST_F(SaveFileGui, ASaveThatNeedsASavesFolderThatCannotBeUsedSaysHowToSave)
{
    const fs::path dir = session_.files() / "locked";
    fs::create_directories(dir);
    const fs::path song = dir / "song.mid";
    ASSERT_EQ(writeFileAtomically(song, kKinds[0].build("Mine")), FileIoError::None);
    const fs::path saves = session_.stateHome() / "zib" / "saves";
    fs::create_directories(saves.parent_path());
    ASSERT_EQ(writeFileAtomically(saves, std::string_view("a file")), FileIoError::None);
    session_.runAsOrdinaryUser();
    GiveToOrdinaryUser(session_.stateHome());
    GiveToOrdinaryUser(dir);
    ::chmod(dir.c_str(), 0555);
    const ZibRun r = run("activate-child song.mid\n" + std::string(kKinds[0].rename) +
                             "dialog ok\nmenu 57603\nawait-idle\nlog-tabs\ndialog no\n",
                         {song.string()});
    ::chmod(dir.c_str(), 0755);
    // Then the question of the document's changes as the program ends
    ASSERT_EQ(r.lines("message: ").size(), 2u) << logText(r);
    EXPECT_EQ(r.lines("message: ")[0],
              std::string{"message: title=OnSaveDocument text=Cannot open file\\n\\nFile: " + song.string() +
                                       "\\nThe folder where Zib keeps the copies of a save, " + saves.string() +
                                       ", cannot be used.\\nReason: A file has the folder's name\\nThe document was "
                                       "not saved: it keeps its changes.\\nTo save the document, use Save As and "
                                       "choose a folder you may write to."});
    EXPECT_NE(r.line("tabs: ").find(" titles=song.mid*"), std::string::npos) << r.line("tabs: ");
    EXPECT_TRUE(holds(read(song), "Mine"));
    EXPECT_EQ(entriesIn(dir), 1u) << "nothing but the song";
}

// A write lock on the whole of the file open as `fd`, taken with fcntl's `command`
bool lockWholeFile(int fd, int command)
{
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    return ::fcntl(fd, command, &range) == 0;
}

// A save in place of a file another program holds locked, in any of the
// system's ways (flock, a POSIX lock, an open-file lock), says what it waits
// for, with the window still painting and taking input; Cancel stops it: the
// message names the file and why, the document keeps its changes and the
// file its bytes.
TEST_F(SaveFileGui, ASaveThatWaitsForAnotherProgramsLockSaysSoAndCanBeCancelled)
{
    const DocumentKind& kind = kKinds[0];
    const struct {
        const char* name;
        std::function<bool(int fd)> lock;
    } locks[] = {
        {"flock", [](int fd) { return ::flock(fd, LOCK_EX) == 0; }},
        {"a POSIX lock", [](int fd) { return lockWholeFile(fd, F_SETLK); }},
        {"an open-file lock", [](int fd) { return lockWholeFile(fd, F_OFD_SETLK); }},
    };
    for (const auto& lock : locks) {
        SCOPED_TRACE(lock.name);
        const fs::path song = session_.files() / (std::string(kind.name) + kind.extension);
        fs::remove(song);
        fs::remove(session_.files() / "song.other");
        ASSERT_EQ(writeFileAtomically(song, kind.build("Mine")), FileIoError::None);
        fs::create_hard_link(song, session_.files() / "song.other");
        const int holding = ::open((session_.files() / "song.other").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(holding, 0);
        ASSERT_TRUE(lock.lock(holding));
        const ZibRun r = run("activate-child song.mid\n" + std::string(kind.rename) +
                                 "dialog click cancel\ndialog ok\nmenu 57603\nawait-idle\nlog-tabs\ndialog no\n",
                             {song.string()});
        ::close(holding);
        EXPECT_EQ(r.lines("dialog: "), std::vector<std::string>{"dialog: title=Waiting for a Locked File"})
            << logText(r);
        EXPECT_EQ(r.lines("message: ").at(0),
                  saveFailed(song, "The save was cancelled while another program held the file locked"));
        EXPECT_NE(r.line("tabs: ").find(" titles=song.mid*"), std::string::npos) << r.line("tabs: ");
        EXPECT_TRUE(holds(read(song), "Mine"));
        EXPECT_FALSE(holds(read(song), "Edited"));
    }
}

// A Save As or an Extract Item onto a file the user may not write says that
// it is read-only and shows the dialog again; the file keeps its bytes. The
// program runs as an ordinary user.
TEST_F(SaveFileGui, SaveAsOntoAReadOnlyFileSaysSo)
{
    const fs::path style = file("mine.STY", kKinds[1].build("Mine"));
    const fs::path theirs = file("theirs.STY", kKinds[1].build("Theirs"));
    const fs::path item = session_.files() / "Mine.WSF";
    ASSERT_EQ(writeFileAtomically(item, std::string_view("DASKX")), FileIoError::None);
    ::chmod(theirs.c_str(), 0444);
    ::chmod(item.c_str(), 0444);
    const Bytes theirBytes = read(theirs);
    session_.runAsOrdinaryUser();
    const ZibRun r = run("dialog path \"" + theirs.string() + "\"\ndialog ok\ndialog cancel\nmenu 57604\n" +
                             "select-rows 0 0\ndialog path \"" + item.string() +
                             "\"\ndialog ok\ndialog cancel\nmenu 32773\n",
                         {style.string()});
    EXPECT_EQ(r.lines("message: "),
              (std::vector<std::string>{
                  "message: title=Save As text=" + theirs.string() + " is read-only.\\nChoose another name.",
                  "message: title=Extract Item text=" + item.string() + " is read-only.\\nChoose another name."}))
        << logText(r);
    EXPECT_EQ(r.lines("file-dialog: ").size(), 4u) << "the dialog again after each: " << logText(r);
    EXPECT_EQ(read(theirs), theirBytes);
    EXPECT_EQ(read(item), (Bytes{'D', 'A', 'S', 'K', 'X'}));
}

} // namespace
} // namespace zib::test
