#pragma once
// Finding the family's instruments among the HID interfaces, their identity (series, number and USB
// serial), and the device table of one scan. Shared by both programs; each keeps its own report buffer for
// it.
#include "protocol/HidLink.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

constexpr std::uint16_t ZefVendorId = 0x0483;
constexpr std::uint16_t ZefProductIds[] = {0x9912, 0x3257};
constexpr int MaxDevices = 100;
// Parameter 0 reads back above 65535 while the instrument is still starting; the two programs allow
// this many reads of it before they take the last value.
constexpr int MonitorNumberReads = 5;
constexpr int ConfiguratorNumberReads = 100;

// Who an instrument is. Instruments whose number was never set, or was set back by the initialisation,
// share number 0; their USB serial strings still differ, so two instruments of equal series and
// number are two instruments.
struct InstrumentIdentity
{
    std::uint16_t series = 0;
    QString number; // parameter 0 as signed decimal text
    QString serial; // the USB serial-number string as read
    bool operator==(const InstrumentIdentity&) const = default;
};

struct FoundDevice
{
    DeviceHandle handle = InvalidHandle;
    std::uint16_t series = 0;
    QString number;    // parameter 0 as signed decimal text
    QString serial{};  // the USB serial-number string
    QByteArray path{}; // the interface it was found at
    // False for an entry kept from the scan before although the instrument did not answer this scan:
    // nothing more is asked of it until a scan hears from it again.
    bool answered = true;

    InstrumentIdentity Identity() const { return {series, number, serial}; }
};
using DeviceTable = std::vector<FoundDevice>;

bool IsFamilyInterface(const HidInterfaceInfo& info);

// "0".."9" give 0..9, "A".."F" give 10..15, any other character its own 8-bit code.
int HexDigitValue(char c);
// The series before parameter 110: the serial's first two characters (a missing one counts as NUL).
std::uint16_t SeriesFromSerial(const QString& serial);
// Parameter 110 of 1 to 9, taken as unsigned, extends the series by one decimal digit.
std::uint16_t ApplySeriesDigit(std::uint16_t series, std::int32_t seriesDigit);

// The line for a scan that could not list the HID interfaces at all.
QString DeviceSetUnavailableMessage();

struct ScanRules
{
    int maxNumberReads = MonitorNumberReads;
    // The configurator leaves out every instrument after the first whose number is 65535 or more.
    bool dropLaterLargeNumbers = false;
    // The monitor keeps an instrument that stayed silent in a scan; both keep one that another program
    // held all the while.
    bool keepSilentEntries = true;
};
inline constexpr ScanRules MonitorScanRules{MonitorNumberReads, false, true};
inline constexpr ScanRules ConfiguratorScanRules{ConfiguratorNumberReads, true, false};

struct ScanResult
{
    DeviceTable table; // owns its handles
    bool setUnavailable = false;
    QStringList notes;
};

// One scan: the HID interfaces are listed once and walked once, and every instrument of the family
// among them is opened and identified once, in the order of the list. An instrument that cannot tell
// who it is (its serial cannot be read, an empty serial can; an identity exchange fails) is closed and
// passed over, with a Russian line in `notes`, at its first failed read. Two neighbouring finds of the
// same identity (one instrument behind two interfaces) make one entry with the later handle. Entries
// of `previous` whose instrument is still listed but did not answer (with the monitor's rules), or was
// held by another program all the while (with both), are kept, handle and all, marked as not answered:
// a slow moment is no unplug. Busy instruments cost the scan one reply wait in all. Every handle not in
// the table is closed.
ScanResult ScanDevices(const ScanRules& rules, sHidReport& report, const DeviceTable& previous = {});

// Closes every handle of `old` that `keep` does not hold: the owner calls it once it has adopted a
// new table.
void CloseTable(const DeviceTable& old, const DeviceTable& keep = {});
