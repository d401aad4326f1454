#pragma once
// The label of one chart point: two lines (a date and a time) joined by a carriage return, which
// the bottom axis shows one above the other.
#include "platform/Chart.h"
#include <array>
#include <memory>

class StringGrid;

// Labels of chart points made from a table's rows: point k is labelled with row k + 1's upper cell
// above its lower cell, as the row reads when the labels are made, whatever the table shows later
// (the filter window's table page, a live reading filling a blank row). A label is composed when
// the chart asks for it.
class TableRowLabels
{
public:
    std::shared_ptr<const PointLabels> Take(const StringGrid& grid, int upperCol, int lowerCol, int points);

private:
    // Grids that are never shown hold the label cells as compactly as the table does: rows the
    // table links to a row source stay links. Making such a grid costs more than filling it, so
    // two are kept, the one the points being replaced still read and the one for the new points.
    std::array<std::shared_ptr<StringGrid>, 2> grids;
};
