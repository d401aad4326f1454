#pragma once
// What the main window decides from the selected instrument's series, without widgets.
#include <cstdint>

// The one network window an instrument of a series has.
enum class NetworkButton { WiFi, LAN, RS485 };
NetworkButton NetworkButtonFor(std::uint16_t series);

// Series 23 logs every 5 seconds as well: the logger window's interval list then starts with
// "5 секунд"; every other series' list lacks it.
enum class IntervalListChange { None, InsertFiveSeconds, RemoveFirst };
IntervalListChange IntervalListChangeFor(std::uint16_t series, int itemCount);
