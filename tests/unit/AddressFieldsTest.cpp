// The network address fields: packed IPv4 and its text, the address check, the port value.
#include "protocol/Encodings.h"

#include <gtest/gtest.h>

namespace {

TEST(AddressFieldsTest, PackedIPv4AndItsText)
{
    // The first part lands in the highest byte: 192, 168, 1, 3 are 0xC0, 0xA8, 0x01, 0x03 from
    // high to low, and IpToText reads the bytes back in that order.
    EXPECT_EQ(PackIPv4(192, 168, 1, 3), 0xC0A80103u);
    EXPECT_EQ(PackIPv4(255, 255, 255, 0), 0xFFFFFF00u);
    EXPECT_EQ(IpToText(0xC0A80103u), "192.168.1.3");
    EXPECT_EQ(IpToText(0xFFFFFF00u), "255.255.255.0");
    EXPECT_EQ(IpToText(0), "0.0.0.0");
    EXPECT_EQ(IpToText(0x0A000001u), "10.0.0.1");
}

// One address text with the check code and packed value it must give; packed is 0 in every case
// whose check is not IpValid.
struct IpCase
{
    const char* name;
    const char* text;
    int check;
    std::uint32_t packed; // what TextToIp gives
};

// gtest prints a failing parameter through this overload, so a failure shows the case name instead
// of raw bytes.
void PrintTo(const IpCase& c, std::ostream* os)
{
    *os << c.name;
}

class AddressTextTest : public ::testing::TestWithParam<IpCase>
{
};

// CheckIpText and TextToIp get the same text, so each case pins that the check and the packing
// agree.
TEST_P(AddressTextTest, CheckAndPacking)
{
    const QString text = QString::fromUtf8(GetParam().text);
    EXPECT_EQ(CheckIpText(text), GetParam().check);
    EXPECT_EQ(TextToIp(text), GetParam().packed);
}

// Blanks around parts, leading zeros and a tab at the end all still pack. IpNotANumber outranks
// IpPartTooLarge wherever it appears: "300.x.1.1" is not a number although its first part is too
// large. Only text made entirely of dots and blanks is IpEmpty; a mix of empty and filled parts is
// IpNotANumber.
INSTANTIATE_TEST_SUITE_P(
    IpTexts, AddressTextTest,
    ::testing::Values(
        IpCase{"Plain", "192.168.1.3", IpValid, 0xC0A80103u},
        IpCase{"AllOnes", "255.255.255.255", IpValid, 0xFFFFFFFFu},
        IpCase{"BlanksAroundDots", " 192 . 168 . 1 . 3 ", IpValid, 0xC0A80103u},
        IpCase{"LeadingBlank", " 10.0.0.1", IpValid, 0x0A000001u},
        IpCase{"LeadingZeros", "192.168.001.003", IpValid, 0xC0A80103u},
        IpCase{"ControlCharacterAround", "10.0.0.1\t", IpValid, 0x0A000001u},
        IpCase{"FirstPartTooLarge", "256.1.1.1", IpPartTooLarge, 0},
        IpCase{"LastPartTooLarge", "1.1.1.256", IpPartTooLarge, 0},
        IpCase{"ThreeHundred", "300.1.1.1", IpPartTooLarge, 0},
        IpCase{"BeyondInteger", "99999999999.1.1.1", IpPartTooLarge, 0},
        // A signed part must not pack: -1 would fill its byte and carry into the next.
        IpCase{"SignedPart", "1.-1.0.0", IpNotANumber, 0}, IpCase{"PlusSign", "+1.0.0.0", IpNotANumber, 0},
        IpCase{"ThreeParts", "192.168.1", IpNotANumber, 0}, IpCase{"FiveParts", "1.2.3.4.5", IpNotANumber, 0},
        IpCase{"Letters", "a.b.c.d", IpNotANumber, 0}, IpCase{"EmptyPart", "1..2.3", IpNotANumber, 0},
        IpCase{"MaskedEmptyGroup", "255.255.   .0", IpNotANumber, 0},
        IpCase{"NotANumberBeforeTooLarge", "300.x.1.1", IpNotANumber, 0}, IpCase{"Empty", "", IpEmpty, 0},
        IpCase{"DotsOnly", "...", IpEmpty, 0}, IpCase{"DotsAndBlanks", " . . . ", IpEmpty, 0}),
    [](const ::testing::TestParamInfo<IpCase>& info) { return std::string(info.param.name); });

TEST(AddressFieldsTest, SplitAndNormalizeKeepTheRestWhenDotsRunOut)
{
    // With too few dots the last text goes to the fourth part and the missing part before it stays
    // empty: "10.0.1" gives 10, 0, empty, 1.
    const auto parts = SplitIpText("10.0.1");
    EXPECT_EQ(parts[0], "10");
    EXPECT_EQ(parts[1], "0");
    EXPECT_EQ(parts[2], "");
    EXPECT_EQ(parts[3], "1");
    // Normalizing drops blanks and always rejoins with exactly three dots, so empty text becomes
    // four empty parts, "...".
    EXPECT_EQ(NormalizeIpText("10.0.1"), "10.0..1");
    EXPECT_EQ(NormalizeIpText(" 10 . 0.0.1"), "10.0.0.1");
    EXPECT_EQ(NormalizeIpText("1.2.3.4.5"), "1.2.3.4.5") << "the fourth part keeps its dots";
    EXPECT_EQ(NormalizeIpText(""), "...");
}

struct PortCase
{
    const char* name;
    const char* text;
    PortValue::Check check;
    std::uint16_t port;
};

void PrintTo(const PortCase& c, std::ostream* os)
{
    *os << c.name;
}

class PortValueTest : public ::testing::TestWithParam<PortCase>
{
};

TEST_P(PortValueTest, Reads)
{
    // The decimal separator is passed in, here ','. A fraction after it is dropped before the
    // range check, so "8888,9" gives 8888 and "0,5" gives 0, which is out of range. Any other
    // separator is not a number: "8888.5".
    const PortValue value = ReadPortValue(QString::fromUtf8(GetParam().text), QLatin1Char(','));
    EXPECT_EQ(value.check, GetParam().check);
    EXPECT_EQ(value.port, GetParam().port);
}

INSTANTIATE_TEST_SUITE_P(
    Ports, PortValueTest,
    ::testing::Values(PortCase{"Plain", "8888", PortValue::Valid, 8888},
                      PortCase{"FractionDropped", "8888,9", PortValue::Valid, 8888},
                      PortCase{"Lowest", "1", PortValue::Valid, 1},
                      PortCase{"Highest", "65535", PortValue::Valid, 65535},
                      PortCase{"HighestWithFraction", "65535,99", PortValue::Valid, 65535},
                      PortCase{"Zero", "0", PortValue::OutOfRange, 0},
                      PortCase{"BelowOne", "0,5", PortValue::OutOfRange, 0},
                      PortCase{"AboveRange", "65536", PortValue::OutOfRange, 0},
                      PortCase{"FarAboveRange", "4294967297", PortValue::OutOfRange, 0},
                      PortCase{"Negative", "-80", PortValue::OutOfRange, 0},
                      PortCase{"Empty", "", PortValue::Empty, 0},
                      PortCase{"LoneSeparator", ",", PortValue::NotANumber, 0},
                      PortCase{"OtherSeparator", "8888.5", PortValue::NotANumber, 0},
                      PortCase{"TwoSeparators", "88,8,8", PortValue::NotANumber, 0},
                      PortCase{"Blank", " ", PortValue::NotANumber, 0},
                      PortCase{"Letters", "80a", PortValue::NotANumber, 0}),
    [](const ::testing::TestParamInfo<PortCase>& info) { return std::string(info.param.name); });

} // namespace
