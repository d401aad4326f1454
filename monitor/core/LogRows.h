#pragma once
// The decoded values of a load's rows: what the master table and the tables that show its rows
// read through their links, each cell's text made in the formats of that load when asked for.
#include "monitor/core/LogDecoder.h"
#include "platform/StringGridRowSource.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class LogRows final : public StringGridRowSource
{
public:
    // Empties the rows, keeping the room they had unless recoded rows still read them.
    void Restart(LogCellFormatter cellFormatter, std::size_t expectedRows);
    void Append(const LogValues& row) { values->push_back(row); }
    int Count() const { return values ? int(values->size()) : 0; }

    int Text(int col, int row, char* out) const override;
    bool Numbers(int col, int row, int count, float* out) const override;
    // The tenths of those numbers added to totals (LogCellFormatter::AddTenths), without a text or
    // a float between.
    bool AddTenths(int col, int row, int count, TenthsTotals& totals) const;
    // Only the pressure column is recoded, as a log holds few distinct pressures; the recoded
    // rows share these values.
    std::shared_ptr<const StringGridRowSource> Recoded(int col, const Recode& recode) const override;

private:
    struct Pressure
    {
        bool held = false; // some row holds this pressure
        float number = 0;
        std::int32_t tenths = 0;
        std::string text;
    };

    std::optional<LogCellFormatter> formatter;
    std::shared_ptr<std::vector<LogValues>> values;
    // Once recoded: the pressure texts by PressureKey, which the formatter's texts then give way to.
    std::vector<Pressure> pressures;
};
