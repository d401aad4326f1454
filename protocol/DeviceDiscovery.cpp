#include "protocol/DeviceDiscovery.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// The serial arrives as wide text; the identity works on its 8-bit form, in which anything outside
// ASCII cannot stand and becomes "?".
QByteArray SerialAs8Bit(const QString& serial)
{
    QByteArray bytes;
    bytes.reserve(serial.size());
    for (QChar c : serial)
        bytes.append(c.unicode() < 0x80 ? char(c.unicode()) : '?');
    return bytes;
}

std::optional<FoundDevice> Identify(DeviceHandle handle, const QString& serial, int maxNumberReads,
                                    sHidReport& report)
{
    const auto digit = ReadParam(handle, report, parSeriesDigit);
    if (!digit)
        return std::nullopt;
    FoundDevice device;
    device.handle = handle;
    device.series = ApplySeriesDigit(SeriesFromSerial(serial), *digit);

    std::optional<std::int32_t> number;
    for (int read = 0; read < std::max(1, maxNumberReads); ++read) {
        number = ReadParam(handle, report, parDeviceNumber);
        if (!number)
            return std::nullopt;
        if (static_cast<std::uint32_t>(*number) <= 65535)
            break;
    }
    device.number = QString::number(*number);
    return device;
}

// How a user can tell which instrument a line means before its series and number are known.
QString InstrumentLabel(const HidInterfaceInfo& info)
{
    if (info.serial && !info.serial->isEmpty())
        return QStringLiteral("с серийным номером %1").arg(*info.serial);
    return QStringLiteral("на порту %1").arg(QFileInfo(QString::fromLocal8Bit(info.path)).fileName());
}

} // namespace

QString DeviceSetUnavailableMessage()
{
    return QStringLiteral("Не удалось получить список устройств HID");
}

bool IsFamilyInterface(const HidInterfaceInfo& info)
{
    return info.vendorId == ZefVendorId && std::find(std::begin(ZefProductIds), std::end(ZefProductIds),
                                                     info.productId) != std::end(ZefProductIds);
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return static_cast<unsigned char>(c);
}

std::uint16_t SeriesFromSerial(const QString& serial)
{
    const QByteArray text = SerialAs8Bit(serial);
    const int first = HexDigitValue(text.size() > 0 ? text[0] : '\0');
    const int second = HexDigitValue(text.size() > 1 ? text[1] : '\0');
    return static_cast<std::uint16_t>((first << 4) | second);
}

std::uint16_t ApplySeriesDigit(std::uint16_t series, std::int32_t seriesDigit)
{
    const auto digit = static_cast<std::uint32_t>(seriesDigit);
    if (digit < 1 || digit > 9)
        return series;
    return static_cast<std::uint16_t>(series * 10 + digit);
}

ProbeResult OpenNextDevice(int firstIndex, int maxNumberReads, sHidReport& report,
                           QSet<QByteArray>* skipPaths, const DeviceTable& previous)
{
    ProbeResult result;
    HidLink& link = HidLink::Instance();
    if (!link.Usable())
        return result;
    const auto interfaces = link.Enumerate();
    if (!interfaces) {
        result.status = ProbeResult::Status::SetUnavailable;
        return result;
    }
    for (int m = std::max(0, firstIndex); m < int(interfaces->size()); ++m) {
        const HidInterfaceInfo& info = (*interfaces)[m];
        if (!IsFamilyInterface(info) || (skipPaths && skipPaths->contains(info.path)))
            continue;
        const DeviceHandle handle = link.Open(info.path);
        if (handle == InvalidHandle)
            continue;

        // An instrument that cannot tell who it is must not be listed under another one's identity.
        QString why;
        std::optional<FoundDevice> device;
        if (!info.serial)
            why = QStringLiteral("не удалось прочитать серийный номер");
        else if (!(device = Identify(handle, *info.serial, maxNumberReads, report)))
            why = link.LastError();
        const auto known = std::find_if(previous.begin(), previous.end(),
                                        [&](const FoundDevice& entry) { return entry.path == info.path; });
        if (!device && info.serial && known != previous.end()) {
            link.Close(handle);
            device = *known;
            device->answered = false;
            result.notes << QStringLiteral("Прибор серии %1 номер %2 не ответил (%3), но остаётся в списке")
                                .arg(known->series)
                                .arg(known->number, why);
        }
        if (device) {
            device->path = info.path;
            result.status = ProbeResult::Status::Found;
            result.device = *device;
            result.interfaceIndex = m;
            if (skipPaths && device->handle != handle)
                skipPaths->insert(info.path);
            return result;
        }
        link.Close(handle);
        if (skipPaths)
            skipPaths->insert(info.path);
        qCWarning(lcHidLink).noquote()
            << "instrument at" << QString::fromLocal8Bit(info.path) << "passed over";
        result.notes << QStringLiteral("Прибор %1 пропущен: %2").arg(InstrumentLabel(info), why);
    }
    return result;
}

ScanResult ScanDevices(const ScanRules& rules, sHidReport& report, const DeviceTable& previous)
{
    ScanResult scan;
    QSet<QByteArray> passedOver;
    HidLink& link = HidLink::Instance();
    for (int i = 0; i < MaxDevices; ++i) {
        ProbeResult probe = OpenNextDevice(i, rules.maxNumberReads, report, &passedOver, previous);
        scan.notes << probe.notes;
        if (probe.status == ProbeResult::Status::SetUnavailable)
            scan.setUnavailable = true;
        if (probe.status != ProbeResult::Status::Found)
            break;
        FoundDevice& found = probe.device;
        if (!scan.table.empty() && scan.table.back().series == found.series &&
            scan.table.back().number == found.number) {
            if (scan.table.back().handle != found.handle)
                link.Close(scan.table.back().handle);
            scan.table.back() = found;
            continue;
        }
        const bool largeNumber = found.number.toLongLong() >= 65535;
        if (scan.table.size() >= std::size_t(MaxDevices) ||
            (rules.dropLaterLargeNumbers && !scan.table.empty() && largeNumber)) {
            link.Close(found.handle);
            continue;
        }
        scan.table.push_back(found);
    }
    return scan;
}

void CloseTable(const DeviceTable& old, const DeviceTable& keep)
{
    HidLink& link = HidLink::Instance();
    for (const FoundDevice& entry : old) {
        const bool kept = std::any_of(keep.begin(), keep.end(),
                                      [&](const FoundDevice& k) { return k.handle == entry.handle; });
        if (!kept)
            link.Close(entry.handle);
    }
}
