/*
 * Checks FileProfile, a store of settings kept as a text file of named sections holding typed
 * values (the raw text test shows dword:, sz: and hex: forms). Most tests write through setInt,
 * setString and setBinary, then open a fresh FileProfile on the same path, so what is checked is
 * what the file holds rather than what one object remembers. Other tests cover two copies open at
 * once, writes skipped when the file already holds the value, lines that do not parse, failures
 * passed to the failure handler, and where the file lives by default.
 */
#include "platform/FileProfile.h"
#include "platform/FileIo.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <gtest/gtest.h>

using namespace zib;

namespace {

// Gives the file's raw bytes as a string so a test can compare or search its text; the result of
// readWholeFile is not checked here.
std::string readText(const std::filesystem::path& p)
{
    std::vector<uint8_t> bytes;
    readWholeFile(p, bytes);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

TEST(FileProfile, TypedValuesSurviveReload)
{
    test::TempDir dir;
    auto path = dir / "sub" / "zib.conf";
    const std::vector<uint8_t> ports = {0, 1, 1, 0, 0xFF, 0};
    // Holds a backslash, a newline, a byte above 0x7F, '=', brackets and a control byte, each of
    // which could break a line of the file if written unescaped.
    const std::string tricky = std::string("a\\b\n\xE9=[x]\x01", 11);
    {
        // The block ends p before back opens the path, so back can only know what reached the
        // file.
        FileProfile p(path);
        EXPECT_FALSE(p.getInt("Settings", "AppLanguage"));
        ASSERT_TRUE(p.setInt("Settings", "AppLanguage", -7));
        ASSERT_TRUE(p.setString("Settings", "Author", tricky));
        ASSERT_TRUE(p.setString("Settings", "Empty", ""));
        ASSERT_TRUE(p.setBinary("Settings", "UserMidiOutPorts", ports));
        ASSERT_TRUE(p.setBinary("General", "Nothing", {}));
        ASSERT_TRUE(p.setInt("Settings", "AppLanguage", 2)); // replaced in place
    }
    FileProfile back(path);
    EXPECT_EQ(back.getInt("Settings", "AppLanguage"), 2);
    EXPECT_EQ(back.getInt("settings", "applanguage"), 2); // names ignore case like registry names
    EXPECT_EQ(back.getString("Settings", "Author"), tricky);
    EXPECT_EQ(back.getString("Settings", "Empty"), "");
    EXPECT_EQ(back.getBinary("Settings", "UserMidiOutPorts"), ports);
    // Compares to an empty vector, so an empty binary value must read back as present and empty,
    // not as missing.
    EXPECT_EQ(back.getBinary("General", "Nothing"), std::vector<uint8_t>{});
    // Written once, the file stays plain ASCII.
    for (char c : readText(path))
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);
}

TEST(FileProfile, SpacesAtTheEndOfATextSurviveReload)
{
    test::TempDir dir;
    auto path = dir / "zib.conf";
    // Covers trailing spaces, text made only of spaces, spaces at both ends, and a space inside,
    // which the last check below expects to be stored as it is.
    const std::string texts[] = {"/home/u/my styles ", "  ", " lead and tail  ", "in side"};
    {
        FileProfile p(path);
        for (size_t i = 0; i < std::size(texts); ++i)
            ASSERT_TRUE(p.setString("Settings", "Text" + std::to_string(i), texts[i]));
    }
    FileProfile back(path);
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(back.getString("Settings", "Text" + std::to_string(i)), texts[i]) << i;
    EXPECT_NE(readText(path).find("Text3=sz:in side\n"), std::string::npos); // inner spaces stay plain
}

// Both copies are opened before any write, so each holds a view without the other's values; all
// three values surviving means each set merges into the file as it is now.
TEST(FileProfile, TwoRunningCopiesKeepEachOthersValues)
{
    test::TempDir dir;
    auto path = dir / "zib.conf";
    FileProfile first(path);
    FileProfile second(path);
    ASSERT_TRUE(first.setInt("Settings", "MidiSortMethod", 1));
    ASSERT_TRUE(second.setString("Settings", "LastOpenedDirectory", "/music"));
    ASSERT_TRUE(first.setInt("Settings", "DefaultKbdType", 73));
    FileProfile back(path);
    EXPECT_EQ(back.getInt("Settings", "MidiSortMethod"), 1);
    EXPECT_EQ(back.getString("Settings", "LastOpenedDirectory"), "/music");
    EXPECT_EQ(back.getInt("Settings", "DefaultKbdType"), 73);
}

// A value is written only when the file holds another one: the file as it is
// now counts, not what this copy read, and another type is another value.
TEST(FileProfile, AValueTheFileHoldsIsNotWrittenAgain)
{
    const struct {
        const char* what;
        std::function<bool(FileProfile&)> set;
        bool written;
        // When set, another copy writes this text after p has read the file, so p's idea of the
        // stored value is out of date.
        const char* meanwhile = nullptr; // the text another copy writes after this one read the file
    } cases[] = {
        {"the same number", [](FileProfile& p) { return p.setInt("Settings", "Number", 7); }, false},
        {"the same number, names in other letter case",
         [](FileProfile& p) { return p.setInt("settings", "NUMBER", 7); }, false},
        {"the same text", [](FileProfile& p) { return p.setString("Settings", "Text", "a b "); }, false},
        {"the same bytes",
         [](FileProfile& p) { return p.setBinary("Settings", "Bytes", std::vector<uint8_t>{0, 255}); }, false},
        {"another number", [](FileProfile& p) { return p.setInt("Settings", "Number", 8); }, true},
        {"the number as a text", [](FileProfile& p) { return p.setString("Settings", "Number", "7"); }, true},
        {"an empty text where there is none", [](FileProfile& p) { return p.setString("Settings", "None", ""); },
         true},
        {"the value this copy read, changed since by another copy",
         [](FileProfile& p) { return p.setString("Settings", "Text", "a b "); }, true, "theirs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const auto path = dir / "zib.conf";
        {
            FileProfile seed(path);
            ASSERT_TRUE(seed.setInt("Settings", "Number", 7));
            ASSERT_TRUE(seed.setString("Settings", "Text", "a b "));
            ASSERT_TRUE(seed.setBinary("Settings", "Bytes", std::vector<uint8_t>{0, 255}));
        }
        FileProfile p(path);
        // Counts calls to the failure handler; every case expects zero, so a skipped write must
        // not be reported as a failure.
        int told = 0;
        p.setFailureHandler([&told](const FileIoFailure&) { ++told; });
        if (c.meanwhile) {
            // A temporary FileProfile does the write and is gone before p's set runs.
            ASSERT_TRUE(FileProfile(path).setString("Settings", "Text", c.meanwhile));
        }
        // Every write replaces the file: a file of the same identity was not written.
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        const std::string bytes = readText(path);
        EXPECT_TRUE(c.set(p));
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        // Works because a write puts a new file in place of the old one, which gives it a new
        // inode; an unchanged inode means the set found the value already there and wrote nothing.
        EXPECT_EQ(after.st_ino != before.st_ino, c.written);
        if (!c.written) {
            EXPECT_EQ(readText(path), bytes);
        }
        if (c.meanwhile) {
            // p's text wins over "theirs": p compared against the file's current "theirs", not the
            // "a b " it read, so it wrote.
            EXPECT_EQ(FileProfile(path).getString("Settings", "Text"), "a b ");
        }
        EXPECT_EQ(told, 0);
    }
}

TEST(FileProfile, WrongTypeAndMissingAreDistinctFromPresent)
{
    test::TempDir dir;
    FileProfile p(dir / "zib.conf");
    // The set results are ignored; only the reads under other types, sections and names matter
    // here.
    p.setInt("Settings", "Num", 5);
    p.setString("Settings", "Text", "5");
    p.setBinary("Settings", "Bin", std::vector<uint8_t>{5});
    // Each value read as another type counts as missing.
    EXPECT_FALSE(p.getBinary("Settings", "Num"));
    EXPECT_FALSE(p.getBinary("Settings", "Text"));
    EXPECT_FALSE(p.getInt("Settings", "Text"));
    EXPECT_FALSE(p.getString("Settings", "Bin"));
    EXPECT_FALSE(p.getInt("General", "Num")); // another section
    EXPECT_FALSE(p.getInt("Settings", "Other"));
}

TEST(FileProfile, DamagedLinesCountAsMissing)
{
    test::TempDir dir;
    auto path = dir / "zib.conf";
    // Mixes \r\n and \n line endings; Good being read as 42 shows a trailing carriage return does
    // not spoil a value.
    const char* text = "# comment\n"
                       "Orphan=dword:1\n" // before any section
                       "[Settings]\r\n"
                       "Good=dword:42\r\n"
                       "TooBig=dword:99999999999\n"
                       "NotNum=dword:12a\n"
                       "OddHex=hex:abc\n"
                       "BadHex=hex:zz\n"
                       "BadEscape=sz:ab\\x4\n"
                       "NoType=12\n"
                       "Unknown=qword:1\n"
                       "[Broken\n"
                       "AfterBroken=dword:3\n"
                       "[General]\n"
                       "Min=dword:-2147483648\n";
    ASSERT_EQ(writeFileAtomically(path, std::string_view(text)), FileIoError::None);
    FileProfile p(path);
    EXPECT_EQ(p.getInt("Settings", "Good"), 42);
    // The lowest 32-bit int reads back, while TooBig below is refused, so dword values are limited
    // to the signed 32-bit range.
    EXPECT_EQ(p.getInt("General", "Min"), INT32_MIN);
    // Orphan comes before any section header and AfterBroken follows a header with no closing
    // bracket; neither may count as part of Settings.
    for (const char* name : {"Orphan", "TooBig", "NotNum", "NoType", "Unknown", "AfterBroken"})
        EXPECT_FALSE(p.getInt("Settings", name)) << name;
    EXPECT_FALSE(p.getBinary("Settings", "OddHex"));
    EXPECT_FALSE(p.getBinary("Settings", "BadHex"));
    EXPECT_FALSE(p.getString("Settings", "BadEscape"));
}

TEST(FileProfile, UnwritableFileReportsFailure)
{
    test::TempDir dir;
    std::filesystem::create_directory(dir / "blocker");
    // The settings file's folder is a regular file: nothing can be stored.
    ASSERT_EQ(writeFileAtomically(dir / "file", std::string_view("x")), FileIoError::None);
    // The folder for the file is a regular file, so the file can never be created.
    FileProfile p(dir / "file" / "zib.conf");
    EXPECT_FALSE(p.setInt("Settings", "A", 1));
    // An empty section name and a name containing '=' are refused as well.
    EXPECT_FALSE(p.setInt("", "A", 1));
    EXPECT_FALSE(p.setInt("Settings", "A=B", 1));
}

TEST(FileProfile, UnreadableFileIsNeverOverwritten)
{
    test::TempDir dir;
    // A folder where the file should be: it cannot be read, so nothing replaces it.
    std::filesystem::create_directories(dir / "zib.conf" / "inner");
    FileProfile p(dir / "zib.conf");
    int told = 0;
    p.setFailureHandler([&told](const FileIoFailure&) { ++told; });
    // The set must fail without touching the folder and report the failure exactly once, naming
    // the settings path.
    EXPECT_FALSE(p.setInt("Settings", "A", 1));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "zib.conf" / "inner"));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(p.lastFailure().file, dir / "zib.conf");
    EXPECT_EQ(fileFailureReason(p.lastFailure()), "It is a folder");
}

TEST(FileProfile, DefaultPathFollowsXdgConfigHome)
{
    // Keeps the old value so it can be restored once the checks are done.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(FileProfile::defaultPath(), std::filesystem::path("/tmp/xdg-test/zib/zib.conf"));
    setenv("XDG_CONFIG_HOME", "relative/dir", 1); // not absolute: ignored
    setenv("HOME", "/home/someone", 1);
    // With XDG_CONFIG_HOME not absolute, the path is built from HOME and .config instead.
    EXPECT_EQ(FileProfile::defaultPath(), std::filesystem::path("/home/someone/.config/zib/zib.conf"));
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}
