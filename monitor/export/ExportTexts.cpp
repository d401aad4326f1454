/*
 * Builds the exported table's column titles and the matching column indices, and both lists change
 * with whether there is pressure.
 */
#include "monitor/export/ExportTexts.h"

namespace ExportTexts {
QStringList TableTitles(bool withPressure, bool pressureMmHg)
{
    QStringList titles{QStringLiteral("#"), QStringLiteral("Дата"), QStringLiteral("Время"),
                       QStringLiteral("Температура, °C"), QStringLiteral("Влажность от., %")};
    if (withPressure)
        titles << QStringLiteral("Давление, ") + PressureUnit(pressureMmHg);
    titles << QStringLiteral("Влажность аб., г/м3");
    return titles;
}

// Must stay parallel to TableTitles: seven indices with pressure and six without, one per title.
std::vector<int> ExportedColumns(bool withPressure)
{
    if (withPressure)
        return {0, 1, 2, 3, 4, 5, 7};
    return {0, 1, 2, 3, 4, 7};
}
} // namespace ExportTexts
