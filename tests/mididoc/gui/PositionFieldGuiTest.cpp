// The bar:beat:tick field of the MIDI dialogs through the program: a
// position of the song's later measures, set whole into the Tempo dialog
// (the last one in the field's own form, eleven characters), is the
// position the tempo goes to; one past the song's last is refused with the
// limit's message.
#include "mididoc/core/SequenceEdits.h"
#include "platform/FileIo.h"
#include "tests/mididoc/MidDocTestHelpers.h"
#include "tests/mididoc/gui/RunLog.h"
#include "tests/support/gui/ZibSession.h"

#include <gtest/gtest.h>

namespace zib {
namespace {

using test::ZibRun;

// The tempo dialog of the master track's tempo view, Insert on its first row,
// with the position `at`; the field's text is logged as OK takes it. `box`
// answers the message box that follows, if one does.
std::string insertTempoAt(const std::string& at, const std::string& box = "")
{
    return "list-select 0\ndialog set 1082 90 ; set 1812 " + at + " ; log 1812 ; ok\n" + box + "menu 32868\n";
}

TEST(PositionFieldGui, ATempoGoesWhereTheFieldSaysUpToTheSongsLastPosition)
{
    test::ZibSession session;
    if (!session.displayOk()) GTEST_SKIP() << "Xvfb is not available";
    session.seedAuthor();
    // 480 ticks per quarter in 4/4: the song's last position is 1999:04:479
    const auto path = session.files() / "Song.mid";
    ASSERT_EQ(writeFileAtomically(path, test::smallSong(1, 4, 480)), FileIoError::None);
    const ZibRun r = session.runChecked("menu 32945\nmenu 32938\n" + insertTempoAt("1500:1:0") +
                                            insertTempoAt("1999:04:479") + insertTempoAt("1999:4:480", "dialog ok\n") +
                                            "menu 57603\n",
                                        60, {path.string()});
    // Each text stays as it was set, a fourth measure digit and all.
    const auto fields = r.lines("control 1812: text=");
    ASSERT_EQ(fields.size(), 3u) << test::RunLog(r);
    EXPECT_EQ(fields[0].rfind("control 1812: text=1500:1:0 ", 0), 0u) << fields[0];
    EXPECT_EQ(fields[1].rfind("control 1812: text=1999:04:479 ", 0), 0u) << fields[1];
    EXPECT_EQ(fields[2].rfind("control 1812: text=1999:4:480 ", 0), 0u) << fields[2];
    const std::string refused = r.line("message: title=");
    EXPECT_NE(refused.find(" text=Events cannot lie past 1999:04:479, the last position of a song that the program "
                           "can save and open again."),
              std::string::npos)
        << test::RunLog(r);

    std::vector<uint8_t> saved;
    ASSERT_EQ(readWholeFile(path, saved), FileIoError::None);
    test::DocFixture song(saved);
    std::vector<uint32_t> tempos;
    for (const auto& e : song.seq().GetEvents())
        if (e->track == 0 && MetaType(*e) == 0x51) tempos.push_back(e->time);
    EXPECT_EQ(tempos, (std::vector<uint32_t>{0, 1499u * 1920, 1999u * 1920 - 1})) << test::RunLog(r);
}

} // namespace
} // namespace zib
