#pragma once
// Numbers of the measurement tables' cells, read as the system's strict text-to-number conversion
// reads them. The decoder and the live readings write plain decimals (an optional minus, digits,
// at most one separator); those are read without a heap string, anything else goes through the
// strict parse.
#include "platform/FormatSettings.h"
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

class StringGrid;

class CellNumbers
{
public:
    explicit CellNumbers(const FormatSettings& format);
    // nullopt: the text is not a number (an empty cell included).
    std::optional<float> operator()(std::string_view cell) const;

private:
    const FormatSettings& format;
    std::string separator;
};

// A cell's number in tenths: for every value a table holds, ten times its number (read in single
// precision) lies within a twentieth of the tenths its text shows, so rounding finds them.
inline long long NumberTenths(float value)
{
    return static_cast<long long>(value * 10.0f + (value < 0 ? -0.5f : 0.5f));
}

// The columns whose numbers the charts, statistics and filter read: temperature, relative
// humidity, pressure, absolute humidity and dew point.
inline constexpr int numberColumns[] = {3, 4, 5, 7, 8};

// Makes measurement tables keep the numbers of those columns beside their texts, read with the
// current formats. Tables kept by one call copy numbers between them without reading again.
void KeepCellNumbers(std::initializer_list<StringGrid*> tables);
