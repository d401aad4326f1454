#include "monitor/core/RowLabel.h"
#include "platform/StringGrid.h"

std::shared_ptr<const PointLabels> TableRowLabels(const StringGrid& grid, int upperCol, int lowerCol,
                                                  int points)
{
    const auto compose = [&grid, upperCol, lowerCol](int index) {
        return grid.Cells(upperCol, index + 1) + u'\r' + grid.Cells(lowerCol, index + 1);
    };
    // A live reading fills an emptied table's blank row in place; the point made from that row
    // keeps the label the row had when the points were made.
    const QString last = points > 0 ? compose(points - 1) : QString();
    return std::make_shared<const PointLabels>(
        [compose, last, points](int index) { return index == points - 1 ? last : compose(index); });
}
