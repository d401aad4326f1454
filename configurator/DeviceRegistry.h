#pragma once
// The instruments of the latest scan and the one the user chose, kept across scans by identity
// (series and number text). The table holds its handles; whatever a window was handed stays open
// until the window lets go of it too.
#include "configurator/HeldHandle.h"
#include "protocol/DeviceDiscovery.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class DeviceRegistry
{
public:
    enum class State {
        None,    // no instrument: nothing selected
        Found,   // the selection is entry `index`; hDevice is its handle
        Pending, // the selection was missing and fell back to entry 0; hDevice is invalid until the next scan
    };
    struct Outcome
    {
        State state = State::None;
        int index = -1;
    };

    // Takes a scan's table: its handles are held from now on, the previous table's are let go.
    Outcome Adopt(DeviceTable table);
    // The user chose entry k; false when there is no such entry.
    bool Choose(int k);

    const DeviceTable& Table() const { return table; }
    // "Серия 281 номер 1234" per entry, in table order.
    QStringList ItemTexts() const;

    DeviceHandle hDevice = InvalidHandle;
    std::uint16_t selSeries = 0; // 0 with an empty selNumber: nothing selected
    QString selNumber;

private:
    int FindSelection() const;

    DeviceTable table;
    std::vector<HeldHandle> holds;
};
