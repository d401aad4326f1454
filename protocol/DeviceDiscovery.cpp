#include "protocol/DeviceDiscovery.h"

#include <QFileInfo>
#include <QSet>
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
    device.serial = serial;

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

// One pass over the interfaces of one listing. Each path is opened once: hidapi may list one device
// once per usage, and an instrument identified again would cost its replies again.
class Walk
{
public:
    Walk(const std::vector<HidInterfaceInfo>& interfaces, const ScanRules& rules, sHidReport& report,
         const DeviceTable& previous)
        : interfaces(interfaces), rules(rules), report(report), previous(previous)
    {
    }

    // The next instrument of the family after the one before that opens and tells who it is, or the
    // entry the previous table has at its path when it stays silent; nullopt when none is left.
    std::optional<FoundDevice> OpenNextDevice(QStringList& notes)
    {
        HidLink& link = HidLink::Instance();
        for (; next < interfaces.size(); ++next) {
            const HidInterfaceInfo& info = interfaces[next];
            if (!IsFamilyInterface(info) || metPaths.contains(info.path))
                continue;
            metPaths.insert(info.path);
            const DeviceHandle handle = link.Open(info.path);
            if (handle == InvalidHandle && !link.LastFailedBusy())
                continue;

            // An instrument that cannot tell who it is must not be listed under another one's identity.
            QString why;
            std::optional<FoundDevice> device;
            if (handle == InvalidHandle)
                why = link.LastError();
            else if (!info.serial)
                why = QStringLiteral("не удалось прочитать серийный номер");
            else if (!(device = Identify(handle, *info.serial, rules.maxNumberReads, report)))
                why = link.LastError();
            const auto known = std::find_if(previous.begin(), previous.end(), [&](const FoundDevice& entry) {
                return entry.path == info.path;
            });
            // Busy is not gone: another program holds the instrument for now.
            const bool keepKnown = rules.keepSilentEntries || link.LastFailedBusy();
            if (!device && info.serial && known != previous.end() && keepKnown) {
                link.Close(handle);
                device = *known;
                device->answered = false;
                notes << QStringLiteral("Прибор серии %1 номер %2 не ответил (%3), но остаётся в списке")
                             .arg(known->series)
                             .arg(known->number, why);
            }
            if (device) {
                device->path = info.path;
                ++next;
                return device;
            }
            link.Close(handle);
            qCWarning(lcHidLink).noquote()
                << "instrument at" << QString::fromLocal8Bit(info.path) << "passed over";
            notes << QStringLiteral("Прибор %1 пропущен: %2").arg(InstrumentLabel(info), why);
        }
        return std::nullopt;
    }

private:
    const std::vector<HidInterfaceInfo>& interfaces;
    const ScanRules& rules;
    sHidReport& report;
    const DeviceTable& previous;
    std::size_t next = 0;
    QSet<QByteArray> metPaths;
};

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

ScanResult ScanDevices(const ScanRules& rules, sHidReport& report, const DeviceTable& previous)
{
    ScanResult scan;
    HidLink& link = HidLink::Instance();
    if (!link.Usable())
        return scan;
    const auto interfaces = link.Enumerate();
    if (!interfaces) {
        scan.setUnavailable = true;
        return scan;
    }
    const HidLink::SharedTurnWait turnWait;
    Walk walk{*interfaces, rules, report, previous};
    while (scan.table.size() < std::size_t(MaxDevices)) {
        std::optional<FoundDevice> found = walk.OpenNextDevice(scan.notes);
        if (!found)
            break;
        if (!scan.table.empty() && scan.table.back().Identity() == found->Identity()) {
            if (scan.table.back().handle != found->handle)
                link.Close(scan.table.back().handle);
            scan.table.back() = *found;
            continue;
        }
        if (rules.dropLaterLargeNumbers && !scan.table.empty() && found->number.toLongLong() >= 65535) {
            link.Close(found->handle);
            continue;
        }
        scan.table.push_back(*found);
    }
    scan.notes << link.TakeNotices();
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
