// The interval lists of the logger and network settings against the interval codes.
#include "protocol/IntervalLists.h"
#include <QString>
#include <gtest/gtest.h>

namespace {

TEST(IntervalLists, LogListFollowsTheCodesDuration)
{
    // Items follow the duration a code stands for, not its number: code 3 has no item, so code 4
    // is item 3, item 2 is reached only through 0x32, and codes 0, -1 and 300 give -1.
    const std::pair<std::int32_t, int> cases[] = {
        {1, 0},   {2, 1},  {3, -1} /* 10 s: no item */, {4, 3},   {5, 4},   {11, 10},
        {12, 11}, {0, -1}, {0x32, 2} /* 3 x 5 s */,     {-1, -1}, {300, -1}};
    for (const auto& [code, item] : cases)
        EXPECT_EQ(LogIntervalItemForCode(code), item) << code;
}

TEST(IntervalLists, SendListCodesFiveToTwelve)
{
    // The send list covers codes 5 to 12 as items 0 to 7, so code 9 is item 4 and codes 4 and 13
    // have none.
    EXPECT_EQ(NetIntervalItemForCode(9), 4);
    EXPECT_EQ(QString::fromUtf8(NetIntervalItems()[4]), QStringLiteral("1 час"));
    EXPECT_EQ(NetIntervalItemForCode(4), -1);
    EXPECT_EQ(NetIntervalItemForCode(13), -1);
    EXPECT_EQ(NetIntervalCodeForText(u"24 часа"), 12);
    EXPECT_EQ(NetIntervalCodeForText(u"1 минута"), 5);
    EXPECT_EQ(NetIntervalCodeForText(u"2 часа"), std::nullopt);
    EXPECT_EQ(NetIntervalCodeForItem(0), 5);
    EXPECT_EQ(NetIntervalCodeForItem(7), 12);
    EXPECT_EQ(NetIntervalCodeForItem(8), std::nullopt);
    EXPECT_EQ(NetIntervalCodeForItem(-1), std::nullopt);
}

} // namespace
