#pragma once
// The pressure column in kPa or mm Hg: converting the tables' values and the texts that name
// the unit.
#include <QString>
#include <optional>
#include <vector>

class FormatSettings;
class StringGrid;

// The title of the pressure column and of its legend entry.
QString PressureTitle(bool mmHg);

// The right axis title with the other unit's name replaced by this one's ("кПа" and
// "мм рт. ст.", exactly); a title naming neither keeps its text.
QString RightAxisTitleIn(const QString& title, bool mmHg);

// Rows first to last (included) of column 5 of one table; they hold every row the table links to
// a row source.
struct PressureRows
{
    StringGrid* table;
    int first;
    int last;
};

// Converts the pressure cells to the other unit (x 7.50062 to mm Hg, / 7.50062 to kPa), read and
// written with the format: fixed notation, 4 significant digits, 1 decimal. Empty cells stay
// empty. Linked rows keep their links: their source is converted instead, each distinct text
// once. All or nothing: when a cell does not read as a number, nothing is changed and the error
// text names it.
std::optional<QString> ConvertPressure(const std::vector<PressureRows>& tables, bool toMmHg,
                                       const FormatSettings& format);
