/*
 * Checks the network window's fields and turns them into parameter writes for a Wi-Fi or LAN
 * instrument. PrepareNetworkWrite first works out the port, the interval code and the bytes of the
 * names. It then reports the first failing check in a fixed order, and treats a port that is not a
 * number as a separate outcome once every other check has passed. Only then does it gather the
 * writes in order: interval, the Wi-Fi names or the LAN static flag, the instrument's own
 * addresses, the server, the device name and the port.
 */
#include "configurator/NetworkSettings.h"

#include "configurator/InstrumentTexts.h"
#include "protocol/Encodings.h"
#include "protocol/HidReport.h"
#include "protocol/IntervalLists.h"
#include <utility>
#include <vector>

namespace {
struct Check
{
    bool fails;
    const char* message;
};

// The first failing check's message, in the order given.
std::optional<QString> FirstFailure(std::initializer_list<Check> checks)
{
    // Every condition is evaluated when the list is built; only the choice of message stops at the
    // first failure.
    for (const Check& check : checks)
        if (check.fails)
            return QString::fromUtf8(check.message);
    return std::nullopt;
}

bool BadAddress(const QString& text)
{
    // Any CheckIpText result other than IpValid counts as bad.
    return CheckIpText(text) != IpValid;
}
} // namespace

QStringList NetworkIntervalItems()
{
    return {QStringLiteral("1 минута"), QStringLiteral("5 минут"), QStringLiteral("15 минут"),
            QStringLiteral("30 минут"), QStringLiteral("1 час"),   QStringLiteral("5 часов"),
            QStringLiteral("10 часов"), QStringLiteral("24 часа")};
}

std::optional<std::int32_t> NetworkIntervalCode(const QString& text)
{
    // A text that is not in the list passes index -1 on.
    return NetIntervalCodeForItem(int(NetworkIntervalItems().indexOf(text)));
}

NetworkFields NetworkDefaults(NetworkKind kind)
{
    NetworkFields fields;
    fields.deviceName = QStringLiteral("ZEF-NOR");
    fields.interval = NetworkIntervalItems().front();
    if (kind == NetworkKind::WiFi) {
        fields.netName = QStringLiteral("ssid");
        // Only Wi-Fi gets a default network name and passphrase; LAN leaves them empty, and no LAN
        // check looks at them.
        fields.passw = QStringLiteral(ZEF_DEFAULT_WIFI_PASSPHRASE);
    }
    fields.staticAddress = false;
    fields.ip = QStringLiteral("192.168.1.3");
    fields.mask = QStringLiteral("255.255.255.0");
    fields.gateway = QStringLiteral("192.168.1.1");
    fields.server = QStringLiteral("192.168.1.2");
    fields.port = QStringLiteral("8888");
    return fields;
}

NetworkWrite PrepareNetworkWrite(NetworkKind kind, const NetworkFields& f, QChar separator)
{
    const bool wifi = kind == NetworkKind::WiFi;
    // In automatic mode the LAN instrument keeps its static settings: the greyed fields are neither
    // checked nor sent.
    const bool ownAddress = wifi || f.staticAddress;
    const PortValue port = ReadPortValue(f.port, separator);
    const std::optional<std::int32_t> interval = NetworkIntervalCode(f.interval);
    const std::optional<QByteArray> deviceName = NameBytes(f.deviceName);
    const std::optional<QByteArray> netName = NameBytes(f.netName);
    const std::optional<QByteArray> passw = NameBytes(f.passw);

    // Empty names are reported before badly encoded ones, so an empty device name gets the "not
    // set" message rather than the NameBytes refusal.
    const std::optional<QString> refusal = FirstFailure({
        {wifi && f.netName.isEmpty(), "Ошибка! Название сети не заданно!"},
        {wifi && f.passw.isEmpty(), "Ошибка! Пароль сети не задан!"},
        {ownAddress && BadAddress(f.ip), "Ошибка! IP адрес задан не корректно!"},
        {ownAddress && BadAddress(f.mask), "Ошибка! Маска задана не корректно!"},
        {ownAddress && BadAddress(f.gateway), "Ошибка! Шлюз задан не корректно!"},
        {BadAddress(f.server), "Ошибка! Сервер задан не корректно!"},
        {port.check == PortValue::Empty || port.check == PortValue::OutOfRange,
         "Ошибка! Порт задан не корректно!"},
        {f.deviceName.isEmpty(), "Ошибка! Название устройства не заданно!"},
        {!interval, "Ошибка! Интервал передачи задан не корректно!"},
        {!deviceName, BadDeviceNameMessage},
        {wifi && !netName, "Ошибка! Название сети задано не корректно!"},
        {wifi && !passw, "Ошибка! Пароль сети задан не корректно!"},
    });
    if (refusal)
        return {NetworkWrite::Refused, *refusal, {}};
    // Reached only after every listed check has passed, and it carries no message.
    if (port.check == PortValue::NotANumber)
        return {NetworkWrite::PortNotANumber, {}, {}};

    NetworkWrite write;
    auto add = [&write](const ParamWrites& params) {
        write.params.insert(write.params.end(), params.begin(), params.end());
    };
    auto address = [](std::uint16_t number, const QString& text) {
        // TextToIp's result is cast to the signed parameter type.
        return std::pair{number, static_cast<std::int32_t>(TextToIp(text))};
    };
    add({{parNetInterval, *interval}});
    // Wi-Fi instruments get the network name and passphrase; LAN instruments get the
    // static-address flag instead.
    if (wifi) {
        add(NameWrites(parNetName, *netName));
        add(NameWrites(parNetPassw, *passw));
    } else {
        add({{parIPStatic, f.staticAddress ? 1 : 0}});
    }
    // Address, mask and gateway are sent exactly when they were checked: for Wi-Fi, or for LAN
    // with a static address.
    if (ownAddress)
        add({address(parIPAddr, f.ip), address(parMask, f.mask), address(parGateway, f.gateway)});
    add({address(parServerAddr, f.server)});
    add(NameWrites(parDeviceName, *deviceName));
    // The port is sent only after the Empty and OutOfRange checks and the not-a-number return
    // above have passed.
    add({{parServerPort, port.port}});
    return write;
}
