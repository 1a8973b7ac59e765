// The refusal of a paste or a drop into a style or pad list: each says what
// the clipboard or the dragged data holds and what the list takes, every one
// in its own words and in the three languages.
#include "docs/style/core/BlockRefusal.h"
#include "ui/texts/UiText.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zib {
namespace {

TEST(BlockRefusal, EveryRefusalIsSaidInItsOwnWordsInTheThreeLanguages)
{
    const RefusedBlockHolds held[] = {
        RefusedBlockHolds::Styles,       RefusedBlockHolds::Pads,           RefusedBlockHolds::StsBlock,
        RefusedBlockHolds::Programs,     RefusedBlockHolds::DrumKits,       RefusedBlockHolds::Performances,
        RefusedBlockHolds::Arrangements, RefusedBlockHolds::StyleElement,   RefusedBlockHolds::ChordVariation,
        RefusedBlockHolds::OtherItems,   RefusedBlockHolds::Damaged,
    };
    const BlockTaker takers[] = {BlockTaker::StyleFile, BlockTaker::PadFile, BlockTaker::StsView,
                                 BlockTaker::StsViewDrop};
    std::set<std::string> said;
    for (const RefusedBlockHolds h : held)
        for (const BlockTaker taker : takers)
            for (const bool drop : {false, true}) {
                const StyNotice notice = BlockRefusalNotice(h, taker, drop, "OnDrop");
                SCOPED_TRACE(notice.English());
                EXPECT_EQ(notice.caption, "OnDrop");
                ASSERT_EQ(notice.lines.size(), 1u);
                for (const std::string& text : {notice.text, notice.lines[0].text}) {
                    EXPECT_TRUE(HasUiText(text)) << text;
                    EXPECT_NE(UiText(text, kLanguageItalian), text);
                    EXPECT_NE(UiText(text, kLanguageGerman), text);
                }
                said.insert(notice.English());
            }
    EXPECT_EQ(said.size(), std::size(held) * std::size(takers) * 2);
}

} // namespace
} // namespace zib
