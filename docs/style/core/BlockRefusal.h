#pragma once

#include "docs/style/core/StyClipboardBlock.h"
#include "docs/style/core/StyNotice.h"

#include <string>

namespace zib {

// What a block of the private format that a list refuses holds, as the
// refusal of a paste or a drop names it to the user.
enum class RefusedBlockHolds {
    Styles,
    Pads,
    StsBlock,
    Programs,
    DrumKits,
    Performances,
    Arrangements,
    StyleElement,
    ChordVariation,
    OtherItems, // of a file kind or content the program does not know
    Damaged,    // cut short, or parts that do not hold what the head says
};

// What the list that refuses the block takes.
enum class BlockTaker {
    StyleFile,   // the style list of a style file: styles
    PadFile,     // a pad file: pads
    StsView,     // a paste into the STS view: one STS block
    StsViewDrop, // a drop on the STS view: nothing
};

// What a block holds by the file kind it comes from, its list and its
// content code (the head alone).
RefusedBlockHolds BlockHoldsByKind(const StyClipboardBlock& block);

// The refusal: what the clipboard (a drop: the dragged data) holds, and
// under it what the list takes, under `caption`.
StyNotice BlockRefusalNotice(RefusedBlockHolds held, BlockTaker taker, bool drop, const std::string& caption);

} // namespace zib
