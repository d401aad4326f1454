// Figures for the chart at the size of the largest log: 9 series x 524,288 points.
// Run by hand: QT_QPA_PLATFORM=offscreen build/bin/chart-bench
#include "platform/Chart.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace {

// Nine series of 524,288 points each, 4,718,592 points in all.
constexpr int SeriesCount = 9;
constexpr int PointCount = 524288;
// Repaints are timed over this many rounds; the hover and selection loops use ten times as many,
// 100.
constexpr int Rounds = 10;

long ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm is the resident page count, multiplied by the page size to give
    // bytes. An unreadable file gives 0, and the memory growth then prints as 0.
    return fields.size() > 1 ? fields[1].toLong() * sysconf(_SC_PAGESIZE) : 0;
}

// Row labels as the main window makes them: date, carriage return, time; one QString per row shared by
// every series, as the rebuild passes it.
std::vector<QString> MakeLabels()
{
    std::vector<QString> labels;
    labels.reserve(PointCount);
    for (int i = 0; i < PointCount; ++i) {
        // Rows are 10 s apart. The day wraps every 28 days and the month every 12; e.g. i = 8640
        // gives 86400 s, printed as day 02, month 01, 00:00:00.
        const int seconds = i * 10;
        labels.push_back(QStringLiteral("%1.%2.24\r%3:%4:%5")
                             .arg(1 + seconds / 86400 % 28, 2, 10, QLatin1Char('0'))
                             .arg(1 + seconds / 86400 / 28 % 12, 2, 10, QLatin1Char('0'))
                             .arg(seconds / 3600 % 24, 2, 10, QLatin1Char('0'))
                             .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0')));
    }
    return labels;
}

double Milliseconds(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::vector<QString> labels = MakeLabels();
    // SeriesCount extra samples let series s read wave[i + s] up to the last point without running
    // past the end.
    std::vector<float> wave(PointCount + SeriesCount);
    for (std::size_t i = 0; i < wave.size(); ++i)
        wave[i] = static_cast<float>(20 + 10 * std::sin(i * 0.001) + (i % 97) * 0.01);

    Chart chart;
    chart.resize(1326, 500);
    std::vector<LineSeries*> series;
    for (int s = 0; s < SeriesCount; ++s) {
        series.push_back(chart.AddSeries(QStringLiteral("Series %1").arg(s),
                                         s % 3 == 2 ? VerticalAxis::Right : VerticalAxis::Left));
        series.back()->SetLineWidth(2);
        series.back()->SetPointStyle(s == 0 ? PointStyle::None : PointStyle::Circle);
    }
    chart.show();
    QApplication::processEvents();

    const long residentBefore = ResidentBytes();
    QElapsedTimer timer;
    timer.start();
    for (LineSeries* s : series)
        s->Reserve(PointCount);
    const QColor pointColor(Qt::red);
    // Points go in row by row across all series, as a live feed would append them; the timing also
    // covers the Reserve calls.
    for (std::size_t i = 0; i < PointCount; ++i) {
        for (std::size_t s = 0; s < SeriesCount; ++s)
            series[s]->Add(wave[i + s] + static_cast<float>(s), labels[i], pointColor);
    }
    const double fill = Milliseconds(timer);
    const long residentAfter = ResidentBytes();
    const double points = static_cast<double>(SeriesCount) * PointCount;
    std::printf("fill %d x %d points: %.1f ms (%.1f ns/point)\n", SeriesCount, PointCount, fill,
                fill * 1e6 / points);
    std::printf("memory of the points: %.1f bytes/point (resident growth %.1f MB)\n",
                (residentAfter - residentBefore) / points, (residentAfter - residentBefore) / 1048576.0);

    // As the main window builds its series: five value columns in bulk, four flat limit lines, the
    // labels made from the row index when drawn.
    const auto rowLabels =
        std::make_shared<const PointLabels>([&labels](int index) { return labels[std::size_t(index)]; });
    timer.restart();
    for (std::size_t s = 0; s < SeriesCount; ++s) {
        // Series 5 to 8 become flat lines at the values 25 to 28, assigned from a count instead of
        // a buffer.
        if (s >= 5) {
            series[s]->AssignConstant(20 + static_cast<double>(s), PointCount, rowLabels, pointColor);
            continue;
        }
        // The column lambda fills a buffer of PointCount floats handed to it by Assign, shifted by
        // s to keep the series apart.
        const auto column = [&wave, s](float* out) {
            for (std::size_t i = 0; i < PointCount; ++i)
                out[i] = wave[i + s] + static_cast<float>(s);
        };
        series[s]->Assign(PointCount, column, rowLabels, pointColor);
    }
    std::printf("bulk fill (5 columns, 4 flat lines): %.1f ms\n", Milliseconds(timer));

    // One marked point in the middle makes the timed repaints include drawing a symbol.
    series[4]->SetPointSymbol(PointCount / 2, 6, Qt::black);
    double repaint = 0;
    double worst = 0;
    for (int r = 0; r < Rounds; ++r) {
        // Invalidated before each round so every round is timed as a full repaint, as the printout
        // names it.
        chart.Invalidate();
        timer.restart();
        chart.repaint();
        const double ms = Milliseconds(timer);
        repaint += ms;
        worst = std::max(worst, ms);
    }
    std::printf("full repaint at 1326x500: %.2f ms mean, %.2f ms worst\n", repaint / Rounds, worst);

    double overlay = 0;
    const QRect plot = chart.PlotRect();
    for (int r = 0; r < Rounds * 10; ++r) {
        // x steps 7 pixels and y steps 5 pixels per round, wrapping inside the plot's width and
        // height less 2 and offset by 1, so the pointer never lands on the plot edge.
        const int x = plot.left() + 1 + r * 7 % (plot.width() - 2);
        const int y = plot.top() + 1 + r * 5 % (plot.height() - 2);
        timer.restart();
        chart.SetOverlayLines({QLine(x, plot.top(), x, plot.bottom()), QLine(plot.left(), y, plot.right(), y)});
        chart.repaint();
        // The hit test on series 1 is inside the timing, as a hover would pay for it.
        series[1]->Clicked(x, y);
        overlay += Milliseconds(timer);
    }
    std::printf("overlay (hover) update with hit test: %.3f ms mean\n", overlay / (Rounds * 10));

    // The selected row following the pointer: its points' symbols move one point along.
    chart.repaint();
    timer.restart();
    for (int r = 0; r < Rounds * 10; ++r) {
        // The selected row moves 997 points per round and the previous symbol is reset first; in
        // round 0 the reset meets a point that has no symbol.
        const int point = PointCount / 3 + r * 997;
        for (LineSeries* s : series) {
            s->ResetPointSymbol(point - 997);
            s->SetPointSymbol(point, 6, Qt::black);
        }
        chart.repaint();
    }
    std::printf("selection move (symbols of 9 series, then repaint): %.3f ms mean\n",
                Milliseconds(timer) / (Rounds * 10));

    // The same with fewer points than pixel columns, where lines are drawn segment by segment and
    // every point has its symbol: a few hours of a log, as the interval filter leaves it.
    {
        constexpr int FewPoints = 1000;
        Chart few;
        few.resize(1326, 500);
        std::vector<LineSeries*> fewSeries;
        for (int s = 0; s < SeriesCount; ++s) {
            LineSeries* added = few.AddSeries(QStringLiteral("Series %1").arg(s),
                                              s % 3 == 2 ? VerticalAxis::Right : VerticalAxis::Left);
            added->SetPointStyle(s == 0 ? PointStyle::None : PointStyle::Circle);
            const auto column = [&wave, s](float* out) {
                for (int i = 0; i < FewPoints; ++i)
                    out[i] = wave[std::size_t(i) * 97 + std::size_t(s)] + static_cast<float>(s);
            };
            added->Assign(FewPoints, column, rowLabels, pointColor);
            fewSeries.push_back(added);
        }
        few.show();
        QApplication::processEvents();
        few.repaint();
        timer.restart();
        for (int r = 0; r < Rounds * 10; ++r) {
            // Moves 3 points per round, so point - 3 is the symbol that the previous round set.
            const int point = FewPoints / 3 + r * 3;
            for (LineSeries* s : fewSeries) {
                s->ResetPointSymbol(point - 3);
                s->SetPointSymbol(point, 6, Qt::black);
            }
            few.repaint();
        }
        std::printf("selection move over %d points (9 series, then repaint): %.3f ms mean\n", FewPoints,
                    Milliseconds(timer) / (Rounds * 10));
    }

    timer.restart();
    // Each round appends a point to all 9 series, so after the loop they hold 100 points more than
    // PointCount.
    for (int r = 0; r < Rounds * 10; ++r) {
        for (LineSeries* s : series)
            s->Add(21.5, labels[0]);
        chart.repaint();
    }
    std::printf("live tick (one point per series, then repaint): %.2f ms mean\n",
                Milliseconds(timer) / (Rounds * 10));

    timer.restart();
    const QImage image = chart.ToImage(QSize(1326, 500));
    std::printf("ToImage 1326x500: %.2f ms\n", Milliseconds(timer));
    // A large page image, drawn into through Draw rather than through a widget paint.
    QImage page(QSize(4960, 3500), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&page);
    timer.restart();
    chart.Draw(painter, QRect(QPoint(1, 1), page.size()));
    std::printf("Draw into a 4960x3500 page: %.2f ms\n", Milliseconds(timer));
    // The exit status depends only on ToImage returning an image; the timings are not checked.
    return image.isNull() ? 1 : 0;
}
