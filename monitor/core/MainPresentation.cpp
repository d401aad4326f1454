// The chart and the shown table: emptying, rebuilding, appearance, column layout and the ties
// between table rows and chart points.
#include "platform/Chart.h"
#include "monitor/core/MainRules.h"
#include "monitor/core/RowLabel.h"
#include "platform/StringGrid.h"
#include "monitor/core/main.h"
#include <QMenu>
#include <QPlainTextEdit>
#include <algorithm>
#include <array>
#include <cmath>

// Index of the chart point whose symbols are enlarged, which is the shown table's row minus one,
// or -1 for none; SelectPoint sets it and PlotShownRows drops it when the current row has moved
// off it.
int selectedRow = -1;
// Copy text of the last shown row pressed with the mouse, in the pressure unit the table holds.
QString clipLine;

namespace {
struct SymbolSpec
{
    LineSeries* series;
    int size;
    int color;
};

// The five measurement series in the order T, Ttr, RH, RHa, P, each with its point size and colour
// settings; ApplyGraphSettings indexes this in step with its own series array, so both orders must
// match.
std::array<SymbolSpec, 5> MeasurementSymbols(const TFormMain& f)
{
    const sGraphSet& g = ini.graph;
    return {{{f.SeriesT, g.spt1, g.cpt1},
             {f.SeriesTtr, g.spttr, g.cpttr},
             {f.SeriesRH, g.sprh1, g.cprh1},
             {f.SeriesRHa, g.sprha1, g.cprha1},
             {f.SeriesP, g.sppr1, g.cppr1}}};
}

void ApplyAxisGrid(ChartAxis& axis, bool grid, int gridColor, int every, bool minor, int minorColor,
                   int minorTicks)
{
    axis.grid = grid;
    axis.gridColor = SettingColor(gridColor);
    axis.gridEvery = every;
    axis.minorGrid = minor;
    axis.minorGridColor = SettingColor(minorColor);
    axis.minorTickCount = minorTicks;
}

bool NotANumber(float value)
{
    return std::isnan(value);
}

void ApplyAxisTitle(ChartText& title, const QString& name, int color, int size, int style)
{
    title.font = MainRules::ToFont(name, size, style);
    title.color = SettingColor(color);
}
} // namespace

std::vector<LineSeries*> TFormMain::AllSeries() const
{
    return {SeriesT,      SeriesRH,     SeriesP,     SeriesRHa,  SeriesTtr,
            SeriesRHLMax, SeriesRHLMin, SeriesTLMax, SeriesTLMin};
}

// Empties Memo4, every series and both tables down to a header and one blank row each, then
// reports the change.
void TFormMain::ClearData()
{
    Memo4->clear();
    for (LineSeries* s : AllSeries())
        s->Clear();
    for (::StringGrid* grid : {StringGrid, StringGridFiltr}) {
        for (int row = 1; row < grid->RowCount(); ++row)
            grid->ClearRow(row);
        // Header plus one blank row: LastRecordRow sees last = 1 with every cell empty and returns
        // 0, meaning no records.
        grid->SetRowCount(2);
    }
    // Emptied tables take the unit in force now; rows added later keep the unit the table holds.
    tableMmHg = ini.mmHg;
    ShownRowsChanged();
}

void TFormMain::BuildSeries()
{
    PlotShownRows(false);
}

void TFormMain::BuildIntervalSeries()
{
    PlotShownRows(true);
}

// Point k takes row k + 1, so 11 rows, header included, give 10 points; the measurement series
// read their columns, the limit lines repeat one level over the same points, and all share one
// label set.
void TFormMain::PlotShownRows(bool intervalStyle)
{
    const int points = StringGridFiltr->RowCount() - 1;
    const sGraphSet& g = ini.graph;
    const int upperCol = intervalStyle ? 2 : 1; // the time above the date, or the date above the time
    const std::shared_ptr<const PointLabels> labels =
        rowLabels.Take(*StringGridFiltr, upperCol, 3 - upperCol, points);
    // Assign gets a filler that reads column col of rows 1 to points straight into the series'
    // value buffer.
    const auto plot = [&](LineSeries* series, int col, int color) {
        series->Assign(
            points,
            [&](float* values) {
                StringGridFiltr->CellNumbers(col, 1, points, values);
                // A cell that is not a number is plotted at 0.
                std::replace_if(values, values + points, NotANumber, 0.0f);
            },
            labels, SettingColor(color));
    };
    plot(SeriesT, 3, g.ct1);
    plot(SeriesTtr, 8, g.cttr);
    plot(SeriesRH, 4, g.crh1);
    plot(SeriesRHa, 7, intervalStyle ? g.crh1 : g.crha1);
    // The shown row's own pressure cell: whatever filled the shown rows (block, filter or a
    // unit change), it holds the pressure of that very row in the unit the table shows.
    plot(SeriesP, 5, g.cpr1);
    // Limit lines get as many points and the same labels as the data, so they span it.
    SeriesTLMin->AssignConstant(ini.limitTMin, points, labels, SettingColor(g.ct1));
    SeriesTLMax->AssignConstant(ini.limitTMax, points, labels, SettingColor(g.ct1));
    SeriesRHLMin->AssignConstant(ini.limitRHMin, points, labels, SettingColor(g.crh1));
    SeriesRHLMax->AssignConstant(ini.limitRHMax, points, labels, SettingColor(g.crh1));
    // Enlarged points stay only while they are those of the selected row of the shown table; any
    // other (of the data before, or beyond the new data) takes the series' symbol back.
    if (selectedRow >= 0 && StringGridFiltr->Row() - 1 != selectedRow) {
        RestorePointSymbols(selectedRow);
        selectedRow = -1;
    }
}

// Pushes every chart appearance setting onto the chart and the measurement series, then rebuilds
// the series with the date above the time and reports the change.
void TFormMain::ApplyGraphSettings()
{
    const sGraphSet& g = ini.graph;
    const bool withPressure = !InstrumentWithoutPressure();
    SeriesP->SetActive(withPressure);
    SeriesP->SetShowInLegend(withPressure);

    Chart->LeftAxis().increment = 0.1;
    Chart->RightAxis().increment = 0.1;
    Chart->SetPanelColor(SettingColor(g.cList));
    Chart->SetBackWallColor(SettingColor(g.cFon));
    Chart->Title().font = MainRules::ToFont(g.fNInG, g.hNInG, g.sNInG);
    Chart->Title().color = SettingColor(g.cNInG);

    const std::array<LineSeries*, 5> order{SeriesT, SeriesTtr, SeriesRH, SeriesRHa, SeriesP};
    const std::array<int, 5> lineColors{g.ct1, g.cttr, g.crh1, g.crha1, g.cpr1};
    const std::array<int, 5> lineWidths{g.st1, g.sttr, g.srh1, g.srha1, g.spr1};
    const auto symbols = MeasurementSymbols(*this);
    for (std::size_t k = 0; k < order.size(); ++k) {
        order[k]->SetColor(SettingColor(lineColors[k]));
        order[k]->SetLineWidth(lineWidths[k]);
        order[k]->SetPointColor(SettingColor(symbols[k].color));
        order[k]->SetPointSize(symbols[k].size);
    }

    // The name wins when NInG is set, else "# series number" when SInG is set, else the title is
    // hidden; without a device link the series is 0 and the number empty. SInG true, NInG false,
    // series 5 and number A1 give "# 5 A1".
    if (const auto title = MainRules::ChartTitle(g.SInG, g.NInG, deviceLink ? deviceLink->SelectedSeries() : 0,
                                                    deviceLink ? deviceLink->SelectedNumber() : QString(), g.tNInG)) {
        Chart->Title().lines = QStringList{*title};
        Chart->Title().visible = true;
    } else {
        Chart->Title().visible = false;
    }

    Chart->SetLegendVisible(g.lVis);
    if (g.lPos >= 0 && g.lPos <= 3)
        Chart->SetLegendAlignment(LegendPosition(g.lPos));

    ApplyAxisGrid(Chart->LeftAxis(), g.GridL, g.cGridL, g.GridLDe, g.GridLM, g.cGridLM, g.GridLMCo);
    ApplyAxisGrid(Chart->RightAxis(), g.GridR, g.cGridR, g.GridRDe, g.GridRM, g.cGridRM, g.GridRMCo);
    Chart->LeftAxis().title.lines = QStringList{g.nOL};
    ApplyAxisTitle(Chart->LeftAxis().title, g.fOL, g.cOL, g.hOL, g.sOL);
    ApplyAxisTitle(Chart->RightAxis().title, g.fOR, g.cOR, g.hOR, g.sOR);

    // With Auto on, the stored minimum and maximum of both axes are left untouched.
    Chart->LeftAxis().automatic = g.Auto;
    Chart->RightAxis().automatic = g.Auto;
    if (!g.Auto) {
        Chart->LeftAxis().minimum = g.tMin;
        Chart->LeftAxis().maximum = g.tMax;
        Chart->RightAxis().minimum = g.rhMin;
        Chart->RightAxis().maximum = g.rhMax;
    }
    Chart->Invalidate();
    BuildSeries();
    ShownRowsChanged();
}

bool TFormMain::InstrumentWithoutPressure() const
{
    return MainRules::CaptionWithoutPressure(windowTitle());
}

// Seven columns share the width without pressure, eight with it: an outer width of 840 gives (840
// - 40) / 8 = 100 each with pressure, or (840 - 25) / 7 = 116 without it, when column 5 gets -1.
void TFormMain::LayoutColumns()
{
    const bool withoutPressure = InstrumentWithoutPressure();
    SeriesP->SetActive(!withoutPressure);
    const int width = MainRules::TableColumnWidth(frameGeometry().width(), withoutPressure);
    for (::StringGrid* grid : {StringGridFiltr, StringGridFiltrLabel}) {
        for (int col : {0, 1, 2, 3, 4, 7, 8})
            grid->SetColWidths(col, width);
        grid->SetColWidths(5, withoutPressure ? -1 : width);
    }
}

void TFormMain::RestorePointSymbols(int point)
{
    // Also beyond the points there are now: a longer series later would show the symbol again.
    for (const SymbolSpec& s : MeasurementSymbols(*this))
        s.series->ResetPointSymbol(point);
}

// Each measurement series that has the point shows it at its symbol size plus 3 (2 becomes 5), in
// its point colour or in black; counts are checked per series because they may differ.
void TFormMain::EnlargePointSymbols(int point, bool ownColours)
{
    for (const SymbolSpec& s : MeasurementSymbols(*this))
        if (point >= 0 && point < s.series->Count())
            s.series->SetPointSymbol(point, s.size + 3,
                                     ownColours ? SettingColor(s.color) : QColor(Qt::black));
}

// Restoring first matters when the same point is picked again: the other order would leave it at
// normal size.
void TFormMain::SelectPoint(int point, bool ownColours)
{
    RestorePointSymbols(selectedRow);
    EnlargePointSymbols(point, ownColours);
    selectedRow = point;
}

void TFormMain::StringGridSelectCell(int, int, bool& canSelect)
{
    // The master table always selects whole rows; nothing else to decide.
    canSelect = true;
}

void TFormMain::StringGridFiltrSelectCell(int, int row, bool& canSelect)
{
    canSelect = true;
    if (row >= 1)
        SelectPoint(row - 1, false);
}

// A press on a data row makes it current, keeps its copy text and enlarges its point in the
// series' own colours; on the right button it also opens PopupMenuSG where the press was.
void TFormMain::StringGridFiltrMouseDown(Qt::MouseButton button, int x, int y)
{
    const int r = StringGridFiltr->MouseToCell(x, y).row;
    // A press on the header or below the last row names no data row: nothing to select or copy.
    if (r < 1)
        return;
    StringGridFiltr->SetRow(r);
    if (StringGridFiltr->Row() < 1)
        return;
    clipLine = MainRules::ClipLine(StringGridFiltr->Cells(1, r), StringGridFiltr->Cells(2, r),
                                   StringGridFiltr->Cells(3, r), StringGridFiltr->Cells(4, r),
                                   StringGridFiltr->Cells(5, r), tableMmHg);
    SelectPoint(r - 1, true);
    if (button == Qt::RightButton)
        PopupMenuSG->popup(StringGridFiltr->viewport()->mapToGlobal(QPoint(x, y)));
}

// Draws a cross-hair while the cursor is strictly inside the plot area, the empty list clearing it
// outside, then makes the row of the first measurement point under the cursor current in the shown
// table.
void TFormMain::ChartMouseMove(int x, int y)
{
    const QRect plot = Chart->PlotRect();
    std::vector<QLine> lines;
    if (x > plot.left() && x < plot.right())
        lines.emplace_back(x, plot.top(), x, plot.bottom());
    if (y > plot.top() && y < plot.bottom())
        lines.emplace_back(plot.left(), y, plot.right(), y);
    Chart->SetOverlayLines(lines, QPen(Qt::black));

    for (LineSeries* s : {SeriesT, SeriesRH, SeriesP, SeriesRHa, SeriesTtr}) {
        const int v = s->Clicked(x, y);
        if (v < 0)
            continue;
        if (v < StringGridFiltr->RowCount() - 1)
            StringGridFiltr->SetRow(v + 1);
        return;
    }
}

// Sets the temperature and relative humidity points of the current row to size 5 in their point
// colour; N11Click sets three series to size 2 with the same row checks.
void TFormMain::N6Click()
{
    const int r = StringGridFiltr->Row();
    for (LineSeries* s : {SeriesT, SeriesRH})
        if (r >= 1 && r - 1 < s->Count())
            s->SetPointSymbol(r - 1, 5, s->PointColor());
}

void TFormMain::N11Click()
{
    const int r = StringGridFiltr->Row();
    for (LineSeries* s : {SeriesT, SeriesRH, SeriesP})
        if (r >= 1 && r - 1 < s->Count())
            s->SetPointSymbol(r - 1, 2, s->PointColor());
}
