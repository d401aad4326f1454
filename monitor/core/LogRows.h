#pragma once
// The decoded values of a load's rows: what the master table and the tables that show its rows
// read through their links, each cell's text made in the formats of that load when asked for.
#include "monitor/core/LogDecoder.h"
#include "platform/StringGridRowSource.h"

#include <optional>
#include <vector>

class LogRows : public StringGridRowSource
{
public:
    // Empties the rows, keeping the room they had.
    void Restart(LogCellFormatter cellFormatter, std::size_t expectedRows);
    void Append(const LogValues& row) { values.push_back(row); }
    int Count() const { return int(values.size()); }

    int Text(int col, int row, char* out) const override;
    bool Numbers(int col, int row, int count, float* out) const override;

private:
    std::optional<LogCellFormatter> formatter;
    std::vector<LogValues> values;
};
