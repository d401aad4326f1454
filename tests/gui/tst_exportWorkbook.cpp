// The two workbooks read back from their files: cells, number and date formats, fills, borders,
// alignment, widths and ranges.
#include "../fixtures/FileSizeLimit.h"
#include "ExportTestSupport.h"
#include "GuiTestSupport.h"
#include "monitor/export/ExportFiles.h"
#include "monitor/export/Workbook.h"
#include "monitor/export/WorkbookLayouts.h"
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <unistd.h>

using namespace ExportTest;

namespace {
// madeAt is noon, so its time is half a day and C1 reads back as 0.5.
const QDateTime madeAt(QDate(2025, 6, 15), QTime(12, 0, 0));
// Both serials count days from 30.12.1899, the way dateCellsKeepTheRecordsYear computes them:
// 45823 − 44958 = 865 days lie between 01.02.2023 and 15.06.2025.
const QString serial20250615 = "45823"; // the spreadsheet's day number of 15.06.2025
const QString serial20230201 = "44958";

// The statistics of a layout with a few real values among the names.
std::vector<StatisticLine> StatisticsWithNumbers(bool memory, bool pressure, bool mmHg = false)
{
    // Three values are turned into a count, a number with one decimal and a time-and-date text, so
    // the workbook's typing can be checked. The others keep their names and must stay text.
    std::vector<StatisticLine> lines = Statistics(memory, pressure, mmHg);
    for (StatisticLine& line : lines) {
        if (line.value == "v2")
            line.value = "3";
        if (line.value == "v4")
            line.value = "22,0";
        if (line.value == "v0")
            line.value = "12:30:00 01.02.2023";
    }
    return lines;
}

QStringList Edges()
{
    return {"left", "right", "top", "bottom"};
}

// A stored width passes when it is at least the width set and less than one unit more.
bool WithinPadding(double stored, double width)
{
    return stored >= width && stored < width + 1;
}

// Counts this process's open descriptors through /proc/self/fd, so the tests that use it need a
// Linux /proc.
qsizetype OpenFiles()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
}
} // namespace

class TestExportWorkbook : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        GuiTest::PinEnvironment();
        // Each test function gets a fresh temporary folder, so FilesIn sees only the files that
        // test left.
        folder = std::make_unique<QTemporaryDir>();
    }

    void tableWorkbookInBothLayouts_data()
    {
        QTest::addColumn<bool>("pressure");
        QTest::addColumn<bool>("mmHg");
        QTest::addColumn<int>("rows");
        // With pressure, twelve statistic lines fill rows 3 to 14 and row 15 stays blank, which
        // puts the header in row 16. Without pressure, nine lines end at row 11 and the header is
        // in row 13.
        QTest::addRow("seven columns, header in row 16") << true << false << 2;
        QTest::addRow("without pressure: six columns, header in row 13") << false << false << 2;
        QTest::addRow("no data rows") << true << false << 0;
        QTest::addRow("after the switch to mm Hg") << true << true << 2;
    }
    void tableWorkbookInBothLayouts()
    {
        QFETCH(bool, pressure);
        QFETCH(bool, mmHg);
        QFETCH(int, rows);
        const auto table = Table(Rows(rows));
        const TableExport data{
            table.get(), StatisticsWithNumbers(false, pressure, mmHg), pressure, mmHg, "140 35", madeAt};
        const QString path = folder->filePath("t.xlsx");
        QCOMPARE(SaveTableWorkbook(path, data, FormatSettings::Current()), QString());
        // The save leaves exactly the workbook in the folder, with no temporary file beside it.
        QCOMPARE(FilesIn(folder->path()), QStringList{"t.xlsx"});

        const Sheet sheet(path);
        QVERIFY(sheet.Valid());
        QCOMPARE(sheet.SheetCount(), 1);
        const int header = pressure ? 16 : 13;
        const int columns = pressure ? 7 : 6;
        // The column letter is 'A' plus an offset, which is enough for at most seven columns.
        const QString last = QString(QChar(u'A' + columns - 1));

        // Row 1: bold over the whole width, date and time values, the instrument at the right end.
        for (int c = 0; c < columns; ++c)
            QVERIFY(sheet.At(QString(QChar(u'A' + c)) + "1").bold);
        // B1 is stored as a number rather than text, so the day serial and its date format read
        // back.
        QCOMPARE(sheet.At("B1").text, false);
        QCOMPARE(sheet.Text("B1"), serial20250615);
        QCOMPARE(sheet.At("B1").numberFormat, QString("dd.mm.yyyy"));
        QCOMPARE(sheet.Text("C1"), QString("0.5"));
        QCOMPARE(sheet.At("C1").numberFormat, QString("hh:mm:ss"));
        // The label goes in the next-to-last column and the instrument number in the last, in
        // either layout.
        QCOMPARE(sheet.Text(QString(QChar(u'A' + columns - 2)) + "1"), QString("№ прибора"));
        QCOMPARE(sheet.Text(last + "1"), QString("140 35"));

        // Statistics from row 3, labels in A and values in D, each value beside the label that names it
        // although current measurements keep them one row higher than the memory.
        const QString unit = mmHg ? "мм рт. ст." : "кПа";
        // Labels run down from A3 with no row between them. The first value, the time and date
        // text, stays a text cell in D3.
        QStringList labels{"Начало измерений",
                           "Конец измерений",
                           "Количество измерений",
                           "Максимальная темепература, °C",
                           "Средняя темепература, °C",
                           "Минимальная темепература, °C",
                           "Максимальная влажность от., %",
                           "Средняя влажность от.,%",
                           "Минимальная влажность от., %"};
        if (pressure)
            labels << "Максимальное давление, " + unit << "Среднее давление, " + unit
                   << "Минимальное давление, " + unit;
        for (int i = 0; i < labels.size(); ++i)
            QCOMPARE(sheet.Text(QStringLiteral("A%1").arg(3 + i)), labels[i]);
        // The row after the last label is not written at all.
        QVERIFY(!sheet.At(QStringLiteral("A%1").arg(3 + labels.size())).exists);
        QCOMPARE(sheet.Text("D3"), QString("12:30:00 01.02.2023"));
        QVERIFY(sheet.At("D3").text);
        QCOMPARE(sheet.Text("D5"), QString("3"));
        QCOMPARE(sheet.At("D5").numberFormat, QString("0"));
        // "22,0" becomes the number 22 with the format "0.0", so its decimal shows again; "v5" is
        // no number and stays text.
        QCOMPARE(sheet.Text("D6"), QString("22"));
        QCOMPARE(sheet.At("D6").numberFormat, QString("0.0"));
        QCOMPARE(sheet.Text("D7"), QString("v5"));

        // The header row: pale yellow, bold, italic, centred, lined on every edge.
        QStringList titles{"#", "Дата", "Время", "Температура, °C", "Влажность от., %"};
        if (pressure)
            titles << "Давление, " + unit;
        titles << "Влажность аб., г/м3";
        for (int c = 0; c < columns; ++c) {
            const Cell cell = sheet.At(QString(QChar(u'A' + c)) + QString::number(header));
            QCOMPARE(cell.value, titles[c]);
            // The header fill, bold, italic, centring and four borders are checked on every header
            // cell, not only the first.
            QCOMPARE(cell.fill, QString("FFFFFFCC"));
            QVERIFY(cell.bold && cell.italic);
            QCOMPARE(cell.alignment, QString("center"));
            QCOMPARE(cell.borders, Edges());
        }
        // No cell is written past the last title.
        QVERIFY(!sheet.At(QString(QChar(u'A' + columns)) + QString::number(header)).exists);

        // Data rows: numbers as numbers with the decimals the table shows, dates and times as values.
        for (int i = 1; i <= rows; ++i) {
            // Data rows follow the header directly, so row i is sheet row header + i, for example
            // row 17 for i = 1 with pressure.
            const QString r = QString::number(header + i);
            QCOMPARE(sheet.Text("A" + r), QString::number(i));
            QCOMPARE(sheet.Text("B" + r), serial20230201);
            QCOMPARE(sheet.At("B" + r).numberFormat, QString("dd.mm.yyyy"));
            // For row 1 the time 12:30:00 is 750 minutes, and 750/1440 ≈ 0.521 of a day.
            QCOMPARE(sheet.Text("C" + r).toDouble(), (12 * 60 + 29 + i) / 1440.0);
            QCOMPARE(sheet.At("C" + r).numberFormat, QString("hh:mm:ss"));
            QCOMPARE(sheet.Text("D" + r).toDouble(), 20 + i + 0.5);
            QCOMPARE(sheet.At("D" + r).numberFormat, QString("0.0"));
            // Relative humidity carries no decimals, so its format is "0".
            QCOMPARE(sheet.At("E" + r).numberFormat, QString("0"));
            if (pressure)
                QCOMPARE(sheet.Text("F" + r).toDouble(), 101 + i / 10.0);
            QCOMPARE(sheet.Text(last + r).toDouble(), 9 + i / 10.0);
            for (int c = 0; c < columns; ++c) {
                const Cell cell = sheet.At(QString(QChar(u'A' + c)) + r);
                QCOMPARE(cell.borders, Edges());
                QCOMPARE(cell.alignment, QString("center"));
                // Data cells share the header's borders and centring but not its bold text or its
                // fill.
                QVERIFY(!cell.bold && cell.fill.isEmpty());
            }
        }

        // Signature two rows below the last data row (below the header when there is none), outside
        // the lines; the centred range runs to the table's row count + 30.
        const QString signatureRow = QString::number(header + rows + 2);
        // With two rows and pressure, the signature is in F20 (header 16 + 2 rows + 2), and row 19
        // between them carries no borders. The signature's underline is longer in the seven-column
        // layout.
        QCOMPARE(sheet.Text("F" + signatureRow),
                 QString(pressure ? "Метролог:_________________" : "Метролог:__________"));
        QVERIFY(sheet.At("F" + signatureRow).borders.isEmpty());
        QVERIFY(sheet.At("A" + QString::number(header + rows + 1)).borders.isEmpty());
        // With two records the grid holds three rows, its header row included, so the centring
        // reaches row 33, which is also the sheet's last row.
        const QString centredEnd = QString::number(rows + 1 + 30);
        QCOMPARE(sheet.At("A" + centredEnd).alignment, QString("center"));
        QCOMPARE(sheet.At(last + centredEnd).alignment, QString("center"));
        QCOMPARE(sheet.LastRow(), rows + 31);

        // Columns 1 to 3 (number, date, time) are 11 wide and the rest 20; the column after the
        // last has no width set.
        for (int c = 1; c <= columns; ++c)
            QVERIFY2(WithinPadding(sheet.ColumnWidth(c), c <= 3 ? 11 : 20), qPrintable(QString::number(c)));
        QCOMPARE(sheet.ColumnWidth(columns + 1), 0.0);
    }

    void eachDataRowKeepsItsOwnSheetRowWhenACellFails()
    {
        // The three records land in sheet rows 17 to 19, under the header in row 16.
        const auto table = Table({Row(1), Row(2), Row(3)});
        // Column 3 of grid row 2 is the second record's temperature. Its cell is refused, so D18
        // stays empty but keeps its borders, and the rows after it do not move up.
        table->SetCells(3, 2, QString(40000, u'x')); // more than a cell can hold
        const TableExport data{table.get(), Statistics(true, true), true, false, "140 35", madeAt};
        const QString path = folder->filePath("t.xlsx");
        QCOMPARE(SaveTableWorkbook(path, data, FormatSettings::Current()), QString());
        const Sheet sheet(path);
        QCOMPARE(sheet.Text("A17"), QString("1"));
        QCOMPARE(sheet.Text("A18"), QString("2"));
        QVERIFY(sheet.Text("D18").isEmpty());
        QCOMPARE(sheet.At("D18").borders, Edges());
        QCOMPARE(sheet.Text("A19"), QString("3"));
        // 23.5 is the third row's 20 + 3 + 0.5.
        QCOMPARE(sheet.Text("D19").toDouble(), 23.5);
    }

    void aTableLongerThanASheetIsRefusedBeforeAnythingIsWritten()
    {
        // The grid's row count includes its header row 0, so it is one more than the number of
        // records it holds.
        const auto table = Table({});
        // 1,048,559 data rows: the header in row 16 and the signature two below the last row pass
        // the sheet's 1,048,576 rows by one.
        table->SetRowCount(Workbook::RowLimit - 16 - 2 + 1 + 1);
        // A record last: a last row without a cell is the blank row an emptied table keeps.
        table->SetCells(0, table->RowCount() - 1, QStringLiteral("1048559"));
        const TableExport data{table.get(), Statistics(true, true), true, false, "140 35", madeAt};
        const QString error = SaveTableWorkbook(folder->filePath("t.xlsx"), data, FormatSettings::Current());
        // The error names both the record count and the sheet's row limit, and no file is created,
        // not even a temporary one.
        QVERIFY2(error.contains("1048559") && error.contains("1048576"), qPrintable(error));
        QVERIFY(FilesIn(folder->path()).isEmpty());
    }

    void aFolderThatCannotBeWrittenIsReportedWithThePath()
    {
        const auto table = Table({Row(1)});
        const TableExport data{table.get(), Statistics(true, true), true, false, "140 35", madeAt};
        // The folder "missing" is never made, so the workbook cannot be created there.
        const QString path = folder->filePath("missing/t.xlsx");
        const QString error = SaveTableWorkbook(path, data, FormatSettings::Current());
        // The path in the message is written with the platform's separators.
        QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
        QVERIFY(FilesIn(folder->path()).isEmpty());
    }

    void statisticsWorkbook_data()
    {
        QTest::addColumn<bool>("memory");
        QTest::addColumn<bool>("pressure");
        QTest::addRow("memory, with pressure") << true << true;
        QTest::addRow("current measurements: no free memory") << false << true;
        QTest::addRow("without pressure") << true << false;
    }
    void statisticsWorkbook()
    {
        QFETCH(bool, memory);
        QFETCH(bool, pressure);
        const QString path = folder->filePath("s.xlsx");
        QCOMPARE(SaveStatisticWorkbook(path, StatisticsWithNumbers(memory, pressure), false,
                                       FormatSettings::Current()),
                 QString());
        const Sheet sheet(path);
        QCOMPARE(sheet.SheetCount(), 1);
        const QStringList labels{"Начало измерений",
                                 "Конец измерений",
                                 "Количество измерений",
                                 "Свободно памяти, %",
                                 "Максимальная темепература, °C",
                                 "Средняя темепература, °C",
                                 "Минимальная темепература, °C",
                                 "Максимальная влажность от., %",
                                 "Средняя влажность от.,%",
                                 "Минимальная влажность от., %",
                                 "Максимальное давление, кПа",
                                 "Среднее давление, кПа",
                                 "Минимальное давление, кПа"};
        // Each of the thirteen rows has its label in A, styled like the table's header, and a
        // centred, bordered cell in B even where the value is absent.
        for (int i = 0; i < 13; ++i) {
            const QString row = QString::number(i + 1);
            const Cell label = sheet.At("A" + row);
            QCOMPARE(label.value, labels[i]);
            QCOMPARE(label.fill, QString("FFFFFFCC"));
            QVERIFY(label.bold && label.italic);
            QCOMPARE(label.borders, Edges());
            const Cell value = sheet.At("B" + row);
            QCOMPARE(value.alignment, QString("center"));
            QCOMPARE(value.borders, Edges());
            // Value i is v_i unless absent: row 4, free memory, for current measurements, and rows
            // 11 to 13, pressure, without pressure.
            const bool absent = (i == 3 && !memory) || (i >= 10 && !pressure);
            QCOMPARE(value.value.isEmpty(), absent);
        }
        QCOMPARE(sheet.Text("B5"), QString("22"));
        QCOMPARE(sheet.At("B5").numberFormat, QString("0.0"));
        QCOMPARE(sheet.Text("B7"), QString("v6"));
        // Nothing is written below the thirteenth row.
        QVERIFY(!sheet.At("A14").exists);
        QVERIFY(WithinPadding(sheet.ColumnWidth(1), 40));
        QVERIFY(WithinPadding(sheet.ColumnWidth(2), 40));
    }

    void aRangeFormattedAfterItsRowsWereWrittenFailsTheSave()
    {
        // Uses the workbook directly: Open first, then SetCellText(row, column, text), then
        // SaveAs.
        Workbook book(folder->filePath("w.xlsx"), FormatSettings::Current());
        QCOMPARE(book.Open(), QString());
        QVERIFY(book.SetCellText(1, 1, QString("a")));
        // Writing row 3 sends row 1 to the file, so row 1 takes no more cells afterwards.
        QVERIFY(book.SetCellText(3, 1, QString("b")));
        QVERIFY(!book.SetCellText(1, 2, QString("c"))); // row 1 is in the file already
        // Formatting a range whose rows are already in the file cannot take effect. The save then
        // fails, names the range, and leaves no file.
        book.GetRange("A1:B1").Bold();
        QVERIFY(book.SaveAs().contains("A1:B1"));
        QVERIFY(FilesIn(folder->path()).isEmpty());
    }

    // The limit counts characters, not UTF-8 bytes: 32,767 Cyrillic letters take 65,534 bytes and
    // are still accepted.
    void aCellHoldsAtMost32767Characters_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QChar>("letter");
        QTest::addColumn<bool>("accepted");
        QTest::addRow("32,767 Latin letters") << 32767 << QChar(u'x') << true;
        QTest::addRow("32,768 Latin letters") << 32768 << QChar(u'x') << false;
        QTest::addRow("32,767 Cyrillic letters, two bytes each") << 32767 << QChar(u'я') << true;
        QTest::addRow("32,768 Cyrillic letters") << 32768 << QChar(u'я') << false;
    }
    void aCellHoldsAtMost32767Characters()
    {
        QFETCH(int, length);
        QFETCH(QChar, letter);
        QFETCH(bool, accepted);
        const QString path = folder->filePath("w.xlsx");
        Workbook book(path, FormatSettings::Current());
        QCOMPARE(book.Open(), QString());
        const QString text(length, letter);
        // A refused text leaves the cell empty, and the save itself still succeeds.
        QCOMPARE(book.SetCellText(1, 1, text), accepted);
        QCOMPARE(book.SaveAs(), QString());
        QCOMPARE(Sheet(path).Text("A1"), accepted ? text : QString());
    }

    // A spreadsheet reads "_x0041_" in a cell's XML as "A", and the XML holds no zero character and
    // neither of the non-characters U+FFFE and U+FFFF: every text still reads back as itself.
    void aTextReadsBackAsItself_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addRow("the spelling of a unit") << QStringLiteral("_x0041_ and _x00e9_");
        QTest::addRow("a spelling cut short") << QStringLiteral("_x004_ _x_");
        QTest::addRow("a zero character") << QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b");
        QTest::addRow("the non-characters") << QStringLiteral("a\uFFFEb\uFFFFc");
        QTest::addRow("control characters and a carriage return") << QStringLiteral("a\x01b\rc\td");
    }
    void aTextReadsBackAsItself()
    {
        QFETCH(QString, text);
        const QString path = folder->filePath("w.xlsx");
        Workbook book(path, FormatSettings::Current());
        QCOMPARE(book.Open(), QString());
        QVERIFY(book.SetCellText(1, 1, text));
        QCOMPARE(book.SaveAs(), QString());
        const Cell cell = Sheet(path).At("A1");
        // The cell must come back as a text cell with exactly the text written.
        QVERIFY(cell.text);
        QCOMPARE(cell.value, text);
    }

    // Dates go into the cells as the records' own dates, also where the short date has two-digit years.
    void dateCellsKeepTheRecordsYear_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        const QLocale american(QLocale::English, QLocale::UnitedStates);
        const QLocale russian(QLocale::Russian, QLocale::Russia);
        // The American short date has two-digit years: 99 reads as 1999, while 00 and 74 read as
        // 2000 and 2074.
        QTest::addRow("M/d/yy, a record of 1999") << american << "12/31/99" << QDate(1999, 12, 31);
        QTest::addRow("M/d/yy, a record of 2023") << american << "2/1/23" << QDate(2023, 2, 1);
        QTest::addRow("M/d/yy, the leap day of 2000") << american << "2/29/00" << QDate(2000, 2, 29);
        QTest::addRow("M/d/yy, the last year of the hundred")
            << american << "12/31/74" << QDate(2074, 12, 31);
        QTest::addRow("dd.MM.yyyy, a record of 1999") << russian << "31.12.1999" << QDate(1999, 12, 31);
        // "31.12.99x" has trailing text and 31.04 is a day April lacks; both stay text, unchanged.
        QTest::addRow("no date stays text") << russian << "31.12.99x" << QDate();
        QTest::addRow("a day the calendar lacks stays text") << russian << "31.04.2023" << QDate();
    }
    void dateCellsKeepTheRecordsYear()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        QFETCH(QDate, date);
        const FormatSettings format(locale);
        const QString path = folder->filePath("w.xlsx");
        Workbook book(path, format);
        QCOMPARE(book.Open(), QString());
        const QByteArray utf8 = text.toUtf8();
        QVERIFY(book.SetCellDateText(1, 1, std::string_view(utf8.constData(), std::size_t(utf8.size()))));
        QCOMPARE(book.SaveAs(), QString());
        const Cell cell = Sheet(path).At("A1");
        if (date.isValid()) {
            // The stored value is the day count from 30.12.1899; 01.02.2023, for example, gives
            // 44958.
            QCOMPARE(cell.value, QString::number(QDate(1899, 12, 30).daysTo(date)));
            QCOMPARE(cell.numberFormat, QString("dd.mm.yyyy"));
        } else {
            QVERIFY(cell.text);
            QCOMPARE(cell.value, text);
        }
    }

    // The table's times in the user's locale go in as times, day-half markers of any language included.
    void timeCellsInTheUsersLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addRow("Russian, 24 hours") << QLocale(QLocale::Russian, QLocale::Russia);
        QTest::addRow("American, PM after the time") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::addRow("Arabic, the afternoon in Arabic") << QLocale(QLocale::Arabic, QLocale::Egypt);
        QTest::addRow("Korean, the afternoon before the time") << QLocale(QLocale::Korean, QLocale::SouthKorea);
    }
    void timeCellsInTheUsersLocale()
    {
        QFETCH(QLocale, locale);
        // The default QLocale is set to the same locale as the format.
        QLocale::setDefault(locale);
        const FormatSettings format(locale);
        char text[32];
        // FormatTime writes 14:05:33 the locale's way into the buffer and returns its length; the
        // view takes that length, so no terminating zero is relied on.
        const int length = format.FormatTime(text, 14, 5, 33);
        const QString path = folder->filePath("w.xlsx");
        Workbook book(path, format);
        QCOMPARE(book.Open(), QString());
        QVERIFY(book.SetCellTimeText(1, 1, std::string_view(text, std::size_t(length))));
        QCOMPARE(book.SaveAs(), QString());
        const Cell cell = Sheet(path).At("A1");
        QVERIFY2(!cell.text, qPrintable(QString::fromUtf8(text, length)));
        QCOMPARE(cell.numberFormat, QString("hh:mm:ss"));
        // 14:05:33 is 50,733 seconds, and 50733/86400 ≈ 0.5872 of a day.
        QCOMPARE(cell.value.toDouble(), QTime(14, 5, 33).msecsSinceStartOfDay() / 86400000.0);
    }

    // A full disk under the file the library writes: the user reads the system's reason in Russian.
    void aFullDiskIsReportedWithTheSystemsReason()
    {
        const QString path = folder->filePath("t.xlsx");
        Workbook book(path, FormatSettings::Current());
        QCOMPARE(book.Open(), QString());
        // Open alone makes one file in the folder: the file the rows wait in.
        const QStringList temporary = FilesIn(folder->path());
        QCOMPARE(temporary.size(), qsizetype(1));
        const QString file = folder->filePath(temporary[0]);
        // The rows' file is replaced by a link to /dev/full, where every write fails with ENOSPC,
        // so the rows written next cannot land.
        QVERIFY(QFile::remove(file) && QFile::link("/dev/full", file));
        for (int row = 1; row <= 100; ++row)
            book.SetCellText(row, 1, QStringLiteral("строка %1").arg(row));
        // FileErrorText builds the message from the workbook's path and the Russian reason.
        QCOMPARE(book.SaveAs(), FileErrorText(path, "Недостаточно места на диске"));
        // Afterwards the folder holds nothing, not even hidden entries: the link and any part of a
        // workbook are gone.
        QVERIFY(QDir(folder->path())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                    .isEmpty());
    }

    // The rows wait in a temporary file that the library writes without looking; the workbook they
    // make is far smaller than they are, so only that file meets the limit.
    void rowsCutOffOnTheirWayAreAFailure()
    {
        const QString path = folder->filePath("t.xlsx");
        QString error;
        {
            // The 16 KiB limit holds only inside the braces, for the writes of 3,000 rows and the
            // save.
            const FileSizeLimit limit(16 * 1024);
            Workbook book(path, FormatSettings::Current());
            QCOMPARE(book.Open(), QString());
            for (int row = 1; row <= 3000; ++row)
                book.SetCellText(row, 1, QStringLiteral("1"));
            error = book.SaveAs();
        }
        // The size limit is reported with its own Russian reason, not as a full disk.
        QCOMPARE(error, FileErrorText(path, "Файл слишком велик"));
        QVERIFY(FilesIn(folder->path()).isEmpty());
    }

    // However a workbook ends, it keeps no file open: a process makes thousands of them.
    void everyWayAWorkbookEndsClosesItsFiles_data()
    {
        QTest::addColumn<int>("cells");
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("folderGone");
        QTest::addColumn<QStringList>("left");
        // The last column lists the files that must remain in the subfolder afterwards.
        QTest::addRow("saved with cells") << 3 << true << false << QStringList{"w.xlsx"};
        QTest::addRow("saved empty") << 0 << true << false << QStringList{"w.xlsx"};
        QTest::addRow("dropped unsaved") << 3 << false << false << QStringList{};
        QTest::addRow("dropped unsaved and empty") << 0 << false << false << QStringList{};
        QTest::addRow("saving fails") << 3 << true << true << QStringList{};
    }
    void everyWayAWorkbookEndsClosesItsFiles()
    {
        QFETCH(int, cells);
        QFETCH(bool, save);
        QFETCH(bool, folderGone);
        QFETCH(QStringList, left);
        // The workbook goes in a subfolder, so that removing the subfolder makes the save fail.
        QDir(folder->path()).mkdir("sub");
        const QString sub = folder->filePath("sub");
        // The descriptors open before the workbook exists must match the count after its
        // destructor has run.
        const qsizetype before = OpenFiles();
        {
            Workbook book(sub + "/w.xlsx", FormatSettings::Current());
            QCOMPARE(book.Open(), QString());
            for (int row = 1; row <= cells; ++row)
                QVERIFY(book.SetCellText(row, 1, QString::number(row)));
            if (folderGone)
                QVERIFY(QDir(sub).removeRecursively());
            if (save)
                QCOMPARE(book.SaveAs().isEmpty(), !folderGone);
        }
        QCOMPARE(OpenFiles(), before);
        // A removed subfolder is expected to list no files.
        QCOMPARE(FilesIn(sub), left);
    }

    // The rows' file fails one write and takes the next ones: what stdio had buffered is gone, and only
    // its error flag tells.
    void aWriteErrorInTheRowsFileFailsTheSave_data()
    {
        QTest::addColumn<bool>("reasonGiven");
        QTest::addRow("refused, the disk full") << true;
        QTest::addRow("nothing taken, no reason") << false;
    }
    void aWriteErrorInTheRowsFileFailsTheSave()
    {
        QFETCH(bool, reasonGiven);
        const QString path = folder->filePath("t.xlsx");
        int calls = 0;
        // The third constructor argument stands in for the write call on the rows' file. It fails
        // only its first call and passes every later one to ::write.
        Workbook book(path, FormatSettings::Current(),
                      [&calls, reasonGiven](int fd, const void* data, std::size_t size) {
                          if (++calls == 1) {
                              // The second case returns 0 with errno 0, taking no byte and giving
                              // no reason; the expected text shows that the save still reports a
                              // full disk.
                              errno = reasonGiven ? ENOSPC : 0;
                              return ssize_t(reasonGiven ? -1 : 0);
                          }
                          return ::write(fd, data, size);
                      });
        QCOMPARE(book.Open(), QString());
        for (int row = 1; row <= 3000; ++row)
            book.SetCellText(row, 1, QStringLiteral("строка %1").arg(row));
        QCOMPARE(book.SaveAs(), FileErrorText(path, "Недостаточно места на диске"));
        // More than one call means writing went on after the failed one, and the save fails all
        // the same.
        QVERIFY(calls > 1);
        QVERIFY(FilesIn(folder->path()).isEmpty());
    }

private:
    std::unique_ptr<QTemporaryDir> folder;
};

QTEST_MAIN(TestExportWorkbook)
#include "tst_exportWorkbook.moc"
