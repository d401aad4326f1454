// The chart and the shown table together: column layout, row and point selection, the copy
// line, hovering, the appearance and the title.
#include "GuiTestSupport.h"
#include "monitor/core/MainRules.h"
#include "monitor/device/setting.h"
#include "platform/Chart.h"
#include "platform/StringGrid.h"
#include <QClipboard>
#include <QtTest>

using GuiTest::MonitorForms;

namespace {
const QDateTime start(QDate(2024, 3, 15), QTime(12, 30, 0));

void ShowRows(MonitorForms& forms, int count)
{
    forms.Load(GuiTest::WriteLog(forms.File("data.log"), GuiTest::Series(count, start, 60)));
}

QPoint RowCentre(const StringGrid* grid, int row)
{
    // The header row is the view's horizontal header, so grid row r is view row r - 1.
    const int viewRow = row - 1;
    return {grid->columnViewportPosition(1) + 5,
            grid->rowViewportPosition(viewRow) + grid->rowHeight(viewRow) / 2};
}
} // namespace

class TestMainChart : public QObject
{
    Q_OBJECT
private slots:
    void columnWidths_data();
    void columnWidths();
    void clickOnRowCopiesItAndEnlargesItsPoints_data();
    void clickOnRowCopiesItAndEnlargesItsPoints();
    void keyboardSelectionEnlargesInBlack();
    void selectionSurvivesShorterRebuild();
    void hoverSelectsTheRowUnderThePoint();
    void pressureComesFromTheShownRow();
    void manualAxes();
    void title_data();
    void title();
    void emptiedTableGivesOnePointAtZero();
};

void TestMainChart::columnWidths_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("pressureShown");
    QTest::addRow("with pressure") << "ZEF USB Монитор v1.5.9" << 165 << true;
    QTest::addRow("series 261") << "ZEF USB Монитор v1.5.9 №261 17" << 191 << false;
}

void TestMainChart::columnWidths()
{
    QFETCH(QString, caption);
    QFETCH(int, width);
    QFETCH(bool, pressureShown);
    MonitorForms forms;
    FormMain->setWindowTitle(caption);
    FormMain->resize(1366, 694);
    FormMain->LayoutColumns();
    for (const StringGrid* grid : {FormMain->StringGridFiltr, FormMain->StringGridFiltrLabel}) {
        for (int col : {0, 1, 2, 3, 4, 7, 8})
            QCOMPARE(grid->ColWidths(col), width);
        QCOMPARE(grid->ColWidths(5), pressureShown ? width : -1);
        QCOMPARE(grid->ColWidths(6), -1);
    }
    QCOMPARE(FormMain->SeriesP->Active(), pressureShown);
    FormMain->ApplyGraphSettings();
    QCOMPARE(FormMain->SeriesP->ShowInLegend(), pressureShown);
}

void TestMainChart::clickOnRowCopiesItAndEnlargesItsPoints_data()
{
    QTest::addColumn<bool>("mmHg");
    QTest::addColumn<QString>("pressure");
    QTest::addRow("kPa") << false << "100,4кПа";
    QTest::addRow("mm Hg") << true << "753,1мм рт. ст.";
}

void TestMainChart::clickOnRowCopiesItAndEnlargesItsPoints()
{
    QFETCH(bool, mmHg);
    QFETCH(QString, pressure);
    MonitorForms forms(mmHg ? "[UM]\nmmHg=1\n" : "");
    FormMain->show();
    ShowRows(forms, 8);
    StringGrid* grid = FormMain->StringGridFiltr;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, RowCentre(grid, 2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, RowCentre(grid, 5));
    QCOMPARE(grid->Row(), 5);
    QCOMPARE(clipLine, QStringLiteral("15.03.2024 12:34:00 20,4°С 40,4% ") + pressure);
    QCOMPARE(selectedRow, 4);

    grid->SetRow(2);
    QCOMPARE(selectedRow, 1);
    FormMain->N4Click();
    QCOMPARE(QApplication::clipboard()->text(), clipLine);
}

void TestMainChart::keyboardSelectionEnlargesInBlack()
{
    MonitorForms forms;
    FormMain->show();
    ShowRows(forms, 8);
    StringGrid* grid = FormMain->StringGridFiltr;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, RowCentre(grid, 5));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->Row(), 6);
    QCOMPARE(selectedRow, 5);
}

void TestMainChart::selectionSurvivesShorterRebuild()
{
    MonitorForms forms;
    FormMain->show();
    ShowRows(forms, 8);
    FormMain->StringGridFiltr->SetRow(8);
    QCOMPARE(selectedRow, 7);
    ShowRows(forms, 3);
    QCOMPARE(FormMain->SeriesT->Count(), 3);
    QVERIFY(selectedRow < 3);
    FormMain->StringGridFiltr->SetRow(2); // must not touch point 7, which is gone
    QCOMPARE(selectedRow, 1);
}

void TestMainChart::hoverSelectsTheRowUnderThePoint()
{
    MonitorForms forms("[GraphSet]\nAuto=0\ntMin=0\ntMax=100\n");
    FormMain->show();
    ShowRows(forms, 10);
    QVERIFY(QTest::qWaitForWindowExposed(FormMain));
    FormMain->Chart->grab(); // lays the chart out so PlotRect is known
    const QRect plot = FormMain->Chart->PlotRect();
    QVERIFY(plot.width() > 0);
    // Points are spaced evenly by index; find the pixel of relative humidity's point 7.
    int hitRow = -1;
    for (int x = plot.left() + 1; x < plot.right() && hitRow < 0; ++x)
        for (int y = plot.top() + 1; y < plot.bottom(); ++y)
            if (FormMain->SeriesRH->Clicked(x, y) == 7) {
                FormMain->ChartMouseMove(x, y);
                hitRow = FormMain->StringGridFiltr->Row();
                break;
            }
    QCOMPARE(hitRow, 8);
    QCOMPARE(selectedRow, 7);

    FormMain->ChartMouseMove(plot.left() + 1, plot.top() + 1);
    QCOMPARE(FormMain->StringGridFiltr->Row(), 8);
}

void TestMainChart::pressureComesFromTheShownRow()
{
    MonitorForms forms("[Log]\nBlocks=1\n");
    GuiTest::AnswerBlockChoice(-1);
    ShowRows(forms, 4);
    // Another source (the interval filter, a unit change) may rewrite the shown rows without
    // touching the pressure column copy; the chart must follow the shown row itself.
    FormMain->StringGridFiltr->SetCells(5, 2, QStringLiteral("555,5"));
    FormMain->StringGridPress->SetCells(0, 2, QStringLiteral("1"));
    FormMain->ApplyGraphSettings();
    QCOMPARE(FormMain->SeriesP->Value(1), double(555.5f));
    QCOMPARE(FormMain->SeriesT->Value(1), double(20.1f));
}

void TestMainChart::manualAxes()
{
    MonitorForms forms("[GraphSet]\nAuto=0\n");
    FormMain->ApplyGraphSettings();
    const ChartAxis& left = FormMain->Chart->LeftAxis();
    const ChartAxis& right = FormMain->Chart->RightAxis();
    QVERIFY(!left.automatic && !right.automatic);
    QCOMPARE(left.minimum, -30.0);
    QCOMPARE(left.maximum, 100.0);
    QCOMPARE(right.minimum, 70.0);
    QCOMPARE(right.maximum, 130.0);
    QCOMPARE(left.increment, 0.1);
    QCOMPARE(right.increment, 0.1);
}

void TestMainChart::title_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<int>("series");
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("line");
    QTest::addRow("no instrument") << "" << 0 << "" << true << "# 0 ";
    QTest::addRow("selected instrument") << "" << 262 << "1234" << true << "# 262 1234";
    QTest::addRow("name wins") << "[GraphSet]\nNInG=1\ntNInG=Склад\n" << 262 << "1234" << true << "Склад";
    QTest::addRow("both off keeps the last text") << "[GraphSet]\nSInG=0\n" << 262 << "1" << false << "#";
}

void TestMainChart::title()
{
    QFETCH(QString, ini);
    QFETCH(int, series);
    QFETCH(QString, number);
    QFETCH(bool, visible);
    QFETCH(QString, line);
    MonitorForms forms(ini);
    // Entry 0 of the device table is another instrument; the title names the selected one.
    if (series != 0) {
        devices.Adopt({FoundDevice{InvalidHandle, 999, QStringLiteral("0"), {}},
                       FoundDevice{InvalidHandle, std::uint16_t(series), number, {}}});
        devices.Select(1);
    }
    FormMain->ApplyGraphSettings();
    QCOMPARE(FormMain->Chart->Title().visible, visible);
    QCOMPARE(FormMain->Chart->Title().lines, QStringList{line});
    devices.Adopt({});
}

void TestMainChart::emptiedTableGivesOnePointAtZero()
{
    MonitorForms forms;
    ShowRows(forms, 3);
    FormMain->ClearData();
    QCOMPARE(FormMain->StringGridFiltr->RowCount(), 2);
    QCOMPARE(FormMain->SeriesT->Count(), 0);
    FormMain->ApplyGraphSettings();
    for (int s = 0; s < 9; ++s) {
        QCOMPARE(FormMain->Chart->Series(s)->Count(), 1);
        QCOMPARE(FormMain->Chart->Series(s)->Label(0), QStringLiteral("\r"));
    }
    QCOMPARE(FormMain->SeriesT->Value(0), 0.0);
}

QTEST_MAIN(TestMainChart)
#include "tst_mainChart.moc"
