// The instrument's clock in the reports of commands 7 and 8.
#include "configurator/ClockReport.h"

#include <gtest/gtest.h>

TEST(ClockReport, SetClockCarriesTheWeekdayAndTwoDigitYear)
{
    sHidReport r;
    r.bytes.fill(0xEE);
    BuildSetClockReport(r, QDate(2024, 3, 17), QTime(10, 20, 30));
    const std::array<std::uint8_t, 10> sunday = {0, 8, 30, 20, 10, 7, 17, 3, 24, 0xEE};
    EXPECT_EQ(r.bytes, sunday);
    BuildSetClockReport(r, QDate(2031, 12, 1), QTime(0, 0, 0));
    EXPECT_EQ(r.bytes[5], 1); // Monday
    EXPECT_EQ(r.bytes[8], 31);
}

TEST(ClockReport, ReplyFormsAMomentOrNone)
{
    sHidReport r;
    r.bytes = {0, 7, 8, 7, 6, 5, 4, 7, 31, 0};
    EXPECT_EQ(ClockFromReply(r), QDateTime(QDate(2031, 7, 4), QTime(6, 7, 8)));
    for (auto [index, value] : {std::pair{7, 0}, {7, 13}, {6, 0}, {6, 32}, {4, 24}, {3, 60}, {2, 60}}) {
        sHidReport bad = r;
        bad.bytes[std::size_t(index)] = std::uint8_t(value);
        EXPECT_EQ(ClockFromReply(bad), std::nullopt) << "byte " << index << " = " << value;
    }
    r.bytes[7] = 2;
    r.bytes[6] = 30;
    EXPECT_EQ(ClockFromReply(r), std::nullopt); // 30 February
    EXPECT_EQ(ClockReplyFields(r), QStringLiteral("30.02.2031 06:07:08"));
}
