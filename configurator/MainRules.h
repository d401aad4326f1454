#pragma once
// What the main window shows of the scan and decides from the selected instrument's series, without
// widgets.
#include <QString>
#include <cstdint>

// The device box's item for an instrument of the scan: "Серия 281 номер 1234".
QString DeviceItemText(std::uint16_t series, const QString& number);

// The one network window an instrument of a series has.
enum class NetworkButton { WiFi, LAN, RS485 };
NetworkButton NetworkButtonFor(std::uint16_t series);

// Series 23 logs every 5 seconds as well: the logger window's interval list then starts with
// "5 секунд"; every other series' list lacks it.
enum class IntervalListChange { None, InsertFiveSeconds, RemoveFirst };
IntervalListChange IntervalListChangeFor(std::uint16_t series, int itemCount);
