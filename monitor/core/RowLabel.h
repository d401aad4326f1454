#pragma once
// The label of one chart point: two lines (a date and a time) joined by a carriage return, which
// the bottom axis shows one above the other.
#include "platform/Chart.h"
#include <QString>
#include <QStringView>
#include <memory>
#include <string_view>

class StringGrid;

class RowLabel
{
public:
    // Valid until the next call. Dates and times are ASCII but for the rare separator a user may
    // have chosen, so the label is widened byte by byte whenever it can be.
    QStringView Compose(std::string_view upper, std::string_view lower);

private:
    char16_t wide[64];
    QString fallback;
};

// The labels of chart points made from the table's rows 1 to `points`: point k is labelled with
// row k + 1's upper cell above its lower cell, composed when the chart asks for it.
std::shared_ptr<const PointLabels> TableRowLabels(const StringGrid& grid, int upperCol, int lowerCol,
                                                  int points);
