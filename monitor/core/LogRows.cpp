#include "monitor/core/LogRows.h"

void LogRows::Restart(LogCellFormatter cellFormatter, std::size_t expectedRows)
{
    formatter.emplace(std::move(cellFormatter));
    values.clear();
    values.reserve(expectedRows);
}

int LogRows::Text(int col, int row, char* out) const
{
    if (row < 0 || row >= Count())
        return 0;
    return formatter->Text(values[std::size_t(row)], col, out);
}

bool LogRows::Numbers(int col, int row, int count, float* out) const
{
    // The grid asks only for rows it links, which are all here.
    if (row < 0 || count < 0 || row + count > Count())
        return false;
    return formatter->Numbers(values.data() + row, count, col, out);
}
