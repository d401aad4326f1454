// The Wi-Fi and LAN windows' checks and writes without the windows.
#include "configurator/NetworkSettings.h"
#include "protocol/HidReport.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Checks the Wi-Fi and LAN settings without their windows. Each refusal case starts from
// NetworkDefaults and changes one or more fields, and PrepareNetworkWrite must then refuse with
// the message of the first failing check and send nothing. Accepted writes are compared by
// parameter number and value through Numbers and ValueOf. Text names go out as eight parameters
// each and addresses as one, and in LAN automatic mode the static address, mask and gateway are
// neither checked nor sent. This comma is the decimal separator handed to each write.
const QChar comma(u',');

// Keeps the order and any repeats, so a comparison also checks the send order.
std::vector<std::uint16_t> Numbers(const ParamWrites& params)
{
    std::vector<std::uint16_t> numbers;
    for (const auto& write : params)
        numbers.push_back(write.first);
    return numbers;
}

// Returns the value of the first write with that number. A missing one records a failure and
// returns 0, so the test goes on.
std::int32_t ValueOf(const ParamWrites& params, std::uint16_t number)
{
    for (const auto& write : params)
        if (write.first == number)
            return write.second;
    ADD_FAILURE() << "parameter " << number << " not written";
    return 0;
}

struct CheckCase
{
    const char* name;
    NetworkKind kind;
    std::function<void(NetworkFields&)> change;
    const char* message;
    bool staticAddress = true; // LAN only: false for the automatic mode
};

void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.name;
}

class NetworkChecks : public testing::TestWithParam<CheckCase>
{
};

TEST_P(NetworkChecks, FirstFailingCheckOnly)
{
    const CheckCase& c = GetParam();
    NetworkFields fields = NetworkDefaults(c.kind);
    fields.staticAddress = c.staticAddress;
    // The defaults pass every check, so the change alone decides which check fails.
    c.change(fields);
    const NetworkWrite write = PrepareNetworkWrite(c.kind, fields, comma);
    EXPECT_EQ(write.outcome, NetworkWrite::Refused);
    EXPECT_EQ(write.message, QString::fromUtf8(c.message));
    EXPECT_TRUE(write.params.empty());
}

// Thirty-three characters, one more than a name may hold.
const QString name33(33, QLatin1Char('n'));

// The cases that break two fields fix the order of the checks: the network name is checked before
// the port, and the interval text before the length of the device name. An address needs four
// parts from 0 to 255, the port must be from 1 to 65535, and an interval text must match a list
// item exactly.
INSTANTIATE_TEST_SUITE_P(
    Cases, NetworkChecks,
    testing::Values(
        CheckCase{"wifi_empty_network_name_before_empty_port", NetworkKind::WiFi,
                  [](NetworkFields& f) { f.netName.clear(), f.port.clear(); },
                  "Ошибка! Название сети не заданно!"},
        CheckCase{"wifi_empty_passphrase", NetworkKind::WiFi, [](NetworkFields& f) { f.passw.clear(); },
                  "Ошибка! Пароль сети не задан!"},
        CheckCase{"address_part_256", NetworkKind::WiFi, [](NetworkFields& f) { f.ip = "192.168.1.256"; },
                  "Ошибка! IP адрес задан не корректно!"},
        CheckCase{"mask_letter", NetworkKind::LAN, [](NetworkFields& f) { f.mask = "255.255.x.0"; },
                  "Ошибка! Маска задана не корректно!"},
        CheckCase{"empty_gateway", NetworkKind::WiFi, [](NetworkFields& f) { f.gateway.clear(); },
                  "Ошибка! Шлюз задан не корректно!"},
        CheckCase{"server_of_three_parts", NetworkKind::LAN, [](NetworkFields& f) { f.server = "10.0.1"; },
                  "Ошибка! Сервер задан не корректно!"},
        CheckCase{"empty_port", NetworkKind::WiFi, [](NetworkFields& f) { f.port.clear(); },
                  "Ошибка! Порт задан не корректно!"},
        CheckCase{"port_zero", NetworkKind::LAN, [](NetworkFields& f) { f.port = "0"; },
                  "Ошибка! Порт задан не корректно!"},
        CheckCase{"port_above_65535", NetworkKind::WiFi, [](NetworkFields& f) { f.port = "65536"; },
                  "Ошибка! Порт задан не корректно!"},
        CheckCase{"empty_device_name", NetworkKind::WiFi, [](NetworkFields& f) { f.deviceName.clear(); },
                  "Ошибка! Название устройства не заданно!"},
        CheckCase{"interval_text_of_no_item_before_long_name", NetworkKind::LAN,
                  [](NetworkFields& f) { f.interval = "2 часа", f.deviceName = name33; },
                  "Ошибка! Интервал передачи задан не корректно!"},
        CheckCase{"device_name_of_33_characters", NetworkKind::LAN,
                  [](NetworkFields& f) { f.deviceName = name33; },
                  "Ошибка! Название устройства задано не корректно!"},
        CheckCase{"device_name_outside_the_code_page", NetworkKind::WiFi,
                  [](NetworkFields& f) { f.deviceName = QStringLiteral("Склад 日"); },
                  "Ошибка! Название устройства задано не корректно!"},
        CheckCase{"network_name_of_33_characters", NetworkKind::WiFi,
                  [](NetworkFields& f) { f.netName = name33; }, "Ошибка! Название сети задано не корректно!"},
        CheckCase{"passphrase_outside_the_code_page", NetworkKind::WiFi,
                  [](NetworkFields& f) { f.passw = QString::fromUtf8("pass\xF0\x9F\x94\x91"); },
                  "Ошибка! Пароль сети задан не корректно!"},
        // In automatic mode the server, port, name and interval are still checked: they are still sent.
        CheckCase{"lan_automatic_server_of_three_parts", NetworkKind::LAN,
                  [](NetworkFields& f) { f.server = "10.0.1"; }, "Ошибка! Сервер задан не корректно!", false},
        CheckCase{"lan_automatic_server_part_256_behind_bad_static_fields", NetworkKind::LAN,
                  [](NetworkFields& f) { f.ip.clear(), f.mask = "x", f.server = "192.168.1.256"; },
                  "Ошибка! Сервер задан не корректно!", false},
        CheckCase{"lan_automatic_empty_port", NetworkKind::LAN, [](NetworkFields& f) { f.port.clear(); },
                  "Ошибка! Порт задан не корректно!", false},
        CheckCase{"lan_automatic_empty_device_name", NetworkKind::LAN,
                  [](NetworkFields& f) { f.deviceName.clear(); }, "Ошибка! Название устройства не заданно!",
                  false},
        CheckCase{"lan_automatic_interval_text_of_no_item", NetworkKind::LAN,
                  [](NetworkFields& f) { f.interval = "2 часа"; },
                  "Ошибка! Интервал передачи задан не корректно!", false},
        CheckCase{"lan_automatic_device_name_outside_the_code_page", NetworkKind::LAN,
                  [](NetworkFields& f) { f.deviceName = QStringLiteral("Склад 日"); },
                  "Ошибка! Название устройства задано не корректно!", false}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// Wi-Fi order: the interval, eight network-name parameters, eight passphrase parameters, the
// address, mask, gateway and server, eight device-name parameters, then the port.
TEST(NetworkWrite, WiFiDefaultsInTheirOrder)
{
    const NetworkWrite write =
        PrepareNetworkWrite(NetworkKind::WiFi, NetworkDefaults(NetworkKind::WiFi), comma);
    ASSERT_EQ(write.outcome, NetworkWrite::Ready);
    std::vector<std::uint16_t> expected{parNetInterval};
    for (std::uint16_t base : {parNetName, parNetPassw})
        for (int k = 0; k < 8; ++k)
            expected.push_back(std::uint16_t(base + k));
    expected.insert(expected.end(), {parIPAddr, parMask, parGateway, parServerAddr});
    for (int k = 0; k < 8; ++k)
        expected.push_back(std::uint16_t(parDeviceName + k));
    expected.push_back(parServerPort);
    EXPECT_EQ(Numbers(write.params), expected);
    EXPECT_EQ(ValueOf(write.params, parNetName), 0x73736964); // "ssid"
    EXPECT_EQ(ValueOf(write.params, parNetName + 1), 0);
    // An address packs its four parts into one 32-bit value. It is read unsigned here because a
    // first part above 127 makes the signed value negative.
    EXPECT_EQ(std::uint32_t(ValueOf(write.params, parIPAddr)), 0xC0A80103u);
    EXPECT_EQ(std::uint32_t(ValueOf(write.params, parMask)), 0xFFFFFF00u);
    EXPECT_EQ(ValueOf(write.params, parServerPort), 8888);
}

// In automatic mode the static address, mask and gateway the instrument keeps must survive a write.
TEST(NetworkWrite, LanAutomaticModeNeitherChecksNorSendsTheStaticAddresses)
{
    // The bad mask and the empty address would be refused if they were checked.
    NetworkFields fields = NetworkDefaults(NetworkKind::LAN);
    fields.mask = "255.255.x.0";
    fields.ip.clear();
    const NetworkWrite automatic = PrepareNetworkWrite(NetworkKind::LAN, fields, comma);
    ASSERT_EQ(automatic.outcome, NetworkWrite::Ready);
    const std::vector<std::uint16_t> sent = Numbers(automatic.params);
    // Twelve writes, with parIPStatic written as 0 to mark the automatic mode.
    EXPECT_EQ(sent.size(), 12u);
    EXPECT_EQ(ValueOf(automatic.params, parIPStatic), 0);
    for (std::uint16_t number : {parIPAddr, parMask, parGateway})
        EXPECT_EQ(std::count(sent.begin(), sent.end(), number), 0) << "parameter " << number;

    // With the static mode back on, the empty address is the first refusal.
    fields.staticAddress = true;
    EXPECT_EQ(PrepareNetworkWrite(NetworkKind::LAN, fields, comma).message,
              QStringLiteral("Ошибка! IP адрес задан не корректно!"));
}

TEST(NetworkWrite, PortFractionDroppedAndNotANumberLeftToTheCaller)
{
    NetworkFields fields = NetworkDefaults(NetworkKind::WiFi);
    fields.port = "8888,9";
    // The fraction after the comma is dropped.
    EXPECT_EQ(ValueOf(PrepareNetworkWrite(NetworkKind::WiFi, fields, comma).params, parServerPort), 8888);
    fields.port = ",";
    // A lone comma holds no number at all: the outcome reports that case and nothing is sent.
    const NetworkWrite write = PrepareNetworkWrite(NetworkKind::WiFi, fields, comma);
    EXPECT_EQ(write.outcome, NetworkWrite::PortNotANumber);
    EXPECT_TRUE(write.params.empty());
}

// An interval text must match one of the eight items exactly, so a trailing blank or the wording
// "10 часа" gives nothing. The codes, 5 for one minute and 12 for 24 hours, match the logger codes
// for series 28.
TEST(NetworkInterval, ItemsAndCodes)
{
    EXPECT_EQ(NetworkIntervalItems().size(), 8);
    EXPECT_EQ(NetworkIntervalCode(QStringLiteral("1 минута")), 5);
    EXPECT_EQ(NetworkIntervalCode(QStringLiteral("10 часов")), 11);
    EXPECT_EQ(NetworkIntervalCode(QStringLiteral("24 часа")), 12);
    EXPECT_EQ(NetworkIntervalCode(QStringLiteral("24 часа ")), std::nullopt);
    EXPECT_EQ(NetworkIntervalCode(QStringLiteral("10 часа")), std::nullopt) << "the monitor's wording";
}

} // namespace
