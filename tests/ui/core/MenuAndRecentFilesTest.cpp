/*
 * Checks that the main menu reaches each application command, that its labels have translations,
 * and that the recent file list keeps four distinct files, newest first, through adds, removals
 * and a save to a profile and a load back.
 */
#include "ui/core/CommandIds.h"
#include "ui/core/MenuModel.h"
#include "ui/core/RecentFileList.h"
#include "ui/texts/UiText.h"
#include "tests/support/MemoryProfile.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace zib;

TEST(MenuModel, MainMenuHoldsEveryApplicationCommand)
{
    // Each expected id is only searched for, so this checks presence, not order or how often an id
    // appears.
    auto ids = MenuCommandIds(MainMenuDef());
    for (int id : {cmd::FileNew,
                   cmd::FileOpen,
                   cmd::CollectWqCvMidi,
                   cmd::CollectQeCvMidi,
                   cmd::ConvertYamahaStyToQeSty,
                   cmd::FilePrintSetup,
                   cmd::AppExit,
                   cmd::ViewToolbar,
                   cmd::ViewStatusBar,
                   cmd::LanguageEnglish,
                   cmd::LanguageItalian,
                   cmd::LanguageGerman,
                   cmd::LanguageFrench,
                   cmd::WqConversionSettings,
                   cmd::QeConversionSettings,
                   cmd::StyToMidiSettings,
                   cmd::QeTrackToWqTrackSettings,
                   cmd::PsrToQeStySettings,
                   cmd::PlaybackSettings,
                   cmd::TransposeSetting,
                   cmd::MidiPortsSettings,
                   cmd::Instruments,
                   cmd::HelpFinder,
                   cmd::AppAbout})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    const auto menu = MainMenuDef();
    // Five top menus, File first and Help last; adding a top menu changes this count.
    ASSERT_EQ(menu.size(), 5u);
    EXPECT_EQ(menu[0].label, "&File");
    EXPECT_EQ(menu[4].label, "&Help");
}

TEST(MenuModel, EveryMainMenuLabelHasItsTranslations)
{
    for (auto label : MenuLabels(MainMenuDef()))
        EXPECT_TRUE(HasUiText(label)) << label;
    // The translated text must differ from the English key, tab and shortcut included, so a lookup
    // that only returns its key fails.
    EXPECT_NE(UiText("&File", 2), "&File");
    EXPECT_NE(UiText("&Open...\tCtrl+O", 1), "&Open...\tCtrl+O");
}

TEST(RecentFileList, KeepsFourMostRecentFirst)
{
    RecentFileList list;
    // Five adds to a list of four places drop the oldest, "/a.mid".
    for (const char* p : {"/a.mid", "/b.sty", "/c.pcg", "/d.pad", "/e.arr"})
        list.Add(p);
    EXPECT_EQ(list.files(), (std::vector<std::string>{"/e.arr", "/d.pad", "/c.pcg", "/b.sty"}));
    // Adding a file already listed moves it to the front instead of repeating it: c, e, d, b.
    list.Add("/c.pcg");
    EXPECT_EQ(list.files().front(), "/c.pcg");
    EXPECT_EQ(list.files().size(), 4u);
    // Remove(1) drops "/e.arr"; Remove(9) is past the end and changes nothing, leaving c, d, b.
    list.Remove(1);
    list.Remove(9);
    EXPECT_EQ(list.files(), (std::vector<std::string>{"/c.pcg", "/d.pad", "/b.sty"}));

    // A place that held a file is emptied; one the profile never held stays unwritten.
    test::MemoryProfile p;
    // File4 is filled beforehand, so Save must empty it now that only three files are listed.
    p.setString("Recent File List", "File4", "/old.mid");
    list.Save(p);
    RecentFileList back;
    back.Load(p);
    EXPECT_EQ(back.files(), list.files());
    EXPECT_EQ(p.getString("Recent File List", "File4"), "");
    test::MemoryProfile fresh;
    list.Save(fresh);
    EXPECT_EQ(fresh.getString("Recent File List", "File3"), "/b.sty");
    // A fresh profile never held File4, so Save leaves it unwritten and it reads as absent rather
    // than empty.
    EXPECT_FALSE(fresh.getString("Recent File List", "File4"));
    // The first place is labelled "&1", only the file name is shown, and its '&' is doubled so the
    // menu shows it instead of taking it as an accelerator.
    EXPECT_EQ(RecentFileList::MenuLabel(0, "/music/R&B.sty"), "&1 R&&B.sty");
}
