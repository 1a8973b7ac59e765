// Ctrl+S pressed in the tab of a style's edit frame saves the document, as
// it does in the track editor's tab: what the tree holds goes into the file
// and the frame stays open. The track editor takes the keys from the moment
// it opens, also when a double click in the tree opened it in place of the
// editor of another chord variation.
#include "docs/style/core/CZibStyDoc.h"
#include "docs/style/core/QeStyleEditor.h"
#include "platform/FileIo.h"
#include "tests/support/StyFileBuilder.h"
#include "tests/support/gui/DesktopTest.h"

#include <gtest/gtest.h>

namespace zib {
namespace {

using test::ZibDesktop;
using test::ZibSession;

// Whether the saved style's first element has a second chord variation.
bool savedWithCv2(const std::filesystem::path& path)
{
    std::vector<uint8_t> bytes;
    CZibStyDoc doc;
    if (readWholeFile(path, bytes) != FileIoError::None || !doc.OpenImage(bytes, path.string()) ||
        doc.StyCount() == 0)
        return false;
    auto made = LibraryQeStyleEditor::FromItem(doc.m_StyItems[0].data);
    return made.editor && made.editor->QueryChordVar(0, 1) != 0;
}

using StyleTreeKeys = test::DesktopTest<>;

TEST_F(StyleTreeKeys, CtrlSInTheStyleTreeTabSaves)
{
    ZibSession& session = session_;
    ZibDesktop& desktop = *desktop_;
    const auto path = session.files() / "pop.sty";
    ASSERT_EQ(writeFileAtomically(path, test::dasfImage({test::qeEntry(
                                            "Pop", 2, 2, 0, test::qeStyleInstance({"Pop", 0, {0}}))})),
              FileIoError::None);
    const auto activeTab = [&] { return desktop.answer("log-tabs", "tabs:"); };

    ASSERT_TRUE(desktop.start({path.string()}));
    ASSERT_TRUE(desktop.waitForActiveWindow("pop.sty"));
    // A double click on the item opens its edit frame; Add CV on Variation1 changes the document.
    ASSERT_TRUE(desktop.clickOn("list-row 0", 2));
    ASSERT_TRUE(desktop.waitUntil(
        [&] { return activeTab().find("active=pop.sty - StyleTree - Pop") != std::string::npos; },
        "the edit frame"));
    ASSERT_TRUE(desktop.clickOn("tree-node Variation1"));
    desktop.ask("tree-command 32901");
    ASSERT_NE(activeTab().find("titles=pop.sty*|"), std::string::npos) << activeTab();

    desktop.keys("ctrl+s");
    EXPECT_TRUE(desktop.waitUntil([&] { return savedWithCv2(path); }, "the saved file"));
    EXPECT_NE(activeTab().find("active=pop.sty - StyleTree - Pop titles=pop.sty|"), std::string::npos)
        << activeTab();
    const test::ZibRun run = desktop.quit();
    EXPECT_TRUE(run.lines("message:").empty()) << run.output;
}

// A double click on a track of another chord variation in the tree puts
// that track's editor in place of the open one: Ctrl+S pressed at once, with
// no click into the new editor, saves the document.
TEST_F(StyleTreeKeys, CtrlSInTheTrackEditorTheTreeSwitchedToSaves)
{
    ZibDesktop& desktop = *desktop_;
    const auto path = session_.files() / "pop.sty";
    ASSERT_EQ(writeFileAtomically(path, test::dasfImage({test::qeEntry(
                                            "Pop", 2, 2, 0, test::qeStyleInstance({"Pop", 0, {0, 1}}))})),
              FileIoError::None);
    const auto tabs = [&] { return desktop.answer("log-tabs", "tabs:"); };
    const auto activeTabHas = [&](const std::string& part) {
        const std::string line = tabs();
        const size_t from = line.find("active="), to = line.find(" titles=");
        return from != std::string::npos && to != std::string::npos &&
               line.substr(from, to - from).find(part) != std::string::npos;
    };

    ASSERT_TRUE(desktop.start({path.string()}));
    ASSERT_TRUE(desktop.waitForActiveWindow("pop.sty"));
    ASSERT_TRUE(desktop.clickOn("list-row 0", 2));
    ASSERT_TRUE(desktop.waitUntil([&] { return activeTabHas("StyleTree - Pop"); }, "the edit frame"));
    ASSERT_TRUE(desktop.clickOn("tree-node Variation1/CV1/BASS", 2));
    ASSERT_TRUE(desktop.waitUntil([&] { return activeTabHas("EventList - V1CV1"); }, "the first track editor"));
    // Back in the tree: a change of the document (Add CV), then the other variation's bass
    ASSERT_TRUE(desktop.clickOn("tab StyleTree - Pop"));
    ASSERT_TRUE(desktop.waitUntil([&] { return activeTabHas("StyleTree - Pop"); }, "the tree's tab"));
    ASSERT_TRUE(desktop.clickOn("tree-node Variation1"));
    desktop.ask("tree-command 32901");
    ASSERT_NE(tabs().find("titles=pop.sty*|"), std::string::npos) << tabs();
    ASSERT_TRUE(desktop.clickOn("tree-node Variation2/CV1/BASS", 2));
    ASSERT_TRUE(desktop.waitUntil([&] { return activeTabHas("EventList - V2CV1"); }, "the second track editor"));

    desktop.keys("ctrl+s");
    EXPECT_TRUE(desktop.waitUntil([&] { return savedWithCv2(path); }, "the saved file"));
    EXPECT_NE(tabs().find("titles=pop.sty|"), std::string::npos) << tabs();
    const test::ZibRun run = desktop.quit();
    EXPECT_TRUE(run.lines("message:").empty()) << run.output;
}

} // namespace
} // namespace zib
