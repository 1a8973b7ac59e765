// The bar:beat:tick fields through the program: a position of the song's
// later measures, set whole into the Tempo dialog (the last one in the
// field's own form, eleven characters), is the position the tempo goes to;
// one past the song's last is refused with the limit's message. Every
// position field shows the song's last position whole, in each language
// and theme font, and on a screen 800 pixels wide every button and field of
// the bars can be reached.
#include "mididoc/core/SequenceEdits.h"
#include "platform/FileIo.h"
#include "tests/mididoc/MidDocTestHelpers.h"
#include "tests/mididoc/gui/RunLog.h"
#include "tests/support/gui/ZibSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>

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
                                            insertTempoAt("1999:04:479") +
                                            insertTempoAt("1999:4:480", "dialog ok\n") + "menu 57603\n",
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

// A language of the program and the font of the desktop's theme ("": the theme's own)
struct Look {
    const char* name;
    int language;
    const char* font;
};

void PrintTo(const Look& look, std::ostream* out)
{
    *out << look.name;
}

const Look kLooks[] = {
    {"English", 0, ""},
    {"Italian", 1, ""},
    {"German", 2, ""},
    {"EnglishLargeFont", 0, "DejaVu Sans 16"},
    {"ItalianMonospaceFont", 1, "DejaVu Sans Mono 13"},
    {"GermanSerifFont", 2, "DejaVu Serif 14"},
};

class PositionFieldWidthGui : public ::testing::TestWithParam<Look> {};

// The song's last position, 1999:04:479, in the toolbar's position, From
// and Thru fields and in the fields of Go To and Set From/Thru: each has
// room for the whole text in the font it shows it in.
TEST_P(PositionFieldWidthGui, EveryPositionFieldShowsTheSongsLastPositionWhole)
{
    const Look& look = GetParam();
    test::ZibSession session;
    if (!session.displayOk()) GTEST_SKIP() << "Xvfb is not available";
    session.seedAuthor(look.language);
    if (*look.font) {
        const auto gtk = session.settingsFile().parent_path().parent_path() / "gtk-3.0";
        std::filesystem::create_directories(gtk);
        std::ofstream(gtk / "settings.ini") << "[Settings]\ngtk-font-name=" << look.font << "\n";
    }
    const auto path = session.files() / "Song.mid";
    ASSERT_EQ(writeFileAtomically(path, test::smallSong(1, 4, 480)), FileIoError::None);
    const ZibRun r = session.runChecked(
        "await-idle\ntype-field 1766 1999:4:479 enter\ntype-field 1898 1999:4:479 enter\n"
        "type-field 1899 1999:4:479 enter\nawait-idle\nfield-room 1766\nfield-room 1898\nfield-room 1899\n"
        "dialog set 1812 1999:04:479 ; settle ; log-room 1812 ; cancel\nmenu 32953\n"
        "dialog set 1812 1999:04:479 ; set 1766 1999:04:479 ; settle ; log-room 1812 ; log-room 1766 ; cancel\n"
        "menu 32962\n",
        60, {path.string()});
    std::vector<std::string> rooms = r.lines("field-room ");
    for (const std::string& line : r.lines("room ")) rooms.push_back(line);
    ASSERT_EQ(rooms.size(), 6u) << test::RunLog(r);
    for (const std::string& line : rooms) {
        int needs = 0, room = 0;
        const size_t text = line.find(" text=1999:04:479 ");
        ASSERT_NE(text, std::string::npos) << line;
        ASSERT_EQ(std::sscanf(line.c_str() + text, " text=1999:04:479 needs=%d room=%d", &needs, &room), 2) << line;
        EXPECT_GT(needs, 0) << line;
        EXPECT_GE(room, needs) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, PositionFieldWidthGui, ::testing::ValuesIn(kLooks),
                         [](const ::testing::TestParamInfo<Look>& info) { return std::string(info.param.name); });

// A small screen, or one of large scaling: 800 pixels across for the program
struct SmallScreen {
    const char* name;
    test::ScreenSize size;
    const char* scale; // GDK_SCALE
};

void PrintTo(const SmallScreen& screen, std::ostream* out)
{
    *out << screen.name;
}

const SmallScreen kSmallScreens[] = {
    {"Screen800x600", {800, 600}, "1"},
    {"Scale2On1600x1200", {1600, 1200}, "2"},
};

class SmallScreenBarsGui : public ::testing::TestWithParam<SmallScreen> {};

// The MIDI window's bars on a window 800 pixels wide: every button and
// field of every bar shown lies whole in the window (the rows of bars that
// do not fit wrap below), and each position field keeps the width the song's
// last position needs.
TEST_P(SmallScreenBarsGui, EveryButtonAndFieldOfTheBarsIsShownWhole)
{
    const SmallScreen& screen = GetParam();
    test::ZibSession session(screen.size);
    if (!session.displayOk()) GTEST_SKIP() << "Xvfb is not available";
    session.seedAuthor();
    session.setEnv("GDK_SCALE", screen.scale);
    const auto path = session.files() / "Song.mid";
    ASSERT_EQ(writeFileAtomically(path, test::smallSong(1, 4, 480)), FileIoError::None);
    const ZibRun r = session.runChecked(
        "await-idle\ntype-field 1766 1999:4:479 enter\ntype-field 1898 1999:4:479 enter\n"
        "type-field 1899 1999:4:479 enter\nawait-idle\nfield-room 1766\nfield-room 1898\nfield-room 1899\n"
        "log-bar-room\n",
        60, {path.string()});
    int frameWidth = 0;
    ASSERT_EQ(std::sscanf(r.line("frame-client: ").c_str(), "frame-client: %*d %*d %d", &frameWidth), 1)
        << test::RunLog(r);
    EXPECT_LE(frameWidth, 800) << "the program's window is as wide as the screen";

    const std::vector<std::string> rooms = r.lines("field-room ");
    ASSERT_EQ(rooms.size(), 3u) << test::RunLog(r);
    for (const std::string& line : rooms) {
        int needs = 0, room = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "field-room %*d: text=1999:04:479 needs=%d room=%d", &needs, &room), 2)
            << line;
        EXPECT_GE(room, needs) << line;
    }
    // Every item of the five MIDI bars (and of the bars beside them) whole,
    // each field as wide as it asks to be
    const std::vector<std::string> items = r.lines("bar-item ");
    for (const char* bar : {"MidiDoc", "MidiTempo", "MidiPlay", "MidiPosition", "MidiSelection"})
        EXPECT_TRUE(std::any_of(items.begin(), items.end(),
                                [&](const std::string& line) { return line.rfind("bar-item " + std::string(bar) + " ", 0) == 0; }))
            << bar << "\n" << test::RunLog(r);
    for (const std::string& line : items) {
        EXPECT_NE(line.find(" whole=1"), std::string::npos) << line;
        int width = 0, wants = 0;
        const size_t field = line.find(" width=");
        if (field == std::string::npos) continue;
        ASSERT_EQ(std::sscanf(line.c_str() + field, " width=%d wants=%d", &width, &wants), 2) << line;
        EXPECT_GE(width, wants) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, SmallScreenBarsGui, ::testing::ValuesIn(kSmallScreens),
                         [](const ::testing::TestParamInfo<SmallScreen>& info) { return std::string(info.param.name); });

} // namespace
} // namespace zib
