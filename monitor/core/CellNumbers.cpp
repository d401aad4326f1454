/*
 * Reads a cell's text as a float. A fast path scans an optional minus, digits and at most one
 * separator into a small buffer, and any other text falls back to the format settings' strict
 * parse. KeepCellNumbers builds one shared reader for the current formats and hands it, with the
 * number columns, to each given table.
 */
#include "monitor/core/CellNumbers.h"

#include "platform/StringGrid.h"
#include <array>
#include <charconv>
#include <cstdint>
#include <vector>

namespace {
constexpr int maxExactDigits = 15;
constexpr std::array<double, maxExactDigits + 1> powersOfTen{1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
} // namespace

CellNumbers::CellNumbers(const FormatSettings& format)
    : format(format), separator(QString(format.DecimalSeparator()).toStdString())
{
}

std::optional<float> CellNumbers::operator()(std::string_view cell) const
{
    char plain[32];
    std::size_t length = 0;
    std::size_t i = 0;
    const bool negative = !cell.empty() && cell[0] == '-';
    if (negative)
        plain[length++] = cell[i++];
    int digits = 0;
    int fractionDigits = 0;
    std::uint64_t mantissa = 0;
    bool separatorSeen = false;
    // The scan stops at the first character that is neither a digit nor the first separator, or
    // when the buffer is full; stopping before the end sends the cell to the strict parse.
    while (i < cell.size() && length < sizeof plain) {
        if (cell[i] >= '0' && cell[i] <= '9') {
            if (digits < maxExactDigits)
                mantissa = mantissa * 10 + std::uint64_t(cell[i] - '0');
            ++digits;
            fractionDigits += separatorSeen ? 1 : 0;
            plain[length++] = cell[i++];
        } else if (!separatorSeen && cell.substr(i, separator.size()) == separator) {
            // The separator is rewritten as '.', the only decimal point from_chars reads.
            plain[length++] = '.';
            separatorSeen = true;
            i += separator.size();
        } else {
            break;
        }
    }
    if (i != cell.size() || digits == 0) {
        const std::optional<double> value = format.TryStrToFloat(cell);
        return value ? std::optional<float>(float(*value)) : std::nullopt;
    }
    if (digits <= maxExactDigits) {
        // Both operands are exact doubles, so the one rounding of the division gives the very
        // value a correctly rounded parse of the text does.
        const double magnitude = double(mantissa) / powersOfTen[std::size_t(fractionDigits)];
        return float(negative ? -magnitude : magnitude);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(plain, plain + length, value);
    if (error != std::errc() || end != plain + length)
        return std::nullopt;
    return float(value);
}

void KeepCellNumbers(std::initializer_list<StringGrid*> tables)
{
    const auto reader =
        std::make_shared<const StringGrid::NumberReader>(CellNumbers(FormatSettings::Current()));
    const std::vector<int> columns(std::begin(numberColumns), std::end(numberColumns));
    for (StringGrid* table : tables)
        table->SetNumberReader(reader, columns);
}
