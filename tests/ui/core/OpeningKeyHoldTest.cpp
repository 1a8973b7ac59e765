#include "ui/core/OpeningKeyHold.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zib {
namespace {

constexpr unsigned kO = 32, kReturn = 36, kTab = 23; // hardware codes

// A key event as it comes, or a dialog opened by the press at `time`
struct Step {
    enum Kind { Press, Release, Opened } kind;
    unsigned key;
    uint32_t time;
    bool dropped; // for Press and Release: whether it goes no further
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

const Case kCases[] = {
    // The letter opens the dialog; its two repeats and release reach nothing,
    // the next press of it is typing.
    {"RepeatsAndReleaseOfTheOpeningKey",
     {{Step::Press, kO, 100, false},
      {Step::Opened, kO, 100, false},
      {Step::Press, kO, 600, true},
      {Step::Press, kO, 633, true},
      {Step::Release, kO, 650, true},
      {Step::Press, kO, 900, false},
      {Step::Release, kO, 950, false}}},
    // While the opening key is down, other keys go on.
    {"OtherKeysGoOn",
     {{Step::Press, kReturn, 100, false},
      {Step::Opened, kReturn, 100, false},
      {Step::Press, kTab, 200, false},
      {Step::Release, kTab, 250, false},
      {Step::Press, kReturn, 600, true},
      {Step::Release, kReturn, 700, true}}},
    // A second dialog shown after the first was closed, the press already
    // released: nothing is held.
    {"PressReleasedBeforeTheDialog",
     {{Step::Press, kReturn, 100, false},
      {Step::Release, kReturn, 180, false},
      {Step::Opened, kReturn, 100, false},
      {Step::Press, kReturn, 900, false}}},
    // A release of an earlier press does not count for a later one.
    {"EarlierReleaseDoesNotCount",
     {{Step::Press, kO, 100, false},
      {Step::Release, kO, 150, false},
      {Step::Press, kO, 400, false},
      {Step::Opened, kO, 400, false},
      {Step::Press, kO, 900, true},
      {Step::Release, kO, 950, true}}},
    // The server's clock wraps between the press and the release, the
    // release seen after the dialog opened and before it.
    {"ClockWrapsWhileHeld",
     {{Step::Press, kO, 0xFFFFFF00u, false},
      {Step::Opened, kO, 0xFFFFFF00u, false},
      {Step::Release, kO, 0x20, true},
      {Step::Press, kO, 0x40, false}}},
    {"ClockWrapsBeforeTheDialog",
     {{Step::Press, kO, 0xFFFFFFF0u, false},
      {Step::Release, kO, 0x10, false},
      {Step::Opened, kO, 0xFFFFFFF0u, false},
      {Step::Press, kO, 0x40, false}}},
    // Two dialogs opened by one press hold the key once: one release ends it.
    {"OpenedTwiceByOnePress",
     {{Step::Press, kO, 100, false},
      {Step::Opened, kO, 100, false},
      {Step::Opened, kO, 100, false},
      {Step::Release, kO, 300, true},
      {Step::Press, kO, 500, false}}},
    // A press with no key code (not a key) and codes out of range hold nothing.
    {"NoKey",
     {{Step::Opened, 0, 100, false}, {Step::Opened, 300, 100, false}, {Step::Press, 300, 200, false}}},
};

class OpeningKeyHoldTest : public ::testing::TestWithParam<Case> {};

TEST_P(OpeningKeyHoldTest, DropsOnlyTheOpeningKeyUntilItIsReleased)
{
    OpeningKeyHold hold;
    int n = 0;
    for (const Step& step : GetParam().steps) {
        ++n;
        if (step.kind == Step::Opened) {
            hold.Opened(step.key, step.time);
            continue;
        }
        EXPECT_EQ(hold.Drops(step.kind == Step::Press, step.key, step.time), step.dropped) << "step " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, OpeningKeyHoldTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zib
