// The RS-485 window's checks and write without the window.
#include "configurator/RS485Settings.h"
#include "protocol/HidReport.h"

#include <gtest/gtest.h>

namespace {

// Checks PrepareRS485Write without its window. It takes the address text, rate text, parity item
// and device name, plus the parity read from the instrument. It checks the address and then the
// rate, and either refuses with nothing to send or returns eleven writes: address, rate and
// parity, then the name in eight parameters.
const QString badAddress = QStringLiteral("Ошибка! Сетевой адрес задан не корректно!");
const QString badRate = QStringLiteral("Ошибка! Скорость обмена задана не корректно!");

struct CheckCase
{
    const char* name;
    const char* address;
    const char* rate;
    const QString* refusal; // nullptr: written
};

void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.name;
}

class RS485Checks : public testing::TestWithParam<CheckCase>
{
};

TEST_P(RS485Checks, FirstFailingCheckOnly)
{
    const CheckCase& c = GetParam();
    const RS485Write write = PrepareRS485Write({c.address, c.rate, 0, QStringLiteral("ZEF-NOR")}, {});
    if (c.refusal) {
        EXPECT_EQ(write.refusal, *c.refusal);
        EXPECT_TRUE(write.params.empty());
    } else {
        EXPECT_FALSE(write.refusal);
        EXPECT_EQ(write.params.size(), 11u);
    }
}

// An address must be an unsigned whole number from 0 to 255, with blanks around it allowed. The
// rate must be one the instrument has, so 1200 is refused while 2400, 9600, 19200 and 57600 pass.
INSTANTIATE_TEST_SUITE_P(Cases, RS485Checks,
                         testing::Values(CheckCase{"lowest_address", "0", "2400", nullptr},
                                         CheckCase{"highest_address_and_rate", "255", "57600", nullptr},
                                         CheckCase{"blanks_around", " 7 ", "9600", nullptr},
                                         CheckCase{"address_above_255", "256", "9600", &badAddress},
                                         CheckCase{"empty_address", "", "9600", &badAddress},
                                         CheckCase{"signed_address", "-1", "9600", &badAddress},
                                         CheckCase{"letters_in_address", "1a", "9600", &badAddress},
                                         CheckCase{"address_checked_before_rate", "", "", &badAddress},
                                         CheckCase{"rate_the_instrument_lacks", "1", "1200", &badRate},
                                         CheckCase{"empty_rate", "1", "", &badRate},
                                         CheckCase{"rate_not_a_number", "1", "fast", &badRate},
                                         CheckCase{"rate_far_too_large", "1", "9999999999", &badRate}),
                         [](const testing::TestParamInfo<CheckCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(RS485Write, SendsAddressRateParityThenTheName)
{
    const RS485Write write = PrepareRS485Write({"17", "19200", 2, QStringLiteral("ZEF-NOR")}, {});
    ASSERT_EQ(write.params.size(), 11u);
    EXPECT_EQ(write.params[0], (std::pair<std::uint16_t, std::int32_t>{parRS485Addr, 17}));
    EXPECT_EQ(write.params[1], (std::pair<std::uint16_t, std::int32_t>{parRS485Baud, 19200}));
    // Parity is stored as the item number times 512, so item 2 gives 1536.
    EXPECT_EQ(write.params[2], (std::pair<std::uint16_t, std::int32_t>{parRS485Parity, 1536}));
    // A name packs four bytes into each parameter, so seven characters fill one parameter and
    // three bytes of the next, with the rest padded by zeros.
    EXPECT_EQ(write.params[3], (std::pair<std::uint16_t, std::int32_t>{parDeviceName, 0x5A45462D}));
    EXPECT_EQ(write.params[4], (std::pair<std::uint16_t, std::int32_t>{parDeviceName + 1, 0x4E4F5200}));
    for (int k = 2; k < 8; ++k)
        EXPECT_EQ(write.params[std::size_t(3 + k)].second, 0) << "parameter " << parDeviceName + k;
}

TEST(RS485Write, ParityTheListLacksGoesBackUnlessChosen)
{
    // With no item chosen (-1), the parity read goes back unchanged. A chosen item replaces it,
    // and with neither the write is 0.
    auto parity = [](int item, std::optional<std::int32_t> read) {
        return PrepareRS485Write({"1", "9600", item, QString()}, {read}).params[2].second;
    };
    EXPECT_EQ(parity(-1, 512), 512);
    EXPECT_EQ(parity(1, 512), 1024);
    EXPECT_EQ(parity(-1, std::nullopt), 0);
    EXPECT_EQ(parity(0, std::nullopt), 0);
}

} // namespace
