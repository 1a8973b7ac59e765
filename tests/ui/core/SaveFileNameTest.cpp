#include "ui/core/SaveFileName.h"

#include <gtest/gtest.h>

using namespace zib;

using Extensions = std::vector<std::string>;

TEST(SaveFileName, TheChosenTypesExtensionsComeFromTheWildcard)
{
    const std::string wildcard = "MIDI Files (*.MID)|*.MID;*.mid|Styles (*.sty; *.pcs)|*.STY; *.PCS|All|*.*|Any|*";
    EXPECT_EQ(WildcardTypeExtensions(wildcard, 0), (Extensions{".MID", ".mid"}));
    EXPECT_EQ(WildcardTypeExtensions(wildcard, 1), (Extensions{".STY", ".PCS"}));
    // A type that takes any name adds none; so does a type that is not there.
    EXPECT_TRUE(WildcardTypeExtensions(wildcard, 2).empty());
    EXPECT_TRUE(WildcardTypeExtensions(wildcard, 3).empty());
    EXPECT_TRUE(WildcardTypeExtensions(wildcard, 4).empty());
    EXPECT_TRUE(WildcardTypeExtensions(wildcard, -1).empty());
    EXPECT_TRUE(WildcardTypeExtensions("", 0).empty());
}

TEST(SaveFileName, ANameGetsItsTypesExtensionUnlessItEndsInOne)
{
    const Extensions midi = {".MID", ".mid"};
    struct Case {
        const char* chosen;
        const char* preferred;
        const char* written;
    };
    const Case cases[] = {
        {"/songs/c", "mid", "/songs/c.mid"},
        {"/songs/c", ".mid", "/songs/c.mid"},
        {"/songs/c", "", "/songs/c.MID"},         // no preference: the type's first
        {"/songs/c", "STY", "/songs/c.MID"},      // a preference the type does not have
        {"/songs/Song 1.2", "mid", "/songs/Song 1.2.mid"},
        {"/songs/x.sty", "mid", "/songs/x.sty.mid"},
        {"/songs/c.mid", "mid", "/songs/c.mid"},
        {"/songs/c.MID", "mid", "/songs/c.MID"},
        {"/songs/c.Mid", "mid", "/songs/c.Mid"},  // case ignored
        {"/so.ngs/c", "mid", "/so.ngs/c.mid"},    // a dot in the folder is not the name's
        {"/songs/cmid", "mid", "/songs/cmid.mid"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithTypeExtension(c.chosen, midi, c.preferred), std::filesystem::path(c.written)) << c.chosen;
    // A type without extensions leaves the name as typed.
    EXPECT_EQ(WithTypeExtension("/songs/c", {}, "mid"), std::filesystem::path("/songs/c"));
}
