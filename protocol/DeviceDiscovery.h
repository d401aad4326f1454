#pragma once
// Finding the family's instruments among the HID interfaces, their identity (series and number), and
// the device table of one scan. Shared by both programs; each keeps its own report buffer for it.
#include "protocol/HidLink.h"
#include <QSet>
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

struct FoundDevice
{
    DeviceHandle handle = InvalidHandle;
    std::uint16_t series = 0;
    QString number;  // parameter 0 as signed decimal text
    QByteArray path; // the interface it was found at
    // False for an entry kept from the scan before although the instrument did not answer this scan:
    // nothing more is asked of it until a scan hears from it again.
    bool answered = true;
};
using DeviceTable = std::vector<FoundDevice>;

bool IsFamilyInterface(const HidInterfaceInfo& info);

// "0".."9" give 0..9, "A".."F" give 10..15, any other character its own 8-bit code.
int HexDigitValue(char c);
// The series before parameter 110: the serial's first two characters (a missing one counts as NUL).
std::uint16_t SeriesFromSerial(const QString& serial);
// Parameter 110 of 1 to 9, taken as unsigned, extends the series by one decimal digit.
std::uint16_t ApplySeriesDigit(std::uint16_t series, std::int32_t seriesDigit);

struct ProbeResult
{
    enum class Status { Found, NoneLeft, SetUnavailable };
    Status status = Status::NoneLeft;
    FoundDevice device;      // Found: open, identified, owned by the caller
    int interfaceIndex = -1; // Found: where the enumeration met it
    QStringList notes;       // instruments passed over on the way, and why
};

// The line for a scan that could not list the HID interfaces at all.
QString DeviceSetUnavailableMessage();

// Walks the interfaces from firstIndex and returns the first instrument of the family that opens and
// identifies itself. An instrument whose serial cannot be read (an empty serial can) is closed and
// passed over. One whose identity exchanges fail is passed over too, unless `previous` (the table of
// the scan before) holds an entry at its path: a slow moment is no unplug, so that entry is returned
// again, handle and all, marked as not answered. An instrument is passed over at its first failed
// read. `notes` are Russian lines for the message list. Interfaces whose path is in `skipPaths` are not
// opened; the paths met are added to it, so one scan waits for a mute instrument only once.
ProbeResult OpenNextDevice(int firstIndex, int maxNumberReads, sHidReport& report,
                           QSet<QByteArray>* skipPaths = nullptr, const DeviceTable& previous = {});

struct ScanRules
{
    int maxNumberReads = MonitorNumberReads;
    // The configurator leaves out every instrument after the first whose number is 65535 or more.
    bool dropLaterLargeNumbers = false;
};
inline constexpr ScanRules MonitorScanRules{MonitorNumberReads, false};
inline constexpr ScanRules ConfiguratorScanRules{ConfiguratorNumberReads, true};

struct ScanResult
{
    DeviceTable table; // owns its handles
    bool setUnavailable = false;
    QStringList notes;
};

// One scan: OpenNextDevice from index 0, 1, 2 ... Each call starts the enumeration anew, so an
// instrument is met again by every call up to its own index; a find with the same identity as the
// last entry replaces that entry's handle (the old one is closed). Every handle not kept is closed.
// Entries of `previous` whose instrument is still enumerated but did not answer are kept.
ScanResult ScanDevices(const ScanRules& rules, sHidReport& report, const DeviceTable& previous = {});

// Closes every handle of `old` that `keep` does not hold: the owner calls it once it has adopted a
// new table.
void CloseTable(const DeviceTable& old, const DeviceTable& keep = {});
