// What the main window decides from the selected series.
#include "configurator/MainRules.h"
#include "configurator/EraseSequence.h"

#include <gtest/gtest.h>

// Checks the choices the main window makes from the series. Series 28 and 281 get the LAN button,
// 30 and 301 get the RS-485 button, and every other series tested, including 0 and 282, gets
// Wi-Fi. IntervalListChangeFor says whether the interval list must gain the five-second item or
// lose its first item, and EraseActionAt gives the erase step for each timer tick.
TEST(MainRules, NetworkButtonBySeries)
{
    const std::pair<std::uint16_t, NetworkButton> cases[] = {
        {23, NetworkButton::WiFi},  {25, NetworkButton::WiFi},  {26, NetworkButton::WiFi},
        {261, NetworkButton::WiFi}, {28, NetworkButton::LAN},   {281, NetworkButton::LAN},
        {282, NetworkButton::WiFi}, {30, NetworkButton::RS485}, {301, NetworkButton::RS485},
        {0, NetworkButton::WiFi}};
    for (const auto& [series, button] : cases)
        EXPECT_EQ(NetworkButtonFor(series), button) << "series " << series;
}

TEST(MainRules, IntervalListFollowsSeries)
{
    EXPECT_EQ(IntervalListChangeFor(23, 10), IntervalListChange::InsertFiveSeconds);
    EXPECT_EQ(IntervalListChangeFor(23, 11), IntervalListChange::None);
    EXPECT_EQ(IntervalListChangeFor(25, 11), IntervalListChange::RemoveFirst);
    EXPECT_EQ(IntervalListChangeFor(25, 10), IntervalListChange::None);
    EXPECT_EQ(IntervalListChangeFor(231, 11), IntervalListChange::RemoveFirst);
}

TEST(MainRules, EraseTicks)
{
    EXPECT_EQ(EraseActionAt(1), EraseAction::Begin);
    EXPECT_EQ(EraseActionAt(2), EraseAction::Send);
    // Ticks 3 to 28 only wait, and tick 29 and later ticks finish.
    for (int tick = 3; tick < 29; ++tick)
        EXPECT_EQ(EraseActionAt(tick), EraseAction::Wait) << tick;
    EXPECT_EQ(EraseActionAt(29), EraseAction::Finish);
    EXPECT_EQ(EraseActionAt(30), EraseAction::Finish);
}
