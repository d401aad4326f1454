#pragma once
// The label of one chart point: two lines (a date and a time) joined by a carriage return, which
// the bottom axis shows one above the other.
#include "platform/Chart.h"
#include <memory>

class StringGrid;

// The labels of chart points made from the table's rows 1 to `points`: point k is labelled with
// row k + 1's upper cell above its lower cell, composed when the chart asks for it.
std::shared_ptr<const PointLabels> TableRowLabels(const StringGrid& grid, int upperCol, int lowerCol,
                                                  int points);
