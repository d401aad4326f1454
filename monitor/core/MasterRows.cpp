/*
 * Finds a table's last record row, stepping above a trailing row whose every cell is empty.
 */
#include "monitor/core/MasterRows.h"

#include "platform/StringGrid.h"

int LastRecordRow(const StringGrid& table)
{
    const int last = table.RowCount() - 1;
    bool blank = last >= 1;
    for (int col = 0; blank && col < table.ColCount(); ++col)
        blank = table.CellUtf8(col, last).empty();
    return blank ? last - 1 : last;
}
