/*
 * Keeps the latest scan's table, the selected instrument's identity and handle, and a map of
 * holders, each keeping one handle open. Adopt replaces the table, Select sets identity and handle
 * together, Hold swaps a holder's handle, and CloseAll closes everything. Adopt and Hold both hand
 * released handles to CloseUnlessKept, which asks HidLink to close a handle only when neither the
 * table nor any holder still has it.
 */
#include "protocol/DeviceSelection.h"

#include <algorithm>
#include <utility>

int DeviceSelection::SelectedIndex() const
{
    // Without a handle, no entry is searched for, so a pending selection gives -1.
    if (handle == InvalidHandle)
        return -1;
    const auto it = std::find_if(table.begin(), table.end(),
                                 [this](const FoundDevice& entry) { return entry.handle == handle; });
    return it == table.end() ? -1 : int(it - table.begin());
}

DeviceSelection::Outcome DeviceSelection::Adopt(DeviceTable scanned)
{
    // The table is swapped before the old handles are released, because CloseUnlessKept checks the
    // new table: a handle present in both scans stays open.
    const DeviceTable previous = std::exchange(table, std::move(scanned));
    Outcome outcome = Outcome::NoInstrument;
    // Cleared first and set again only when the selected identity is met in the new table.
    handle = InvalidHandle;
    if (table.empty()) {
        selected = {};
    } else {
        int found = -1;
        for (int k = 0; k < Count(); ++k)
            if (table[std::size_t(k)].Identity() == selected)
                found = k; // with equal entries the last one wins
        if (found >= 0) {
            handle = table[std::size_t(found)].handle;
            outcome = Outcome::Found;
        } else {
            // Example: the selection is not in a table of three entries, so entry 0's identity
            // becomes the selection while its handle stays InvalidHandle until a later Adopt finds
            // it.
            selected = table.front().Identity();
            outcome = Outcome::Pending;
        }
    }
    for (const FoundDevice& entry : previous)
        CloseUnlessKept(entry.handle);
    return outcome;
}

void DeviceSelection::Select(int k)
{
    if (k < 0 || k >= Count())
        return;
    const FoundDevice& entry = table[std::size_t(k)];
    selected = entry.Identity();
    handle = entry.handle;
}

void DeviceSelection::Hold(const void* holder, DeviceHandle held)
{
    const auto it = holders.find(holder);
    // The holder's earlier handle, InvalidHandle for a new holder, is released once the map has
    // changed.
    const DeviceHandle before = it == holders.end() ? InvalidHandle : it->second;
    if (held == InvalidHandle) {
        if (it != holders.end())
            holders.erase(it);
    } else {
        holders[holder] = held;
    }
    // Holding the same handle again closes nothing; moving a holder from 5 to 7 closes 5 unless
    // the table or another holder has it.
    if (before != held)
        CloseUnlessKept(before);
}

void DeviceSelection::CloseAll()
{
    HidLink& link = HidLink::Instance();
    for (const FoundDevice& entry : table)
        link.Close(entry.handle);
    for (const auto& [holder, held] : holders)
        link.Close(held);
    table.clear();
    holders.clear();
    selected = {};
    handle = InvalidHandle;
}

bool DeviceSelection::Kept(DeviceHandle h) const
{
    return std::any_of(table.begin(), table.end(),
                       [h](const FoundDevice& entry) { return entry.handle == h; }) ||
           std::any_of(holders.begin(), holders.end(),
                       [h](const auto& holder) { return holder.second == h; });
}

void DeviceSelection::CloseUnlessKept(DeviceHandle h)
{
    // InvalidHandle is skipped, so callers may pass "no handle" freely.
    if (h != InvalidHandle && !Kept(h))
        HidLink::Instance().Close(h);
}
