/*
 * Checks the Chart widget through its public calls only: where points land on the plot, which
 * point a click hits, how the axes scale, how series denser than the pixel columns are thinned,
 * and how the legend, panning, labels, bulk assignment, partial repaints and rendering behave.
 * Most tests build a Fixture, ask PointPosition where a value sits, then probe rendered pixels for
 * the series colour with HasColorIn or HasColorNear. The rendering tests compare ToImage, Draw and
 * the shown widget's grab, so these paths must agree pixel for pixel.
 */
#include "platform/Chart.h"
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>

namespace {

// The series colour of every Fixture; pixel probes match this exact opaque RGB value, so
// antialiased or blended edge pixels of the line never count as found.
const QColor LineColor(200, 0, 0);
// Colour of the enlarged symbol in markedPointIsDrawnWhereSymbolsAreSkipped, chosen apart from
// LineColor so the two cannot be confused by a probe.
const QColor Marker(0, 0, 0);

// A bare chart: no title, legend or right axis, so the plot takes most of the widget.
struct Fixture
{
    Chart chart;
    // Returned by AddSeries; tests fill it, restyle it and ask it where its points lie on the
    // widget.
    LineSeries* series;

    // Value i gets the label "i" (its index in decimal), so the 400 by 300 default gives a plot
    // over 300 pixels wide, which pointsSpreadOverThePlot requires.
    explicit Fixture(const std::vector<double>& values, QSize size = QSize(400, 300))
    {
        chart.resize(size);
        chart.SetLegendVisible(false);
        // With the right axis hidden as well as the legend, the left axis and the plot share the
        // whole width.
        chart.RightAxis().visible = false;
        series = chart.AddSeries(QStringLiteral("Temperature"));
        series->SetColor(LineColor);
        for (std::size_t i = 0; i < values.size(); ++i)
            series->Add(values[i], QStringLiteral("%1").arg(i));
    }
};

// Returns true as soon as one pixel matches. The rectangle is clipped to the image first, so
// probes near an edge read no pixel outside it; an empty intersection gives false. QImage::pixel
// returns ARGB and QColor::rgb has full alpha, so only fully opaque pixels of that colour match.
bool HasColorIn(const QImage& image, const QRect& rect, const QColor& color)
{
    const QRect area = rect & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) == color.rgb())
                return true;
    return false;
}

// Probes the square of side 2 * radius + 1 centred on `at`, corners included; for example at (100,
// 50) with radius 3 it scans x 97..103 and y 47..53, and radius 0 scans the one pixel.
bool HasColorNear(const QImage& image, QPoint at, int radius, const QColor& color)
{
    return HasColorIn(image, QRect(at - QPoint(radius, radius), at + QPoint(radius, radius)), color);
}

// Rounds the point's floating position to the nearest whole pixel, the coordinate the tests probe
// and click at.
QPoint Pixel(const LineSeries* series, int index)
{
    return series->PointPosition(index).toPoint();
}

// Two charts alike but for how their one series got its points.
struct TwinCharts
{
    // Filled by Add, one point at a time; the reference the bulk chart must match.
    Chart oneByOne;
    // Filled by Assign or AssignConstant; every value, label, colour and rendered pixel must equal
    // the other chart's.
    Chart bulk;
    LineSeries* reference;
    LineSeries* assigned;

    TwinCharts()
    {
        for (Chart* chart : {&oneByOne, &bulk}) {
            chart->resize(400, 300);
            chart->SetLegendVisible(false);
        }
        reference = oneByOne.AddSeries(QStringLiteral("s"));
        assigned = bulk.AddSeries(QStringLiteral("s"));
        // Both series draw circles of size 2, so the image comparison also covers how symbols are
        // drawn.
        for (LineSeries* s : {reference, assigned}) {
            s->SetPointStyle(PointStyle::Circle);
            s->SetPointSize(2);
        }
    }
};

// The index is padded to at least two digits, never cut: 7 gives "15.03.24\r12:07" and 125 gives
// "15.03.24\r12:125". The "\r" splits the label into two lines, as
// labelsKeepTheirTextAndTakeOneLinePerPart checks.
QString RowLabelOf(int index)
{
    return QStringLiteral("15.03.24\r12:%1").arg(index, 2, 10, QLatin1Char('0'));
}

// `button` is the button that changes with this event and `held` the buttons down after it.
// sendEvent delivers at once, so the chart has handled the event before the next statement runs.
void SendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

}  // namespace

class ChartTest : public QObject
{
    Q_OBJECT

private slots:
    void pointsSpreadOverThePlot_data()
    {
        QTest::addColumn<int>("count");
        QTest::addRow("single point") << 1;
        QTest::addRow("two points") << 2;
        QTest::addRow("many points") << 1000;
    }

    // All values are 5.0, so only x is under test. One point sits at the plot's centre within half
    // a pixel; otherwise the first lands on the left edge, the last on the right, and the step is
    // (width - 1) / (count - 1), e.g. 360 / 999 ≈ 0.3604 pixels for 1000 points on a plot 361
    // pixels wide.
    void pointsSpreadOverThePlot()
    {
        QFETCH(int, count);
        Fixture f(std::vector<double>(static_cast<std::size_t>(count), 5.0));
        const QRect plot = f.chart.PlotRect();
        QVERIFY(plot.width() > 300);
        if (count == 1) {
            // Pixel centres of the outer columns, so their mean is the centre even for an even
            // width.
            QVERIFY(std::abs(f.series->PointPosition(0).x() - (plot.left() + plot.right()) / 2.0) <= 0.5);
            return;
        }
        QCOMPARE(qRound(f.series->PointPosition(0).x()), plot.left());
        QCOMPARE(qRound(f.series->PointPosition(count - 1).x()), plot.right());
        const double step = f.series->PointPosition(1).x() - f.series->PointPosition(0).x();
        QVERIFY(std::abs(step - double(plot.width() - 1) / (count - 1)) < 1e-6);
    }

    void hitTest_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<int>("symbolSize");
        QTest::addColumn<int>("index");        // point the pointer is placed relative to
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("expected");
        // A flat run keeps "on the line" exact: the segment from point 1 to 2 is horizontal.
        const QList<double> line{0, 10, 10, 0, 10};
        // Clicked returns the index of the point hit, or -1 when nothing is hit.
        QTest::addRow("on a point") << line << 3 << 2 << QPoint(0, 0) << true << 2;
        // Three pixels right and two up of a size-3 symbol still hits point 2.
        QTest::addRow("beside the symbol") << line << 3 << 2 << QPoint(3, -2) << true << 2;
        QTest::addRow("on the line, nearer the left point") << line << 3 << 1 << QPoint(10, 0) << true << 1;
        // Well off the segment from point 1 to point 2, so neither end counts.
        QTest::addRow("off the line between points") << line << 3 << 1 << QPoint(30, 40) << true << -1;
        QTest::addRow("far above the plot") << line << 3 << 2 << QPoint(0, -400) << true << -1;
        QTest::addRow("inactive series") << line << 3 << 2 << QPoint(0, 0) << false << -1;
        // No line leads to a point between two gaps: only its symbol and the tolerance around it count.
        const QList<double> isolated{std::nan(""), 5, std::nan("")};
        // For a size-4 symbol, 6 pixels in either direction still hits while 8 pixels misses, so
        // the tolerance ends between 6 and 8 pixels.
        QTest::addRow("isolated point, 6 px right") << isolated << 4 << 1 << QPoint(6, 0) << true << 1;
        QTest::addRow("isolated point, 6 px above") << isolated << 4 << 1 << QPoint(0, -6) << true << 1;
        QTest::addRow("isolated point, past the tolerance") << isolated << 4 << 1 << QPoint(8, 0) << true << -1;
    }

    // The pointer position is taken before the series is deactivated, so it is where the point lay
    // while active; an inactive series must report no hit even there.
    void hitTest()
    {
        QFETCH(QList<double>, values);
        QFETCH(int, symbolSize);
        QFETCH(int, index);
        QFETCH(QPoint, offset);
        QFETCH(bool, active);
        QFETCH(int, expected);
        Fixture f(std::vector<double>(values.begin(), values.end()));
        f.series->SetPointStyle(PointStyle::Circle);
        f.series->SetPointSize(symbolSize);
        const QPoint at = Pixel(f.series, index) + offset;
        f.series->SetActive(active);
        QCOMPARE(f.series->Clicked(at.x(), at.y()), expected);
    }

    // With no points, a click anywhere misses and the position of a point that does not exist has
    // a NaN x.
    void hitTestOnEmptySeries()
    {
        Fixture f({});
        const QPoint centre = f.chart.PlotRect().center();
        QCOMPARE(f.series->Clicked(centre.x(), centre.y()), -1);
        QVERIFY(std::isnan(f.series->PointPosition(0).x()));
    }

    // Values 0 and 10 with an automatic left axis. While the series of 1000s is inactive, 10 is
    // the top of the range and sits in the top tenth of the plot; once active, the range reaches
    // 1000 and 10 drops to the bottom tenth.
    void autoScaleIgnoresInactiveSeries()
    {
        Fixture f({0, 10});
        f.chart.LeftAxis().automatic = true;
        LineSeries* huge = f.chart.AddSeries(QStringLiteral("Huge"));
        huge->Add(1000, QStringLiteral("0"));
        huge->Add(1000, QStringLiteral("1"));
        huge->SetActive(false);
        const QRect plot = f.chart.PlotRect();
        QVERIFY(f.series->PointPosition(1).y() < plot.top() + plot.height() * 0.1);

        huge->SetActive(true);
        QVERIFY(f.series->PointPosition(1).y() > plot.bottom() - plot.height() * 0.1);
    }

    void unusableManualRange_data()
    {
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addRow("minimum equals maximum") << 5.0 << 5.0;
        QTest::addRow("minimum above maximum") << 100.0 << -30.0;
        QTest::addRow("not a number") << std::nan("") << 1.0;
        QTest::addRow("infinite") << -double(INFINITY) << double(INFINITY);
        QTest::addRow("tiny span") << 1.0 << 1.0 + 1e-15;
    }

    // No particular range is required for these settings; the chart must still render an image and
    // place a point at finite coordinates, rather than dividing by a zero, negative, NaN or
    // infinite span.
    void unusableManualRange()
    {
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        Fixture f({5, 5, 5});
        ChartAxis& axis = f.chart.LeftAxis();
        axis.automatic = false;
        axis.minimum = minimum;
        axis.maximum = maximum;
        axis.increment = 0.1;
        // The axis was changed through plain fields, so Invalidate comes before drawing and
        // measuring.
        f.chart.Invalidate();
        const QImage image = f.chart.ToImage(f.chart.size());
        QVERIFY(!image.isNull());
        const QPointF at = f.series->PointPosition(1);
        QVERIFY(std::isfinite(at.x()) && std::isfinite(at.y()));
    }

    // A series of equal values gives the automatic axis no span of its own; the test expects the
    // points strictly inside the plot, not on an edge.
    void automaticRangeOfAFlatSeriesIsNotEmpty()
    {
        Fixture f({7, 7, 7});
        const QRect plot = f.chart.PlotRect();
        const double y = f.series->PointPosition(0).y();
        QVERIFY(y > plot.top() && y < plot.bottom());
    }

    void decimationKeepsSingleExtremes()
    {
        // Far more points than pixel columns: one high and one low spike must each still reach its pixel.
        constexpr int count = 300000;
        std::vector<double> values(count, 0.0);
        values[123457] = 1;
        values[234567] = -1;
        // 300000 points on a 600-pixel chart, about 500 points per column, with a fixed range of
        // -1..1 so the spikes reach the plot's top and bottom.
        Fixture f(values, QSize(600, 300));
        ChartAxis& axis = f.chart.LeftAxis();
        axis.automatic = false;
        axis.minimum = -1;
        axis.maximum = 1;
        f.chart.Invalidate();
        const QImage image = f.chart.ToImage(f.chart.size());
        // Each spike must be drawn within one pixel of its own position, not averaged away by the
        // thinning.
        QVERIFY(HasColorNear(image, Pixel(f.series, 123457), 1, LineColor));
        QVERIFY(HasColorNear(image, Pixel(f.series, 234567), 1, LineColor));
        // Forty pixels above the flat zero line, midway between the spikes, no line colour may
        // appear, so the spikes do not smear into their neighbours' columns.
        QVERIFY(!HasColorNear(image, Pixel(f.series, 200000) - QPoint(0, 40), 3, LineColor));
    }

    void decimatedColumnTakesOnlyItsOwnPoints_data()
    {
        QTest::addColumn<int>("before"); // points from the spike to the first point of the next column
        // The spike is not the last point of its column, whose value the next column's bar joins.
        QTest::addRow("two points before a column") << 2;
        QTest::addRow("five points before a column") << 5;
    }

    // Finds the first point of a pixel column lying inside an aligned run of 64 points, puts the
    // spike `before` points earlier in the same run, and expects only the spike's own column, the
    // one before, to be drawn at half the spike's height.
    void decimatedColumnTakesOnlyItsOwnPoints()
    {
        QFETCH(int, before);
        constexpr int count = 300000;
        const auto chartOf = [](std::vector<double> values) {
            auto f = std::make_unique<Fixture>(values, QSize(600, 300));
            ChartAxis& axis = f->chart.LeftAxis();
            axis.automatic = false;
            axis.minimum = -1;
            axis.maximum = 2;
            f->chart.Invalidate();
            return f;
        };
        std::vector<double> values(count, 0.0);
        // A column (about 500 points wide) whose first point lies inside a run of 64, the spike in the
        // same run a few points before it.
        const auto flat = chartOf(values);
        const int left = flat->chart.PlotRect().left();
        const auto column = [&](int i) {
            // Rounds the position relative to the plot's left edge to the nearest whole column.
            return static_cast<int>(std::floor(flat->series->PointPosition(i).x() - left + 0.5));
        };
        int first = count / 2;
        // Stops at a point whose column differs from its predecessor's, with first % 64 greater
        // than `before`; e.g. for before 5 and first % 64 == 6 the spike at first - 5 is one point
        // past the start of its run of 64.
        while (column(first - 1) == column(first) || first % 64 <= before)
            ++first;
        values[static_cast<std::size_t>(first - before)] = 1;
        const auto spiked = chartOf(values);
        const QImage image = spiked->chart.ToImage(spiked->chart.size());
        // Midway between the spike and point 0, which lies on the zero line; only a vertical
        // stroke up to the spike crosses this row.
        const int halfway = (Pixel(spiked->series, first - before).y() + Pixel(spiked->series, 0).y()) / 2;
        const QRect plot = spiked->chart.PlotRect();
        for (int x = plot.left(); x <= plot.right(); ++x)
            QVERIFY2(HasColorNear(image, QPoint(x, halfway), 0, LineColor) == (x == left + column(first) - 1),
                     qPrintable(QString("column %1, the spike's %2").arg(x).arg(left + column(first) - 1)));
    }

    void decimatedLineLeavesNoColumnEmpty_data()
    {
        QTest::addColumn<int>("count");
        // Columns then hold one or two points; one holding a single point is no gap.
        QTest::addRow("slightly more points than columns") << 800;
        QTest::addRow("twice as many points as columns") << 1200;
        QTest::addRow("far more points than columns") << 300000;
    }

    // A flat zero line over more points than columns must colour every column of the plot, either
    // on the line's row or on the row above it.
    void decimatedLineLeavesNoColumnEmpty()
    {
        QFETCH(int, count);
        Fixture f(std::vector<double>(static_cast<std::size_t>(count), 0.0), QSize(600, 300));
        ChartAxis& axis = f.chart.LeftAxis();
        axis.automatic = false;
        axis.minimum = -1;
        axis.maximum = 1;
        f.chart.Invalidate();
        const QImage image = f.chart.ToImage(f.chart.size());
        const QRect plot = f.chart.PlotRect();
        // Guards that the data rows really exceed the plot width, else no thinning happens.
        QVERIFY(count > plot.width());
        const int y = Pixel(f.series, 0).y();
        for (int x = plot.left(); x <= plot.right(); ++x)
            QVERIFY2(HasColorNear(image, QPoint(x, y), 0, LineColor) ||
                         HasColorNear(image, QPoint(x, y - 1), 0, LineColor),
                     qPrintable(QString("column %1 of %2..%3").arg(x).arg(plot.left()).arg(plot.right())));
    }

    // With 2000 points on about 400 pixels no ordinary symbol is drawn (no green near point 500),
    // yet point 1000's size-5 symbol in Marker reaches at least 4 pixels below its centre; after
    // ResetPointSymbol it is gone.
    void markedPointIsDrawnWhereSymbolsAreSkipped()
    {
        // 2000 points on 400 pixels: too dense for symbols, yet the selected point shows enlarged.
        Fixture f(std::vector<double>(2000, 5.0));
        f.series->SetPointStyle(PointStyle::Circle);
        f.series->SetPointSize(2);
        f.series->SetPointColor(Qt::green);
        f.series->SetPointSymbol(1000, 5, Marker);
        const QImage image = f.chart.ToImage(f.chart.size());
        QVERIFY(HasColorNear(image, Pixel(f.series, 1000) + QPoint(0, 4), 0, Marker));
        QVERIFY(!HasColorNear(image, Pixel(f.series, 500), 4, Marker));
        QVERIFY(!HasColorNear(image, Pixel(f.series, 500), 4, Qt::green));

        f.series->ResetPointSymbol(1000);
        QVERIFY(!HasColorNear(f.chart.ToImage(f.chart.size()), Pixel(f.series, 1000), 4, Marker));
    }

    // Clicking legend entry 1 toggles the second series and emits SeriesActiveChanged with the
    // series index and its new state. A series left out of the legend has an empty entry, and with
    // the legend hidden every entry is empty.
    void legendCheckBoxTogglesSeries()
    {
        Fixture f({1, 2, 3});
        f.chart.SetLegendVisible(true);
        LineSeries* second = f.chart.AddSeries(QStringLiteral("Humidity"));
        LineSeries* hidden = f.chart.AddSeries(QStringLiteral("Limit"));
        hidden->SetShowInLegend(false);
        QSignalSpy spy(&f.chart, &Chart::SeriesActiveChanged);

        const QPoint entry = f.chart.LegendEntryRect(1).center();
        QTest::mouseClick(&f.chart, Qt::LeftButton, Qt::NoModifier, entry);
        QVERIFY(!second->Active());
        QTest::mouseClick(&f.chart, Qt::LeftButton, Qt::NoModifier, entry);
        QVERIFY(second->Active());
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0), (QList<QVariant>{1, false}));
        QCOMPARE(spy.at(1), (QList<QVariant>{1, true}));
        QVERIFY(f.chart.LegendEntryRect(2).isEmpty());

        f.chart.SetLegendVisible(false);
        QVERIFY(f.chart.LegendEntryRect(0).isEmpty());
    }

    // A right-button drag of 50 by 30 pixels emits one ChartMouseMove with the pointer position
    // and moves the points 50 pixels sideways, within a pixel of rounding, and not vertically. A
    // later move with no button held pans nothing, and ResetPanning puts the points back.
    void rightDragPansHorizontally()
    {
        Fixture f(std::vector<double>(100, 5.0));
        QSignalSpy moves(&f.chart, &Chart::ChartMouseMove);
        const QPoint before = Pixel(f.series, 10);
        const QPoint start = f.chart.PlotRect().center();
        SendMouse(f.chart, QEvent::MouseButtonPress, start, Qt::RightButton, Qt::RightButton);
        SendMouse(f.chart, QEvent::MouseMove, start + QPoint(50, 30), Qt::NoButton, Qt::RightButton);
        SendMouse(f.chart, QEvent::MouseButtonRelease, start + QPoint(50, 30), Qt::RightButton, Qt::NoButton);
        QCOMPARE(moves.count(), 1);
        QCOMPARE(moves.at(0), (QList<QVariant>{start.x() + 50, start.y() + 30}));
        const QPoint after = Pixel(f.series, 10);
        QVERIFY(std::abs(after.x() - before.x() - 50) <= 1);
        QCOMPARE(after.y(), before.y());

        SendMouse(f.chart, QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
        QCOMPARE(Pixel(f.series, 10), after);
        f.chart.ResetPanning();
        QCOMPARE(Pixel(f.series, 10), before);
    }

    // The same label with "\r" in place of the blank keeps its text as given and costs one more
    // text line under the plot: the test accepts 8 to 20 pixels less plot height.
    void labelsKeepTheirTextAndTakeOneLinePerPart()
    {
        Chart oneLine;
        Chart twoLines;
        for (Chart* chart : {&oneLine, &twoLines}) {
            chart->resize(400, 300);
            chart->SetLegendVisible(false);
        }
        LineSeries* a = oneLine.AddSeries(QStringLiteral("a"));
        LineSeries* b = twoLines.AddSeries(QStringLiteral("b"));
        a->Add(1, QStringLiteral("15.03.24 12:30:00"));
        b->Add(1, QStringLiteral("15.03.24\r12:30:00"));
        QCOMPARE(b->Label(0), QStringLiteral("15.03.24\r12:30:00"));
        const int extra = oneLine.PlotRect().height() - twoLines.PlotRect().height();
        QVERIFY2(extra >= 8 && extra <= 20, qPrintable(QString::number(extra)));
    }

    void labelsSurviveRebuildsOfSomeSeries()
    {
        // The interval filter refills all series but one; the kept series must keep its labels.
        Chart chart;
        LineSeries* kept = chart.AddSeries(QStringLiteral("kept"));
        LineSeries* rebuilt = chart.AddSeries(QStringLiteral("rebuilt"));
        for (int i = 0; i < 5000; ++i) {
            kept->Add(i, QStringLiteral("k%1").arg(i));
            rebuilt->Add(i, QStringLiteral("k%1").arg(i));
        }
        for (int round = 0; round < 4; ++round) {
            rebuilt->Clear();
            for (int i = 0; i < 5000; ++i)
                rebuilt->Add(i, QStringLiteral("r%1-%2").arg(round).arg(i));
        }
        // After four rebuilds the kept series still has its first labels and the rebuilt one those
        // of the last round, "r3-...". Past the end a label is empty, and before the start a value
        // reads 0.
        QCOMPARE(kept->Label(4321), QStringLiteral("k4321"));
        QCOMPARE(rebuilt->Label(4321), QStringLiteral("r3-4321"));
        QCOMPARE(rebuilt->Label(5000), QString());
        QCOMPARE(rebuilt->Value(-1), 0.0);
    }

    // Each point keeps its value and its own colour. A point added with no colour reports an
    // invalid colour, and an infinite value reads back as NaN.
    void valuesAndColoursAreKept()
    {
        Chart chart;
        LineSeries* s = chart.AddSeries(QStringLiteral("s"));
        s->Add(1.5, QStringLiteral("a"), Qt::red);
        s->Add(2.5, QStringLiteral("b"), Qt::red);
        s->Add(3.5, QStringLiteral("c"), Qt::blue);
        s->Add(INFINITY, QStringLiteral("d"));
        QCOMPARE(s->Count(), 4);
        QCOMPARE(s->Value(1), 2.5);
        QCOMPARE(s->ValueColor(1), QColor(Qt::red));
        QCOMPARE(s->ValueColor(2), QColor(Qt::blue));
        QVERIFY(!s->ValueColor(3).isValid());
        QVERIFY(std::isnan(s->Value(3)));
    }

    void bulkPointsMatchPointsAddedOneByOne_data()
    {
        QTest::addColumn<bool>("flat");
        QTest::addColumn<QList<float>>("assigned");
        QTest::addColumn<QList<double>>("added");
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const QList<float> wave{20, 21.5f, 19, 23, 22, 18.5f, 24, 20};
        QTest::addRow("values") << false << wave << QList<double>{};
        QTest::addRow("gaps and infinities")
            << false << QList<float>{1, nan, INFINITY, 3, -INFINITY, 2} << QList<double>{};
        QTest::addRow("values, then live points") << false << wave << QList<double>{25, 17};
        QList<float> dense(20000);
        for (int i = 0; i < dense.size(); ++i)
            dense[i] = i % 500 == 7 ? nan : float(20 + std::sin(i * 0.01) + (i == 12345 ? 30 : 0));
        QTest::addRow("denser than pixels, a spike and gaps") << false << dense << QList<double>{25, nan};
        QTest::addRow("no values, then live points") << false << QList<float>{} << QList<double>{25, 17};
        QTest::addRow("flat line") << true << QList<float>(40, 2.5f) << QList<double>{};
        QTest::addRow("flat line, then the same value")
            << true << QList<float>(40, 2.5f) << QList<double>{2.5};
        QTest::addRow("flat line, then another value")
            << true << QList<float>(40, 2.5f) << QList<double>{2.5, 7, 2.5};
        // A constant NaN assignment followed by a real live value.
        QTest::addRow("flat line of no number") << true << QList<float>(5, nan) << QList<double>{1};
    }

    // The bulk-filled series must equal the one built point by point in count, values (NaN
    // matching NaN), labels, colours, rendered image and plot rectangle, also after live points
    // are added to both with Add.
    void bulkPointsMatchPointsAddedOneByOne()
    {
        QFETCH(bool, flat);
        QFETCH(QList<float>, assigned);
        QFETCH(QList<double>, added);
        TwinCharts twins;
        const int count = int(assigned.size());
        for (int i = 0; i < count; ++i)
            twins.reference->Add(assigned[i], RowLabelOf(i), Qt::blue);
        // A shared, read-only source that makes a label from a point's index, in place of one
        // stored string per point.
        const auto labels = std::make_shared<const PointLabels>(RowLabelOf);
        if (flat) {
            twins.assigned->AssignConstant(assigned.value(0), count, labels, Qt::blue);
        } else {
            // Assign hands over a buffer for `count` floats and the callback fills it.
            const auto copy = [&](float* out) { std::copy(assigned.begin(), assigned.end(), out); };
            twins.assigned->Assign(count, copy, labels, Qt::blue);
        }
        for (int k = 0; k < added.size(); ++k)
            for (LineSeries* s : {twins.reference, twins.assigned})
                s->Add(added[k], QStringLiteral("live %1").arg(k), Qt::green);

        QCOMPARE(twins.assigned->Count(), twins.reference->Count());
        for (int i = 0; i < twins.reference->Count(); ++i) {
            const double expected = twins.reference->Value(i);
            QVERIFY(std::isnan(expected) ? std::isnan(twins.assigned->Value(i))
                                         : twins.assigned->Value(i) == expected);
            QCOMPARE(twins.assigned->Label(i), twins.reference->Label(i));
            QCOMPARE(twins.assigned->ValueColor(i), twins.reference->ValueColor(i));
        }
        QCOMPARE(twins.bulk.ToImage(twins.bulk.size()), twins.oneByOne.ToImage(twins.oneByOne.size()));
        QCOMPARE(twins.bulk.PlotRect(), twins.oneByOne.PlotRect());
    }

    // 524288 points on a 1326-pixel chart. Assign asks for no label at all, drawing asks for fewer
    // than 1000 of them, the ones the chart needs, and any other label is still made on request.
    void bulkLabelsAreMadeOnlyForWhatIsDrawn()
    {
        Chart chart;
        chart.resize(1326, 500);
        LineSeries* series = chart.AddSeries(QStringLiteral("s"));
        int asked = 0;
        const auto labels = std::make_shared<const PointLabels>([&asked](int index) {
            ++asked;
            return RowLabelOf(index % 60);
        });
        constexpr int points = 524288;
        const auto ones = [](float* out) { std::fill(out, out + points, 1.0f); };
        series->Assign(points, ones, labels);
        QCOMPARE(asked, 0);
        QVERIFY(!chart.ToImage(chart.size()).isNull());
        QVERIFY2(asked > 0 && asked < 1000, qPrintable(QString::number(asked)));
        QCOMPARE(series->Label(points - 1), RowLabelOf((points - 1) % 60));
    }

    void changedSymbolIsDrawnAsAFullRedrawWould_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("lineWidth");
        QTest::addRow("symbols of every point") << 40 << 1;
        QTest::addRow("points denser than pixels, thin line") << 50000 << 1;
        QTest::addRow("points denser than pixels, wide line") << 50000 << 3;
    }

    // After a first full paint, the selected point's enlarged symbol moves along the line as
    // hovering moves it. Each repaint must match a full render and ask for no label, which the
    // test takes as the layout staying as it was.
    void changedSymbolIsDrawnAsAFullRedrawWould()
    {
        QFETCH(int, count);
        QFETCH(int, lineWidth);
        Chart chart;
        chart.resize(400, 300);
        LineSeries* series = chart.AddSeries(QStringLiteral("s"));
        series->SetPointStyle(PointStyle::Circle);
        series->SetLineWidth(lineWidth);
        int asked = 0;
        const auto labels = std::make_shared<const PointLabels>([&asked](int index) {
            ++asked;
            return RowLabelOf(index % 60);
        });
        const auto wave = [count](float* out) {
            for (int i = 0; i < count; ++i)
                out[i] = float(20 + 5 * std::sin(i * 0.37) + (i % 11));
        };
        series->Assign(count, wave, labels);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        // Both sides go to RGB32 so that only colours are compared, not the image formats.
        const auto shown = [&chart] { return chart.grab().toImage().convertToFormat(QImage::Format_RGB32); };
        QCOMPARE(shown(), chart.ToImage(chart.size()).convertToFormat(QImage::Format_RGB32));

        // The selected row's enlargement moving along the line, as hovering moves it. The widget keeps
        // its layout (no label is asked for) and draws only around the symbols that changed.
        for (int point : {count / 3, count / 3 + 1, count - 1, count}) {
            series->ResetPointSymbol(point - 1);
            if (point < count)
                series->SetPointSymbol(point, 6, Qt::black);
            asked = 0;
            const QImage image = shown();
            QCOMPARE(asked, 0);
            QCOMPARE(image, chart.ToImage(chart.size()).convertToFormat(QImage::Format_RGB32));
        }
    }

    // A blue vertical line a third of the way across the plot shows five pixels below the plot's
    // top; after the overlay is cleared that pixel is no longer blue.
    void overlayIsDrawnOverThePlot()
    {
        Fixture f({1, 2});
        f.chart.show();
        const QRect plot = f.chart.PlotRect();
        const int x = plot.left() + plot.width() / 3;
        const QPoint probe(x, plot.top() + 5);
        f.chart.SetOverlayLines({QLine(x, plot.top(), x, plot.bottom())}, QPen(Qt::blue));
        QCOMPARE(f.chart.grab().toImage().pixelColor(probe), QColor(Qt::blue));
        f.chart.SetOverlayLines({});
        QVERIFY(f.chart.grab().toImage().pixelColor(probe) != QColor(Qt::blue));
    }

    // A picture and the first paint render without a clip; a printer page and a redrawn symbol with one.
    void renderWithoutAClipHoldsTitleFootAndLegend()
    {
        Fixture f({1, 3, 2});
        f.chart.SetLegendVisible(true);
        const QFont large(QStringLiteral("Arial"), 14, QFont::Bold);
        f.chart.Title().lines = QStringList{QStringLiteral("# 262 1234")};
        f.chart.Title().font = large;
        f.chart.Title().color = Qt::blue;
        f.chart.Foot().lines = QStringList{QStringLiteral("HHHH")};
        f.chart.Foot().font = large;
        f.chart.Foot().color = Qt::magenta;
        f.chart.Invalidate();
        const QImage picture = f.chart.ToImage(f.chart.size());
        // The blue title must appear in the top 30 rows and the magenta foot in the bottom 30,
        // i.e. neither is clipped away.
        QVERIFY(HasColorIn(picture, QRect(0, 0, picture.width(), 30), Qt::blue));
        QVERIFY(HasColorIn(picture, QRect(0, picture.height() - 30, picture.width(), 30), Qt::magenta));
        QVERIFY(HasColorIn(picture, f.chart.LegendEntryRect(0), LineColor));

        // `drawn` is not filled first, so its comparison with `picture` requires Draw to paint
        // every pixel of the rectangle.
        QImage drawn(f.chart.size(), QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&drawn);
            f.chart.Draw(painter, drawn.rect());
        }
        QCOMPARE(picture, drawn);
        f.chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.chart));
        // The first paint of the shown widget must give the same pixels as the picture.
        QCOMPARE(f.chart.grab().toImage().convertToFormat(QImage::Format_RGB32),
                 picture.convertToFormat(QImage::Format_RGB32));
    }

    // ToImage gives exactly the asked size with the panel colour in its corner and the line
    // somewhere inside, and a null image for an empty size. On a printer page Draw fills only its
    // target rectangle: both target corners get the panel colour while the page below the
    // rectangle stays white.
    void picturesHoldTheWholeChart()
    {
        Fixture f({1, 3, 2});
        f.chart.Title().lines = QStringList{QStringLiteral("# 262 1234")};
        f.chart.Foot().lines = QStringList{QStringLiteral("statistics")};
        f.chart.SetPanelColor(QColor(10, 20, 30));
        const QImage image = f.chart.ToImage(QSize(640, 480));
        QCOMPARE(image.size(), QSize(640, 480));
        QCOMPARE(image.pixelColor(0, 0), QColor(10, 20, 30));
        QVERIFY(HasColorNear(image, QPoint(320, 240), 320, LineColor));
        QVERIFY(f.chart.ToImage(QSize()).isNull());

        // A printer page: the chart fills its rectangle only, scaled up from the widget's proportions.
        QImage page(QSize(2000, 3000), QImage::Format_ARGB32);
        page.fill(Qt::white);
        const QRect target(1, 1, 1999, 2100);
        {
            QPainter painter(&page);
            f.chart.Draw(painter, target);
        }
        QCOMPARE(page.pixelColor(target.topLeft()), QColor(10, 20, 30));
        // The bottom-right corner of the target is (1999, 2100), so (1997, 2098) lies just inside
        // it.
        QCOMPARE(page.pixelColor(target.bottomRight() - QPoint(2, 2)), QColor(10, 20, 30));
        QCOMPARE(page.pixelColor(10, 2500), QColor(Qt::white));
        QVERIFY(HasColorNear(page, target.center(), 1000, LineColor));
    }
};

// Runs each private slot as a test; a slot ending in _data supplies the rows for the slot of the
// same name without that suffix.
QTEST_MAIN(ChartTest)
#include "tst_chart.moc"
