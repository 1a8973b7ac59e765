/*
 * Names what a refused block of the private clipboard format holds, and builds the two-part
 * refusal that a paste or drop shows. The first part says what the clipboard or the dragged data
 * holds; the second says what the receiving list takes. BlockHoldsByKind classifies a block from
 * its head fields alone. BlockRefusalNotice looks that class up in a table of paired texts.
 */
#include "docs/style/core/BlockRefusal.h"

#include <iterator>

namespace zib {

namespace {

// File kinds of the sources of item blocks (head byte 1), and the list of a
// program file that shows its drum kits.
constexpr uint32_t kStyleFile = 2;
constexpr uint32_t kProgramFile = 3;
constexpr uint32_t kPerformanceFile = 4;
constexpr uint32_t kPadFile = 5;
constexpr uint32_t kArrangementFile = 6;
constexpr uint32_t kWqProgramFile = 11;
constexpr uint32_t kStyleTree = 101;
// kDrumKitList and kStsViewList share one value, but each is compared with the selector only under
// its own file kind.
constexpr uint32_t kDrumKitList = 2;
constexpr uint32_t kStsViewList = 2;

// What a refused block holds, said of the clipboard and of dragged data.
struct HeldTexts {
    RefusedBlockHolds held;
    const char* clipboard;
    const char* dragged;
};
// Each entry pairs the clipboard wording with the drag wording. The last entry, Damaged, is also
// the fallback that BlockRefusalNotice starts from.
constexpr HeldTexts kHeldTexts[] = {
    {RefusedBlockHolds::Styles, "The clipboard holds styles.", "The dragged data holds styles."},
    {RefusedBlockHolds::Pads, "The clipboard holds pads.", "The dragged data holds pads."},
    {RefusedBlockHolds::StsBlock, "The clipboard holds an STS block.",
     "The dragged data holds an STS block."},
    {RefusedBlockHolds::Programs, "The clipboard holds programs.", "The dragged data holds programs."},
    {RefusedBlockHolds::DrumKits, "The clipboard holds drum kits.", "The dragged data holds drum kits."},
    {RefusedBlockHolds::Performances, "The clipboard holds performances.",
     "The dragged data holds performances."},
    {RefusedBlockHolds::Arrangements, "The clipboard holds arrangements.",
     "The dragged data holds arrangements."},
    {RefusedBlockHolds::StyleElement, "The clipboard holds a style element.",
     "The dragged data holds a style element."},
    {RefusedBlockHolds::ChordVariation, "The clipboard holds a chord variation.",
     "The dragged data holds a chord variation."},
    {RefusedBlockHolds::OtherItems, "The clipboard holds items of a kind the program does not know.",
     "The dragged data holds items of a kind the program does not know."},
    {RefusedBlockHolds::Damaged, "The clipboard holds items cut short or damaged.",
     "The dragged data holds items cut short or damaged."},
};

const char* takes(BlockTaker taker)
{
    switch (taker) {
    case BlockTaker::StyleFile:
        return "A style file takes only styles.";
    case BlockTaker::PadFile:
        return "A pad file takes only pads.";
    case BlockTaker::StsView:
        return "The STS view takes only an STS block.";
    case BlockTaker::StsViewDrop:
        // A drop on the STS view leaves the switch and gets the text below, which also covers any
        // value not listed.
        break;
    }
    return "Nothing can be dropped on the STS view.";
}

} // namespace

RefusedBlockHolds BlockHoldsByKind(const StyClipboardBlock& block)
{
    switch (block.fileKind) {
    case kStyleFile:
        // A style-file block counts as an STS block when it comes from the STS view list or its
        // content code marks an STS item. For example, selector 2 gives StsBlock whatever the
        // content code is.
        return block.selector == kStsViewList || block.contentCode == StyClipboardBlock::kStsItem
                   ? RefusedBlockHolds::StsBlock
                   : RefusedBlockHolds::Styles;
    case kPadFile:
        // A pad-file block counts as pads only when it carries the pads content code.
        return block.contentCode == StyClipboardBlock::kPads ? RefusedBlockHolds::Pads
                                                             : RefusedBlockHolds::OtherItems;
    case kProgramFile:
    case kWqProgramFile:
        // Both program file kinds follow the same rule: the drum-kit list selector means drum
        // kits, and any other selector means programs.
        return block.selector == kDrumKitList ? RefusedBlockHolds::DrumKits : RefusedBlockHolds::Programs;
    case kPerformanceFile:
        return RefusedBlockHolds::Performances;
    case kArrangementFile:
        return RefusedBlockHolds::Arrangements;
    // A style-tree block is told apart only by its content code; an unknown code falls through to
    // OtherItems.
    case kStyleTree:
        switch (block.contentCode) {
        case StyClipboardBlock::kStsBlock:
            return RefusedBlockHolds::StsBlock;
        case StyClipboardBlock::kStyleElement:
            return RefusedBlockHolds::StyleElement;
        case StyClipboardBlock::kChordVariation:
            return RefusedBlockHolds::ChordVariation;
        default:
            break;
        }
        break;
    default:
        break;
    }
    // Every file kind not listed above ends here, as does a style-tree block with any other code.
    return RefusedBlockHolds::OtherItems;
}

StyNotice BlockRefusalNotice(RefusedBlockHolds held, BlockTaker taker, bool drop, const std::string& caption)
{
    // The search starts from the last entry (Damaged), which is kept when nothing matches. Since
    // the table holds each value once, the loop's last match is also its only match.
    const HeldTexts* texts = &kHeldTexts[std::size(kHeldTexts) - 1];
    for (const HeldTexts& t : kHeldTexts)
        if (t.held == held) texts = &t;
    // The held text comes first, and the taker's line is added under it with With; neither takes
    // arguments.
    return StyNotice::Text(drop ? texts->dragged : texts->clipboard, {}, caption).With(takes(taker), {});
}

} // namespace zib
