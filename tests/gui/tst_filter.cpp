// The interval filter: reading moments back from the tables, the window's interval, its quick
// buttons against a fixed clock, "Сбросить", and the table page that is built but never shown.
#include "../fixtures/TabStops.h"
#include "GuiTestSupport.h"
#include "monitor/core/CellNumbers.h"
#include "monitor/reports/IntervalFilter.h"
#include "monitor/reports/filter.h"
#include "monitor/reports/statistic.h"
#include "platform/Chart.h"
#include "platform/StringGrid.h"
#include "platform/Volumes.h"
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QtTest>

using GuiTest::MonitorForms;

namespace {
// Two hours of minutes up to the fixed clock's 12:00:00, so the quick buttons find records.
const QDateTime start(QDate(2025, 6, 15), QTime(10, 0, 0));

// Writes count records a minute apart from start into data.log in the forms' folder, then loads
// that file.
void LoadMinutes(MonitorForms& forms, int count)
{
    forms.Load(GuiTest::WriteLog(forms.File("data.log"), GuiTest::Series(count, start, 60)));
}

// Sets the chart page's four pickers; a button click then applies them.
void SetInterval(const QDateTime& from, const QDateTime& to)
{
    FormFilter->DateTimePickerDFStart->setDate(from.date());
    FormFilter->DateTimePickerTFStart->setTime(from.time());
    FormFilter->DateTimePickerDFStop->setDate(to.date());
    FormFilter->DateTimePickerTFStop->setTime(to.time());
}

// Times of the shown table's column 2, skipping header row 0.
QStringList ShownTimes()
{
    QStringList times;
    for (int row = 1; row < FormMain->StringGridFiltr->RowCount(); ++row)
        times << FormMain->StringGridFiltr->Cells(2, row);
    return times;
}

// Collects every series' point labels, in series order, for comparing before and after.
std::vector<QStringList> LabelsOfEverySeries(const ::Chart& chart)
{
    std::vector<QStringList> all;
    for (int k = 0; k < chart.SeriesCount(); ++k) {
        QStringList series;
        for (int i = 0; i < chart.Series(k)->Count(); ++i)
            series << chart.Series(k)->Label(i);
        all.push_back(series);
    }
    return all;
}

// Every series holds one point per shown row: nothing is left at the times of the rows before.
void ExpectSeriesFollowTheShownRows()
{
    // The row count less the header row.
    const int rows = FormMain->StringGridFiltr->RowCount() - 1;
    for (int k = 0; k < FormMain->Chart->SeriesCount(); ++k)
        QCOMPARE(FormMain->Chart->Series(k)->Count(), rows);
    for (int row = 1; row <= rows; ++row) {
        // The chart page's filter numbers its shown rows from 1 again, and each SeriesTtr point
        // holds the number in column 8 of its row, so the series follow the same rows in the same
        // order.
        QCOMPARE(FormMain->StringGridFiltr->Cells(0, row), QString::number(row));
        QCOMPARE(FormMain->SeriesTtr->Value(row - 1), double(*FormMain->StringGridFiltr->CellNumber(8, row)));
    }
}
} // namespace

class TestFilter : public QObject
{
    Q_OBJECT
private slots:
    void init() { GuiTest::PinEnvironment(); }
    void momentsReadBackWhatTheFormatsWrite_data();
    void momentsReadBackWhatTheFormatsWrite();
    void unreadableMoments_data();
    void unreadableMoments();
    void intervalBoundaries_data();
    void intervalBoundaries();
    void quickButtonsReachBackFromTheClock_data();
    void quickButtonsReachBackFromTheClock();
    void resetShowsEveryRecordOfTwoFilesAndTwoBlocks();
    void resetAfterCurrentMeasurementsAndAfterASourceSwitch();
    void unreadableDateSkipsItsRowOnly();
    void showingAgainResetsThePickersOnly();
    void tablePage();
    void tablePageLimitFields_data();
    void tablePageLimitFields();
    void filterLeavingFewRowsCanBeReset_data();
    void filterLeavingFewRowsCanBeReset();
    void tablePageQuickButtonLeavesTheChartPageAlone();
    void tablePageLeavesThePointLabels_data();
    void tablePageLeavesThePointLabels();
    void valueLimitsRoundToTenthsHalvesToEven_data();
    void valueLimitsRoundToTenthsHalvesToEven();
    void tabStartsAtTheStartPickers();
};

void TestFilter::momentsReadBackWhatTheFormatsWrite_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addRow("ru") << QLocale(QLocale::Russian, QLocale::Russia);
    QTest::addRow("en_US, 12-hour clock") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::addRow("de") << QLocale(QLocale::German, QLocale::Germany);
    QTest::addRow("ja") << QLocale(QLocale::Japanese, QLocale::Japan);
    QTest::addRow("fr_CA") << QLocale(QLocale::French, QLocale::Canada);
}

void TestFilter::momentsReadBackWhatTheFormatsWrite()
{
    QFETCH(QLocale, locale);
    // The default QLocale is set to the case's locale as well.
    QLocale::setDefault(locale);
    const FormatSettings format(locale);
    CellMoments moments(format, 2025);
    for (const QDateTime& when :
         {QDateTime(QDate(2024, 2, 29), QTime(0, 0, 0)), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)),
          QDateTime(QDate(2001, 12, 31), QTime(12, 5, 9)), QDateTime(QDate(2074, 1, 1), QTime(13, 0, 1))}) {
        char date[32], time[32];
        const int dateLength =
            format.FormatDate(date, when.date().year(), when.date().month(), when.date().day());
        const int timeLength =
            format.FormatTime(time, when.time().hour(), when.time().minute(), when.time().second());
        const auto moment = moments(std::string_view(date, std::size_t(dateLength)),
                                    std::string_view(time, std::size_t(timeLength)));
        QVERIFY2(moment, qPrintable(when.toString()));
        // The moment converts back to the same QDateTime and equals the moment MomentOf makes from
        // it.
        QCOMPARE(DateTimeOf(*moment), when);
        QCOMPARE(*moment, MomentOf(when));
    }
}

void TestFilter::unreadableMoments_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    // Each case must be refused on its own, the header row's "Дата" and "Время" included.
    QTest::addRow("no such day") << "31.02.2024"
                                 << "12:00:00";
    QTest::addRow("two-digit year") << "15.03.24"
                                    << "12:00:00";
    QTest::addRow("empty date") << ""
                                << "12:00:00";
    QTest::addRow("empty time") << "15.03.2024"
                                << "";
    QTest::addRow("minute 60") << "15.03.2024"
                               << "12:60:00";
    // 24:00:00 is refused rather than read as midnight of 15.03.
    QTest::addRow("hour 24 is no midnight of the next day") << "14.03.2024"
                                                            << "24:00:00";
    QTest::addRow("trailing text") << "15.03.2024x"
                                   << "12:00:00";
    QTest::addRow("header") << "Дата"
                            << "Время";
}

void TestFilter::unreadableMoments()
{
    QFETCH(QString, date);
    QFETCH(QString, time);
    CellMoments moments(FormatSettings::Current(), 2025);
    QVERIFY(moments("15.03.2024", "12:00:00")); // the remembered date must not vouch for another
    QCOMPARE(moments(date.toStdString(), time.toStdString()), std::nullopt);
}

void TestFilter::intervalBoundaries_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<QStringList>("times");
    // third is 10:02:00, the third record.
    const QDateTime third = start.addSecs(2 * 60);
    // Both ends are inclusive: 10:02 to 10:05 shows four records.
    QTest::addRow("records exactly at start and stop")
        << third << third.addSecs(3 * 60) << QStringList{"10:02:00", "10:03:00", "10:04:00", "10:05:00"};
    QTest::addRow("a millisecond inside")
        << third.addMSecs(-1) << third.addMSecs(1) << QStringList{"10:02:00"};
    QTest::addRow("a millisecond off")
        << third.addMSecs(1) << third.addSecs(60).addMSecs(-1) << QStringList{};
    // Equal start and stop show nothing even with a record exactly there, and so does a start
    // after the stop.
    QTest::addRow("start equals stop") << third << third << QStringList{};
    QTest::addRow("start after stop") << third.addSecs(60) << third << QStringList{};
    QTest::addRow("no record in the interval")
        << start.addYears(-1) << start.addYears(-1).addSecs(3600) << QStringList{};
}

void TestFilter::intervalBoundaries()
{
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(QStringList, times);
    MonitorForms forms;
    LoadMinutes(forms, 10);
    // N10 opens the filter window on its chart page.
    FormMain->N10->trigger();
    QVERIFY(FormFilter->isVisible());
    QCOMPARE(FormFilter->PageControlFilter->currentWidget(), FormFilter->TabSheetGraph);
    SetInterval(from, to);
    FormFilter->ButtonFiltr->click();
    QCOMPARE(ShownTimes(), times);
    ExpectSeriesFollowTheShownRows();
    // Twelve is the header, the ten records and one row more: the blank row under the last record.
    QCOMPARE(FormMain->StringGrid->RowCount(), 12); // the master table keeps every record
}

void TestFilter::quickButtonsReachBackFromTheClock_data()
{
    QTest::addColumn<int>("button"); // in the order of the chart page
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("firstTime");
    QTest::addColumn<QDateTime>("from"); // the clock less the button's days, on the calendar
    const QTime noon(12, 0, 0);
    // Час reaches back 60 minutes to 11:00, giving 61 records from 11:00 to 12:00 inclusive. Every
    // longer reach passes the first record at 10:00 and shows all 121.
    QTest::addRow("Час") << 0 << 61 << "11:00:00" << QDateTime(QDate(2025, 6, 15), QTime(11, 0, 0));
    // 12 часов starts at 00:00 of the same day.
    QTest::addRow("12 часов") << 1 << 121 << "10:00:00" << QDateTime(QDate(2025, 6, 15), QTime(0, 0, 0));
    QTest::addRow("Сутки") << 2 << 121 << "10:00:00" << QDateTime(QDate(2025, 6, 14), noon);
    QTest::addRow("Неделя") << 3 << 121 << "10:00:00" << QDateTime(QDate(2025, 6, 8), noon);
    QTest::addRow("2 недели") << 4 << 121 << "10:00:00" << QDateTime(QDate(2025, 6, 1), noon);
    // Месяц goes back 30 days to 16.05. Квартал goes back 91 days, 15.06 less 91 days being
    // 16.03.2025, and Год goes back 365 days to 15.06.2024.
    QTest::addRow("Месяц") << 5 << 121 << "10:00:00" << QDateTime(QDate(2025, 5, 16), noon);
    // Across the change to summer time where the clock has one: still noon.
    QTest::addRow("Квартал") << 6 << 121 << "10:00:00" << QDateTime(QDate(2025, 3, 16), noon);
    QTest::addRow("Год") << 7 << 121 << "10:00:00" << QDateTime(QDate(2024, 6, 15), noon);
}

void TestFilter::quickButtonsReachBackFromTheClock()
{
    QFETCH(int, button);
    QFETCH(int, rows);
    QFETCH(QString, firstTime);
    QFETCH(QDateTime, from);
    MonitorForms forms; // the clock stands at 15.06.2025 12:00:00
    LoadMinutes(forms, 121);
    FormMain->N10->trigger();
    // The indices follow the data's button column.
    QPushButton* const buttons[] = {FormFilter->ButtonFiltrG1h, FormFilter->ButtonFiltrG12h,
                                    FormFilter->ButtonFiltrG1d, FormFilter->ButtonFiltrG7d,
                                    FormFilter->Button1,        FormFilter->Button2,
                                    FormFilter->Button3,        FormFilter->Button4};
    buttons[button]->click();
    QCOMPARE(FormMain->StringGridFiltr->RowCount() - 1, rows);
    QCOMPARE(FormMain->StringGridFiltr->Cells(2, 1), firstTime);
    // Every quick button stops the interval at the clock's 12:00:00.
    QCOMPARE(FormFilter->DateTimePickerTFStop->time(), QTime(12, 0, 0));
    QCOMPARE(QDateTime(FormFilter->DateTimePickerDFStart->date(), FormFilter->DateTimePickerTFStart->time()),
             from);
    ExpectSeriesFollowTheShownRows();
    // The filter's points read the time above the date and show absolute humidity in the colour
    // of relative humidity.
    QCOMPARE(FormMain->SeriesT->Label(0), firstTime + QStringLiteral("\r15.06.2025"));
    QCOMPARE(FormMain->SeriesRHa->ValueColor(0), SettingColor(ini.graph.crh1));
}

void TestFilter::resetShowsEveryRecordOfTwoFilesAndTwoBlocks()
{
    MonitorForms forms;
    // Folder a holds three records from 10:00 and, an hour after the third, two more from 11:03.
    // Folder b holds four records from 13.06.2025 10:00.
    QDir(forms.dir.path()).mkpath("a");
    QDir(forms.dir.path()).mkpath("b");
    auto first = GuiTest::Series(3, start, 60);
    const auto later = GuiTest::Series(2, start.addSecs(3 * 60 + 3600), 60);
    first.insert(first.end(), later.begin(), later.end()); // two blocks, an hour apart
    GuiTest::WriteLog(forms.File("a/data.log"), first);
    GuiTest::WriteLog(forms.File("b/data.log"), GuiTest::Series(4, start.addDays(-2), 60));
    // Both folders are offered as volumes, each with its name.
    Volumes::SetProvider([&] {
        return std::vector<Volume>{{forms.File("a"), "ZEF1"}, {forms.File("b"), "ZEF2"}};
    });
    FormMain->N1231->setChecked(true);
    FormMain->N1231Click();
    // The first block is chosen, so at first only its three records show.
    GuiTest::AnswerBlockChoice(0);
    FormMain->ButtonReadClick();
    FormMain->TimerLoadTimer();
    QCOMPARE(FormMain->StringGridFiltr->RowCount() - 1, 3); // the first block only

    FormMain->N10->trigger();
    FormFilter->ButtonFilterClear->click();
    // Reset shows all nine records of both files; the last row is b's last record, 13.06.2025
    // 10:03:00.
    QCOMPARE(FormMain->StringGridFiltr->RowCount() - 1, 9);
    QCOMPARE(FormMain->StringGridFiltr->Cells(1, 9), QStringLiteral("13.06.2025"));
    QCOMPARE(FormMain->StringGridFiltr->Cells(2, 9), QStringLiteral("10:03:00"));
    ExpectSeriesFollowTheShownRows();
    // The start picker shows 10:00, and the stop date comes from the last row, 13.06, which is not
    // the latest day in the table.
    QCOMPARE(FormFilter->DateTimePickerTFStart->time(), QTime(10, 0, 0));
    QCOMPARE(FormFilter->DateTimePickerDFStop->date(), QDate(2025, 6, 13));
}

void TestFilter::resetAfterCurrentMeasurementsAndAfterASourceSwitch()
{
    MonitorForms forms;
    LoadMinutes(forms, 3);
    FormMain->N10->trigger();
    // Current measurements leave no blank row under their last reading, and no range values.
    StringGrid* master = FormMain->StringGrid;
    // Four rows are the header and three readings with no blank row under them; the third reading
    // is changed to 10:09:00.
    master->SetRowCount(4);
    master->SetCells(0, 3, "3");
    master->SetCells(1, 3, "15.06.2025");
    master->SetCells(2, 3, "10:09:00");
    // With the range values cleared, reset still shows every reading, the changed one included.
    rangeDateStart = rangeTimeStart = rangeDateStop = rangeTimeStop = QDateTime();
    FormFilter->ButtonFilterClear->click();
    QCOMPARE(ShownTimes(), (QStringList{"10:00:00", "10:01:00", "10:09:00"}));
    ExpectSeriesFollowTheShownRows();

    // Index 1 is another source; the switch empties both tables, and reset then shows only the
    // header row and no message.
    FormMain->ComboBoxSourceData->setCurrentIndex(1);
    FormMain->ComboBoxSourceDataChange(); // empties both tables
    FormFilter->ButtonFilterClear->click();
    QCOMPARE(FormMain->StringGridFiltr->RowCount(), 1);
    ExpectSeriesFollowTheShownRows();
    QVERIFY(Dialogs::ShownMessages().isEmpty());
}

void TestFilter::unreadableDateSkipsItsRowOnly()
{
    MonitorForms forms;
    LoadMinutes(forms, 5);
    // Row 3 holds the 10:02 record, and 32.06 is no date.
    FormMain->StringGrid->SetCells(1, 3, QStringLiteral("32.06.2025"));
    FormMain->N10->trigger();
    SetInterval(start, start.addSecs(3600));
    FormFilter->ButtonFiltr->click();
    QCOMPARE(ShownTimes(), (QStringList{"10:00:00", "10:01:00", "10:03:00", "10:04:00"}));
    ExpectSeriesFollowTheShownRows();
}

void TestFilter::showingAgainResetsThePickersOnly()
{
    MonitorForms forms;
    LoadMinutes(forms, 5);
    FormMain->N10->trigger();
    QCOMPARE(FormFilter->DateTimePickerTFStart->time(), QTime(10, 0, 0));
    // Opening the window sets the pickers to the first and last records, 10:00 and 10:04.
    QCOMPARE(FormFilter->DateTimePickerTFStop->time(), QTime(10, 4, 0));
    SetInterval(start.addSecs(60), start.addSecs(120));
    FormFilter->ButtonFiltr->click();
    // N10 toggles the window, so a second trigger hides it.
    FormMain->N10->trigger();
    QVERIFY(!FormFilter->isVisible());
    FormMain->N10->trigger();
    QCOMPARE(FormFilter->DateTimePickerTFStart->time(), QTime(10, 0, 0));
    QCOMPARE(FormFilter->DateTimePickerTFStop->time(), QTime(10, 4, 0));
    // Reopening resets the pickers, but the rows filtered before stay shown.
    QCOMPARE(ShownTimes(), (QStringList{"10:01:00", "10:02:00"}));
}

void TestFilter::tablePage()
{
    MonitorForms forms;
    LoadMinutes(forms, 5); // temperatures 20,0 to 20,4
    FormMain->N10->trigger();
    // Typing 56 leaves 55: a maximum above 55 is held at 55.
    QTest::keyClicks(FormFilter->EditTMax, "56");
    QCOMPARE(FormFilter->EditTMax->text(), QStringLiteral("55"));
    // The minus is not taken, and the point shows as a comma.
    QTest::keyClicks(FormFilter->EditTMin, "-2.15");
    QCOMPARE(FormFilter->EditTMin->text(), QStringLiteral("2,15"));
    // With 20,15 as the lower limit, the 20,0 and 20,1 of 10:00 and 10:01 are left out.
    FormFilter->EditTMin->setText(QStringLiteral("20,15"));
    FormFilter->ButtonFiltrS->click();
    QCOMPARE(ShownTimes(), (QStringList{"10:02:00", "10:03:00", "10:04:00"}));
    // The table page keeps the master's numbers, so the first shown row is record 3, whereas the
    // chart page's filter numbers from 1.
    QCOMPARE(FormMain->StringGridFiltr->Cells(0, 1), QStringLiteral("3")); // the master's numbers
    QCOMPARE(FormMain->SeriesT->Count(), 5);                               // the chart is left alone
    // The table page's reset shows all five rows again and empties the limit fields.
    FormFilter->ButtonFilterClearS->click();
    QCOMPARE(FormMain->StringGridFiltr->RowCount() - 1, 5);
    QVERIFY(FormFilter->EditTMax->text().isEmpty() && FormFilter->EditTMin->text().isEmpty());
}

void TestFilter::tablePageLimitFields_data()
{
    // Too large a maximum is held at its limit, too large a minimum turns to 0, and 99,1 is
    // already over RHmin's 99, so tenths count.
    QTest::addColumn<int>("field"); // tmax, tmin, RHmax, RHmin
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addRow("tmax above 55") << 0 << "56"
                                   << "55";
    QTest::addRow("tmin above 55") << 1 << "56"
                                   << "0";
    QTest::addRow("RHmax above 99") << 2 << "100"
                                    << "99";
    QTest::addRow("RHmin above 99") << 3 << "100"
                                    << "0";
    QTest::addRow("tmin at its limit") << 1 << "55"
                                       << "55";
    QTest::addRow("RHmin a tenth above its limit") << 3 << "99,1"
                                                   << "0";
}

void TestFilter::tablePageLimitFields()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    MonitorForms forms;
    QLineEdit* const edits[] = {FormFilter->EditTMax, FormFilter->EditTMin, FormFilter->EditRHMax,
                                FormFilter->EditRHMin};
    QTest::keyClicks(edits[field], typed);
    QCOMPARE(edits[field]->text(), shown);
}

// "Интервалы" follows the master table, whatever the filter left shown; "Статистика" the shown rows.
void TestFilter::filterLeavingFewRowsCanBeReset_data()
{
    QTest::addColumn<int>("minutes"); // the interval from the first record
    QTest::addColumn<int>("shownRows");
    QTest::addRow("one row left") << 0 << 1;
    QTest::addRow("no row left") << -1 << 0;
}

void TestFilter::filterLeavingFewRowsCanBeReset()
{
    QFETCH(int, minutes);
    QFETCH(int, shownRows);
    MonitorForms forms;
    LoadMinutes(forms, 5);
    FormMain->N10->trigger();
    // With minutes 0, a window of two milliseconds around the first record keeps one row; with
    // minutes −1, the stop falls 59.999 s before the start, so no row is kept.
    SetInterval(start.addMSecs(-1), start.addSecs(minutes * 60).addMSecs(1));
    FormFilter->ButtonFiltr->click();
    QCOMPARE(FormMain->StringGridFiltr->RowCount() - 1, shownRows);
    FormMain->N10->trigger();
    QVERIFY(!FormFilter->isVisible());
    // N9 asks for the statistics, which stay closed with fewer than two shown rows.
    FormMain->N9->trigger();
    QVERIFY2(!FormStatistic->isVisible(), "the statistics need two shown rows");

    FormMain->N10->trigger();
    QVERIFY(FormFilter->isVisible());
    // Reset still restores all five rows after the filter left fewer than two.
    FormFilter->ButtonFilterClear->click();
    QCOMPARE(FormMain->StringGridFiltr->RowCount() - 1, 5);
    ExpectSeriesFollowTheShownRows();
}

void TestFilter::tablePageQuickButtonLeavesTheChartPageAlone()
{
    MonitorForms forms; // the clock stands at 15.06.2025 12:00:00
    LoadMinutes(forms, 121);
    FormMain->N10->trigger();
    // The table page's hour button covers 11:00 to 12:00: 61 rows, the first being record 61 in
    // the master's numbering.
    FormFilter->ButtonFiltrT1h->click();
    QCOMPARE(FormMain->StringGridFiltr->RowCount() - 1, 61);
    QCOMPARE(FormMain->StringGridFiltr->Cells(2, 1), QStringLiteral("11:00:00"));
    QCOMPARE(FormMain->StringGridFiltr->Cells(0, 1), QStringLiteral("61")); // the master's numbers
    // Only the table page's pickers change: the chart page's start stays at 10:00, and the chart
    // keeps all 121 points.
    QCOMPARE(FormFilter->DateTimePickerTFStartS->time(), QTime(11, 0, 0));
    QCOMPARE(FormFilter->DateTimePickerTFStopS->time(), QTime(12, 0, 0));
    QCOMPARE(FormFilter->DateTimePickerTFStart->time(), QTime(10, 0, 0));
    QCOMPARE(FormMain->SeriesT->Count(), 121);
}

// A point keeps the date and time of the row it was made from until the series are built again,
// whatever the table page then shows.
void TestFilter::tablePageLeavesThePointLabels_data()
{
    QTest::addColumn<bool>("intervalFirst");
    QTest::addColumn<QString>("tablePage"); // "Выбрать" by "dates" or by "values", or "reset"
    QTest::addColumn<int>("shownRows");
    // 01:15 to 03:45 is minutes 75 to 225 inclusive, 151 records. The temperature 20,0 + 0,1·k
    // lies in 25 to 35 for k = 50 to 150, which is 101 records. Reset shows all 300.
    QTest::addRow("by date and time") << false << "dates" << 151;
    QTest::addRow("by value limits") << false << "values" << 101;
    QTest::addRow("an interval, then by date and time") << true << "dates" << 151;
    QTest::addRow("an interval, then by value limits") << true << "values" << 101;
    QTest::addRow("an interval, then the table page's reset") << true << "reset" << 300;
}

void TestFilter::tablePageLeavesThePointLabels()
{
    QFETCH(bool, intervalFirst);
    QFETCH(QString, tablePage);
    QFETCH(int, shownRows);
    MonitorForms forms;
    // The window is shown and exposed, so that point positions and the chart image come from a
    // laid-out window.
    FormMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(FormMain));
    // A minute apart from 01.01.2023 00:00; temperatures from 20,0 up by a tenth a row.
    const QDateTime first(QDate(2023, 1, 1), QTime(0, 0, 0));
    forms.Load(GuiTest::WriteLog(forms.File("r300.log"), GuiTest::Series(300, first, 60)));
    FormMain->N10->trigger();
    if (intervalFirst) {
        // The chart page's interval, 00:30 to 04:30, builds the series from 241 records before the
        // table page acts.
        SetInterval(first.addSecs(30 * 60), first.addSecs(270 * 60));
        FormFilter->ButtonFiltr->click();
    }
    ::Chart* chart = FormMain->Chart;
    const std::vector<QStringList> labelsBefore = LabelsOfEverySeries(*chart);
    // The labels must exist and be non-empty for the comparison after to mean anything.
    QVERIFY(!labelsBefore[0].isEmpty() && !labelsBefore[0].front().isEmpty());
    const QImage pictureBefore = chart->ToImage(chart->size());

    if (tablePage == "values") {
        FormFilter->EditTMin->setText(QStringLiteral("25"));
        FormFilter->EditTMax->setText(QStringLiteral("35"));
    } else {
        FormFilter->DateTimePickerDFStartS->setDate(first.date());
        FormFilter->DateTimePickerTFStartS->setTime(QTime(1, 15, 0));
        FormFilter->DateTimePickerDFStopS->setDate(first.date());
        FormFilter->DateTimePickerTFStopS->setTime(QTime(3, 45, 0));
    }
    (tablePage == "reset" ? FormFilter->ButtonFilterClearS : FormFilter->ButtonFiltrS)->click();
    QCOMPARE(FormMain->StringGridFiltr->RowCount() - 1, shownRows);

    const std::vector<QStringList> labelsAfter = LabelsOfEverySeries(*chart);
    // value(i) gives an empty string where the list after is shorter, so a lost point fails too.
    for (std::size_t k = 0; k < labelsBefore.size(); ++k)
        for (qsizetype i = 0; i < labelsBefore[k].size(); ++i)
            QVERIFY2(labelsAfter[k].value(i) == labelsBefore[k][i],
                     qPrintable(QString("series %1, point %2: \"%3\" instead of \"%4\"")
                                    .arg(k)
                                    .arg(i)
                                    .arg(labelsAfter[k].value(i), labelsBefore[k][i])));
    // The axis texts, in the window as in the saved pictures and the printout.
    QCOMPARE(chart->ToImage(chart->size()), pictureBefore);
    // The point under the pointer, near the end of the chart.
    const QPoint at = FormMain->SeriesT->PointPosition(labelsBefore[0].size() - 20).toPoint();
    // Point 20 from the end is hovered; any index from the point before it on is accepted, and its
    // label must still be the one it had before.
    FormMain->ChartMouseMove(at.x(), at.y());
    const int hovered = FormMain->SeriesT->Clicked(at.x(), at.y());
    QVERIFY(hovered >= labelsBefore[0].size() - 21);
    QCOMPARE(FormMain->SeriesT->Label(hovered), labelsBefore[0][hovered]);
}

void TestFilter::valueLimitsRoundToTenthsHalvesToEven_data()
{
    QTest::addColumn<double>("tMin");
    QTest::addColumn<float>("t");
    QTest::addColumn<bool>("passes");
    // 19,96 rounds to 20,0, so 20,0 passes and 19,9 does not. 20,25 rounds to 20,2 and 20,75 to
    // 20,8, the even tenth either way.
    QTest::addRow("19,96 lets 20,0 pass") << 19.96 << 20.0f << true;
    QTest::addRow("19,96 keeps 19,9 out") << 19.96 << 19.9f << false;
    QTest::addRow("a half rounds to the even neighbour, down") << 20.25 << 20.2f << true;
    QTest::addRow("a half rounds to the even neighbour, up") << 20.75 << 20.7f << false;
    QTest::addRow("equal limit passes") << 20.0 << 20.0f << true;
}

void TestFilter::valueLimitsRoundToTenthsHalvesToEven()
{
    QFETCH(double, tMin);
    QFETCH(float, t);
    QFETCH(bool, passes);
    // Only the second field, the minimum named tMin here, is set; the second argument, 50, is the
    // same in every case.
    QCOMPARE(WithinValueLimits(t, 50, ValueLimits{std::nullopt, tMin, std::nullopt, std::nullopt}), passes);
    // With no limit set, the value passes.
    QVERIFY(WithinValueLimits(t, 50, ValueLimits{}));
}

// QTEST_MAIN makes main() for TestFilter; the member defined after it below still belongs to the
// class.
QTEST_MAIN(TestFilter)
#include "tst_filter.moc"

// The page control has no visible tabs, so it must not take the focus itself.
void TestFilter::tabStartsAtTheStartPickers()
{
    MonitorForms forms;
    LoadMinutes(forms, 3);
    TFormFilter* f = FormFilter;
    // The expected walk runs through the four chart-page pickers and the eight quick buttons, then
    // ButtonFiltr and ButtonFilterClear, beginning at the start date picker.
    const QList<QPair<QWidget*, QString>> order{{f->DateTimePickerDFStart, "DateTimePickerDFStart"},
                                                {f->DateTimePickerTFStart, "DateTimePickerTFStart"},
                                                {f->DateTimePickerDFStop, "DateTimePickerDFStop"},
                                                {f->DateTimePickerTFStop, "DateTimePickerTFStop"},
                                                {f->ButtonFiltrG1h, "ButtonFiltrG1h"},
                                                {f->ButtonFiltrG12h, "ButtonFiltrG12h"},
                                                {f->ButtonFiltrG1d, "ButtonFiltrG1d"},
                                                {f->ButtonFiltrG7d, "ButtonFiltrG7d"},
                                                {f->Button1, "Button1"},
                                                {f->Button2, "Button2"},
                                                {f->Button3, "Button3"},
                                                {f->Button4, "Button4"},
                                                {f->ButtonFiltr, "ButtonFiltr"},
                                                {f->ButtonFilterClear, "ButtonFilterClear"}};
    QStringList expected;
    for (const auto& [control, name] : order)
        expected.append(name);
    // N10Click opens the window before the walk and closes it again after, before the comparison.
    FormMain->N10Click();
    const QStringList visited = TabStopNames(f, order);
    FormMain->N10Click();
    QCOMPARE(visited, expected);
}
