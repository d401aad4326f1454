#include "configurator/DeviceRegistry.h"

DeviceRegistry::Outcome DeviceRegistry::Adopt(DeviceTable newTable)
{
    std::vector<HeldHandle> newHolds;
    newHolds.reserve(newTable.size());
    for (const FoundDevice& entry : newTable)
        newHolds.emplace_back(entry.handle);
    holds = std::move(newHolds);
    table = std::move(newTable);

    if (table.empty()) {
        selSeries = 0;
        selNumber.clear();
        hDevice = InvalidHandle;
        return {State::None, -1};
    }
    if (const int k = FindSelection(); k >= 0) {
        hDevice = table[std::size_t(k)].handle;
        return {State::Found, k};
    }
    // The next scan finds entry 0 and hands it out; until then nothing may talk to the old choice's
    // handle nor to entry 0 under its name.
    selSeries = table[0].series;
    selNumber = table[0].number;
    hDevice = InvalidHandle;
    return {State::Pending, 0};
}

bool DeviceRegistry::Choose(int k)
{
    if (k < 0 || k >= int(table.size()))
        return false;
    const FoundDevice& entry = table[std::size_t(k)];
    hDevice = entry.handle;
    selSeries = entry.series;
    selNumber = entry.number;
    return true;
}

QStringList DeviceRegistry::ItemTexts() const
{
    QStringList texts;
    for (const FoundDevice& entry : table)
        texts << QStringLiteral("Серия ") + QString::number(entry.series) + QStringLiteral(" номер ") +
                     entry.number;
    return texts;
}

int DeviceRegistry::FindSelection() const
{
    int found = -1;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].series == selSeries && table[i].number == selNumber)
            found = int(i); // with duplicates the last entry wins
    return found;
}
