#pragma once
// What the export tests share: a shown table built from cell texts, the statistics of a layout, a
// device that fills up like a full disk, and the reader of the workbooks.
#include "../fixtures/XlsxReader.h"
#include "monitor/export/NamedStatistics.h"
#include "monitor/export/StatisticLine.h"
#include "platform/StringGrid.h"
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace ExportTest {

// A shown table of nine columns: the header row, then one row per entry of `rows` (cells of columns 0 to
// 8; missing cells stay empty).
inline std::unique_ptr<StringGrid> Table(const std::vector<QStringList>& rows)
{
    auto grid = std::make_unique<StringGrid>(nullptr, 9, int(rows.size()) + 1);
    const QStringList titles{"#",
                             "Дата",
                             "Время",
                             "Температура, °С",
                             "Влажность от., %",
                             "Давление, кПа",
                             "Дельта, с",
                             "Влажность аб., г/м3",
                             "Температура TP, °С"};
    for (int col = 0; col < 9; ++col)
        grid->SetCells(col, 0, titles[col]);
    for (int row = 0; row < int(rows.size()); ++row)
        for (int col = 0; col < rows[std::size_t(row)].size() && col < 9; ++col)
            grid->SetCells(col, row + 1, rows[std::size_t(row)][col]);
    return grid;
}

// Row i of a small log: "#", date, time, temperature, humidity, pressure, interval, absolute humidity,
// dew point.
inline QStringList Row(int i)
{
    return {QString::number(i),
            QStringLiteral("01.02.2023"),
            QStringLiteral("12:%1:00").arg(29 + i, 2, 10, QLatin1Char('0')),
            QStringLiteral("2%1,5").arg(i),
            QStringLiteral("4%1").arg(i),
            QStringLiteral("101,%1").arg(i),
            QStringLiteral("60"),
            QStringLiteral("9,%1").arg(i),
            QStringLiteral("1%1,2").arg(i)};
}

// Rows 1 to `count` of the small log.
inline std::vector<QStringList> Rows(int count)
{
    std::vector<QStringList> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back(Row(i));
    return rows;
}

// The used lines of a layout; values "v0" .. "v12" name the statistic they stand for.
inline std::vector<StatisticLine> Statistics(bool memory, bool pressure, bool mmHg = false)
{
    std::vector<StatisticLine> lines;
    for (int i = 0; i < StatisticCount; ++i) {
        const auto which = Statistic(i);
        if ((which == Statistic::FreeMemory && !memory) || (which >= Statistic::MaxP && !pressure))
            continue;
        QString label = DefaultStatisticLabel(which);
        if (mmHg)
            label.replace(QStringLiteral("кПа"), QStringLiteral("мм рт. ст."));
        lines.push_back({label, QStringLiteral("v%1").arg(i)});
    }
    return lines;
}

// Fills up after `room` bytes, as a full disk does.
class FullDevice : public QIODevice
{
public:
    explicit FullDevice(qint64 room) : room(room) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override
    {
        if (size > room) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        room -= size;
        return size;
    }

private:
    qint64 room;
};

inline QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace ExportTest
