// Request layout and the encodings of values in 32-bit parameters.
#include "protocol/Encodings.h"
#include "protocol/HidReport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Bytes = std::array<std::uint8_t, 10>;

// What the buffer holds before a request: the previous reply (parameter 0 = 1234) and stray bytes.
constexpr Bytes PreviousReply = {0, 0x05, 0xD2, 0x04, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44};

// One request case: a test name, a builder applied to a buffer already holding PreviousReply, and
// all ten bytes expected afterwards, including the ones the builder must leave alone.
struct RequestCase
{
    const char* name;
    std::function<void(sHidReport&)> build;
    Bytes expected;
};

// Expected bytes for a guard request: PreviousReply with the command in byte 1 and the 32-bit
// guard little-endian in bytes 2..5; for example a guard of 0x01020304 gives 04 03 02 01 there,
// while bytes 6..9 keep the stray values.
Bytes Le(std::uint32_t guard, std::uint8_t command)
{
    Bytes b = PreviousReply;
    b[1] = command;
    for (int i = 0; i < 4; ++i)
        b[2 + i] = static_cast<std::uint8_t>(guard >> (8 * i));
    return b;
}

class ProtocolRequestTest : public ::testing::TestWithParam<RequestCase>
{
};

// Each case starts from PreviousReply rather than zeros, so a builder that clears or overwrites
// bytes outside its own request fields fails against the stray bytes 0x11..0x44 kept in the
// expected arrays.
TEST_P(ProtocolRequestTest, SetsOnlyItsOwnBytes)
{
    sHidReport r;
    r.bytes = PreviousReply;
    GetParam().build(r);
    EXPECT_EQ(r.bytes, GetParam().expected);
}

// The expected arrays pin each layout: 300 = 0x012C lands as 2C 01 00 00 in bytes 2..5; a write
// puts parameter 36 in bytes 2..3 and -3 as FD FF FF FF in bytes 4..7; a measure sets only byte 2;
// erase, clock read and apply-network change only byte 1, so the old reply's D2 04 survives.
INSTANTIATE_TEST_SUITE_P(
    Requests, ProtocolRequestTest,
    ::testing::Values(RequestCase{"ReadParamAbove255",
                                  [](sHidReport& r) { BuildReadParamReport(r, 300); },
                                  {0, 5, 0x2C, 0x01, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44}},
                      RequestCase{"WriteNegativeValue",
                                  [](sHidReport& r) { BuildWriteParamReport(r, 36, -3); },
                                  {0, 6, 36, 0, 0xFD, 0xFF, 0xFF, 0xFF, 0x33, 0x44}},
                      RequestCase{"MeasureChannel",
                                  [](sHidReport& r) { BuildMeasureReport(r, chPress); },
                                  {0, 2, 2, 0x04, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44}},
                      RequestCase{"EraseKeepsOldReply",
                                  [](sHidReport& r) { BuildEraseLogReport(r); },
                                  {0, 9, 0xD2, 0x04, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44}},
                      RequestCase{"ReadClock",
                                  [](sHidReport& r) { BuildReadClockReport(r); },
                                  {0, 7, 0xD2, 0x04, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44}},
                      RequestCase{"ApplyNetwork",
                                  [](sHidReport& r) { BuildApplyNetworkReport(r); },
                                  {0, 10, 0xD2, 0x04, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44}},
                      RequestCase{"WriteOpenGuard", [](sHidReport& r) { BuildWriteOpenReport(r); },
                                  Le(WriteOpenGuard, 3)},
                      RequestCase{"WriteCloseGuard", [](sHidReport& r) { BuildWriteCloseReport(r); },
                                  Le(WriteCloseGuard, 4)},
                      RequestCase{"SetClockOnSunday",
                                  [](sHidReport& r) {
                                      // 7 January 2024 is a Sunday, so the weekday argument is 7;
                                      // it lands in byte 5, between the third argument and the
                                      // fourth.
                                      BuildSetClockReport(r, 3, 5, 9, ClockWeekday(QDate(2024, 1, 7)), 7, 1,
                                                          24);
                                  },
                                  {0, 8, 3, 5, 9, 7, 7, 1, 24, 0x44}}),
    [](const ::testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

// Value() reads bytes 2..5 as a signed little-endian int32: D4 FE FF FF is 0xFFFFFED4, which is
// -300. Byte 6 (0x7F) is not part of the value.
TEST(ProtocolReplyTest, ValueIsSignedLittleEndian)
{
    sHidReport r;
    r.bytes = {0, 5, 0xD4, 0xFE, 0xFF, 0xFF, 0x7F, 0, 0, 0};
    EXPECT_EQ(r.Value(), -300);
    r.bytes = {0, 5, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0};
    EXPECT_EQ(r.Value(), 2147483647);
}

// Monday gives 1 and Sunday gives 7.
TEST(ProtocolEncodingTest, WeekdayCountsFromMonday)
{
    EXPECT_EQ(ClockWeekday(QDate(2024, 1, 8)), 1);
    EXPECT_EQ(ClockWeekday(QDate(2024, 1, 7)), 7);
}

TEST(ProtocolEncodingTest, IntervalCodes)
{
    // Codes 13, 15 and 0x2D are expected to give 0 seconds, the same as code 0.
    const std::pair<std::uint8_t, std::int32_t> cases[] = {
        {0, 0}, {5, 60}, {12, 86400}, {0x35, 180}, {0xFC, 15 * 86400}, {13, 0}, {15, 0}, {0x2D, 0}};
    for (const auto& [code, seconds] : cases)
        EXPECT_EQ(IntervalCodeSeconds(code), seconds) << "code " << int(code);
}

TEST(ProtocolEncodingTest, PackedDateTime)
{
    const QDateTime dt(QDate(2024, 3, 15), QTime(13, 45, 30));
    const PackedDateTime packed = PackDateTime(dt);
    ASSERT_TRUE(packed.Ok()) << packed.error.toStdString();
    // Layout: year minus 2000 in bits 26..31, month in 22..25, day in 17..21, hour in 12..16,
    // minute in 6..11, second in 0..5; 2024 is stored as 24.
    EXPECT_EQ(packed.value, (24 << 26) | (3 << 22) | (15 << 17) | (13 << 12) | (45 << 6) | 30);
    EXPECT_EQ(UnpackDateTime(packed.value), dt);

    // Years from 2032 set bit 31: the value goes negative and must still come back.
    for (const QDateTime& edge :
         {QDateTime(QDate(2063, 12, 31), QTime(23, 59, 59)), QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0))}) {
        const PackedDateTime fits = PackDateTime(edge);
        ASSERT_TRUE(fits.Ok()) << edge.toString().toStdString();
        EXPECT_EQ(UnpackDateTime(fits.value), edge);
    }
    // Year 2063 stores 63 << 26, which sets bit 31, so the signed packed value is below zero.
    EXPECT_LT(PackDateTime(QDateTime(QDate(2063, 12, 31), QTime(23, 59, 59))).value, 0);

    // The 6-bit field would wrap these into other years.
    for (const QDate& outside : {QDate(1999, 12, 31), QDate(2064, 1, 1), QDate(2100, 6, 1), QDate()}) {
        // A refused date carries an error text and a value of 0, so a caller that ignores Ok()
        // does not send a wrapped year.
        const PackedDateTime refused = PackDateTime(QDateTime(outside, QTime(12, 0, 0)));
        EXPECT_FALSE(refused.Ok()) << outside.toString().toStdString();
        EXPECT_EQ(refused.value, 0);
    }
    EXPECT_EQ(PackDateTime(QDateTime(QDate(1999, 12, 31), QTime(12, 0))).error.toStdString(),
              "Год 1999 не помещается в прибор: допустимы годы от 2000 до 2063");

    EXPECT_FALSE(UnpackDateTime(0).isValid()) << "month 0 and day 0 are no date";
    // Fields that are in range but name no real date unpack to an invalid QDateTime rather than
    // being adjusted.
    EXPECT_FALSE(UnpackDateTime((24 << 26) | (2 << 22) | (30 << 17)).isValid()) << "30 February";
}

struct LimitCase
{
    const char* name;
    bool temperature;
    std::int32_t tenths;
    bool enabled;
    std::int32_t wire;
};

class ProtocolLimitTest : public ::testing::TestWithParam<LimitCase>
{
};

TEST_P(ProtocolLimitTest, EncodesAndDecodes)
{
    const LimitCase& c = GetParam();
    const std::int32_t wire =
        c.temperature ? EncodeTempLimit(c.tenths, c.enabled) : EncodeHumiLimit(c.tenths, c.enabled);
    EXPECT_EQ(wire, c.wire);
    // Decoding gives back the tenths whatever the enabled flag was, so a disabled limit keeps its
    // value.
    EXPECT_EQ(c.temperature ? DecodeTempLimit(wire) : DecodeHumiLimit(wire), c.tenths);
}

// A disabled limit moves the value 4096 away from zero: -295 becomes -4391, 557 becomes 4653, 0
// becomes 4096, 55 becomes 4151 and -4095 becomes -8191. An enabled limit goes on the wire as the
// tenths unchanged.
INSTANTIATE_TEST_SUITE_P(Limits, ProtocolLimitTest,
                         ::testing::Values(LimitCase{"NegativeTempOff", true, -295, false, -4391},
                                           LimitCase{"NegativeTempOn", true, -295, true, -295},
                                           LimitCase{"PositiveTempOn", true, 557, true, 557},
                                           LimitCase{"PositiveTempOff", true, 557, false, 4653},
                                           LimitCase{"ZeroTempOff", true, 0, false, 4096},
                                           LimitCase{"ExtremeTempOff", true, -4095, false, -8191},
                                           LimitCase{"HumiOff", false, 55, false, 4151},
                                           LimitCase{"HumiOn", false, 992, true, 992}),
                         [](const ::testing::TestParamInfo<LimitCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ProtocolEncodingTest, TextParamsFillAndEnd)
{
    const QByteArray full = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"; // 32 characters, no room for a zero
    const auto fullParams = EncodeTextParams(full, 8);
    ASSERT_EQ(fullParams.size(), 8u);
    // Four characters pack into each parameter with the first character in the top byte, so "ABCD"
    // becomes 0x41424344. Eight parameters hold 32 characters.
    EXPECT_EQ(fullParams[0], 0x41424344);
    EXPECT_EQ(DecodeTextParams(fullParams), full);

    EXPECT_EQ(EncodeTextParams(full + "overflow", 8), fullParams) << "a longer text is cut to 32 characters";

    const auto shortParams = EncodeTextParams("esp", 8);
    // A short text is padded with zero bytes in its last parameter and with zero parameters after
    // it.
    EXPECT_EQ(shortParams, (std::vector<std::int32_t>{0x65737000, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(DecodeTextParams(shortParams), "esp");

    // 8-bit characters above 127 fill the top byte; the value is then negative.
    const QByteArray cyrillic("\xC0\xE1\xE2", 3);
    const auto high = EncodeTextParams(cyrillic, 4);
    // 0xC0 in the top byte sets the sign bit.
    EXPECT_LT(high[0], 0);
    EXPECT_EQ(DecodeTextParams(high), cyrillic);

    // 0x41420043 decodes as 'A', 'B', then a zero byte; decoding stops there, so the 'C' and the
    // second parameter are never read.
    EXPECT_EQ(DecodeTextParams({0x41420043, 0x44000000}), "AB") << "the text ends at the first zero byte";
}

} // namespace
