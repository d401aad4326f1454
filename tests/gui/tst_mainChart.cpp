// The chart and the shown table together: column layout, row and point selection, the copy
// line, hovering, the appearance and the title.
#include "GuiTestSupport.h"
#include "platform/IniFile.h"
#include "monitor/core/MainRules.h"
#include "monitor/core/RowLabel.h"
#include "monitor/device/setting.h"
#include "platform/Chart.h"
#include "platform/StringGrid.h"
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPainter>
#include <QtTest>
#include <map>
#include <memory>

using GuiTest::MonitorForms;

namespace {
// Timestamp of the first record that ShowRows writes. Records are a minute apart, so grid row 5,
// which is record index 4, reads 12:34:00, as the clipboard check below expects.
const QDateTime start(QDate(2024, 3, 15), QTime(12, 30, 0));

// Writes count records from start, 60 s apart, to data.log and loads them. A later call replaces
// the shown rows, which the shorter-rebuild tests depend on.
void ShowRows(MonitorForms& forms, int count)
{
    forms.Load(GuiTest::WriteLog(forms.File("data.log"), GuiTest::Series(count, start, 60)));
}

// A minute apart from 01.01.2023 00:00, each quantity rising in its own sawtooth: lines of every
// slope, steep drops among them.
std::vector<sLogRecord> Sawtooth(int count)
{
    // The temperature repeats every 200 records, the humidity every 500 and the pressure every 40.
    // With 300 records, record 199 has t10 349 and record 200 drops back to 150, while rh10 climbs
    // all the way to 599 without wrapping.
    std::vector<sLogRecord> records;
    QDateTime at(QDate(2023, 1, 1), QTime(0, 0, 0));
    // The year goes in as year % 100 (23 for 2023). addSecs on each pass carries the minutes over
    // into hours and days.
    for (int i = 0; i < count; ++i, at = at.addSecs(60))
        records.push_back(MakeRecord({.year = at.date().year() % 100,
                                      .month = at.date().month(),
                                      .day = at.date().day(),
                                      .hour = at.time().hour(),
                                      .minute = at.time().minute(),
                                      .second = at.time().second(),
                                      .code = 0x57,
                                      .t10 = std::int16_t(150 + i % 200),
                                      .rh10 = std::uint16_t(300 + i % 500),
                                      .p10 = std::uint16_t(990 + i % 40)}));
    return records;
}

// Scans row by row and reports the first pixel whose colours differ, with both colour names. It is
// only called after the whole images compared unequal, so if it finds no differing pixel, the
// difference lies in the sizes.
QString FirstDifference(const QImage& shown, const QImage& expected)
{
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != expected.pixel(x, y))
                return QString("pixel %1,%2 is %3 on screen, %4 in a full redraw")
                    .arg(x)
                    .arg(y)
                    .arg(QColor(shown.pixel(x, y)).name(), QColor(expected.pixel(x, y)).name());
    return QStringLiteral("sizes differ");
}

// Gives a point 5 px inside column 1, halfway down the row. It is used as a click target, so a
// click always lands on a data cell and never on column 0. For example, grid row 5 maps to view
// row 4.
QPoint RowCentre(const StringGrid* grid, int row)
{
    // The header row is the view's horizontal header, so grid row r is view row r - 1.
    const int viewRow = row - 1;
    // The row position and height come from the view row, not the grid row, because the header is
    // not a view row.
    return {grid->columnViewportPosition(1) + 5,
            grid->rowViewportPosition(viewRow) + grid->rowHeight(viewRow) / 2};
}
} // namespace

// Each private slot is a QtTest case. Every case builds its own MonitorForms, so settings and
// loaded data do not carry over, apart from the global device list that title() resets.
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
    void crosshairGoesWhenThePointerLeaves();
    void enlargedPointsAreOnlyThoseOfTheSelectedRow_data();
    void enlargedPointsAreOnlyThoseOfTheSelectedRow();
    void pressureComesFromTheShownRow();
    void manualAxes();
    void title_data();
    void title();
    void emptiedTableGivesOnePointAtZero();
    void liveRowFilledAfterARebuildLeavesItsPointsLabel();
    void labelsStillHeldKeepTheirRowsAcrossLaterTakes();
    void hoverLeavesTheChartAsAFullRedrawWould_data();
    void hoverLeavesTheChartAsAFullRedrawWould();
    void damagedSettingsStillPaint_data();
    void damagedSettingsStillPaint();
};

// Two window captions with the column width each should produce at 1366×694, and whether the
// pressure column stays visible.
void TestMainChart::columnWidths_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("pressureShown");
    QTest::addRow("with pressure") << "ZEF USB Монитор v1.5.9" << 165 << true;
    QTest::addRow("series 261") << "ZEF USB Монитор v1.5.9 №261 17" << 191 << false;
}

// For both grids, columns 0–4, 7 and 8 get the same width. Column 5 gets that width only when
// pressure is shown and -1 otherwise. Column 6 is -1 in both rows of data.
void TestMainChart::columnWidths()
{
    QFETCH(QString, caption);
    QFETCH(int, width);
    QFETCH(bool, pressureShown);
    MonitorForms forms;
    FormMain->setWindowTitle(caption);
    FormMain->resize(1366, 694);
    // Columns are laid out explicitly after the caption and size are set, so the widths depend
    // only on these two inputs.
    FormMain->LayoutColumns();
    for (const StringGrid* grid : {FormMain->StringGridFiltr, FormMain->StringGridFiltrLabel}) {
        for (int col : {0, 1, 2, 3, 4, 7, 8})
            QCOMPARE(grid->ColWidths(col), width);
        QCOMPARE(grid->ColWidths(5), pressureShown ? width : -1);
        QCOMPARE(grid->ColWidths(6), -1);
    }
    // LayoutColumns alone already switches the pressure series on or off.
    QCOMPARE(FormMain->SeriesP->Active(), pressureShown);
    // The legend entry is only checked after ApplyGraphSettings, which is what brings it into line
    // with the active state.
    FormMain->ApplyGraphSettings();
    QCOMPARE(FormMain->SeriesP->ShowInLegend(), pressureShown);
}

void TestMainChart::clickOnRowCopiesItAndEnlargesItsPoints_data()
{
    // The ini text switches the pressure unit. The expected pressure text is the tail of the copy
    // line in that unit.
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
    // Clicking row 2 first and then row 5 checks that the copy line and the selection follow the
    // latest click. Grid rows count from 1 below the header, so grid row 5 is point index 4, the
    // fifth record at 12:34:00.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, RowCentre(grid, 2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, RowCentre(grid, 5));
    QCOMPARE(grid->Row(), 5);
    QCOMPARE(clipLine, QStringLiteral("15.03.2024 12:34:00 20,4°С 40,4% ") + pressure);
    QCOMPARE(selectedRow, 4);

    // Selecting in code has the same effect as a click: grid row 2 becomes point 1.
    grid->SetRow(2);
    QCOMPARE(selectedRow, 1);
    // The menu handler puts the current copy line on the system clipboard.
    FormMain->N4Click();
    QCOMPARE(QApplication::clipboard()->text(), clipLine);
}

void TestMainChart::keyboardSelectionEnlargesInBlack()
{
    MonitorForms forms;
    FormMain->show();
    ShowRows(forms, 8);
    StringGrid* grid = FormMain->StringGridFiltr;
    // A click first, so that the Down key moves on from a known row: 5 → 6, which is point 5.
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
    // The last row of eight is selected, which is point 7.
    FormMain->StringGridFiltr->SetRow(8);
    QCOMPARE(selectedRow, 7);
    // Reloading with three rows leaves only points 0–2, so whatever stays selected has to be one
    // of them.
    ShowRows(forms, 3);
    QCOMPARE(FormMain->SeriesT->Count(), 3);
    QVERIFY(selectedRow < 3);
    FormMain->StringGridFiltr->SetRow(2); // must not touch point 7, which is gone
    QCOMPARE(selectedRow, 1);
}

void TestMainChart::hoverSelectsTheRowUnderThePoint()
{
    // The manual left axis runs from 0 to 100, so the scale does not depend on the data range.
    MonitorForms forms("[GraphSet]\nAuto=0\ntMin=0\ntMax=100\n");
    FormMain->show();
    ShowRows(forms, 10);
    // The window must be exposed before the grab below can lay out real pixel sizes.
    QVERIFY(QTest::qWaitForWindowExposed(FormMain));
    FormMain->Chart->grab(); // lays the chart out so PlotRect is known
    const QRect plot = FormMain->Chart->PlotRect();
    QVERIFY(plot.width() > 0);
    // Points are spaced evenly by index; find the pixel of relative humidity's point 7.
    int hitRow = -1;
    // Scans the plot's interior column by column until the humidity series reports point 7 under a
    // pixel. A hover there should select grid row 8, which is point 7 plus the header offset.
    for (int x = plot.left() + 1; x < plot.right() && hitRow < 0; ++x)
        for (int y = plot.top() + 1; y < plot.bottom(); ++y)
            if (FormMain->SeriesRH->Clicked(x, y) == 7) {
                FormMain->ChartMouseMove(x, y);
                hitRow = FormMain->StringGridFiltr->Row();
                break;
            }
    // If no pixel hit point 7, hitRow stays -1 and this comparison fails instead of passing
    // silently.
    QCOMPARE(hitRow, 8);
    QCOMPARE(selectedRow, 7);

    // A move to the plot's corner leaves row 8 selected.
    FormMain->ChartMouseMove(plot.left() + 1, plot.top() + 1);
    QCOMPARE(FormMain->StringGridFiltr->Row(), 8);
}

void TestMainChart::crosshairGoesWhenThePointerLeaves()
{
    MonitorForms forms;
    FormMain->show();
    ShowRows(forms, 10);
    FormMain->Chart->grab(); // lays the chart out so PlotRect is known
    const QPoint centre = FormMain->Chart->PlotRect().center();
    // The event is sent straight to the chart, so the test does not depend on where the real
    // pointer is.
    QMouseEvent move(QEvent::MouseMove, centre, FormMain->Chart->mapToGlobal(centre), Qt::NoButton, {}, {});
    QCoreApplication::sendEvent(FormMain->Chart, &move);
    // One move over the plot gives exactly two overlay lines. The Leave event must remove both of
    // them.
    QCOMPARE(FormMain->Chart->OverlayLines().size(), std::size_t(2));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(FormMain->Chart, &leave);
    QVERIFY(FormMain->Chart->OverlayLines().empty());
}

void TestMainChart::enlargedPointsAreOnlyThoseOfTheSelectedRow_data()
{
    QTest::addColumn<QString>("change");
    // Three ways of changing the shown rows after a point has been enlarged. After each of them,
    // only the selected row's points may stay enlarged.
    QTest::addRow("a shorter load, then a longer one") << "load";
    QTest::addRow("another block") << "block";
    QTest::addRow("a source switch and a rebuild") << "source";
}

void TestMainChart::enlargedPointsAreOnlyThoseOfTheSelectedRow()
{
    QFETCH(QString, change);
    MonitorForms forms("[Log]\nBlocks=1\n");
    FormMain->show();
    // Presets the answer to the block-choice question that Blocks=1 brings up. The answer -1 is
    // the one under which all records are shown.
    GuiTest::AnswerBlockChoice(-1);
    // Six one-minute records, an hour's gap, three more: two blocks, all nine rows shown.
    auto records = GuiTest::Series(6, start, 60);
    // The second batch starts 66 minutes after the first record. That is 61 minutes after the
    // sixth record, which is far more than the one-minute spacing, so the log splits in two.
    const auto more = GuiTest::Series(3, start.addSecs(6 * 60 + 3600), 60);
    records.insert(records.end(), more.begin(), more.end());
    forms.Load(GuiTest::WriteLog(forms.File("two.log"), records));
    StringGrid* grid = FormMain->StringGridFiltr;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, RowCentre(grid, 6));
    QCOMPARE(selectedRow, 5);
    // An enlarged point is drawn 3 larger than the normal point size. The later loop checks every
    // other point for the normal size.
    QCOMPARE(FormMain->SeriesRH->PointSymbolSize(5), FormMain->SeriesRH->PointSize() + 3);

    if (change == "load") {
        ShowRows(forms, 3);
        ShowRows(forms, 9);
    } else if (change == "block") {
        // Picking the second block directly and calling its handler shows only its three records,
        // plus the header row, so RowCount is 4.
        FormMain->ComboBox2->setCurrentIndex(1);
        FormMain->ComboBox2Change();
        QCOMPARE(grid->RowCount(), 4);
    } else {
        FormMain->ComboBoxSourceData->setCurrentIndex(1);
        FormMain->ComboBoxSourceDataChange();
        // After the source switch, the points are rebuilt explicitly so that the check sees the
        // rebuilt series.
        FormMain->ApplyGraphSettings();
    }

    // The selected point is the grid row minus the header. If row 0 is current, selectedRow must
    // be -1.
    const int selected = grid->Row() - 1;
    QCOMPARE(selectedRow, selected >= 0 ? selected : -1);
    // Every series is checked at indices 0–8, skipping only the selected one.
    for (LineSeries* s :
         {FormMain->SeriesT, FormMain->SeriesRH, FormMain->SeriesP, FormMain->SeriesRHa, FormMain->SeriesTtr})
        for (int i = 0; i < 9; ++i)
            if (i != selected)
                QVERIFY2(s->PointSymbolSize(i) == s->PointSize(),
                         qPrintable(QString("point %1 enlarged, row %2 selected").arg(i).arg(selected + 1)));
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
    // The value is compared with 555.5f widened to double, matching a cell read as float. The
    // temperature of the same row still shows its loaded 20.1.
    QCOMPARE(FormMain->SeriesP->Value(1), double(555.5f));
    QCOMPARE(FormMain->SeriesT->Value(1), double(20.1f));
}

void TestMainChart::manualAxes()
{
    // Manual axes without any limits in the ini. The expected ranges and 0.1 increments are what
    // the chart then uses.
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
    // Without a selected device, the title shows series 0 followed by an empty number, which
    // leaves the trailing space.
    QTest::addRow("no instrument") << "" << 0 << "" << true << "# 0 ";
    QTest::addRow("selected instrument") << "" << 262 << "1234" << true << "# 262 1234";
    // With NInG=1, the name from tNInG replaces the series and number line.
    QTest::addRow("name wins") << "[GraphSet]\nNInG=1\ntNInG=Склад\n" << 262 << "1234" << true << "Склад";
    // With SInG=0, the title is hidden and its text is the bare "#".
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
        // Entry 0 has series 999, so a title that wrongly used entry 0 instead of the selection
        // would show 999.
        devices.Adopt({FoundDevice{InvalidHandle, 999, QStringLiteral("0"), {}},
                       FoundDevice{InvalidHandle, std::uint16_t(series), number, {}}});
        devices.Select(1);
    }
    FormMain->ApplyGraphSettings();
    QCOMPARE(FormMain->Chart->Title().visible, visible);
    QCOMPARE(FormMain->Chart->Title().lines, QStringList{line});
    // The device list outlives this test, so it is emptied before the next case runs.
    devices.Adopt({});
}

void TestMainChart::emptiedTableGivesOnePointAtZero()
{
    MonitorForms forms;
    ShowRows(forms, 3);
    // After clearing, the grid keeps the header plus one blank row (RowCount 2), and the
    // temperature series has no points until the rebuild.
    FormMain->ClearData();
    QCOMPARE(FormMain->StringGridFiltr->RowCount(), 2);
    QCOMPARE(FormMain->SeriesT->Count(), 0);
    FormMain->ApplyGraphSettings();
    // After the rebuild, each of the nine chart series has exactly one point at 0, labelled "\r",
    // built from the blank row.
    for (int s = 0; s < 9; ++s) {
        QCOMPARE(FormMain->Chart->Series(s)->Count(), 1);
        QCOMPARE(FormMain->Chart->Series(s)->Label(0), QStringLiteral("\r"));
    }
    QCOMPARE(FormMain->SeriesT->Value(0), 0.0);
}

void TestMainChart::liveRowFilledAfterARebuildLeavesItsPointsLabel()
{
    // The points are built from the emptied table's blank row; a live reading then fills that row
    // in place and adds points of its own.
    MonitorForms forms;
    FormMain->ClearData();
    FormMain->ApplyGraphSettings();
    // Fills the date and time of row 1 after the points were built. The point labels checked next
    // must still read "\r", including the series built beside the temperature.
    FormMain->StringGridFiltr->SetCells(1, 1, QStringLiteral("15.03.24"));
    FormMain->StringGridFiltr->SetCells(2, 1, QStringLiteral("12:30:00"));
    QCOMPARE(FormMain->SeriesT->Label(0), QStringLiteral("\r"));
    QCOMPARE(FormMain->SeriesTLMax->Label(0), QStringLiteral("\r"));
}

// The points being replaced still read their labels while new ones are taken, and any holder of labels
// may keep them longer: each keeps reading the rows it was taken from, whatever the table shows later.
void TestMainChart::labelsStillHeldKeepTheirRowsAcrossLaterTakes()
{
    StringGrid table(nullptr, 3, 1);
    TableRowLabels rowLabels;
    // Take k writes its own day into every row, for example take 2 writes 12.03.24. The time
    // depends only on the row, for example row 3 is 12:13:00.
    const auto day = [](int take) { return QStringLiteral("%1.03.24").arg(10 + take); };
    const auto time = [](int row) { return QStringLiteral("12:%1:00").arg(10 + row); };
    // Take k labels k + 2 points, so a later take of more rows reaches past an older one's.
    std::map<int, std::shared_ptr<const PointLabels>> held;
    // Resizes the table to a header plus k + 2 rows, rewrites those rows, then keeps the labels it
    // took under key k, replacing any earlier holder of that key.
    const auto take = [&](int k) {
        table.SetRowCount(k + 3);
        for (int row = 1; row <= k + 2; ++row) {
            table.SetCells(1, row, day(k));
            table.SetCells(2, row, time(row));
        }
        held[k] = rowLabels.Take(table, 2, 1, k + 2);
    };
    // The takes run from longest to shortest, so each one rewrites rows an older take still reads.
    // Take 3 then covers five rows, past take 2's four points.
    take(2);
    take(1);
    take(0);
    held.erase(1); // its grid may serve the next take; the others' may not
    take(3);
    for (const auto& [k, labels] : held)
        for (int point = 0; point < k + 2; ++point) {
            // For take 2, point 0, the expected label is "12:11:00\r12.03.24": the time of row 1,
            // a carriage return, then that take's day.
            const QString expected = time(point + 1) + u'\r' + day(k);
            // The \r characters are replaced with spaces in the failure text so it prints on one
            // line.
            QVERIFY2((*labels)(point) == expected,
                     qPrintable(QString("take %1, point %2: \"%3\" instead of \"%4\"")
                                    .arg(k)
                                    .arg(point)
                                    .arg((*labels)(point), expected)
                                    .replace(u'\r', u' ')));
        }
}

void TestMainChart::hoverLeavesTheChartAsAFullRedrawWould_data()
{
    QTest::addColumn<int>("series");
    QTest::addColumn<bool>("mmHg");
    // The names follow the chart's series indices 0–4, so the index s passed as data selects the
    // matching series.
    const char* names[] = {"temperature", "relative humidity", "pressure", "absolute humidity", "dew point"};
    for (bool mmHg : {false, true})
        for (int s = 0; s < 5; ++s)
            QTest::addRow("%s, %s", names[s], mmHg ? "mm Hg" : "kPa") << s << mmHg;
}

void TestMainChart::hoverLeavesTheChartAsAFullRedrawWould()
{
    QFETCH(int, series);
    QFETCH(bool, mmHg);
    MonitorForms forms(QStringLiteral("[Log]\nBlocks=1\n") + (mmHg ? "[UM]\nmmHg=1\n" : ""));
    // Presets the block-choice answer to 0 for the log that loads below.
    GuiTest::AnswerBlockChoice(0);
    FormMain->resize(1366, 694);
    FormMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(FormMain));
    // 300 sawtooth records give lines of every slope, including steep drops, for the crosshair to
    // cross.
    forms.Load(GuiTest::WriteLog(forms.File("r300.log"), Sawtooth(300)));
    ::Chart* chart = FormMain->Chart;
    LineSeries* hovered = chart->Series(series);
    // The series is switched on explicitly, so it is drawn and can be hovered even when the column
    // layout hid it.
    hovered->SetActive(true);
    chart->grab(); // lays the chart out so the points have their pixels
    const QRect plot = chart->PlotRect();

    // Where the report saw it (0.7 and 0.5 of the plot), then on points of the series, beside them
    // and at the rim of their enlarged symbols, so that the crosshair and the selection cross lines,
    // symbols and each other everywhere.
    std::vector<QPoint> positions{plot.topLeft() + QPoint(plot.width() * 7 / 10, plot.height() / 2)};
    // The radius of an enlarged symbol, the same PointSize() + 3 checked elsewhere. Offsets of
    // this size land on a symbol's edge.
    const int rim = hovered->PointSize() + 3;
    // Ten offsets around each of six points, plus the first position, make 61 hover positions.
    // Points 101 and 102 are neighbours.
    for (int k : {30, 101, 102, 150, 211, 270}) {
        const QPoint p = hovered->PointPosition(k).toPoint();
        for (QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1), QPoint(2, 2),
                         QPoint(-3, 1), QPoint(rim, 0), QPoint(0, -rim), QPoint(-rim - 1, rim + 1)})
            positions.push_back(p + d);
    }
    for (const QPoint at : positions) {
        QMouseEvent move(QEvent::MouseMove, at, chart->mapToGlobal(at), Qt::NoButton, {}, {});
        QCoreApplication::sendEvent(chart, &move);
        // The expected image is a complete fresh render of the chart with the overlay lines drawn
        // in black on top. The widget's own painting after each hover must match it pixel for
        // pixel.
        QImage full = chart->ToImage(chart->size()).convertToFormat(QImage::Format_RGB32);
        {
            QPainter painter(&full);
            painter.setPen(QPen(Qt::black));
            for (const QLine& line : chart->OverlayLines())
                painter.drawLine(line);
        }
        // grab() shows the chart as the widget paints itself, so any difference is left over from
        // the hover.
        const QImage shown = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY2(shown == full, qPrintable(QString("hover at %1,%2 (row %3): %4")
                                               .arg(at.x())
                                               .arg(at.y())
                                               .arg(FormMain->StringGridFiltr->Row())
                                               .arg(FirstDifference(shown, full))));
    }
}

void TestMainChart::damagedSettingsStillPaint_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("saved");
    // Each row gives a damaged ini, the key it damages and the text that key must hold once the
    // settings are saved on close. For example, a GridLMCo of a hundred million comes back as 5.
    QTest::addRow("a hundred million minor ticks") << "[GraphSet]\nGridLM=1\nGridLMCo=100000000\n"
                                                   << "GraphSet"
                                                   << "GridLMCo"
                                                   << "5";
    QTest::addRow("as many minor ticks as an integer holds")
        << "[GraphSet]\nGridR=1\nGridRM=1\nGridRMCo=2147483647\n"
        << "GraphSet"
        << "GridRMCo"
        << "5";
    QTest::addRow("negative minor ticks") << "[GraphSet]\nGridLM=1\nGridLMCo=-2147483648\n"
                                          << "GraphSet"
                                          << "GridLMCo"
                                          << "1";
    QTest::addRow("grid line at every billionth label") << "[GraphSet]\nGridLDe=2147483647\n"
                                                        << "GraphSet"
                                                        << "GridLDe"
                                                        << "10";
    QTest::addRow("line two billion pixels wide") << "[GraphSet]\nst1=2147483647\n"
                                                  << "GraphSet"
                                                  << "st1"
                                                  << "10";
    QTest::addRow("point two billion pixels wide") << "[GraphSet]\nsprh1=2147483647\n"
                                                   << "GraphSet"
                                                   << "sprh1"
                                                   << "10";
    QTest::addRow("negative point size") << "[GraphSet]\nsprh1=-5\n"
                                         << "GraphSet"
                                         << "sprh1"
                                         << "1";
    QTest::addRow("huge title font") << "[GraphSet]\nhNInG=2147483647\n"
                                     << "GraphSet"
                                     << "hNInG"
                                     << "72";
    QTest::addRow("huge axis title font") << "[GraphSet]\nhOL=100000\n"
                                          << "GraphSet"
                                          << "hOL"
                                          << "72";
    QTest::addRow("legend position beyond the list") << "[GraphSet]\nlPos=99\n"
                                                     << "GraphSet"
                                                     << "lPos"
                                                     << "1";
    QTest::addRow("source beyond the list") << "[Start]\nstartMode=7\n"
                                            << "Start"
                                            << "startMode"
                                            << "0";
    QTest::addRow("source before the list") << "[Start]\nstartMode=-1\n"
                                            << "Start"
                                            << "startMode"
                                            << "0";
    QTest::addRow("polling interval beyond the list") << "[IR]\nIntervalReq=99\n"
                                                      << "IR"
                                                      << "IntervalReq"
                                                      << "0";
    // Extreme or reversed manual limits are saved back exactly as they were read. Only the
    // painting has to cope with them.
    QTest::addRow("manual axes at the ends of an integer")
        << "[GraphSet]\nAuto=0\ntMin=-2147483648\ntMax=2147483647\n"
        << "GraphSet"
        << "tMax"
        << "2147483647";
    QTest::addRow("manual axes upside down") << "[GraphSet]\nAuto=0\ntMin=100\ntMax=-30\n"
                                             << "GraphSet"
                                             << "tMax"
                                             << "-30";
}

void TestMainChart::damagedSettingsStillPaint()
{
    QFETCH(QString, ini);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, saved);
    QElapsedTimer elapsed;
    // Timing starts before the settings are read, so the bound covers loading, the 40 rows and the
    // paint.
    elapsed.start();
    MonitorForms forms(ini);
    FormMain->show();
    ShowRows(forms, 40);
    // Selects grid row 3, which is point 2, so that the damaged point size also applies to an
    // enlarged symbol.
    FormMain->StringGridFiltr->SetRow(3); // an enlarged point too
    const QImage shot = FormMain->Chart->grab().toImage();
    // A sanity bound, not a speed target: a paint takes a fraction of a second, while the damaged
    // values took minutes.
    QVERIFY2(elapsed.elapsed() < 5000, qPrintable(QString::number(elapsed.elapsed())));
    QVERIFY(!shot.isNull());
    // The source combo box must show the startMode held in the global settings after they were
    // read.
    QCOMPARE(FormMain->ComboBoxSourceData->currentIndex(), ::ini.startMode);
    QVERIFY(FormMain->ComboBoxInterval->currentIndex() >= 0);

    // Closing the main form writes the settings file. Reading it back shows the value that was
    // stored for the damaged key.
    FormMain->close();
    IniFile file(forms.settingsPath);
    QVERIFY(file.Load());
    QCOMPARE(file.ReadString(section, key, {}), saved);
}

QTEST_MAIN(TestMainChart)
#include "tst_mainChart.moc"
