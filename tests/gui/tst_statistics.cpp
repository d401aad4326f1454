// The statistics of the shown rows: the computation every report shares, and the window.
#include "GuiTestSupport.h"
#include "monitor/core/CellNumbers.h"
#include "monitor/device/setting.h"
#include "monitor/export/Statistics.h"
#include "monitor/reports/filter.h"
#include "monitor/reports/graphSet.h"
#include "monitor/reports/statistic.h"
#include "platform/StringGrid.h"
#include "simulator/SimulatedHid.h"
#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>
#include <QtTest>
#include <memory>

using GuiTest::MonitorForms;

namespace {
// Data rows as "date|time|t|rh|p"; the shown table keeps its numbers as the main window's does.
std::unique_ptr<StringGrid> ShownTable(const QStringList& rows)
{
    // The grid is 9 columns wide and one row taller than the data, because row 0 is the header.
    // Column 0 takes the row's number and the split cells fill columns 1 to 5, so the temperature,
    // humidity and pressure land in columns 3, 4 and 5. For example, two rows give a grid of 3
    // rows.
    auto shown = std::make_unique<StringGrid>(nullptr, 9, int(rows.size()) + 1);
    // This runs before the first cell is written; loadedRowsCountAsTheirTexts builds its plain
    // table in the same order.
    KeepCellNumbers({shown.get()});
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cells = rows[r].split(u'|');
        // Data rows are numbered from 1 in column 0, under the header row.
        shown->SetCells(0, r + 1, QString::number(r + 1));
        for (int c = 0; c < cells.size(); ++c)
            shown->SetCells(c + 1, r + 1, cells[c]);
    }
    return shown;
}

// The values of lines from the first temperature line on: max, mean, min of t, rh and p.
QStringList QuantityValues(const std::vector<StatisticLine>& lines)
{
    QStringList values;
    for (std::size_t i = 4; i < lines.size(); ++i)
        values << lines[i].value;
    return values;
}
} // namespace

// QtTest feeds each slot named X_data to the slot X as rows, and it runs init before every test
// function.
class TestStatistics : public QObject
{
    Q_OBJECT
private slots:
    // Every test function and every data row starts from the same pinned state, whatever the
    // previous one changed.
    void init() { GuiTest::PinEnvironment(); }
    void quantities_data();
    void quantities();
    void startEndAndCount_data();
    void startEndAndCount();
    void layouts_data();
    void layouts();
    void freeMemory_data();
    void freeMemory();
    void halfAMillionRowsOfOneValue();
    void loadedRowsCountAsTheirTexts_data();
    void loadedRowsCountAsTheirTexts();
    void clipboardTextAndWorkbookName();
    void menuShowsAndHidesTheWindow();
    void windowLayouts_data();
    void windowLayouts();
    void copyPutsTheShownLines();
    void saveAsksForTheWorkbookName();
    void recomputedWhileHidden();
    void openWindowFollowsTheShownRows_data();
    void openWindowFollowsTheShownRows();
    void openWindowFollowsCurrentMeasurements();
};

void TestStatistics::quantities_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("expected"); // t max/mean/min, rh max/mean/min, p max/mean/min
    // d holds the date and time cells shared by every row, so each row only adds "t|rh|p".
    const QString d = QStringLiteral("01.02.2023|12:30:00|");
    // Worked case: 20, 21 and 22 give max 22,0, mean 21,0 and min 20,0. Whole numbers such as 40
    // and 100 are shown with one decimal.
    QTest::addRow("three temperatures")
        << QStringList{d + "20,0|40|100", d + "21,0|40|100", d + "22,0|40|100"}
        << QStringList{"22,0", "21,0", "20,0", "40,0", "40,0", "40,0", "100,0", "100,0", "100,0"};
    // The mean is (-20 - 19,5 - 18) / 3 = -19,1667, shown as -19,2.
    QTest::addRow("all below zero") << QStringList{d + "-20|1|1", d + "-19,5|1|1", d + "-18|1|1"}
                                    << QStringList{"-18,0", "-19,2", "-20,0", "1,0", "1,0",
                                                   "1,0",   "1,0",   "1,0",   "1,0"};
    // The empty humidity cell is not counted, so the mean is (40 + 50) / 2 = 45,0 rather than 30
    // over three rows.
    QTest::addRow("empty cell is skipped")
        << QStringList{d + "1|40,0|1", d + "1||1", d + "1|50,0|1"}
        << QStringList{"1,0", "1,0", "1,0", "50,0", "45,0", "40,0", "1,0", "1,0", "1,0"};
    // A text that is not a number is skipped like an empty cell, even in the first data row, so
    // the humidity is again 50, 45 and 40.
    QTest::addRow("text in the first row is skipped")
        << QStringList{d + "1|нет|1", d + "1|40,0|1", d + "1|50,0|1"}
        << QStringList{"1,0", "1,0", "1,0", "50,0", "45,0", "40,0", "1,0", "1,0", "1,0"};
    // The mean temperature is 81 / 4 = 20,25, which becomes 20,3. The humidity mean is -20,25,
    // which becomes -20,3: away from zero, not toward plus infinity.
    QTest::addRow("mean exactly halfway rounds away from zero")
        << QStringList{d + "20,0|-20,0|1", d + "20,0|-20,0|1", d + "20,0|-20,0|1", d + "21,0|-21,0|1"}
        << QStringList{"21,0", "20,3", "20,0", "-20,0", "-20,3", "-21,0", "1,0", "1,0", "1,0"};
    // With a single row, the maximum, the mean and the minimum are that row's value.
    QTest::addRow("one row is its own maximum, mean and minimum")
        << QStringList{d + "20,5|45,1|101,3"}
        << QStringList{"20,5", "20,5", "20,5", "45,1", "45,1", "45,1", "101,3", "101,3", "101,3"};
    // 21,05 and 100,25 have no exact binary form: the halves are decided in tenths.
    QTest::addRow("mean halfway between shown tenths rounds away from zero")
        << QStringList{d + "21,0|0,5|100,2", d + "21,1|0,6|100,3"}
        << QStringList{"21,1", "21,1", "21,0", "0,6", "0,6", "0,5", "100,3", "100,3", "100,2"};
    // The temperatures average to -21,05 and the humidities to -0,55. Both move away from zero, to
    // -21,1 and -0,6.
    QTest::addRow("mean halfway between shown tenths below zero")
        << QStringList{d + "-21,0|-0,5|1", d + "-21,1|-0,6|1"}
        << QStringList{"-21,0", "-21,1", "-21,1", "-0,5", "-0,6", "-0,6", "1,0", "1,0", "1,0"};
    // (21,0 + 21,0 + 21,1) / 3 = 21,033, which stays 21,0.
    QTest::addRow("mean just short of halfway")
        << QStringList{d + "21,0|1|1", d + "21,0|1|1", d + "21,1|1|1"}
        << QStringList{"21,1", "21,0", "21,0", "1,0", "1,0", "1,0", "1,0", "1,0", "1,0"};
    // Neither an empty cell nor "-" is a number, so all three pressure lines are empty texts
    // rather than 0 or NaN.
    QTest::addRow("quantity without a number has empty texts")
        << QStringList{d + "1|2|", d + "1|2|-"}
        << QStringList{"1,0", "1,0", "1,0", "2,0", "2,0", "2,0", "", "", ""};
    // With the table's unit flag false, the pressures are averaged as written: (759,8 + 752,3) / 2
    // = 756,05, shown as 756,1.
    QTest::addRow("mm Hg values as the table holds them")
        << QStringList{d + "1|2|759,8", d + "1|2|752,3"}
        << QStringList{"1,0", "1,0", "1,0", "2,0", "2,0", "2,0", "759,8", "756,1", "752,3"};
}

void TestStatistics::quantities()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, expected);
    const auto shown = ShownTable(rows);
    // The source is memory with pressure, so nine quantity values follow index 4. The master row
    // count 5 feeds only the free-memory line at index 3, which QuantityValues leaves out.
    QCOMPARE(QuantityValues(ComputeStatisticLines(*shown, 5, true, true, false)), expected);
}

void TestStatistics::startEndAndCount_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("expected"); // start, end, count
    // When true, every line from index 4 on must be empty, because the rows carry no numbers.
    QTest::addColumn<bool>("noNumbers");
    // Under the rows, the row an emptied table keeps under its header (and a load under its last
    // record): not a cell written.
    QTest::addColumn<bool>("blankRowBelow");
    // The three rows span two dates. The start comes from the first row and the end from the last,
    // each written time first.
    const QStringList threeRows{"01.02.2023|12:30:00|1|1|1", "01.02.2023|12:31:00|1|1|1",
                                "02.02.2023|00:00:05|1|1|1"};
    QTest::addRow("time before date")
        << threeRows << QStringList{"12:30:00 01.02.2023", "00:00:05 02.02.2023", "3"} << false << false;
    // With no data rows, start and end are empty and the count is 0.
    QTest::addRow("no data rows") << QStringList{} << QStringList{"", "", "0"} << true << false;
    // A row whose five cells were written empty still counts as one measurement. Its start and end
    // are the empty time and the empty date joined by a space.
    QTest::addRow("one blank row") << QStringList{"||||"} << QStringList{" ", " ", "1"} << true << false;
    // Unlike the written blank row above, a row added but never written is not counted.
    QTest::addRow("emptied table: its blank row is no measurement")
        << QStringList{} << QStringList{"", "", "0"} << true << true;
    QTest::addRow("blank row under the records")
        << threeRows << QStringList{"12:30:00 01.02.2023", "00:00:05 02.02.2023", "3"} << false << true;
}

void TestStatistics::startEndAndCount()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, expected);
    QFETCH(bool, noNumbers);
    QFETCH(bool, blankRowBelow);
    const auto shown = ShownTable(rows);
    if (blankRowBelow)
        shown->SetRowCount(shown->RowCount() + 1);
    // The master row count is 2, which freeMemory_data treats as no records.
    const std::vector<StatisticLine> lines = ComputeStatisticLines(*shown, 2, true, true, false);
    QCOMPARE((QStringList{lines[0].value, lines[1].value, lines[2].value}), expected);
    if (noNumbers)
        for (std::size_t i = 4; i < lines.size(); ++i)
            QVERIFY2(lines[i].value.isEmpty(), qPrintable(lines[i].label)); // never NaN or a header cell
}

void TestStatistics::layouts_data()
{
    QTest::addColumn<bool>("memorySource");
    QTest::addColumn<bool>("hasPressure");
    QTest::addColumn<bool>("tableMmHg");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QString>("line3");
    QTest::addColumn<QString>("lastLabel");
    // Memory with pressure gives start, end, count and free memory followed by nine quantity
    // lines, 13 in all. Without pressure three lines go, and the current source drops the
    // free-memory line.
    QTest::addRow("memory, with pressure") << true << true << false << 13 << "Свободно памяти, %"
                                           << "Минимальное давление, кПа";
    QTest::addRow("memory, series 261") << true << false << false << 10 << "Свободно памяти, %"
                                        << "Минимальная влажность от., %";
    QTest::addRow("current, with pressure") << false << true << false << 12 << "Максимальная темепература, °C"
                                            << "Минимальное давление, кПа";
    QTest::addRow("current, series 261") << false << false << false << 9 << "Максимальная темепература, °C"
                                         << "Минимальная влажность от., %";
    QTest::addRow("memory, mm Hg") << true << true << true << 13 << "Свободно памяти, %"
                                   << "Минимальное давление, мм рт. ст.";
}

void TestStatistics::layouts()
{
    QFETCH(bool, memorySource);
    QFETCH(bool, hasPressure);
    QFETCH(bool, tableMmHg);
    QFETCH(int, lineCount);
    QFETCH(QString, line3);
    QFETCH(QString, lastLabel);
    const auto shown = ShownTable({"01.02.2023|12:30:00|20|40|100", "01.02.2023|12:31:00|22|42|102"});
    const std::vector<StatisticLine> lines =
        ComputeStatisticLines(*shown, 4, memorySource, hasPressure, tableMmHg);
    QCOMPARE(int(lines.size()), lineCount);
    QCOMPARE(lines[3].label, line3);
    QCOMPARE(lines.back().label, lastLabel);
    // The free-memory line exists only for the memory source, so it shifts every quantity line
    // down by one.
    const int tMax = memorySource ? 4 : 3;
    QCOMPARE(lines[tMax].value, QStringLiteral("22,0"));
    // After the temperature's max, mean and min and the humidity's max, tMax + 4 is the humidity
    // mean: (40 + 42) / 2 = 41,0.
    QCOMPARE(lines[tMax + 4].label, QStringLiteral("Средняя влажность от.,%"));
    QCOMPARE(lines[tMax + 4].value, QStringLiteral("41,0"));
    std::vector<QString> labels;
    for (const StatisticLine& line : lines)
        labels.push_back(line.label);
    // StatisticLabels must list exactly the labels the computation produces for the same three
    // flags, in the same order.
    QCOMPARE(labels, StatisticLabels(memorySource, hasPressure, tableMmHg));
}

void TestStatistics::freeMemory_data()
{
    QTest::addColumn<int>("masterRowCount");
    QTest::addColumn<int>("percent");
    // Two master rows hold no records, so memory is 100% free. A single row also gives 100%, never
    // more.
    QTest::addRow("no records") << 2 << 100;
    QTest::addRow("header alone") << 1 << 100;
    // 262144 records above the two extra rows fill half of 524288, which leaves 50%. 524288 leaves
    // 0%, and twice as many still gives 0%, never a negative percent.
    QTest::addRow("half") << 262144 + 2 << 50;
    QTest::addRow("full") << 524288 + 2 << 0;
    QTest::addRow("two full files") << 2 * 524288 + 2 << 0;
}

void TestStatistics::freeMemory()
{
    QFETCH(int, masterRowCount);
    QFETCH(int, percent);
    QCOMPARE(FreeMemoryPercent(masterRowCount), percent);
    const auto shown = ShownTable({"01.02.2023|12:30:00|20|40|100"});
    // Given the same master row count, the computation's free-memory line is that percent followed
    // by "%".
    QCOMPARE(ComputeStatisticLines(*shown, masterRowCount, true, true, false)[3].value,
             QString::number(percent) + u'%');
}

// A sum in single precision stops growing long before half a million rows of 20,1.
void TestStatistics::halfAMillionRowsOfOneValue()
{
    // This is the record count at which freeMemory_data reaches 0%.
    const int rows = 524288;
    StringGrid shown(nullptr, 9, rows + 1);
    KeepCellNumbers({&shown});
    // Only the three quantity columns are filled; the date and time cells stay unwritten.
    for (int r = 1; r <= rows; ++r)
        for (int col = 3; col <= 5; ++col)
            shown.SetCellUtf8(col, r, "20,1");
    // rows + 2 master rows puts the free-memory line at 0%.
    const std::vector<StatisticLine> lines = ComputeStatisticLines(shown, rows + 2, true, true, false);
    QCOMPARE(lines[2].value, QStringLiteral("524288"));
    QCOMPARE(lines[3].value, QStringLiteral("0%"));
    for (std::size_t i = 4; i < lines.size(); ++i)
        QCOMPARE(lines[i].value, QStringLiteral("20,1"));
}

void TestStatistics::loadedRowsCountAsTheirTexts_data()
{
    QTest::addColumn<bool>("mmHg");
    QTest::addColumn<bool>("writtenOver");
    QTest::addColumn<bool>("afterUnwrittenChunk");
    QTest::addRow("kPa") << false << false << false;
    QTest::addRow("mm Hg") << true << false << false;
    QTest::addRow("kPa, texts written over rows at chunk edges") << false << true << false;
    QTest::addRow("mm Hg, texts written over rows at chunk edges") << true << true << false;
    QTest::addRow("a chunk's first row written, the chunk before never") << false << false << true;
}

// The statistics of a load's rows are taken from its values, not from its texts: they must equal
// those of a plain table that holds the very texts the shown rows show.
void TestStatistics::loadedRowsCountAsTheirTexts()
{
    QFETCH(bool, mmHg);
    QFETCH(bool, writtenOver);
    QFETCH(bool, afterUnwrittenChunk);
    MonitorForms forms;
    // 9000 rows run past the chunk edges at 4096 and 8192 that the cells below are written around.
    const int rows = 9000;
    StringGrid& shown = GuiTest::LoadLongLogWithGaps(forms, rows, mmHg);
    // Nothing else is written in the humidity column's rows 4096 to 8191: the read skips them whole.
    if (afterUnwrittenChunk)
        shown.SetCellUtf8(4, 8192, "999,9");
    if (writtenOver) {
        // These cells sit on both sides of each chunk edge in every quantity column. They include
        // texts that are not numbers and large values, which the load's values must follow just as
        // the texts do.
        const struct
        {
            int col, row;
            const char* text;
        } written[] = {{3, 1, "-5,0"},  {3, 4095, "99,9"}, {4, 4096, "1,0"},      {5, 4097, "2000,0"},
                       {5, 4098, "0,5"}, {3, 8192, "abc"},  {4, 8193, "999,9"}, {5, rows, "Нет"}};
        for (const auto& cell : written)
            shown.SetCellUtf8(cell.col, cell.row, cell.text);
    }
    // The plain table gets the same row count, and it copies the texts of columns 1 to 5 for every
    // row below the header.
    StringGrid plain(nullptr, 9, shown.RowCount());
    KeepCellNumbers({&plain});
    for (int row = 1; row < shown.RowCount(); ++row)
        for (int col = 1; col <= 5; ++col)
            plain.SetCellUtf8(col, row, shown.CellUtf8(col, row));
    // Both tables use the same master row count and unit flag, so only the source of the numbers
    // differs.
    QCOMPARE(QuantityValues(ComputeStatisticLines(shown, rows + 2, true, true, mmHg)),
             QuantityValues(ComputeStatisticLines(plain, rows + 2, true, true, mmHg)));
}

void TestStatistics::clipboardTextAndWorkbookName()
{
    // Each line is the label, a tab and the value, ended by CR LF, the last line included.
    QCOMPARE(
        StatisticsClipboardText({{"Начало измерений", "12:30:00 01.02.2023"}, {"Количество измерений", "2"}}),
        QStringLiteral("Начало измерений\t12:30:00 01.02.2023\r\nКоличество измерений\t2\r\n"));
    // Under the Russian format the short date uses dots, between "0 " and "s.xlsx".
    QCOMPARE(StatisticsWorkbookName(QDate(2025, 12, 13)), QStringLiteral("0 13.12.2025s.xlsx"));
    // A short date with "/" would name a folder.
    FormatSettings::Set(QLocale(QLocale::English, QLocale::UnitedStates));
    // In the US format the short date's "/" becomes "-".
    QCOMPARE(StatisticsWorkbookName(QDate(2025, 12, 13)), QStringLiteral("0 12-13-25s.xlsx"));
    // The Russian format is set back so that the remaining checks see the format they expect.
    FormatSettings::Set(QLocale(QLocale::Russian, QLocale::Russia));
}

namespace {
void LoadRows(MonitorForms& forms, int count)
{
    const QDateTime start(QDate(2024, 3, 15), QTime(12, 30, 0));
    // The records are written to a log file and loaded from it, one record a minute from a fixed
    // start.
    forms.Load(GuiTest::WriteLog(forms.File("data.log"), GuiTest::Series(count, start, 60)));
}
} // namespace

void TestStatistics::menuShowsAndHidesTheWindow()
{
    MonitorForms forms;
    LoadRows(forms, 1);
    // N9 toggles the statistics window, as the pairs of triggers below show.
    FormMain->N9->trigger();
    // One data row is not enough for statistics.
    QVERIFY2(!FormStatistic->isVisible(), "one data row: the menu item does nothing");

    LoadRows(forms, 2);
    FormMain->N9->trigger();
    QVERIFY(FormStatistic->isVisible());
    // Column 0 of the window's grid holds the labels and column 1 the values. Row 0 is the start
    // and row 2 the count.
    QCOMPARE(FormStatistic->StringGridStatistic->Cells(0, 2), QStringLiteral("Количество измерений"));
    QCOMPARE(FormStatistic->StringGridStatistic->Cells(1, 2), QStringLiteral("2"));
    QCOMPARE(FormStatistic->StringGridStatistic->Cells(1, 0), QStringLiteral("12:30:00 15.03.2024"));
    FormMain->N9->trigger();
    QVERIFY(!FormStatistic->isVisible());
    FormMain->N9->trigger();
    // Reopened by the menu, the window is closed this time by its own button.
    FormStatistic->SpeedButtonClose->click();
    QVERIFY(!FormStatistic->isVisible());
}

void TestStatistics::windowLayouts_data()
{
    // Source 0 is memory and 1 is current, as tMax below shows.
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("series261");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("gridHeight");
    QTest::addColumn<int>("clientHeight");
    // Each case's grid is 18 pixels per line, 13 * 18 = 234, and the window is 32 pixels taller
    // for the buttons.
    QTest::addRow("memory, with pressure") << 0 << false << 13 << 234 << 266;
    QTest::addRow("memory, series 261") << 0 << true << 10 << 180 << 212;
    QTest::addRow("current, with pressure") << 1 << false << 12 << 216 << 248;
    QTest::addRow("current, series 261") << 1 << true << 9 << 162 << 194;
}

void TestStatistics::windowLayouts()
{
    QFETCH(int, source);
    QFETCH(bool, series261);
    QFETCH(int, rows);
    QFETCH(int, gridHeight);
    QFETCH(int, clientHeight);
    MonitorForms forms;
    LoadRows(forms, 3);
    // Row 12 is written first, so that shorter layouts can be checked to leave it alone.
    FormStatistic->StringGridStatistic->SetCells(0, 12, QStringLiteral("прежняя метка"));
    FormMain->ComboBoxSourceData->setCurrentIndex(source);
    // This title suffix makes the window leave out the pressure lines, as series 261 does in
    // layouts.
    if (series261)
        FormMain->setWindowTitle(MainCaption() + QStringLiteral(" №261 17"));
    FormMain->N9->trigger();

    QCOMPARE(int(FormStatistic->Lines().size()), rows);
    const StringGrid* grid = FormStatistic->StringGridStatistic;
    QCOMPARE(grid->height(), gridHeight);
    QCOMPARE(FormStatistic->height(), clientHeight);
    for (const QWidget* button : std::initializer_list<const QWidget*>{
             FormStatistic->ButtonCopy, FormStatistic->Button1, FormStatistic->SpeedButtonClose})
        QCOMPARE(button->geometry().top(), gridHeight);
    for (int row = 0; row < rows; ++row) {
        const QRect cell(0, grid->rowViewportPosition(row), 1, grid->rowHeight(row));
        // Every used row must lie wholly inside the viewport.
        QVERIFY2(grid->viewport()->rect().contains(cell),
                 qPrintable(QStringLiteral("row %1 is cut").arg(row)));
    }
    const int tMax = source == 0 ? 4 : 3;
    QCOMPARE(grid->Cells(0, tMax), QStringLiteral("Максимальная темепература, °C"));
    QCOMPARE(grid->Cells(1, tMax), QStringLiteral("20,2"));
    if (rows < 13)
        QCOMPARE(grid->Cells(0, 12), QStringLiteral("прежняя метка")); // an unused row is left alone
}

void TestStatistics::copyPutsTheShownLines()
{
    MonitorForms forms;
    LoadRows(forms, 3);
    FormMain->N9->trigger();
    FormStatistic->ButtonCopy->click();
    const QStringList lines = QApplication::clipboard()->text().split(QStringLiteral("\r\n"));
    // Splitting 13 lines ended by CR LF gives 14 parts, and the last part is empty. Three records
    // give 99% free.
    QCOMPARE(lines.size(), 14); // 13 lines, each ended by CR LF
    QCOMPARE(lines[0], QStringLiteral("Начало измерений\t12:30:00 15.03.2024"));
    QCOMPARE(lines[3], QStringLiteral("Свободно памяти, %\t99%"));
    QCOMPARE(lines[12], QStringLiteral("Минимальное давление, кПа\t100,0"));
    QCOMPARE(lines[13], QString());
}

void TestStatistics::saveAsksForTheWorkbookName()
{
    MonitorForms forms;
    LoadRows(forms, 3);
    FormMain->N9->trigger();
    Dialogs::SetNextFileName(std::nullopt);
    FormStatistic->Button1->click();
    QCOMPARE(Dialogs::LastSaveRequest().suggestedName, QStringLiteral("0 15.06.2025s.xlsx"));
    QCOMPARE(Dialogs::LastSaveRequest().filter, QStringLiteral("*.xlsx|*.xlsx"));
    // A cancelled dialog leaves the save request recorded but shows no message.
    QVERIFY2(Dialogs::ShownMessages().isEmpty(), "cancelled: nothing happens");

    Dialogs::SetNextFileName(forms.File("stat.xlsx"));
    FormStatistic->Button1->click();
    QVERIFY(Dialogs::ShownMessages().isEmpty());
    // With a name given, the workbook file appears and no message is shown.
    QVERIFY(QFile::exists(forms.File("stat.xlsx")));
}

// The exports recompute the values without the window being shown.
void TestStatistics::recomputedWhileHidden()
{
    MonitorForms forms;
    LoadRows(forms, 4);
    QVERIFY(!FormStatistic->isVisible());
    // ComputeStatistics fills both the grid and Lines() while the window stays hidden.
    FormStatistic->ComputeStatistics();
    QCOMPARE(FormStatistic->StringGridStatistic->Cells(1, 2), QStringLiteral("4"));
    QCOMPARE(FormStatistic->Lines()[2].value, QStringLiteral("4"));
}

namespace {
const QDateTime blocksStart(QDate(2024, 3, 15), QTime(12, 30, 0));

// The shown rows change while the window is open; it shows, and copies, the rows shown now.
void ExpectTheWindowShowsTheShownRows(const QString& count, const QString& lastLine)
{
    // The expected lines are computed afresh from the filtered grid. They use the main grid's row
    // count as the master count and the main window's current unit flag.
    const std::vector<StatisticLine> fresh = ComputeStatisticLines(
        *FormMain->StringGridFiltr, FormMain->StringGrid->RowCount(), true, true, FormMain->tableMmHg);
    QCOMPARE(FormStatistic->StringGridStatistic->Cells(1, 2), count);
    FormStatistic->ButtonCopy->click();
    const QString copied = QApplication::clipboard()->text();
    QCOMPARE(copied, StatisticsClipboardText(fresh));
    // Part 12 is the last line, the minimum pressure, for a memory source with pressure.
    QCOMPARE(copied.split(QStringLiteral("\r\n")).value(12), lastLine);
}

void FilterTheFirstTwoRows()
{
    if (!FormFilter->isVisible())
        FormMain->N10->trigger();
    // Start and stop one minute apart, at the first record's time, cover exactly the first two
    // records.
    FormFilter->DateTimePickerDFStart->setDate(blocksStart.date());
    FormFilter->DateTimePickerTFStart->setTime(blocksStart.time());
    FormFilter->DateTimePickerDFStop->setDate(blocksStart.date());
    FormFilter->DateTimePickerTFStop->setTime(blocksStart.time().addSecs(60));
    FormFilter->ButtonFiltr->click();
}
} // namespace

void TestStatistics::openWindowFollowsTheShownRows_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("lastLine");
    // The filter leaves the first two of the five records.
    QTest::addRow("filter") << "filter"
                            << "2"
                            << "Минимальное давление, кПа\t100,0";
    // The filter is set before the window opens and then cleared, so all five records count again.
    QTest::addRow("filter reset") << "reset"
                                  << "5"
                                  << "Минимальное давление, кПа\t100,0";
    // The second block's two records have p10 raised by 30, which shows as 3,0 kPa more: 100,0
    // becomes 103,0.
    QTest::addRow("block choice") << "block"
                                  << "2"
                                  << "Минимальное давление, кПа\t103,0";
    // The newly loaded log has seven records.
    QTest::addRow("reload") << "reload"
                            << "7"
                            << "Минимальное давление, кПа\t100,0";
    // 100,0 kPa is 750,06 mm Hg, shown as 750,1.
    QTest::addRow("unit switch") << "unit"
                                 << "5"
                                 << "Минимальное давление, мм рт. ст.\t750,1";
}

void TestStatistics::openWindowFollowsTheShownRows()
{
    QFETCH(QString, change);
    QFETCH(QString, count);
    QFETCH(QString, lastLine);
    MonitorForms forms("[Log]\nBlocks=1\n");
    GuiTest::AnswerBlockChoice(-1);
    auto records = GuiTest::Series(3, blocksStart, 60);
    // The second block starts an hour after the first block's three minutes.
    auto later = GuiTest::Series(2, blocksStart.addSecs(3 * 60 + 3600), 60); // a second block
    for (sLogRecord& r : later)
        r.p10 += 30;
    records.insert(records.end(), later.begin(), later.end());
    forms.Load(GuiTest::WriteLog(forms.File("data.log"), records));
    // The reset case needs a filter in force before the window opens.
    if (change == "reset")
        FilterTheFirstTwoRows();
    FormMain->N9->trigger();
    QVERIFY(FormStatistic->isVisible());

    if (change == "filter") {
        FilterTheFirstTwoRows();
    } else if (change == "reset") {
        FormFilter->ButtonFilterClear->click();
    } else if (change == "block") {
        FormMain->ComboBox2->setCurrentIndex(1);
        // The change handler is called directly after the index is set.
        FormMain->ComboBox2Change();
    } else if (change == "reload") {
        forms.Load(GuiTest::WriteLog(forms.File("other.log"), GuiTest::Series(7, blocksStart, 60)));
    } else if (change == "unit") {
        FormMain->N12->trigger();
        FormGraphSet->RadioButtonPmm->setChecked(true);
        // The pressure unit is switched through the graph settings window and takes effect on its
        // close.
        FormGraphSet->ButtonCloseClick();
    }
    // The window stays open after every kind of change.
    QVERIFY(FormStatistic->isVisible());
    ExpectTheWindowShowsTheShownRows(count, lastLine);
}

// Each reading adds a row while the window is open.
void TestStatistics::openWindowFollowsCurrentMeasurements()
{
    SimulatedHid sim;
    // A steady 1013 on the pressure channel reads as 101,3 kPa, as the last line below expects.
    sim.bus.AddInstrument(L"1C0042", 1234).channels[chPress].steady = 1013;
    MonitorForms forms;
    // The scan, once a second: it finds the instrument, selects it, and enables the menu's
    // commands while the chart is shown.
    const auto scan = [] {
        FormSetting->Timer1Timer();
        // When the scan starts the pause timer, the pause is ended at once instead of waited for.
        if (FormSetting->TimerScanPause->isActive()) {
            FormSetting->TimerScanPause->stop();
            FormSetting->TimerScanPauseTimer();
        }
    };
    scan();
    scan();
    FormMain->ComboBoxSourceData->setCurrentIndex(1);
    // Index 1 is the current source, and its change handler is called directly.
    FormMain->ComboBoxSourceDataChange();
    FormMain->ButtonReadClick(); // "Старт": the first reading
    scan();
    // With the first reading, this second one brings the count to 2 before the window opens.
    FormSetting->Timer2Timer();
    FormMain->N9->trigger();
    QCOMPARE(FormStatistic->StringGridStatistic->Cells(1, 2), QStringLiteral("2"));

    // One more reading while the window is open brings the count to 3.
    FormSetting->Timer2Timer();
    QCOMPARE(FormStatistic->StringGridStatistic->Cells(1, 2), QStringLiteral("3"));
    QCOMPARE(FormStatistic->Lines().back().label, QStringLiteral("Минимальное давление, кПа"));
    QCOMPARE(FormStatistic->Lines().back().value, QStringLiteral("101,3"));
    // The reading is stopped, so that no timer keeps reading after the test.
    FormMain->ButtonReadClick(); // "Стоп"
}

QTEST_MAIN(TestStatistics)
#include "tst_statistics.moc"
