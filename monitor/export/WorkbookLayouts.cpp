/*
 * Lays out the monitor's two workbooks. The first is a table sheet: a head of date, time, device
 * and statistics, a titled and bordered table, and a signature two rows below the table. The
 * second is a sheet of the statistics alone. Both functions set every range format and column
 * width first and then write cells row by row from the top, as Workbook requires. SaveAs ends each
 * one.
 */
#include "monitor/export/WorkbookLayouts.h"
#include "monitor/core/MasterRows.h"
#include "monitor/export/ExportFiles.h"
#include "monitor/export/ExportTexts.h"
#include "monitor/export/NamedStatistics.h"
#include "monitor/export/Workbook.h"
#include "platform/StringGrid.h"

namespace {
constexpr int FirstStatisticRow = 3;
constexpr int StatisticValueColumn = 4;
constexpr int SignatureColumn = 6;

// One letter counted from A: column 1 gives A and column 7 gives G.
QString ColumnLetter(int column)
{
    return QString(QChar(u'A' + column - 1));
}

// The range always starts in column A, so (13, 6, 13) gives "A13:F13".
QString RangeAddress(int firstRow, int lastColumn, int lastRow)
{
    return QStringLiteral("A%1:%2%3").arg(firstRow).arg(ColumnLetter(lastColumn)).arg(lastRow);
}

void BorderEveryEdge(Workbook::Range range)
{
    for (int item = 1; item <= 4; ++item)
        range.BorderLineStyle(item, Workbook::LineContinuous);
}

QString TooLong(int dataRows)
{
    return QStringLiteral(
               "Таблица из %1 строк не помещается на лист книги (не более %2 строк); книга не записана.")
        .arg(dataRows)
        .arg(Workbook::RowLimit);
}
} // namespace

QString SaveTableWorkbook(const QString& path, const TableExport& data, const FormatSettings& format)
{
    const StringGrid& table = *data.table;
    const std::vector<int> columns = ExportTexts::ExportedColumns(data.withPressure);
    const int lastColumn = int(columns.size());
    // With the header in row 13 and 100 records, the data fill rows 14 to 113 and the signature
    // goes in row 115, one empty row below. The check on that last row refuses the table before
    // any file is opened.
    const int headerRow = data.withPressure ? 16 : 13;
    const int dataRows = LastRecordRow(table);
    const int lastDataRow = headerRow + dataRows;
    const int signatureRow = lastDataRow + 2;
    if (signatureRow > Workbook::RowLimit)
        return TooLong(dataRows);

    Workbook book(path, format);
    if (QString error = book.Open(); !error.isEmpty())
        return error;
    // Every range is formatted before its rows are written (the rows go to the file in order).
    book.GetRange(RangeAddress(1, lastColumn, 1)).Bold();
    book.GetRange(RangeAddress(headerRow, lastColumn, headerRow))
        .InteriorColorIndex(Workbook::HeaderColorIndex)
        .Bold()
        .Italic();
    // The centred rows run from the header down to the table's row count plus 30, counted as sheet
    // rows.
    book.GetRange(RangeAddress(headerRow, lastColumn, table.RowCount() + 30))
        .HorizontalAlignment(Workbook::AlignCenter);
    // The borders stop at the last data row, so the signature row has none.
    BorderEveryEdge(book.GetRange(RangeAddress(headerRow, lastColumn, lastDataRow)));
    for (int column = 1; column <= lastColumn; ++column)
        book.SetColumnWidth(column, column <= 3 ? 11 : 20);

    // Row 1 holds the date in B, the time in C, and the device label and device text in the last
    // two columns; A stays empty.
    book.SetCellDate(1, 2, data.madeAt.date());
    book.SetCellTime(1, 3, data.madeAt.time());
    book.SetCellText(1, lastColumn - 1, ExportTexts::DeviceLabel());
    book.SetCellText(1, lastColumn, data.deviceText);

    // Statistic lines go one per row from row 3 down, with labels in column A and values in column
    // D.
    int row = FirstStatisticRow;
    for (const StatisticLine& line : TableExportStatistics(data.statistics, data.withPressure)) {
        book.SetCellText(row, 1, line.label);
        book.SetCellText(row, StatisticValueColumn, line.value);
        ++row;
    }

    // Titles are taken by column - 1, so the list needs at least lastColumn entries.
    const QStringList titles = ExportTexts::TableTitles(data.withPressure, data.pressureMmHg);
    for (int column = 1; column <= lastColumn; ++column)
        book.SetCellText(headerRow, column, titles[column - 1]);
    // Each table row has its own sheet row, whatever becomes of a cell before it.
    for (int r = 1; r <= dataRows; ++r) {
        const int sheetRow = headerRow + r;
        for (int i = 0; i < lastColumn; ++i) {
            // `columns` maps a sheet column to a table column. Table columns 1 and 2 go through
            // the date and time readers. Every other column goes through SetCellText, which turns
            // a text that reads as a number into a number.
            const std::string_view cell = table.CellUtf8(columns[std::size_t(i)], r);
            switch (columns[std::size_t(i)]) {
            case 1:
                book.SetCellDateText(sheetRow, i + 1, cell);
                break;
            case 2:
                book.SetCellTimeText(sheetRow, i + 1, cell);
                break;
            default:
                book.SetCellText(sheetRow, i + 1, cell);
                break;
            }
        }
    }
    book.SetCellText(signatureRow, SignatureColumn, ExportTexts::WorkbookSignature(data.withPressure));
    return book.SaveAs();
}

// One row per statistic, from row 1 to StatisticCount, with all three ranges formatted before the
// first cell is written.
QString SaveStatisticWorkbook(const QString& path, const std::vector<StatisticLine>& statistics,
                              bool pressureMmHg, const FormatSettings& format)
{
    Workbook book(path, format);
    if (QString error = book.Open(); !error.isEmpty())
        return error;
    const QString labels = QStringLiteral("A1:A%1").arg(StatisticCount);
    book.GetRange(labels).InteriorColorIndex(Workbook::HeaderColorIndex).Bold().Italic();
    book.GetRange(QStringLiteral("B1:B%1").arg(StatisticCount)).HorizontalAlignment(Workbook::AlignCenter);
    BorderEveryEdge(book.GetRange(QStringLiteral("A1:B%1").arg(StatisticCount)));
    book.SetColumnWidth(1, 40);
    book.SetColumnWidth(2, 40);
    for (int i = 0; i < StatisticCount; ++i) {
        StatisticLine line = NamedStatistic(statistics, Statistic(i));
        // A statistic the layout lacks is labelled in the unit the rest of the files name.
        if (!FindStatistic(statistics, Statistic(i)))
            line.label.replace(ExportTexts::PressureUnit(false), ExportTexts::PressureUnit(pressureMmHg));
        book.SetCellText(i + 1, 1, line.label);
        book.SetCellText(i + 1, 2, line.value);
    }
    return book.SaveAs();
}
