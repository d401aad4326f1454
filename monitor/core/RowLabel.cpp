/*
 * Copies a table's two label columns into a hidden grid and hands back a label function that reads
 * only that copy, so the labels outlive later table edits.
 */
#include "monitor/core/RowLabel.h"
#include "platform/StringGrid.h"
#include <algorithm>

std::shared_ptr<const PointLabels> TableRowLabels::Take(const StringGrid& grid, int upperCol, int lowerCol,
                                                        int points)
{
    const auto unused = std::find_if(grids.begin(), grids.end(), [](const std::shared_ptr<StringGrid>& kept) {
        // A slot is free when it is empty or when only the array still holds its grid, with no
        // label function from an earlier call.
        return !kept || kept.use_count() == 1;
    });
    std::shared_ptr<StringGrid> cells = unused != grids.end() ? *unused : nullptr;
    if (!cells) {
        cells = std::make_shared<StringGrid>(nullptr, 0, 0);
        if (unused != grids.end())
            *unused = cells;
    }
    const int firstCol = std::min(upperCol, lowerCol);
    const int cols = std::max(upperCol, lowerCol) - firstCol + 1;
    cells->SetRowCount(0);
    cells->SetColCount(cols);
    cells->SetRowCount(std::max(points, 0));
    cells->CopyCells(grid, firstCol, 1, 0, 0, cols, points);
    return std::make_shared<const PointLabels>(
        [cells, upper = upperCol - firstCol, lower = lowerCol - firstCol](int index) {
            return cells->Cells(upper, index) + u'\r' + cells->Cells(lower, index);
        });
}
