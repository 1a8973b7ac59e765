#include "docs/style/core/StyTreeMidiFiles.h"
#include "platform/RunTempFolder.h"
#include "styles/CWqStyleFile.h"
#include "tests/docs/style/StyDocHarness.h"
#include "tests/support/StyFileBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/WqImageBuilder.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace zib {
namespace {

// The track editor's image of a chord variation goes through a file of the
// run's private folder: where that folder could not be made, or is gone,
// the message names the place and the system's reason; made, the file goes
// once read back.
TEST(StyTreeMidiFiles, ATemporaryFileThatCannotBeMadeIsNamedWithTheReason)
{
    test::TempDir dir;
    const std::vector<uint8_t> image = test::smallWq8Image("Rock");
    const CWqStyleFile style(image.data(), image.size(), '9');
    const RunTempFolder unmade(dir / "missing");
    RunTempFolder gone(dir.path());
    ASSERT_TRUE(gone.ok());
    const std::filesystem::path goneFolder = gone.path();
    std::filesystem::remove_all(goneFolder);
    for (const RunTempFolder* folder : {&unmade, static_cast<const RunTempFolder*>(&gone)}) {
        SCOPED_TRACE(folder->place().string());
        std::vector<StyNotice> notices;
        EXPECT_TRUE(WqCvImage(style, 0, 0, *folder, [&](const StyNotice& n) { notices.push_back(n); }).empty());
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].text, "The program's temporary file could not be written");
        ASSERT_TRUE(notices[0].failedFile.has_value());
        EXPECT_EQ(notices[0].failedFile->failure.file, folder == &unmade ? dir / "missing" : goneFolder);
        EXPECT_EQ(notices[0].failedFile->failure.systemError, ENOENT);
    }
    const RunTempFolder made(dir.path());
    std::vector<StyNotice> notices;
    EXPECT_FALSE(WqCvImage(style, 0, 0, made, [&](const StyNotice& n) { notices.push_back(n); }).empty());
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(std::filesystem::is_empty(made.path()));
}

// The track editor's image of a chord variation keeps PERC on its own
// channel after Play CV moved it to the drum channel: each edited track
// goes back into the style by its channel, and DRUM and PERC come back as
// they were (PERC was emptied, its notes DRUM's).
TEST(StyTreeMidiFiles, TheTrackEditorKeepsPercOnItsOwnChannel)
{
    using test::WqEv;
    test::WqImageBuilder b = test::WqImageBuilder::fromEmptyItem('9');
    b.name("Perc").tempo(120).timeSig(19).track(0, 0x0202, 100, 31).track(1, 0x0007, 90, 12);
    b.cv(0, 0, 0, 1);
    b.slot(0, 0, 0, {WqEv::bar(0), WqEv::note(0, 36, 100, 48), WqEv::note(192, 38, 100, 48), WqEv::end(0)});
    b.slot(0, 0, 1, {WqEv::bar(0), WqEv::note(96, 70, 80, 24), WqEv::note(288, 72, 80, 24), WqEv::end(0)});
    test::StyDocHarness d;
    ASSERT_TRUE(d.doc.OpenImage(test::wqStyleFile('9', {b.build()}), "/x/w.sty"));
    const std::vector<uint8_t> before = d.doc.m_StyItems[0].data;
    CWqStyleFile style(before.data(), before.size(), '9');
    style.SetPercOnDrumChannel(true); // as Play CV leaves it

    test::TempDir dir;
    const RunTempFolder folder(dir.path());
    const std::vector<uint8_t> image = WqCvImage(style, 0, 0, folder, {});
    ASSERT_FALSE(image.empty());
    for (int track : {0, 1}) {
        SCOPED_TRACE(track);
        ASSERT_EQ(d.doc.ReplaceWqTrackData(0, image, 0, 0, track), 1);
        const std::vector<uint8_t>& after = d.doc.m_StyItems[0].data;
        const CWqStyleFile now(after.data(), after.size(), '9');
        for (int t : {0, 1}) {
            const auto was = style.GetSlotRun(wq::trackSlotOf(0, 0, t));
            const auto is = now.GetSlotRun(wq::trackSlotOf(0, 0, t));
            EXPECT_EQ(std::vector<uint8_t>(is.begin(), is.end()),
                      std::vector<uint8_t>(was.begin(), was.end()))
                << CWqStyleData::GetTrackName(t);
        }
    }
}

} // namespace
} // namespace zib
