/*
 * Serves the cells of a load's rows from their packed values through a LogCellFormatter. The
 * pressure column is the exception once it is recoded: its text, number and tenths then come from
 * a table indexed by PressureKey, built once for each distinct pressure. Recoded copies share the
 * values vector and the formatter with their source, so Restart leaves a shared vector to them and
 * starts a new one.
 */
#include "monitor/core/LogRows.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int pressureColumn = 5;

// A record without a pressure shows "0", any other the text of its p10.
std::size_t PressureKey(const LogValues& row)
{
    return row.quantities & quantityP ? std::size_t(row.p10) + 1 : 0;
}
} // namespace

void LogRows::Restart(LogCellFormatter cellFormatter, std::size_t expectedRows)
{
    formatter.emplace(std::move(cellFormatter));
    pressures.clear();
    // Recoded rows that still hold this vector keep their values; only an unshared vector is
    // cleared and reused.
    if (!values || values.use_count() > 1)
        values = std::make_shared<std::vector<LogValues>>();
    values->clear();
    values->reserve(expectedRows);
}

int LogRows::Text(int col, int row, char* out) const
{
    if (row < 0 || row >= Count())
        return 0;
    const LogValues& at = (*values)[std::size_t(row)];
    if (col != pressureColumn || pressures.empty())
        return formatter->Text(at, col, out);
    const std::string& text = pressures[PressureKey(at)].text;
    const std::size_t length = std::min(text.size(), textCapacity);
    std::memcpy(out, text.data(), length);
    return int(length);
}

bool LogRows::Numbers(int col, int row, int count, float* out) const
{
    // The grid asks only for rows it links, which are all here.
    if (row < 0 || count < 0 || row + count > Count())
        return false;
    const LogValues* first = values->data() + row;
    if (col != pressureColumn || pressures.empty())
        return formatter->Numbers(first, count, col, out);
    for (int k = 0; k < count; ++k)
        out[k] = pressures[PressureKey(first[k])].number;
    return true;
}

bool LogRows::AddTenths(int col, int row, int count, TenthsTotals& totals) const
{
    if (row < 0 || count < 0 || row + count > Count())
        return false;
    const LogValues* first = values->data() + row;
    if (col != pressureColumn || pressures.empty())
        return formatter->AddTenths(first, count, col, totals);
    for (int k = 0; k < count; ++k)
        totals.Add(pressures[PressureKey(first[k])].tenths);
    return true;
}

std::shared_ptr<const StringGridRowSource> LogRows::Recoded(int col, const Recode& recode) const
{
    if (col != pressureColumn || !values)
        return nullptr;
    auto recoded = std::make_shared<LogRows>();
    recoded->formatter = formatter;
    recoded->values = values;
    std::vector<Pressure>& table = recoded->pressures;
    // The table grows to the largest key met. Each key is recoded once, from the text of the first
    // row that holds it, and held marks it as done.
    for (int row = 0; row < Count(); ++row) {
        const std::size_t key = PressureKey((*values)[std::size_t(row)]);
        if (key >= table.size())
            table.resize(key + 1);
        Pressure& pressure = table[key];
        if (pressure.held)
            continue;
        char text[textCapacity];
        pressure.text = recode(std::string_view(text, std::size_t(Text(col, row, text))));
        pressure.number = formatter->Number(pressure.text);
        pressure.tenths = LogCellFormatter::TenthsOf(pressure.number);
        pressure.held = true;
    }
    return recoded;
}
