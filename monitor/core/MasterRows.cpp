#include "monitor/core/MasterRows.h"

#include "platform/StringGrid.h"

int LastRecordRow(const StringGrid& master)
{
    const int last = master.RowCount() - 1;
    const bool blank = last >= 1 && master.CellUtf8(0, last).empty() && master.CellUtf8(1, last).empty() &&
                       master.CellUtf8(2, last).empty();
    return blank ? last - 1 : last;
}
