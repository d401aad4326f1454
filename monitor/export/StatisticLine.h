#pragma once
// One line of the statistics table: the label of column 0 and the value of column 1.
#include <QString>

struct StatisticLine
{
    QString label;
    QString value;
};
