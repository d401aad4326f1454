/*
 * Decides from the series what the main window shows: the device item text, the single network
 * button, and how the logger interval list changes.
 */
#include "configurator/MainRules.h"

QString DeviceItemText(std::uint16_t series, const QString& number)
{
    return QStringLiteral("Серия ") + QString::number(series) + QStringLiteral(" номер ") + number;
}

NetworkButton NetworkButtonFor(std::uint16_t series)
{
    switch (series) {
    case 28:
    case 281:
        return NetworkButton::LAN;
    case 30:
    case 301:
        return NetworkButton::RS485;
    default:
        return NetworkButton::WiFi;
    }
}

IntervalListChange IntervalListChangeFor(std::uint16_t series, int itemCount)
{
    if (series == 23)
        return itemCount == 10 ? IntervalListChange::InsertFiveSeconds : IntervalListChange::None;
    return itemCount == 11 ? IntervalListChange::RemoveFirst : IntervalListChange::None;
}
