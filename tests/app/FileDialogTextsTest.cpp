// Every text the program hands to a file or folder dialog, its title and the
// names in its filter, read from where each road keeps it: each has its
// Italian and its German row in the text tables, distinct from the English.
// The titles that are messages 105, 106, 110 and 111 have a German entry
// that is the English text itself, as the message table gives it.
#include "devices/core/InstrumentFileDialogs.h"
#include "docs/program/core/ArrDocModel.h"
#include "docs/program/core/PcgDocModel.h"
#include "docs/program/core/PrfDocModel.h"
#include "docs/style/core/CZibPadDoc.h"
#include "docs/style/core/CZibStyDoc.h"
#include "mididoc/core/MidiDocMessages.h"
#include "mididoc/core/MidiFileDialogs.h"
#include "ui/core/FileFilters.h"
#include "ui/texts/UiText.h"
#include "ui/texts/ZibLanguage.h"
#include "ui/texts/ZibMessageTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace zib;

namespace {

// One file dialog: where it comes, its title (a UI text, or a message when
// `message` is not -1) and its filter ("Name|*.EXT|...||", empty for none).
struct FileDialogTexts {
    std::string road;
    std::string title;
    int message = -1;
    std::string filter;
};

// The messages that title file dialogs whose German entry is the English text
const std::set<int> kGermanAsEnglish = {kMsgSelectCvFile, kMsgSelectYamahaStyle, kMsgConvertToWqStyle,
                                        kMsgConvertToQeStyle};

std::vector<FileDialogTexts> everyFileDialog()
{
    std::vector<FileDialogTexts> dialogs = {
        // The application's commands
        {"File > Open", std::string(kOpenTitle), -1, std::string(kOpenFilter)},
        {"Collect CV MIDI files (both series)", "", kMsgSelectCvFile, std::string(kCollectFilter)},
        {"Convert Yamaha style to DASK QE styles", "", kMsgSelectYamahaStyle, std::string(kYamahaFilter)},
        {"folder dialog", "Select Folder", -1, "Show Folders Only|.|All Files (*.*)|*.*||"},
        {"folder dialog of Extract All, Style To MIDI, Pad To MIDI", "Select Destination Folder", -1, ""},
        // The MIDI document
        {"song: Save As", std::string(kMidiSaveAsTitle), -1, std::string(kMidiFileFilter)},
        {"song: File Text Dump", std::string(kMidiTextDumpTitle), -1, std::string(kMidiTextDumpFilter)},
        {"song: MIDI To wq-series Style", "", kMsgConvertToWqStyle, std::string(kMidiToStyleFilter)},
        {"song: Midi to QE4K Style", "", kMsgConvertToQeStyle, std::string(kMidiToStyleFilter)},
        // Save As of the documents of items
        {"style: Save As", "Save As", -1, "Style Files (*.STY)|*.STY||"},
        {"pad: Save As", "Save As", -1, "Pad Files (*.PAD)|*.PAD||"},
        {"program (.PCG): Save As", "Save As", -1, "Program Files (*.pcg)|*.pcg||"},
        {"program (.PRG): Save As", "Save As", -1, "Program Files (*.prg)|*.prg||"},
        {"performance: Save As", "Save As", -1, "Performance Files (*.prf)|*.prf||"},
        {"arrangement: Save As", "Save As", -1, "Arrangement Files (*.arr)|*.arr||"},
        {"global data: Save As", "Save As", -1, "Global Data Files (*.gbl)|*.gbl||"},
        {"arrangement global data: Save As", "Save As", -1, "Arrangement Global Data Files (*.arg)|*.arg||"},
        // The style document's dumps
        {"Wq style: Style To Text", "Style Text Dump", -1, "WqStyle Text Dump (*.TXT)|*.TXT||"},
        {"style: Items Report", "Item List Report", -1, "Item List Report (*.TXT)|*.TXT||"},
        // Configure Instruments
        {"instruments: Add", std::string(kImportInstrumentTitle), -1, std::string(kImportInstrumentFilter)},
        {"instruments: Extract Item", std::string(kExtractInstrumentTitle), -1,
         std::string(kExtractInstrumentFilter)},
    };

    // Extract Item and Import Item(s) of every list of items, as each
    // document gives them for its series
    const auto items = [&dialogs](const std::string& list, const char* extractFilter, const char* importTitle,
                                  const char* importFilter) {
        dialogs.push_back({list + ": Extract Item", "Extract Item", -1, extractFilter});
        dialogs.push_back({list + ": Import Item(s)", importTitle, -1, importFilter});
    };
    CZibStyDoc wqStyles;
    wqStyles.m_Model = '9';
    CZibStyDoc qeStyles;
    qeStyles.m_Model = 'F';
    CZibPadDoc pads;
    for (const auto& [list, doc] : {std::pair<const char*, const CZibItemDoc*>{"Wq style", &wqStyles},
                                    {"Qe style", &qeStyles},
                                    {"pad", &pads}}) {
        const auto files = doc->ItemFiles();
        items(list, files.filter, files.importTitle, files.filter);
    }
    PcgDocModel wqPrograms;
    wqPrograms.model = '9';
    PcgDocModel wqDrumKits;
    wqDrumKits.model = '9';
    wqDrumKits.shownList = 2;
    PcgDocModel qePrograms;
    qePrograms.model = 'F';
    PrfDocModel performances;
    ArrDocModel arrangements;
    for (const auto& [list, doc] : {std::pair<const char*, const ItemDocBase*>{"Wq program", &wqPrograms},
                                    {"Wq drum kit", &wqDrumKits},
                                    {"Qe program", &qePrograms},
                                    {"performance", &performances},
                                    {"arrangement", &arrangements}}) {
        const ItemFileKind& kind = doc->ShownFileKind();
        items(list, kind.extractFilter, kind.importTitle, kind.importFilter);
    }
    return dialogs;
}

// The names of a filter (its fields at even places), as a file dialog shows
// them in `language`
std::vector<std::string> filterNames(const std::string& filter, int language)
{
    std::vector<std::string> names;
    const std::string shown = LocalizedFilter(filter, language);
    const auto fields = FilterFields(shown);
    for (size_t i = 0; i < fields.size(); i += 2)
        names.emplace_back(fields[i]);
    return names;
}

TEST(FileDialogTexts, EachHasItsItalianAndGermanRow)
{
    const auto dialogs = everyFileDialog();
    ASSERT_GT(dialogs.size(), 30u);
    for (const FileDialogTexts& d : dialogs) {
        SCOPED_TRACE(d.road);
        if (d.message >= 0) {
            const std::string english = ZibMessage(d.message, kLanguageEnglish);
            ASSERT_FALSE(english.empty());
            EXPECT_NE(ZibMessage(d.message, kLanguageItalian), english);
            if (kGermanAsEnglish.count(d.message))
                EXPECT_EQ(ZibMessage(d.message, kLanguageGerman), english);
            else
                EXPECT_NE(ZibMessage(d.message, kLanguageGerman), english);
        } else {
            EXPECT_TRUE(HasUiText(d.title)) << d.title;
            EXPECT_NE(UiText(d.title, kLanguageItalian), d.title);
            EXPECT_NE(UiText(d.title, kLanguageGerman), d.title);
        }
        if (d.filter.empty()) continue;
        const auto english = filterNames(d.filter, kLanguageEnglish);
        ASSERT_FALSE(english.empty()) << d.filter;
        for (const int language : {kLanguageItalian, kLanguageGerman}) {
            const auto names = filterNames(d.filter, language);
            ASSERT_EQ(names.size(), english.size());
            for (size_t i = 0; i < names.size(); ++i) {
                EXPECT_TRUE(HasUiText(english[i])) << english[i];
                EXPECT_NE(names[i], english[i]) << "language " << language;
            }
            // The patterns stay as they are.
            const std::string shown = LocalizedFilter(d.filter, language);
            const std::string englishShown = LocalizedFilter(d.filter, kLanguageEnglish);
            const auto fields = FilterFields(shown);
            const auto englishFields = FilterFields(englishShown);
            ASSERT_EQ(fields.size(), englishFields.size());
            for (size_t i = 1; i < fields.size(); i += 2)
                EXPECT_EQ(fields[i], englishFields[i]);
        }
    }
}

// The item files of a list name the series of its document: Qe styles and
// programs, and performances (Qe items all), as Qe files; Wq ones as Wq.
TEST(FileDialogTexts, ItemFilesNameTheSeriesOfTheirDocument)
{
    const struct {
        const char* road;
        const char* filter;
    } expected[] = {
        {"Wq style: Import Item(s)", "WqStyle Files (*.WSF)|*.WSF||"},
        {"Qe style: Import Item(s)", "QeStyle Files (*.WSF)|*.WSF||"},
        {"Qe style: Extract Item", "QeStyle Files (*.WSF)|*.WSF||"},
        {"pad: Import Item(s)", "Zib Pad Files (*.ZPF)|*.ZPF||"},
        {"Wq program: Extract Item", "WqProgram Files (*.WPF)|*.WPF||"},
        {"Qe program: Extract Item", "QeProgram Files (*.WPF)|*.WPF||"},
        {"Qe program: Import Item(s)", "QeProgram Files (*.WPF)|*.WPF||"},
        {"Wq drum kit: Import Item(s)", "WqDrumKit Files (*.WDK)|*.WDK||"},
        {"performance: Extract Item", "QePerformance Files (*.WFF)|*.WFF||"},
        {"performance: Import Item(s)", "QePerf Files (*.WFF)|*.WFF||"},
        {"arrangement: Import Item(s)", "WqArrange Files (*.WAF)|*.WAF||"},
    };
    const auto dialogs = everyFileDialog();
    for (const auto& e : expected) {
        bool found = false;
        for (const FileDialogTexts& d : dialogs) {
            if (d.road != e.road) continue;
            found = true;
            EXPECT_EQ(d.filter, e.filter) << e.road;
        }
        EXPECT_TRUE(found) << e.road;
    }
}

} // namespace
