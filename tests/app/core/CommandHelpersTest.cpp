/*
 * Pins down three small helpers. The first splits a chosen path into folder and file name and
 * joins a name onto a folder. The second turns an external-player command line plus a MIDI path
 * into an argument vector. The third composes the text File > Open gives for a Yamaha style from a
 * PsrStyleCheck and a language index, where 0 is English and 1 and 2 are the Italian and German
 * texts checked below.
 */
#include "app/core/CommandPaths.h"
#include "app/core/ExternalPlayerCommand.h"
#include "app/core/PsrStyleOpenText.h"
#include "ui/texts/UiText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zib;

TEST(CommandPaths, FoldersComeFromTheChosenPath)
{
    // FolderOfPath keeps everything before the last slash, so a file at the root gives an empty
    // folder, and a bare name with no slash falls back to the second argument.
    EXPECT_EQ(FolderOfPath("/home/u/cv/a.mid", "/last"), "/home/u/cv");
    EXPECT_EQ(FolderOfPath("/a.mid", "/last"), "");
    EXPECT_EQ(FolderOfPath("a.mid", "/last"), "/last");
    EXPECT_EQ(FileNameOfPath("/home/u/Rock.sty"), "Rock.sty");
    EXPECT_EQ(FileNameOfPath("Rock.sty"), "Rock.sty");
    // PathInFolder puts exactly one slash between folder and name: an empty folder yields a root
    // path, and a folder already ending in a slash gets no second one.
    EXPECT_EQ(PathInFolder("/home/u/cv", "CollectQeCVMidi.txt"), "/home/u/cv/CollectQeCVMidi.txt");
    EXPECT_EQ(PathInFolder("", "CollectCVMidi.txt"), "/CollectCVMidi.txt");
    EXPECT_EQ(PathInFolder("/x/", "YamahaStyToQeStyDump.txt"), "/x/YamahaStyToQeStyDump.txt");
}

TEST(ExternalPlayerCommand, PathStaysOneArgument)
{
    using V = std::vector<std::string>;
    // The %s becomes the path as a single argument even when the path holds a space, while the
    // rest of the command is split on whitespace.
    EXPECT_EQ(ExternalPlayerArgs("fluidsynth -i -n /sf/gm.sf2 %s", "/tmp/a b.mid"),
              (V{"fluidsynth", "-i", "-n", "/sf/gm.sf2", "/tmp/a b.mid"}));
    // A command without %s gets the path appended as its last argument.
    EXPECT_EQ(ExternalPlayerArgs("player", "/tmp/x.mid"), (V{"player", "/tmp/x.mid"}));
    // Double and single quotes group words into one argument and are dropped, and %s is replaced
    // inside a larger word too.
    EXPECT_EQ(ExternalPlayerArgs("\"my player\" --file=%s 'q r'", "/t.mid"),
              (V{"my player", "--file=/t.mid", "q r"}));
    // Every %s is replaced, not just the first.
    EXPECT_EQ(ExternalPlayerArgs("p %s%s", "x"), (V{"p", "xx"}));
    // A blank command yields no arguments at all, not even the path.
    EXPECT_EQ(ExternalPlayerArgs("   ", "/t.mid"), V{});
    // An empty quoted pair survives as an empty argument, and since there is no %s the path still
    // follows it.
    EXPECT_EQ(ExternalPlayerArgs("p ''", "/t.mid"), (V{"p", "", "/t.mid"}));
}

// What File > Open says of a Yamaha style: what the conversion command does
// with that file, in the user's language. A refusal the command has no text
// of its own for gives the conversion's text, its reason translated where
// the text table holds it; no style, no text (the file opens as any other).
TEST(PsrStyleOpenText, SaysWhatTheConversionDoesWithTheFile)
{
    const std::string path = "/songs/Pop.sty";
    const struct {
        PsrStyleCheck check;
        const char* english;
    } rows[] = {
        {{PsrStyleReading::Sff1Style, 0, ""},
         "/songs/Pop.sty is a Yamaha style: Zib does not open it but converts it to a Qe-series style file "
         "with "
         "File > Convert Yamaha style to DASK QE styles."},
        {{PsrStyleReading::Sff2Style, 128,
          "CMidiFile error: 128 - SFF2 style: Zib converts SFF1 styles only"},
         "/songs/Pop.sty is a Yamaha SFF2 style: Zib does not open it, and File > Convert Yamaha style to "
         "DASK QE "
         "styles converts SFF1 styles only."},
        {{PsrStyleReading::CasmUnreadable, 121, "CMidiFile error: 121 - Cannot parse CASM chunk"},
         "/songs/Pop.sty is a Yamaha style whose CASM block Zib cannot read: Zib does not open it, and File "
         "> "
         "Convert Yamaha style to DASK QE styles cannot convert it."},
        {{PsrStyleReading::Refused, 111,
          "CMidiFile error: 111 - MIDI file format not supported in MIDI2STY conversion"},
         "/songs/Pop.sty is a Yamaha style file: Zib does not open it, and File > Convert Yamaha style to "
         "DASK QE "
         "styles refuses it: CMidiFile error: 111 - MIDI file format not supported in MIDI2STY conversion"},
        {{PsrStyleReading::NotPsrStyle, 0, ""}, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.english);
        EXPECT_EQ(PsrStyleOpenText(row.check, path, 0), row.english);
        for (const int language : {1, 2}) {
            const std::string text = PsrStyleOpenText(row.check, path, language);
            // In languages 1 and 2 a text appears exactly when the file is a Yamaha style, and it
            // must differ from the English one.
            EXPECT_EQ(text.empty(), row.check.reading == PsrStyleReading::NotPsrStyle);
            if (text.empty()) continue;
            EXPECT_NE(text, row.english) << language;
            // rfind at position 0 tests a prefix: every translated text still begins with the path
            // and a space.
            EXPECT_EQ(text.rfind(path + " ", 0), 0u) << text;
        }
    }
    // A refusal for want of the SFF1 marker: the conversion's text in three languages.
    const PsrStyleCheck unmarked{PsrStyleReading::Refused, 128,
                                 "CMidiFile error: 128 - SFF1 marker not found: not a Yamaha SFF1 style"};
    EXPECT_EQ(PsrStyleOpenText(unmarked, path, 0),
              path +
                  " is a Yamaha style file: Zib does not open it, and File > Convert Yamaha style to DASK QE "
                  "styles refuses it: CMidiFile error: 128 - SFF1 marker not found: not a Yamaha SFF1 style");
    EXPECT_EQ(
        PsrStyleOpenText(unmarked, path, 1),
        path + " è un file di stile Yamaha: Zib non lo apre, e File > Converti stile Yamaha in stili DASK QE "
               "lo rifiuta: CMidiFile error: 128 - Marcatore SFF1 non trovato: non è uno stile Yamaha SFF1");
    EXPECT_EQ(PsrStyleOpenText(unmarked, path, 2),
              path + " ist eine Yamaha-Style-Datei: Zib öffnet sie nicht, und Datei > Yamaha-Style in "
                     "DASK-QE-Styles konvertieren lehnt sie ab: CMidiFile error: 128 - SFF1-Marker nicht "
                     "gefunden: kein Yamaha-SFF1-Style");
}
