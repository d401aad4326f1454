#pragma once
// The device table of the latest scan and the selected instrument, with the handles they own. Each
// program keeps one: the monitor in its device link, the configurator in its main window. A handle is
// closed once neither the table nor any holder (a window working on it) has it any more.
#include "protocol/DeviceDiscovery.h"
#include <QString>
#include <cstdint>
#include <map>

class DeviceSelection
{
public:
    DeviceSelection() = default;
    DeviceSelection(const DeviceSelection&) = delete;
    DeviceSelection& operator=(const DeviceSelection&) = delete;

    // Entries of the latest scan in table order; entry 0 is the first instrument found.
    const DeviceTable& Table() const { return table; }
    int Count() const { return int(table.size()); }
    const FoundDevice& Entry(int k) const { return table.at(std::size_t(k)); }

    // The selection: series 0 with an empty number is none. It stays with one instrument: another of
    // equal series and number is not it.
    const InstrumentIdentity& Selected() const { return selected; }
    std::uint16_t SelectedSeries() const { return selected.series; }
    const QString& SelectedNumber() const { return selected.number; }
    bool HasSelection() const { return selected.series != 0 || !selected.number.isEmpty(); }
    // The selected instrument's handle in the latest table; InvalidHandle while none is selected or the
    // selection is pending (chosen, but not yet met by a scan).
    DeviceHandle SelectedHandle() const { return handle; }
    // The entry holding the selected handle, -1 without one.
    int SelectedIndex() const;

    enum class Outcome {
        NoInstrument, // empty table: the selection is cleared
        Found,        // the selection is in the table (of equal entries the last) and its handle selected
        Pending,      // not in the table: entry 0 becomes the selection, its handle follows next scan
    };
    // Takes a scan's table as the latest. Then every handle of the previous table that the new table
    // and the holders do not have is closed.
    Outcome Adopt(DeviceTable scanned);

    // The user's choice of entry k: its identity and its handle, at once. Out of range: nothing changes.
    void Select(int k);

    // A holder besides the table keeps the handle it works on open (a window of the configurator gets
    // the selected handle). Holding another handle, or InvalidHandle, lets go of the previous one, which
    // is closed when no one else has it.
    void Hold(const void* holder, DeviceHandle held);

    // Closes every handle of the table and of the holders and forgets the selection: the owner's end.
    void CloseAll();

private:
    bool Kept(DeviceHandle h) const;
    void CloseUnlessKept(DeviceHandle h);

    DeviceTable table;
    InstrumentIdentity selected;
    DeviceHandle handle = InvalidHandle;
    std::map<const void*, DeviceHandle> holders;
};
