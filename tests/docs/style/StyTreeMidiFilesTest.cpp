#include "docs/style/core/StyTreeMidiFiles.h"
#include "platform/RunTempFolder.h"
#include "styles/CWqStyleFile.h"
#include "tests/support/StyFileBuilder.h"
#include "tests/support/TempDir.h"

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

} // namespace
} // namespace zib
