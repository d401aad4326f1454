#pragma once
// Texts of the exported files and the printout. The exported headers and labels write the degree sign
// with a Latin "C" (the table titles on screen use a Cyrillic "С"), and keep the old spellings
// ("темепература"), which stored habits and macros may rely on.
#include <QString>
#include <QStringList>
#include <vector>

namespace ExportTexts {
inline QString FileExists()
{
    return QStringLiteral("Файл с таким именем уже существует!");
}
inline QString DeviceLabel()
{
    return QStringLiteral("№ прибора");
}

// The pressure unit as the labels and titles name it.
inline QString PressureUnit(bool mmHg)
{
    return mmHg ? QStringLiteral("мм рт. ст.") : QStringLiteral("кПа");
}

// Column titles of the exported table: columns 0 to 4, pressure (5) when the instrument has it, then 7.
QStringList TableTitles(bool withPressure, bool pressureMmHg);
// Table columns that an export carries, in order; "Дельта, с" (6) and the dew point (8) never go out.
std::vector<int> ExportedColumns(bool withPressure);

inline QString TextSignature()
{
    return QStringLiteral(";;;Метролог:_________________;");
}
inline QString WorkbookSignature(bool withPressure)
{
    return withPressure ? QStringLiteral("Метролог:_________________")
                        : QStringLiteral("Метролог:__________");
}
} // namespace ExportTexts
