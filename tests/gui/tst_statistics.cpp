// The statistics of the shown rows: the computation every report shares, and the window.
#include "GuiTestSupport.h"
#include "monitor/core/CellNumbers.h"
#include "monitor/export/Statistics.h"
#include "platform/StringGrid.h"
#include <QtTest>
#include <memory>

namespace {
// Data rows as "date|time|t|rh|p"; the shown table keeps its numbers as the main window's does.
std::unique_ptr<StringGrid> ShownTable(const QStringList& rows)
{
    auto shown = std::make_unique<StringGrid>(nullptr, 9, int(rows.size()) + 1);
    KeepCellNumbers({shown.get()});
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cells = rows[r].split(u'|');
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

class TestStatistics : public QObject
{
    Q_OBJECT
private slots:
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
    void clipboardTextAndWorkbookName();
};

void TestStatistics::quantities_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("expected"); // t max/mean/min, rh max/mean/min, p max/mean/min
    const QString d = QStringLiteral("01.02.2023|12:30:00|");
    QTest::addRow("three temperatures")
        << QStringList{d + "20,0|40|100", d + "21,0|40|100", d + "22,0|40|100"}
        << QStringList{"22,0", "21,0", "20,0", "40,0", "40,0", "40,0", "100,0", "100,0", "100,0"};
    QTest::addRow("all below zero") << QStringList{d + "-20|1|1", d + "-19,5|1|1", d + "-18|1|1"}
                                    << QStringList{"-18,0", "-19,2", "-20,0", "1,0", "1,0",
                                                   "1,0",   "1,0",   "1,0",   "1,0"};
    QTest::addRow("empty cell is skipped")
        << QStringList{d + "1|40,0|1", d + "1||1", d + "1|50,0|1"}
        << QStringList{"1,0", "1,0", "1,0", "50,0", "45,0", "40,0", "1,0", "1,0", "1,0"};
    QTest::addRow("text in the first row is skipped")
        << QStringList{d + "1|нет|1", d + "1|40,0|1", d + "1|50,0|1"}
        << QStringList{"1,0", "1,0", "1,0", "50,0", "45,0", "40,0", "1,0", "1,0", "1,0"};
    QTest::addRow("mean exactly halfway rounds away from zero")
        << QStringList{d + "20,0|-20,0|1", d + "20,0|-20,0|1", d + "20,0|-20,0|1", d + "21,0|-21,0|1"}
        << QStringList{"21,0", "20,3", "20,0", "-20,0", "-20,3", "-21,0", "1,0", "1,0", "1,0"};
    QTest::addRow("quantity without a number has empty texts")
        << QStringList{d + "1|2|", d + "1|2|-"}
        << QStringList{"1,0", "1,0", "1,0", "2,0", "2,0", "2,0", "", "", ""};
    QTest::addRow("mm Hg values as the table holds them")
        << QStringList{d + "1|2|759,8", d + "1|2|752,3"}
        << QStringList{"1,0", "1,0", "1,0", "2,0", "2,0", "2,0", "759,8", "756,0", "752,3"};
}

void TestStatistics::quantities()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, expected);
    const auto shown = ShownTable(rows);
    QCOMPARE(QuantityValues(ComputeStatisticLines(*shown, 5, true, true, false)), expected);
}

void TestStatistics::startEndAndCount_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("expected"); // start, end, count
    QTest::addColumn<bool>("noNumbers");
    QTest::addRow("time before date")
        << QStringList{"01.02.2023|12:30:00|1|1|1", "01.02.2023|12:31:00|1|1|1", "02.02.2023|00:00:05|1|1|1"}
        << QStringList{"12:30:00 01.02.2023", "00:00:05 02.02.2023", "3"} << false;
    QTest::addRow("no data rows") << QStringList{} << QStringList{"", "", "0"} << true;
    QTest::addRow("one blank row") << QStringList{"||||"} << QStringList{" ", " ", "1"} << true;
}

void TestStatistics::startEndAndCount()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, expected);
    QFETCH(bool, noNumbers);
    const auto shown = ShownTable(rows);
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
    const int tMax = memorySource ? 4 : 3;
    QCOMPARE(lines[tMax].value, QStringLiteral("22,0"));
    QCOMPARE(lines[tMax + 4].label, QStringLiteral("Средняя влажность от.,%"));
    QCOMPARE(lines[tMax + 4].value, QStringLiteral("41,0"));
    std::vector<QString> labels;
    for (const StatisticLine& line : lines)
        labels.push_back(line.label);
    QCOMPARE(labels, StatisticLabels(memorySource, hasPressure, tableMmHg));
}

void TestStatistics::freeMemory_data()
{
    QTest::addColumn<int>("masterRowCount");
    QTest::addColumn<int>("percent");
    QTest::addRow("no records") << 2 << 100;
    QTest::addRow("header alone") << 1 << 100;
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
    QCOMPARE(ComputeStatisticLines(*shown, masterRowCount, true, true, false)[3].value,
             QString::number(percent) + u'%');
}

// A sum in single precision stops growing long before half a million rows of 20,1.
void TestStatistics::halfAMillionRowsOfOneValue()
{
    const int rows = 524288;
    StringGrid shown(nullptr, 9, rows + 1);
    KeepCellNumbers({&shown});
    for (int r = 1; r <= rows; ++r)
        for (int col = 3; col <= 5; ++col)
            shown.SetCellUtf8(col, r, "20,1");
    const std::vector<StatisticLine> lines = ComputeStatisticLines(shown, rows + 2, true, true, false);
    QCOMPARE(lines[2].value, QStringLiteral("524288"));
    QCOMPARE(lines[3].value, QStringLiteral("0%"));
    for (std::size_t i = 4; i < lines.size(); ++i)
        QCOMPARE(lines[i].value, QStringLiteral("20,1"));
}

void TestStatistics::clipboardTextAndWorkbookName()
{
    QCOMPARE(
        StatisticsClipboardText({{"Начало измерений", "12:30:00 01.02.2023"}, {"Количество измерений", "2"}}),
        QStringLiteral("Начало измерений\t12:30:00 01.02.2023\r\nКоличество измерений\t2\r\n"));
    QCOMPARE(StatisticsWorkbookName(QDate(2025, 12, 13)), QStringLiteral("0 13.12.2025s.xlsx"));
}

QTEST_MAIN(TestStatistics)
#include "tst_statistics.moc"
