/*
 * Computes, in widget pixels, where the title, foot, legend, axis strips and plot go, from the
 * chart's settings and data. ComputeLayout shrinks a free rectangle by padding, title, foot and
 * legend in turn. It then fixes the visible index range from the label source and the pan shift,
 * and sizes the axis strips from their labels before placing the plot. Value labels are made
 * before the plot's ends are known and turned into pixels afterwards. Bottom labels are sampled to
 * size their strip, then placed at a stride that keeps them apart. Layout::X and Y map indices and
 * values to pixels for painting and hit testing alike.
 */
#include "platform/ChartPrivate.h"
#include <QFontMetricsF>
#include <QLocale>
#include <cmath>

namespace ChartDetail {
namespace {

constexpr double Pad = 4;
constexpr double TickLength = 4;
constexpr double LabelGap = 8;
constexpr int LabelSamples = 64;
constexpr int MaximumTicks = 1000;

// A hidden or empty block is 0 high, so ComputeLayout takes neither its room nor its padding.
double TextBlockHeight(const ChartText& text, double dpi)
{
    if (!text.visible || text.lines.isEmpty())
        return 0;
    return QFontMetricsF(PixelFont(text.font, dpi)).lineSpacing() * text.lines.size();
}

bool HasTitle(const ChartAxis& axis)
{
    // A title whose lines are all empty counts as none.
    return axis.title.visible && !axis.title.lines.join(QString()).isEmpty();
}

double AxisTitleHeight(const ChartAxis& axis, double dpi)
{
    return HasTitle(axis) ? QFontMetricsF(PixelFont(axis.title.font, dpi)).height() + Pad : 0;
}

QFont LegendFont(double dpi)
{
    return LabelFont(dpi);
}

// Each entry is a square check box as high as a row, a line sample, gaps and the title text. Left
// and Right stack entries in one column; Top and Bottom wrap them into rows. The legend is then
// cut from the matching side of free, and the entry boxes move from legend-relative to widget
// coordinates.
void LayOutLegend(const ChartData& chart, Layout& layout, QRectF& free)
{
    if (!chart.legendVisible)
        return;
    const QFontMetricsF metrics(LegendFont(layout.dpi));
    const double rowHeight = metrics.height() + 2;
    const double fixedWidth = rowHeight + 4 + 16 + 4 + 2 * Pad;  // check box, line sample, gaps
    std::vector<std::pair<int, double>> items;                    // series, width
    for (std::size_t i = 0; i < chart.series.size(); ++i) {
        const SeriesData& s = *chart.series[i];
        if (s.showInLegend)
            items.emplace_back(static_cast<int>(i), fixedWidth + metrics.horizontalAdvance(s.title));
    }
    if (items.empty())
        return;

    const bool vertical = chart.legendPosition == LegendPosition::Left ||
                          chart.legendPosition == LegendPosition::Right;
    std::vector<QRectF> boxes;
    double width = 0;
    double height = 0;
    if (vertical) {
        for (const auto& item : items) {
            boxes.emplace_back(Pad, Pad + height, item.second, rowHeight);
            width = std::max(width, item.second);
            height += rowHeight;
        }
    } else {
        double x = 0;
        double rowTop = 0;
        for (const auto& item : items) {
            // The x > 0 test puts an entry wider than the free width on its own row instead of
            // leaving an empty row before it.
            if (x > 0 && x + item.second > free.width() - 2 * Pad) {
                x = 0;
                rowTop += rowHeight;
            }
            boxes.emplace_back(Pad + x, Pad + rowTop, item.second, rowHeight);
            x += item.second;
            width = std::max(width, x);
        }
        // Adding rowHeight counts the last row, which the loop never closes.
        height = rowTop + rowHeight;
    }
    width += 2 * Pad;
    height += 2 * Pad;

    QPointF origin;
    switch (chart.legendPosition) {
    case LegendPosition::Left:
        origin = free.topLeft();
        free.setLeft(free.left() + width + Pad);
        break;
    case LegendPosition::Right:
        origin = QPointF(free.right() - width, free.top());
        free.setRight(origin.x() - Pad);
        break;
    case LegendPosition::Top:
        // Top and bottom legends are centred across the free width.
        origin = QPointF(free.center().x() - width / 2, free.top());
        free.setTop(free.top() + height + Pad);
        break;
    case LegendPosition::Bottom:
        origin = QPointF(free.center().x() - width / 2, free.bottom() - height);
        free.setBottom(origin.y() - Pad);
        break;
    }
    layout.legend = QRectF(origin, QSizeF(width, height));
    for (std::size_t i = 0; i < items.size(); ++i)
        layout.entries.push_back({items[i].first, boxes[i].translated(origin)});
}

// A manual range goes through SaneRange. Otherwise the minima and maxima of the active series on
// this axis are joined. A series whose minimum exceeds its maximum is skipped, and AutoRange also
// receives the axis' stored bounds.
Range ValueRange(const ChartData& chart, VerticalAxis which, const ChartAxis& axis)
{
    if (!axis.automatic)
        return SaneRange(axis.minimum, axis.maximum);
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    for (const auto& s : chart.series) {
        const SeriesData& data = *s;
        if (data.active && data.axis == which && data.minimum <= data.maximum) {
            low = std::min<double>(low, data.minimum);
            high = std::max<double>(high, data.maximum);
        }
    }
    return AutoRange(low, high, {axis.minimum, axis.maximum});
}

// Labels sit at multiples of the step, so label number n is value / step. Example: gridEvery 2
// with step 0.5 puts grid lines at 0, 1, 2 and skips 0.5 and 1.5. abs makes negative labels follow
// the same rule.
bool GridAt(double labelNumber, int every)
{
    return std::fmod(std::abs(labelNumber), static_cast<double>(std::max(1, every))) == 0;
}

// Minor ticks split every major interval, including the partial ones before the first and after the
// last label, into minorTickCount + 1 parts.
template <typename ToPixel>
std::vector<double> MinorTicks(double firstMajor, double step, double low, double high, int count,
                               ToPixel toPixel)
{
    std::vector<double> result;
    if (count <= 0 || step <= 0)
        return result;
    // Starting one step below the first label gives the partial interval under it minor ticks too.
    // Example: firstMajor 0.5, step 0.5, low 0.3, one tick: 0.25 is dropped and 0.75 kept.
    for (double major = firstMajor - step; major <= high && result.size() < MaximumTicks; major += step) {
        for (int m = 1; m <= count; ++m) {
            const double at = major + step * m / (count + 1);
            if (at >= low && at <= high)
                result.push_back(toPixel(at));
        }
    }
    return result;
}

// Labels and their width decide how wide the axis strip is, so they are made before the plot's
// left and right ends are known; pixels follow once the plot is placed.
struct ValueTicks
{
    Range range{0, 1};
    double step = 1;
    std::vector<double> values;
    std::vector<QString> texts;
    double labelWidth = 0;
};

ValueTicks MakeValueTicks(Range range, double increment, double plotHeight, const QFontMetricsF& metrics)
{
    ValueTicks ticks;
    ticks.range = range;
    // Labels must lie at least one and a half text heights apart.
    ticks.step = LabelStep(range, increment, plotHeight, metrics.height() * 1.5);
    const int decimals = DecimalsFor(ticks.step);
    // The tolerance keeps a quotient that rounding pushes a hair above a whole number from
    // skipping the label at the lower edge.
    const double firstNumber = std::ceil(range.low / ticks.step - 1e-9);
    const QLocale locale;
    for (double n = firstNumber; n * ticks.step <= range.high + ticks.step * 1e-9; n += 1) {
        if (ticks.values.size() >= MaximumTicks)
            break;
        double value = n * ticks.step;
        // Snaps a rounding residue near zero to 0, so the label does not print as a signed zero.
        if (std::abs(value) < ticks.step * 1e-9)
            value = 0;
        ticks.values.push_back(value);
        ticks.texts.push_back(locale.toString(value, 'f', decimals));
        ticks.labelWidth = std::max(ticks.labelWidth, metrics.horizontalAdvance(ticks.texts.back()));
    }
    return ticks;
}

void PlaceValueAxis(const ChartAxis& axis, const ValueTicks& ticks, const Layout& layout, AxisLayout& out)
{
    out.range = ticks.range;
    for (std::size_t i = 0; i < ticks.values.size(); ++i) {
        // The label number is recovered by rounding, since value / step carries floating-point
        // error.
        const double number = std::round(ticks.values[i] / ticks.step);
        out.major.push_back({layout.Y(out, ticks.values[i]), ticks.texts[i], GridAt(number, axis.gridEvery)});
    }
    // Without labels, minor ticks start from the range's low end.
    const double firstMajor = ticks.values.empty() ? ticks.range.low : ticks.values.front();
    out.minor = MinorTicks(firstMajor, ticks.step, ticks.range.low, ticks.range.high, axis.minorTickCount,
                           [&](double v) { return layout.Y(out, v); });
}

struct LabelSample
{
    double width = 0;
    int lines = 1;
};

// Measures at most 64 labels spread evenly from `from` to `to`, both included, for the widest line
// and the most lines. The cost then does not grow with the point count. Example: 0..630 samples
// indices 0, 10, 20, and so on.
LabelSample SampleLabels(const SeriesData* source, int from, int to,
                         const QFontMetricsF& metrics)
{
    LabelSample sample;
    if (!source || from > to)
        return sample;
    const int count = std::min(LabelSamples, to - from + 1);
    for (int k = 0; k < count; ++k) {
        // The product runs in long long so a long range times k cannot overflow int.
        const int index = count == 1 ? from : from + static_cast<int>(static_cast<long long>(to - from) * k / (count - 1));
        const QString label = source->LabelAt(index);
        int lines = 0;
        for (QStringView line : QStringView(label).split(u'\r')) {
            sample.width = std::max(sample.width, metrics.horizontalAdvance(line.toString()));
            ++lines;
        }
        sample.lines = std::max(sample.lines, lines);
    }
    return sample;
}

// The stride is the number of indices one sampled label width plus the gap takes, rounded by
// NiceStep and capped at the point count. Example: width 72, gap 8 and 2 pixels per index need 40
// indices. Labels sit on multiples of the stride, so they stay on the same points while panning.
void PlaceBottomAxis(const ChartData& chart, const SeriesData* source, const LabelSample& sample,
                     const QFontMetricsF& metrics, Layout& layout)
{
    AxisLayout& out = layout.bottom;
    const int count = layout.pointCount;
    if (!source || count == 0)
        return;
    const int from = std::max(0, static_cast<int>(std::ceil(layout.first)));
    const int to = std::min(count - 1, static_cast<int>(std::floor(layout.last)));
    if (from > to)
        return;
    const double perIndex = layout.PixelsPerIndex();
    const double needed = (sample.width + LabelGap) / std::max(perIndex, 1e-9);
    const int stride = static_cast<int>(std::min<double>(NiceStep(std::max(1.0, needed)), count));
    double lastRight = -std::numeric_limits<double>::infinity();
    // Rounds from up to a multiple of the stride: from 7 with stride 5 gives 10.
    const int firstLabel = (from + stride - 1) / stride * stride;
    for (int i = firstLabel; i <= to; i += stride) {
        const QString text = source->LabelAt(i);
        double width = 0;
        for (QStringView line : QStringView(text).split(u'\r'))
            width = std::max(width, metrics.horizontalAdvance(line.toString()));
        const double x = layout.X(i);
        if (x - width / 2 < lastRight + LabelGap / 2)
            continue;  // a label wider than the sample guessed
        lastRight = x + width / 2;
        out.major.push_back({x, text, GridAt(i / stride, chart.bottom.gridEvery)});
    }
    // Minor ticks are kept inside the shown index range.
    out.minor = MinorTicks(firstLabel, stride, std::max<double>(from, layout.first),
                           std::min<double>(to, layout.last), chart.bottom.minorTickCount,
                           [&](double i) { return layout.X(i); });
}

}  // namespace

double Layout::PixelsPerIndex() const
{
    // The indices first..last span width - 1 pixels, so last lands on the plot's final column.
    // Example: width 501 with first 0, last 99 gives 500 / 99 ≈ 5.05 pixels per index.
    return (plot.width() - 1) / (last - first);
}

double Layout::X(double index) const
{
    return plot.left() + (index - first) * PixelsPerIndex();
}

double Layout::Y(const AxisLayout& axis, double value) const
{
    // range.low maps to bottom - 1 and range.high to top. Example: top 10, height 201, range
    // 0..100 puts value 50 at 211 - 1 - 0.5 * 200 = 110.
    const double y = plot.bottom() - 1 - (value - axis.range.low) / (axis.range.high - axis.range.low) *
                                             (plot.height() - 1);
    // Values far outside a manual range would otherwise overflow the painter's coordinates.
    return std::clamp(y, plot.top() - 1e5, plot.bottom() + 1e5);
}

Layout ComputeLayout(const ChartData& chart, QSizeF size, double dpi)
{
    Layout layout;
    layout.valid = true;
    layout.size = size;
    layout.dpi = dpi;
    QRectF free(QPointF(0, 0), size);
    free.adjust(Pad, Pad, -Pad, -Pad);

    if (const double h = TextBlockHeight(chart.title, dpi); h > 0) {
        layout.title = QRectF(free.left(), free.top(), free.width(), h);
        free.setTop(free.top() + h + Pad);
    }
    if (const double h = TextBlockHeight(chart.foot, dpi); h > 0) {
        layout.foot = QRectF(free.left(), free.bottom() - h, free.width(), h);
        free.setBottom(free.bottom() - h - Pad);
    }
    LayOutLegend(chart, layout, free);

    const SeriesData* source = chart.LabelSource();
    const int count = source ? source->Count() : 0;
    layout.pointCount = count;
    // No points keeps a 0..1 span so the scale stays finite. One point gets -1..1 so it sits
    // mid-plot. Otherwise the pan shift moves the whole index range.
    if (count == 0) {
        layout.first = 0;
        layout.last = 1;
    } else if (count == 1) {
        layout.first = -1;
        layout.last = 1;
    } else {
        layout.first = chart.shift;
        layout.last = count - 1 + chart.shift;
    }

    const QFontMetricsF labelMetrics(LabelFont(dpi));
    const int from = std::max(0, static_cast<int>(std::ceil(layout.first)));
    const int to = std::min(count - 1, static_cast<int>(std::floor(layout.last)));
    const LabelSample sample = SampleLabels(source, from, to, labelMetrics);

    double bottomHeight = 0;
    if (chart.bottom.visible) {
        bottomHeight = TickLength + 2 + sample.lines * labelMetrics.lineSpacing();
        bottomHeight += AxisTitleHeight(chart.bottom, dpi);
    }
    // Half a text height above and below leaves room for the top and bottom value labels, which
    // are centred on their ticks.
    const double top = std::ceil(free.top() + labelMetrics.height() / 2);
    const double bottom = std::floor(free.bottom() - std::max(bottomHeight, labelMetrics.height() / 2));
    const double plotHeight = std::max(1.0, bottom - top);

    const ValueTicks leftTicks = MakeValueTicks(ValueRange(chart, VerticalAxis::Left, chart.left),
                                                chart.left.increment, plotHeight, labelMetrics);
    const ValueTicks rightTicks = MakeValueTicks(ValueRange(chart, VerticalAxis::Right, chart.right),
                                                 chart.right.increment, plotHeight, labelMetrics);
    const auto stripWidth = [&](const ChartAxis& axis, const ValueTicks& ticks) {
        return axis.visible ? TickLength + 2 + ticks.labelWidth + AxisTitleHeight(axis, dpi) : 0.0;
    };
    // Half the widest bottom label is kept on each side, so labels centred on the plot's ends are
    // not cut.
    const double halfLabel = chart.bottom.visible ? sample.width / 2 : 0;
    const double leftWidth = std::max(stripWidth(chart.left, leftTicks), halfLabel);
    const double rightWidth = std::max(stripWidth(chart.right, rightTicks), halfLabel);
    const double left = std::ceil(free.left() + leftWidth + 1);
    const double right = std::floor(free.right() - rightWidth - 1);
    // A width of at least 2 keeps width - 1 in PixelsPerIndex positive.
    layout.plot = QRectF(left, top, std::max(2.0, right - left), plotHeight);

    layout.left.shown = chart.left.visible;
    layout.left.area = QRectF(free.left(), top, left - free.left(), plotHeight);
    layout.right.shown = chart.right.visible;
    layout.right.area = QRectF(layout.plot.right(), top, free.right() - layout.plot.right(), plotHeight);
    layout.bottom.shown = chart.bottom.visible;
    layout.bottom.area = QRectF(layout.plot.left(), layout.plot.bottom(), layout.plot.width(),
                                free.bottom() - layout.plot.bottom());
    // Value ticks get pixels only now, since Y reads the placed plot.
    PlaceValueAxis(chart.left, leftTicks, layout, layout.left);
    PlaceValueAxis(chart.right, rightTicks, layout, layout.right);
    PlaceBottomAxis(chart, source, sample, labelMetrics, layout);
    return layout;
}

}  // namespace ChartDetail
