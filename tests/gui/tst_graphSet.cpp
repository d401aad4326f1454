// The chart appearance window: creation from the settings, the immediate effects, the closing
// steps (close versus hide), and the pressure unit of both tables.
#include "../fixtures/TabStops.h"
#include "GuiTestSupport.h"
#include "monitor/core/CellNumbers.h"
#include "monitor/core/MainTexts.h"
#include "monitor/reports/ColorPanel.h"
#include "monitor/reports/PressureUnit.h"
#include "monitor/reports/filter.h"
#include "monitor/reports/graphSet.h"
#include "monitor/reports/statistic.h"
#include "platform/Chart.h"
#include "platform/StringGrid.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimeEdit>
#include <QtTest>
#include <map>

using GuiTest::MonitorForms;

namespace {
// Base timestamp for every generated record; the filter test also takes its date as the filter's
// stop date.
const QDateTime start(QDate(2024, 3, 15), QTime(12, 30, 0));

// Three records at 101,3 kPa, then two more blocks' worth at 99,0 kPa an hour later.
void LoadPressures(MonitorForms& forms)
{
    // Records come 60 apart; the filter test's stop at 12:31 keeping exactly two of them implies
    // the 60 is seconds.
    auto records = GuiTest::Series(3, start, 60);
    auto later = GuiTest::Series(2, start.addSecs(3600), 60);
    // p10 holds tenths of a kPa: 1013 shows as "101,3", which converts to 101.3 × 7.50062 ≈
    // 759.81, shown as "759,8" mm Hg.
    for (auto& r : records)
        r.p10 = 1013;
    // 990 shows as "99,0" and converts to 742.56, shown as "742,6".
    for (auto& r : later)
        r.p10 = 990;
    // Appended in order, so rows 1 to 3 hold 101,3 and rows 4 and 5 hold 99,0; the tests rely on
    // this order.
    records.insert(records.end(), later.begin(), later.end());
    forms.Load(GuiTest::WriteLog(forms.File("data.log"), records));
}

// Reads column 5, the pressure column, from row 1 to lastRow inclusive; row 0 holds the header, so
// it is left out.
QStringList PressureColumn(const StringGrid* table, int lastRow)
{
    QStringList cells;
    for (int row = 1; row <= lastRow; ++row)
        cells << table->Cells(5, row);
    return cells;
}

// N12 shows or hides the window, so it is triggered only when the window is hidden; triggering it
// while visible would hide the window without applying anything. The unit takes effect only when
// Close is clicked.
void SwitchUnitAndClose(bool mmHg)
{
    if (!FormGraphSet->isVisible())
        FormMain->N12->trigger();
    (mmHg ? FormGraphSet->RadioButtonPmm : FormGraphSet->RadioButtonPkPa)->click();
    FormGraphSet->ButtonClose->click();
}
} // namespace

// Each test builds its own MonitorForms from settings text, so no window state carries over from
// one test to the next.
class TestGraphSet : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function and before every data row.
    void init() { GuiTest::PinEnvironment(); }
    void closingUnchangedKeepsEverySetting_data();
    void closingUnchangedKeepsEverySetting();
    void creationShowsTheStatesTheSettingsImply();
    void scaleBarsKeepApart_data();
    void scaleBarsKeepApart();
    void immediateEffectsOnTheChart();
    void titleFontCarriesColourAndStyle();
    void widthAndSizeBarsCarryTheirOwnSettings_data();
    void widthAndSizeBarsCarryTheirOwnSettings();
    void closeAppliesHideDoesNot_data();
    void closeAppliesHideDoesNot();
    void limitLineBoxesFollowTheSource();
    void unitRoundTrip();
    void unitConvertsEveryRecordUnderAFilter();
    void rowsArrivingWhileOpenAreConvertedOnce();
    void unreadablePressureConvertsNothing();
    void unitUsesTheTablesSeparator();
    void linkedRowsConvertAsTheirTexts_data();
    void linkedRowsConvertAsTheirTexts();
    void rightAxisTitle_data();
    void rightAxisTitle();
    void colourSettingRoundTrip();
    void tabFollowsTheLayout();
};

// Each row is settings text to start from; an empty string stands for the defaults row.
void TestGraphSet::closingUnchangedKeepsEverySetting_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addRow("defaults") << QString();
    QTest::addRow("scale -30 to 5") << "[GraphSet]\nAuto=0\ntMin=-30\ntMax=5\ntStep=10\nrhStep=3\n";
    // The bounds stay inverted as stored: the close must not reorder them, because the comparison
    // covers tMin and tMax.
    QTest::addRow("minimum above maximum as stored") << "[GraphSet]\ntMin=60\ntMax=20\ntStep=5\nrhStep=5\n";
    QTest::addRow("colours and sizes") << "[GraphSet]\nct3=255\ncprh5=65280\nspt4=7\nsrha1=9\ncGridRM=1\n"
                                          "GridR=1\nGridRDe=8\nGridRMCo=5\nlPos=3\ntStep=1\nrhStep=1\n";
}

// Creating, showing and closing the window changes no stored value (but a step of 0, which the
// step bars cannot hold).
void TestGraphSet::closingUnchangedKeepsEverySetting()
{
    QFETCH(QString, ini);
    // The defaults row still passes settings text, but it sets only the pressure unit.
    MonitorForms forms(ini.isEmpty() ? "[UM]\nmmHg=0\n" : ini);
    // A copy taken before the window opens, so that every member can be compared after the close.
    const sGraphSet before = ::ini.graph;
    FormMain->N12->trigger();
    FormGraphSet->ButtonClose->click();
    const sGraphSet& after = ::ini.graph;
// ZEF_GRAPH_KEYS calls this macro once for each stored key, so every member is compared except the
// two steps; the key string names the failing member in the message.
#define ZEF_COMPARE_KEY(section, key, member, type, def)                                                     \
    if (std::string_view(key) != "tStep" && std::string_view(key) != "rhStep")                               \
        QVERIFY2(after.member == before.member, key);
    ZEF_GRAPH_KEYS(ZEF_COMPARE_KEY)
#undef ZEF_COMPARE_KEY
    QCOMPARE(after.tStep, std::max(before.tStep, 1));
    QCOMPARE(after.rhStep, std::max(before.rhStep, 1));
}

void TestGraphSet::creationShowsTheStatesTheSettingsImply()
{
    // Auto=1 disables the manual scale bars; GridL=0 disables the left grid colour and density;
    // GridLM=1 enables its minor grid panel; lVis=0 disables the legend position box. Both SInG
    // and NInG are set, but only NInG ends up checked.
    MonitorForms forms("[GraphSet]\nAuto=1\nGridL=0\nGridLM=1\nlVis=0\nSInG=1\nNInG=1\nst1=15\ntStep=0\n");
    QVERIFY(!FormGraphSet->TrackBarStMax->isEnabled());
    QVERIFY(!FormGraphSet->LabelSRHMin->isEnabled());
    QVERIFY(!FormGraphSet->Panel25->isEnabled());
    QVERIFY(!FormGraphSet->TrackBarDensityL->isEnabled());
    QVERIFY(FormGraphSet->Panel26->isEnabled());
    QVERIFY(!FormGraphSet->ComboBoxLeg->isEnabled());
    QVERIFY(!FormGraphSet->CheckBoxSInG->isChecked());
    QVERIFY(FormGraphSet->CheckBoxNInG->isChecked());
    QVERIFY(FormGraphSet->EditNameGraph->isEnabled());
    // st1=15 shows as 10: QSlider clamps the value to its maximum, so 10 is this bar's top.
    QCOMPARE(FormGraphSet->TrackBar1->value(), 10);
    // tStep=0 shows as 1 because the step bar cannot hold 0.
    QCOMPARE(FormGraphSet->TrackBarStStep->value(), 1);
    QCOMPARE(FormGraphSet->LabelStMax->text(), QStringLiteral("Максимум: 100"));
    QVERIFY(FormGraphSet->Panel6->isHidden() && FormGraphSet->TrackBar20->isHidden());
    QCOMPARE(FormGraphSet->Panel6->Caption(), QStringLiteral("2"));
    QCOMPARE(FormGraphSet->Panel24->Caption(), QStringLiteral("5"));
}

void TestGraphSet::scaleBarsKeepApart_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<bool>("left");
    QTest::addColumn<bool>("moveMinimum");
    QTest::addColumn<int>("moveTo");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("label");
    // Left scale from 10 to 40 with a step of 10: each bound must stay at least one step from the
    // other.
    const QString left = "[GraphSet]\nAuto=0\ntMax=40\ntMin=10\ntStep=10\n";
    // Moving the minimum to 40 gives 30, which is the maximum 40 minus the step 10; moving it to
    // 70 lands at the same place.
    QTest::addRow("minimum up to the maximum") << left << true << true << 40 << 30 << "Минимум: 30";
    QTest::addRow("minimum above the maximum") << left << true << true << 70 << 30 << "Минимум: 30";
    // Moving the maximum to 5 gives 20, which is the minimum 10 plus the step 10.
    QTest::addRow("maximum down to the minimum") << left << true << false << 5 << 20 << "Максимум: 20";
    // Keeping the minimum apart would need -30 − 10 = -40, which is outside the bar's range, so
    // the minimum stays at -31.
    QTest::addRow("minimum stops at its range's end") << "[GraphSet]\nAuto=0\ntMax=-30\ntMin=-31\ntStep=10\n"
                                                      << true << true << -20 << -31 << "Минимум: -31";
    // Right scale: 120 is pushed back to 100 − 5 = 95.
    QTest::addRow("right minimum above the maximum") << "[GraphSet]\nAuto=0\nrhMax=100\nrhMin=80\nrhStep=5\n"
                                                     << false << true << 120 << 95 << "Минимум: 95";
    // 20 is already a step or more below 40, so it stays as moved.
    QTest::addRow("free move") << left << true << true << 20 << 20 << "Минимум: 20";
}

void TestGraphSet::scaleBarsKeepApart()
{
    QFETCH(QString, ini);
    QFETCH(bool, left);
    QFETCH(bool, moveMinimum);
    QFETCH(int, moveTo);
    QFETCH(int, expected);
    QFETCH(QString, label);
    MonitorForms forms(ini);
    QSlider* bar = left ? (moveMinimum ? FormGraphSet->TrackBarStMin : FormGraphSet->TrackBarStMax)
                        : (moveMinimum ? FormGraphSet->TrackBarSRHMin : FormGraphSet->TrackBarSRHMax);
    const QLabel* text = left ? (moveMinimum ? FormGraphSet->LabelStMin : FormGraphSet->LabelStMax)
                              : (moveMinimum ? FormGraphSet->LabelSRHMin : FormGraphSet->LabelSRHMax);
    // setValue runs the bar's change handler at once, so the corrected value and the label can be
    // read straight after.
    bar->setValue(moveTo);
    QCOMPARE(bar->value(), expected);
    QCOMPARE(text->text(), label);
}

void TestGraphSet::immediateEffectsOnTheChart()
{
    MonitorForms forms;
    FormMain->N12->trigger();
    Chart& chart = *FormMain->Chart;

    // The grid checkbox takes effect on the chart right away and enables the right grid's colour
    // panel and density bar.
    FormGraphSet->CheckBoxGridR->click();
    QVERIFY(chart.RightAxis().grid);
    QVERIFY(FormGraphSet->Panel27->isEnabled() && FormGraphSet->TrackBarDensityR->isEnabled());
    FormGraphSet->TrackBarDensityL->setValue(5);
    QCOMPARE(chart.LeftAxis().gridEvery, 5);
    FormGraphSet->TrackBarDensityRM->setValue(4);
    QCOMPARE(chart.RightAxis().minorTickCount, 4);

    const QColor panel = chart.PanelColor();
    // nullopt acts as a cancelled colour dialog; the chart must keep its panel colour.
    Dialogs::SetNextColor(std::nullopt);
    emit FormGraphSet->Panel1->Click();
    QCOMPARE(chart.PanelColor(), panel); // cancelled: nothing changes
    Dialogs::SetNextColor(QColor(10, 20, 30));
    emit FormGraphSet->Panel1->Click();
    QCOMPARE(chart.PanelColor(), QColor(10, 20, 30));
    // The chosen colour is shown on the panel as well as applied to the chart.
    QCOMPARE(FormGraphSet->Panel1->Color(), QColor(10, 20, 30));

    Dialogs::SetNextColor(QColor(200, 0, 0));
    emit FormGraphSet->Panel5->Click();
    QCOMPARE(FormGraphSet->Panel15->Color(), QColor(200, 0, 0)); // the points follow their line
    // The line colour reaches the chart at once, but ct1 keeps its loaded value until the window
    // closes.
    QCOMPARE(ini.graph.ct1, 4541926);                            // the setting waits for the close
    Dialogs::SetNextColor(QColor(1, 2, 3));
    emit FormGraphSet->Panel25->Click();
    QCOMPARE(chart.LeftAxis().gridColor, QColor(1, 2, 3));

    // setText does not emit editingFinished, so the test emits it itself. Unlike colours, the
    // title goes to both the chart and the setting at once.
    FormGraphSet->EditOL->setText(QStringLiteral("t, °C"));
    emit FormGraphSet->EditOL->editingFinished();
    QCOMPARE(chart.LeftAxis().title.lines, QStringList{QStringLiteral("t, °C")});
    QCOMPARE(ini.graph.nOL, QStringLiteral("t, °C"));

    // The two checkboxes exclude each other, and the name edit is enabled only while NInG is
    // checked.
    FormGraphSet->CheckBoxNInG->click();
    QVERIFY(!FormGraphSet->CheckBoxSInG->isChecked());
    QVERIFY(FormGraphSet->EditNameGraph->isEnabled());
    FormGraphSet->CheckBoxSInG->click();
    QVERIFY(!FormGraphSet->CheckBoxNInG->isChecked());
    QVERIFY(!FormGraphSet->EditNameGraph->isEnabled());
}

void TestGraphSet::titleFontCarriesColourAndStyle()
{
    MonitorForms forms;
    FormMain->N12->trigger();
    QFont font(QStringLiteral("DejaVu Serif"), 12);
    font.setItalic(true);
    font.setStrikeOut(true);
    // Red is packed as 255, and italic plus strike-out are stored as the style bits 2 | 8 = 10.
    Dialogs::SetNextFont(Dialogs::FontChoice{font, QColor(255, 0, 0)});
    FormGraphSet->ButtonORFont->click();
    const ChartText& title = FormMain->Chart->RightAxis().title;
    QCOMPARE(title.font.family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(title.color, QColor(255, 0, 0));
    QCOMPARE(ini.graph.fOR, QStringLiteral("DejaVu Serif"));
    QCOMPARE(ini.graph.hOR, 12);
    QCOMPARE(ini.graph.sOR, 2 | 8);
    QCOMPARE(ini.graph.cOR, 255);
    // A cancelled font dialog leaves the title font setting at its default, "Arial".
    Dialogs::SetNextFont(std::nullopt);
    FormGraphSet->Button2->click();
    QCOMPARE(ini.graph.fNInG, QStringLiteral("Arial")); // cancelled
}

void TestGraphSet::widthAndSizeBarsCarryTheirOwnSettings_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("size");
    QTest::addRow("temperature") << "st1"
                                 << "spt1";
    QTest::addRow("relative humidity") << "srh1"
                                       << "sprh1";
    QTest::addRow("pressure") << "spr1"
                              << "sppr1";
    QTest::addRow("absolute humidity") << "srha1"
                                       << "sprha1";
    QTest::addRow("dew point") << "sttr"
                               << "spttr";
}

// Each quantity's line width and point size, stored apart, come up on their own bars and go back
// to their own keys at the close.
void TestGraphSet::widthAndSizeBarsCarryTheirOwnSettings()
{
    QFETCH(QString, width);
    QFETCH(QString, size);
    // Maps each key name to its slider and its setting member; at() throws if a data row names a
    // key missing from the map.
    const std::map<QString, std::pair<QSlider * TFormGraphSet::*, int sGraphSet::*>> bars{
        {"st1", {&TFormGraphSet::TrackBar1, &sGraphSet::st1}},
        {"spt1", {&TFormGraphSet::TrackBar11, &sGraphSet::spt1}},
        {"srh1", {&TFormGraphSet::TrackBar6, &sGraphSet::srh1}},
        {"sprh1", {&TFormGraphSet::TrackBar16, &sGraphSet::sprh1}},
        {"spr1", {&TFormGraphSet::TrackBar21, &sGraphSet::spr1}},
        {"sppr1", {&TFormGraphSet::TrackBar22, &sGraphSet::sppr1}},
        {"srha1", {&TFormGraphSet::TrackBar23, &sGraphSet::srha1}},
        {"sprha1", {&TFormGraphSet::TrackBar24, &sGraphSet::sprha1}},
        {"sttr", {&TFormGraphSet::TrackBar25, &sGraphSet::sttr}},
        {"spttr", {&TFormGraphSet::TrackBar26, &sGraphSet::spttr}}};
    const auto [widthBar, widthSetting] = bars.at(width);
    const auto [sizeBar, sizeSetting] = bars.at(size);
    // With the first row this becomes "[GraphSet]\nst1=7\nspt1=4\n".
    MonitorForms forms(QStringLiteral("[GraphSet]\n%1=7\n%2=4\n").arg(width, size));
    // The stored values are on the bars as soon as the forms are created, before the window is
    // shown.
    QCOMPARE((FormGraphSet->*widthBar)->value(), 7);
    QCOMPARE((FormGraphSet->*sizeBar)->value(), 4);
    FormMain->N12->trigger();
    (FormGraphSet->*widthBar)->setValue(9);
    (FormGraphSet->*sizeBar)->setValue(3);
    // The new values reach their own keys only through the close.
    FormGraphSet->ButtonClose->click();
    QCOMPARE(ini.graph.*widthSetting, 9);
    QCOMPARE(ini.graph.*sizeSetting, 3);
}

void TestGraphSet::closeAppliesHideDoesNot_data()
{
    QTest::addColumn<int>("how"); // 0 the menu item hides, 1 "Закрыть", 2 the caption bar's close
    QTest::addColumn<bool>("applied");
    QTest::addRow("hidden from the menu") << 0 << false;
    QTest::addRow("closed by its button") << 1 << true;
    QTest::addRow("closed by the caption bar") << 2 << true;
}

void TestGraphSet::closeAppliesHideDoesNot()
{
    QFETCH(int, how);
    QFETCH(bool, applied);
    MonitorForms forms;
    LoadPressures(forms);
    // Each change made below is an effect that should wait for the close: line colour, width,
    // limit line and unit.
    FormMain->N12->trigger();
    Dialogs::SetNextColor(QColor(0, 0, 255));
    emit FormGraphSet->Panel5->Click();
    FormGraphSet->TrackBar1->setValue(7);
    FormGraphSet->CheckBoxTLMin->click();
    FormGraphSet->RadioButtonPmm->click();
    if (how == 0)
        FormMain->N12->trigger();
    else if (how == 1)
        FormGraphSet->ButtonClose->click();
    else
        FormGraphSet->close();
    QVERIFY(!FormGraphSet->isVisible());
    // ColorSetting packs pure blue as 255 × 65536.
    QCOMPARE(ini.graph.ct1 == ColorSetting(QColor(0, 0, 255)), applied);
    QCOMPARE(FormMain->SeriesT->Color() == QColor(0, 0, 255), applied);
    QCOMPARE(FormMain->SeriesT->LineWidth() == 7, applied);
    QCOMPARE(FormMain->SeriesTLMin->Active(), applied);
    QCOMPARE(ini.mmHg, applied);
    // 101,3 kPa becomes 759,8 only when the close applied the unit.
    QCOMPARE(FormMain->StringGrid->Cells(5, 1), applied ? QStringLiteral("759,8") : QStringLiteral("101,3"));
    // Hiding keeps the window's controls as they were, so showing it again brings back the
    // unapplied choices.
    if (how == 0) { // shown again, the window still holds what was chosen in it
        FormMain->N12->trigger();
        QCOMPARE(FormGraphSet->Panel5->Color(), QColor(0, 0, 255));
        QVERIFY(FormGraphSet->RadioButtonPmm->isChecked());
    }
}

void TestGraphSet::limitLineBoxesFollowTheSource()
{
    MonitorForms forms("[GraphSet]\ntLMax=1\n");
    // With source 1 the TLMax box is disabled but stays checked, and closing keeps its setting.
    FormMain->ComboBoxSourceData->setCurrentIndex(1);
    FormMain->N12->trigger();
    QVERIFY(!FormGraphSet->CheckBoxTLMax->isEnabled());
    QVERIFY(FormGraphSet->CheckBoxTLMax->isChecked());
    FormGraphSet->ButtonClose->click();
    QVERIFY(ini.graph.tLMax);
    FormMain->ComboBoxSourceData->setCurrentIndex(0);
    FormMain->N12->trigger();
    // Back on source 0 the limit boxes are enabled again.
    QVERIFY(FormGraphSet->CheckBoxRHLMin->isEnabled());
}

void TestGraphSet::unitRoundTrip()
{
    MonitorForms forms;
    LoadPressures(forms);
    const QStringList kPa{"101,3", "101,3", "101,3", "99,0", "99,0"};
    const QStringList mmHg{"759,8", "759,8", "759,8", "742,6", "742,6"};
    SwitchUnitAndClose(true);
    // The filtered table and the full table are both converted, all five rows.
    QCOMPARE(PressureColumn(FormMain->StringGridFiltr, 5), mmHg);
    QCOMPARE(PressureColumn(FormMain->StringGrid, 5), mmHg);
    QCOMPARE(FormMain->StringGrid->Cells(5, 6), QString()); // the blank row a load leaves
    // The header, the series title and the right axis title change unit together with the cells.
    QCOMPARE(FormMain->StringGridFiltrLabel->Cells(5, 0), QStringLiteral("Давление, мм рт. ст."));
    QCOMPARE(FormMain->SeriesP->Title(), QStringLiteral("Давление, мм рт. ст."));
    QCOMPARE(ini.graph.nOR, QStringLiteral("Давление, мм рт. ст. / Влажность аб., г/м3"));
    QCOMPARE(FormMain->Chart->RightAxis().title.lines, QStringList{ini.graph.nOR});
    // The plotted value is read from the converted table rows. The float cast lets it match the
    // float literal 759.8f.
    QCOMPARE(float(FormMain->SeriesP->Value(0)), 759.8f); // plotted from the converted shown rows
    QVERIFY(FormMain->tableMmHg);
    // N9 opens the statistics; its row 10 shows the maximum pressure in the new unit, 759,8.
    FormMain->N9->trigger();
    QCOMPARE(FormStatistic->StringGridStatistic->Cells(0, 10),
             QStringLiteral("Максимальное давление, мм рт. ст."));
    QCOMPARE(FormStatistic->StringGridStatistic->Cells(1, 10), QStringLiteral("759,8"));

    SwitchUnitAndClose(false);
    QCOMPARE(PressureColumn(FormMain->StringGridFiltr, 5), kPa);
    QCOMPARE(PressureColumn(FormMain->StringGrid, 5), kPa);
    QCOMPARE(FormMain->StringGridFiltrLabel->Cells(5, 0), QStringLiteral("Давление, кПа"));
    QCOMPARE(ini.graph.nOR, QStringLiteral("Давление, кПа / Влажность аб., г/м3"));
    QCOMPARE(float(FormMain->SeriesP->Value(4)), 99.0f);

    // The unit is already kPa, so no conversion runs; a second pass would change the values again.
    SwitchUnitAndClose(false); // the unit unchanged: no text changes
    QCOMPARE(PressureColumn(FormMain->StringGrid, 5), kPa);
}

void TestGraphSet::unitConvertsEveryRecordUnderAFilter()
{
    MonitorForms forms;
    LoadPressures(forms);
    // The filter keeps records up to 12:31 on the start date: 12:30 and 12:31, which is two rows
    // plus the header, so 3 rows.
    FormMain->N10->trigger();
    FormFilter->DateTimePickerTFStop->setTime(QTime(12, 31, 0)); // the first two records only
    FormFilter->DateTimePickerDFStop->setDate(start.date());
    FormFilter->ButtonFiltr->click();
    QCOMPARE(FormMain->StringGridFiltr->RowCount(), 3);
    // The unit is switched while the filter hides three of the records.
    SwitchUnitAndClose(true);
    // Clearing the filter shows all five records in mm Hg, so the records the filter hid were
    // converted too.
    FormFilter->ButtonFilterClear->click();
    QCOMPARE(PressureColumn(FormMain->StringGridFiltr, 5),
             (QStringList{"759,8", "759,8", "759,8", "742,6", "742,6"}));
}

// The unit chosen in the open window takes effect at its close; a load meanwhile fills the
// tables in the unit they and their header hold, and the close converts it once.
void TestGraphSet::rowsArrivingWhileOpenAreConvertedOnce()
{
    MonitorForms forms;
    FormMain->N12->trigger();
    FormGraphSet->RadioButtonPmm->click();
    // The load lands while mm Hg is chosen but not yet applied, so the rows and the header stay in
    // kPa.
    LoadPressures(forms);
    QCOMPARE(FormMain->StringGrid->Cells(5, 1), QStringLiteral("101,3"));
    QCOMPARE(FormMain->StringGridFiltrLabel->Cells(5, 0), QStringLiteral("Давление, кПа"));
    FormGraphSet->ButtonClose->click();
    QCOMPARE(FormMain->StringGrid->Cells(5, 1), QStringLiteral("759,8"));
    QCOMPARE(FormMain->StringGridFiltr->Cells(5, 1), QStringLiteral("759,8"));
    // This load fills the table in mm Hg directly; a second conversion would turn 759,8 into about
    // 5699.
    LoadPressures(forms); // loaded in the unit now in force
    QCOMPARE(FormMain->StringGrid->Cells(5, 1), QStringLiteral("759,8"));
}

void TestGraphSet::unreadablePressureConvertsNothing()
{
    MonitorForms forms;
    LoadPressures(forms);
    // One unreadable cell in row 4 makes the whole conversion stop.
    FormMain->StringGrid->SetCells(5, 4, QStringLiteral("н/д"));
    SwitchUnitAndClose(true);
    // Exactly one message is shown, and it quotes the text that could not be read.
    QCOMPARE(Dialogs::ShownMessages().size(), 1);
    QVERIFY(Dialogs::ShownMessages()[0].contains(QStringLiteral("не число «н/д»")));
    // No row is converted, not even the readable rows before or after the bad one, in either
    // table.
    QCOMPARE(PressureColumn(FormMain->StringGridFiltr, 5),
             (QStringList{"101,3", "101,3", "101,3", "99,0", "99,0"}));
    QCOMPARE(FormMain->StringGrid->Cells(5, 1), QStringLiteral("101,3"));
    QCOMPARE(FormMain->StringGridFiltrLabel->Cells(5, 0), QStringLiteral("Давление, кПа"));
    QCOMPARE(ini.graph.nOR, QStringLiteral("Давление, кПа / Влажность аб., г/м3"));
    // The unit stays kPa everywhere, and the radio button goes back to kPa.
    QVERIFY(!ini.mmHg && !FormMain->tableMmHg);
    QVERIFY(FormGraphSet->RadioButtonPkPa->isChecked());
    QVERIFY(FormMain->Chart->Series(0)->Count() > 0); // the other closing steps still ran
}

void TestGraphSet::unitUsesTheTablesSeparator()
{
    MonitorForms forms;
    // Both the Qt default locale and the format settings are switched to a point separator;
    // Restart rebuilds the forms so they use it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    FormatSettings::Set(QLocale(QLocale::English, QLocale::UnitedStates));
    forms.Restart();
    LoadPressures(forms);
    QCOMPARE(FormMain->StringGrid->Cells(5, 1), QStringLiteral("101.3"));
    SwitchUnitAndClose(true);
    QCOMPARE(FormMain->StringGrid->Cells(5, 1), QStringLiteral("759.8"));
    // Row 5, the fifth record, goes from 99.0 to 742.6 using the point separator; no message is
    // shown.
    QCOMPARE(FormMain->StringGridFiltr->Cells(5, 5), QStringLiteral("742.6"));
    QVERIFY(Dialogs::ShownMessages().isEmpty());
}

// Rows a table links are converted at their source; they must end as the same rows written as
// texts do, there and back, beside rows written over them or after them as text.
void TestGraphSet::linkedRowsConvertAsTheirTexts_data()
{
    QTest::addColumn<int>("writtenRow");      // a linked row whose pressure is written as text; 0: none
    QTest::addColumn<int>("textRows");        // rows written as text after the linked ones
    QTest::addColumn<bool>("pointSeparator"); // the linked texts with "," read as no number now
    QTest::addRow("linked rows only") << 0 << 0 << false;
    QTest::addRow("a pressure written over a linked row") << 3 << 0 << false;
    QTest::addRow("text rows after the linked ones") << 0 << 2 << false;
    QTest::addRow("linked texts that read as no number") << 3 << 2 << true;
}

void TestGraphSet::linkedRowsConvertAsTheirTexts()
{
    QFETCH(int, writtenRow);
    QFETCH(int, textRows);
    QFETCH(bool, pointSeparator);
    MonitorForms forms;
    auto records = GuiTest::Series(4, start, 60);
    const auto withoutPressure = GuiTest::Series(2, start.addSecs(240), 60, 0x53);
    records.insert(records.end(), withoutPressure.begin(), withoutPressure.end());
    forms.Load(GuiTest::WriteLog(forms.File("data.log"), records));
    // Every loaded record becomes a linked row; for example, 4 + 2 records with 2 text rows give
    // rows = 1 + 6 + 2 = 9, counting the header row 0.
    const int linkedRows = int(records.size());
    const int rows = 1 + linkedRows + textRows;

    // Two free-standing 9-column tables that keep cell numbers, one linked to the main table and
    // one holding plain texts.
    StringGrid linked(nullptr, 9, rows);
    StringGrid texts(nullptr, 9, rows);
    KeepCellNumbers({&linked, &texts});
    // linked takes linked cells copied from the main table, while texts gets the same contents
    // written as plain text through SetCells.
    linked.CopyCells(*FormMain->StringGrid, 0, 1, 0, 1, 9, linkedRows);
    for (int row = 1; row <= linkedRows; ++row)
        for (int col = 0; col < 9; ++col)
            texts.SetCells(col, row, linked.Cells(col, row));
    QVERIFY(linked.CellLinked(5, 1));
    // Both tables get the same edits, so any difference after conversion comes from how linked
    // cells are handled.
    for (StringGrid* table : {&linked, &texts}) {
        if (writtenRow > 0)
            table->SetCells(5, writtenRow, QStringLiteral("98,7"));
        for (int row = linkedRows + 1; row < rows; ++row)
            table->SetCells(5, row, row % 2 ? QStringLiteral("0") : QStringLiteral("102,4"));
    }
    if (pointSeparator)
        FormatSettings::Set(QLocale(QLocale::English, QLocale::UnitedStates));

    // Converts to mm Hg and then back, checking after each pass.
    for (const bool toMmHg : {true, false}) {
        // Each range names a table with its first and last row; an empty result means success, and
        // a value is the message text.
        const std::optional<QString> fromLinks =
            ConvertPressure({{&linked, 1, rows - 1}}, toMmHg, FormatSettings::Current());
        const std::optional<QString> fromTexts =
            ConvertPressure({{&texts, 1, rows - 1}}, toMmHg, FormatSettings::Current());
        QCOMPARE(fromLinks, fromTexts);
        // A message comes back exactly when the texts cannot be read; in that case both tables
        // must be left the same.
        QCOMPARE(fromLinks.has_value(), pointSeparator);
        for (int row = 1; row < rows; ++row) {
            QCOMPARE(linked.Cells(5, row), texts.Cells(5, row));
            QCOMPARE(linked.CellNumber(5, row), texts.CellNumber(5, row));
        }
        // After conversion the cell is still linked rather than turned into plain text.
        QVERIFY(linked.CellLinked(5, 1)); // converted at its source
    }
}

void TestGraphSet::rightAxisTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("mmHg");
    QTest::addColumn<QString>("expected");
    // Only the other unit's name is replaced; the text around it stays as it was.
    QTest::addRow("to mm Hg") << "Давление, кПа / Влажность аб., г/м3" << true
                              << "Давление, мм рт. ст. / Влажность аб., г/м3";
    QTest::addRow("to kPa") << "P, мм рт. ст." << false << "P, кПа";
    QTest::addRow("neither unit") << "Pressure" << true << "Pressure";
    // Matching is case-sensitive: "кпа" is not recognized as kPa and is left unchanged.
    QTest::addRow("other letter case") << "P, кпа" << true << "P, кпа";
    // A title already in the target unit comes back unchanged.
    QTest::addRow("already in the unit") << "P, мм рт. ст." << true << "P, мм рт. ст.";
}

void TestGraphSet::rightAxisTitle()
{
    QFETCH(QString, title);
    QFETCH(bool, mmHg);
    QFETCH(QString, expected);
    QCOMPARE(RightAxisTitleIn(title, mmHg), expected);
}

void TestGraphSet::colourSettingRoundTrip()
{
    // The stored colour keeps red in the low byte: 255 is pure red.
    QCOMPARE(SettingColor(255), QColor(255, 0, 0));
    // 1 + 2 × 256 + 3 × 65536 = 197121.
    QCOMPARE(ColorSetting(QColor(1, 2, 3)), 1 + 2 * 256 + 3 * 65536);
    QCOMPARE(SettingColor(ColorSetting(QColor(200, 100, 50))), QColor(200, 100, 50));
}

// Creates the application and runs every slot above; the moc include is needed because Q_OBJECT is
// declared in this .cpp file.
QTEST_MAIN(TestGraphSet)
#include "tst_graphSet.moc"

// Row by row through " Общее ", then group by group, then the two axes and "Закрыть"; every control
// that can take the focus is enabled here.
void TestGraphSet::tabFollowsTheLayout()
{
    // These settings enable every control that can take the focus, so none drops out of the tab
    // chain.
    MonitorForms forms("[GraphSet]\nAuto=0\nNInG=1\nlVis=1\nGridL=1\nGridLM=1\nGridR=1\nGridRM=1\n");
    TFormGraphSet* f = FormGraphSet;
    const QList<QPair<QWidget*, QString>> order{{f->CheckBoxSAuto, "CheckBoxSAuto"},
                                                {f->CheckBoxSInG, "CheckBoxSInG"},
                                                {f->RadioButtonPkPa, "RadioButtonPkPa"},
                                                {f->CheckBoxLeg, "CheckBoxLeg"},
                                                {f->ComboBoxLeg, "ComboBoxLeg"},
                                                {f->CheckBoxNInG, "CheckBoxNInG"},
                                                {f->EditNameGraph, "EditNameGraph"},
                                                {f->Button2, "Button2"},
                                                {f->TrackBar1, "TrackBar1"},
                                                {f->TrackBar11, "TrackBar11"},
                                                {f->CheckBoxTLMin, "CheckBoxTLMin"},
                                                {f->CheckBoxTLMax, "CheckBoxTLMax"},
                                                {f->TrackBar6, "TrackBar6"},
                                                {f->TrackBar16, "TrackBar16"},
                                                {f->CheckBoxRHLMin, "CheckBoxRHLMin"},
                                                {f->CheckBoxRHLMax, "CheckBoxRHLMax"},
                                                {f->TrackBar21, "TrackBar21"},
                                                {f->TrackBar22, "TrackBar22"},
                                                {f->TrackBar23, "TrackBar23"},
                                                {f->TrackBar24, "TrackBar24"},
                                                {f->TrackBar25, "TrackBar25"},
                                                {f->TrackBar26, "TrackBar26"},
                                                {f->EditOL, "EditOL"},
                                                {f->ButtonOLFont, "ButtonOLFont"},
                                                {f->TrackBarStMax, "TrackBarStMax"},
                                                {f->TrackBarStMin, "TrackBarStMin"},
                                                {f->CheckBoxGridL, "CheckBoxGridL"},
                                                {f->TrackBarDensityL, "TrackBarDensityL"},
                                                {f->CheckBoxGridLM, "CheckBoxGridLM"},
                                                {f->TrackBarDensityLM, "TrackBarDensityLM"},
                                                {f->EditOR, "EditOR"},
                                                {f->ButtonORFont, "ButtonORFont"},
                                                {f->TrackBarSRHMax, "TrackBarSRHMax"},
                                                {f->TrackBarSRHMin, "TrackBarSRHMin"},
                                                {f->CheckBoxGridR, "CheckBoxGridR"},
                                                {f->TrackBarDensityR, "TrackBarDensityR"},
                                                {f->CheckBoxGridRM, "CheckBoxGridRM"},
                                                {f->TrackBarDensityRM, "TrackBarDensityRM"},
                                                {f->ButtonClose, "ButtonClose"}};
    QStringList expected;
    for (const auto& [control, name] : order)
        expected.append(name);
    // The first call shows the window so its tab chain can be walked; the second hides it again.
    FormMain->N12Click();
    const QStringList visited = TabStopNames(f, order);
    FormMain->N12Click();
    QCOMPARE(visited, expected);
}
