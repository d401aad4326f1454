#include "monitor/export/Statistics.h"
#include "monitor/export/ExportFiles.h"

#include "monitor/core/CellNumbers.h"
#include "monitor/core/LogRows.h"
#include "monitor/core/MasterRows.h"

#include "platform/FormatSettings.h"
#include "platform/StringGrid.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace {
constexpr int memoryBytes = 4194304;
constexpr int bytesPerRecord = 8;

// dividend / divisor (divisor > 0) to the nearest integer, a half away from zero.
long long RoundedQuotient(long long dividend, long long divisor)
{
    const long long magnitude = dividend < 0 ? -dividend : dividend;
    const long long rounded = magnitude / divisor + (2 * (magnitude % divisor) >= divisor ? 1 : 0);
    return dividend < 0 ? -rounded : rounded;
}

// Maximum, mean and minimum of one column over the data rows whose cells are numbers, in the
// tenths the table shows. Summed as integers, a mean that lies exactly halfway between two shown
// values is seen as such (21,0 and 21,1 give 21,05), which no binary fraction of it would tell, and
// half a million rows of one value still have that value as their mean.
struct Extremes
{
    long long maximum = std::numeric_limits<long long>::min();
    long long minimum = std::numeric_limits<long long>::max();
    long long sum = 0;
    long long count = 0;

    void Add(long long tenths)
    {
        maximum = std::max(maximum, tenths);
        minimum = std::min(minimum, tenths);
        sum += tenths;
        ++count;
    }
    void Add(const TenthsTotals& totals)
    {
        if (totals.count == 0)
            return;
        maximum = std::max<long long>(maximum, totals.maximum);
        minimum = std::min<long long>(minimum, totals.minimum);
        sum += totals.sum;
        count += totals.count;
    }

    std::optional<long long> Maximum() const { return Given(maximum); }
    std::optional<long long> Mean() const { return Given(count > 0 ? RoundedQuotient(sum, count) : 0); }
    std::optional<long long> Minimum() const { return Given(minimum); }

private:
    std::optional<long long> Given(long long value) const
    {
        return count > 0 ? std::optional<long long>(value) : std::nullopt;
    }
};

// The shown rows that read the rows of a load take their tenths from the values the load kept;
// any other row (a text written over, a current measurement) has its number read.
Extremes ColumnExtremes(const StringGrid& shown, int col, int dataRows)
{
    Extremes e;
    const StringGrid::RowLink link = shown.LinkedSource();
    const auto* logRows = dynamic_cast<const LogRows*>(link.source.get());
    TenthsTotals linked;
    std::array<float, 4096> numbers;
    shown.ColumnRuns(col, 1, dataRows, [&](int row, int count, int sourceRow) {
        if (sourceRow >= 0 && logRows && logRows->AddTenths(col + link.colShift, sourceRow, count, linked))
            return;
        for (int done = 0; done < count; done += int(numbers.size())) {
            const int n = std::min(count - done, int(numbers.size()));
            shown.CellNumbers(col, row + done, n, numbers.data());
            for (int k = 0; k < n; ++k)
                if (!std::isnan(numbers[std::size_t(k)]))
                    e.Add(NumberTenths(numbers[std::size_t(k)]));
        }
    });
    e.Add(linked);
    return e;
}

QString Fixed(const std::optional<long long>& tenths)
{
    // The double nearest to a whole number of tenths reads back as exactly those decimal digits,
    // so the fixed format rounds nothing twice.
    return tenths ? FormatSettings::Current().FloatToStrF(double(*tenths) / 10, 4, 1) : QString();
}

// Time first, then date.
QString Moment(const StringGrid& shown, int row)
{
    return shown.Cells(2, row) + u' ' + shown.Cells(1, row);
}
} // namespace

std::vector<QString> StatisticLabels(bool memorySource, bool hasPressure, bool tableMmHg)
{
    std::vector<QString> labels{QStringLiteral("Начало измерений"), QStringLiteral("Конец измерений"),
                                QStringLiteral("Количество измерений")};
    if (memorySource)
        labels.push_back(QStringLiteral("Свободно памяти, %"));
    labels.insert(labels.end(),
                  {QStringLiteral("Максимальная темепература, °C"),
                   QStringLiteral("Средняя темепература, °C"), QStringLiteral("Минимальная темепература, °C"),
                   QStringLiteral("Максимальная влажность от., %"), QStringLiteral("Средняя влажность от.,%"),
                   QStringLiteral("Минимальная влажность от., %")});
    if (hasPressure) {
        const QString unit = tableMmHg ? QStringLiteral("мм рт. ст.") : QStringLiteral("кПа");
        labels.insert(labels.end(), {QStringLiteral("Максимальное давление, ") + unit,
                                     QStringLiteral("Среднее давление, ") + unit,
                                     QStringLiteral("Минимальное давление, ") + unit});
    }
    return labels;
}

std::vector<StatisticLine> ComputeStatisticLines(const StringGrid& shown, int masterRowCount,
                                                 bool memorySource, bool hasPressure, bool tableMmHg)
{
    const int dataRows = LastRecordRow(shown);
    std::vector<QString> values{dataRows > 0 ? Moment(shown, 1) : QString(),
                                dataRows > 0 ? Moment(shown, dataRows) : QString(),
                                QString::number(dataRows)};
    if (memorySource)
        values.push_back(QString::number(FreeMemoryPercent(masterRowCount)) + u'%');
    for (int col = 3; col <= (hasPressure ? 5 : 4); ++col) {
        const Extremes e = ColumnExtremes(shown, col, dataRows);
        values.insert(values.end(), {Fixed(e.Maximum()), Fixed(e.Mean()), Fixed(e.Minimum())});
    }

    const std::vector<QString> labels = StatisticLabels(memorySource, hasPressure, tableMmHg);
    std::vector<StatisticLine> lines;
    lines.reserve(labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i)
        lines.push_back({labels[i], values[i]});
    return lines;
}

int FreeMemoryPercent(int masterRowCount)
{
    const long long records = std::max(masterRowCount - 2, 0);
    const long long freeBytes = memoryBytes - bytesPerRecord * records;
    return int(std::max(freeBytes / (memoryBytes / 100), 0LL));
}

QString StatisticsClipboardText(const std::vector<StatisticLine>& lines)
{
    QString text;
    for (const StatisticLine& line : lines)
        text += line.label + u'\t' + line.value + QStringLiteral("\r\n");
    return text;
}

QString StatisticsWorkbookName(const QDate& today)
{
    return SafeFileName(QStringLiteral("0 ") + FormatSettings::Current().DateToStr(today) +
                        QStringLiteral("s.xlsx"));
}
