#include "platform/ChartPrivate.h"
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace ChartDetail {
namespace {

constexpr double TickLength = 4;
constexpr double MinorTickLength = 2;

void DrawTextBlock(QPainter& painter, const ChartText& text, const QRectF& rect, double dpi)
{
    if (rect.isEmpty())
        return;
    painter.setFont(PixelFont(text.font, dpi));
    painter.setPen(text.color);
    painter.drawText(rect, static_cast<int>(text.alignment | Qt::AlignTop), text.lines.join(u'\n'));
}

void DrawSymbol(QPainter& painter, QPointF at, const Symbol& symbol)
{
    if (symbol.size <= 0)
        return;
    painter.setBrush(symbol.color);
    painter.setPen(QPen(symbol.color.darker(160), 1));
    painter.drawEllipse(at, symbol.size, symbol.size);
}

void DrawLegend(QPainter& painter, const ChartData& chart, const Layout& layout)
{
    if (layout.entries.empty())
        return;
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(layout.legend);
    painter.setFont(LabelFont(layout.dpi));
    for (const LegendEntry& entry : layout.entries) {
        const SeriesData& s = *chart.series[static_cast<std::size_t>(entry.series)];
        const QRectF& box = entry.box;
        const double side = box.height() - 4;
        const QRectF check(box.left() + 2, box.top() + 2, side, side);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::white);
        painter.drawRect(check);
        if (s.active) {
            const QPointF tick[] = {{check.left() + side * 0.2, check.top() + side * 0.5},
                                    {check.left() + side * 0.42, check.top() + side * 0.75},
                                    {check.left() + side * 0.8, check.top() + side * 0.25}};
            painter.setPen(QPen(Qt::black, std::max(1.0, side / 6)));
            painter.drawPolyline(tick, 3);
        }
        const double sampleLeft = check.right() + 4;
        const double y = box.center().y();
        painter.setPen(QPen(s.color, std::min(s.lineWidth, 3)));
        painter.drawLine(QPointF(sampleLeft, y), QPointF(sampleLeft + 16, y));
        if (s.style == PointStyle::Circle)
            DrawSymbol(painter, QPointF(sampleLeft + 8, y), {std::min(s.pointSize, 4), s.pointColor});
        painter.setPen(Qt::black);
        painter.drawText(QRectF(sampleLeft + 20, box.top(), box.right() - sampleLeft - 20, box.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, s.title);
    }
}

void DrawGrids(QPainter& painter, const ChartData& chart, const Layout& layout)
{
    const QRectF& plot = layout.plot;
    const double right = plot.right() - 1;
    const double bottom = plot.bottom() - 1;
    const auto horizontal = [&](double y) { painter.drawLine(QPointF(plot.left(), y), QPointF(right, y)); };
    const auto vertical = [&](double x) { painter.drawLine(QPointF(x, plot.top()), QPointF(x, bottom)); };
    const auto draw = [&](const ChartAxis& axis, const AxisLayout& out, const auto& line) {
        if (!out.shown)
            return;
        if (axis.minorGrid) {
            painter.setPen(QPen(axis.minorGridColor, 1, Qt::DotLine));
            for (double at : out.minor)
                line(at);
        }
        if (axis.grid) {
            painter.setPen(QPen(axis.gridColor, 1, Qt::DotLine));
            for (const TickMark& tick : out.major)
                if (tick.grid)
                    line(tick.pixel);
        }
    };
    draw(chart.left, layout.left, horizontal);
    draw(chart.right, layout.right, horizontal);
    draw(chart.bottom, layout.bottom, vertical);
}

struct VisibleSpan
{
    int from;
    int to;
};

VisibleSpan VisiblePoints(const Layout& layout, int count)
{
    // One point beyond each edge keeps the line running out of the plot when panned.
    const int from = std::max(0, static_cast<int>(std::floor(layout.first)) - 1);
    const int to = std::min(count - 1, static_cast<int>(std::ceil(layout.last)) + 1);
    return {from, to};
}

// The points from x = left to right, and one more on each side.
VisibleSpan PointsBetween(const Layout& layout, VisibleSpan span, double left, double right)
{
    const double perIndex = layout.PixelsPerIndex();
    const auto index = [&](double x) {
        return std::clamp(layout.first + (x - layout.plot.left()) / perIndex, span.from - 1.0, span.to + 1.0);
    };
    return {std::max(span.from, static_cast<int>(std::floor(index(left))) - 1),
            std::min(span.to, static_cast<int>(std::ceil(index(right))) + 1)};
}

int LargestSymbol(const SeriesData& s)
{
    if (s.style != PointStyle::Circle)
        return 0;
    int largest = s.pointSize;
    for (const auto& entry : s.symbols)
        largest = std::max(largest, entry.second.size);
    return largest;
}

// Symbols closer than their own size would merge into a band; only the marked points keep theirs.
bool EveryPointHasASymbol(const SeriesData& s, double perIndex)
{
    return s.style == PointStyle::Circle && perIndex >= 2.0 * s.pointSize + 2;
}

// More points than pixel columns are drawn as bars (DecimatedLine), fewer as a polyline.
bool DrawnAsPolyline(double perIndex)
{
    return perIndex >= 1;
}

void FlushPolyline(QPainter& painter, std::vector<QPointF>& points)
{
    if (points.size() == 1)
        painter.drawPoint(points.front());
    else if (points.size() > 1 && painter.pen().width() <= 1)
        painter.drawPolyline(points.data(), static_cast<int>(points.size()));
    else if (points.size() > 1) {
        std::vector<QLineF> lines;
        for (std::size_t i = 1; i < points.size(); ++i) lines.emplace_back(points[i-1], points[i]);
        painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    }
    points.clear();
}

// More points than pixel columns: each column becomes one bar from its lowest to its highest value,
// stretched to the last value of the column before so the line stays joined. A single spike among half a
// million points still reaches its pixel, and the painter fills a few thousand rectangles instead of
// stroking a wide pen along as many segments.
void DecimatedLine(QPainter& painter, const SeriesData& s, const Layout& layout, const AxisLayout& axis)
{
    const double perIndex = layout.PixelsPerIndex();
    const int columns = static_cast<int>(layout.plot.width());
    const int count = s.Count();
    const int width = s.lineWidth;
    const int before = (width - 1) / 2;
    // Whole pixels throughout: the painter fills integer rectangles without going through paths.
    std::vector<QRect> bars;
    bars.reserve(static_cast<std::size_t>(columns));
    // Only the columns whose bars reach the painter's clip; the one before them is measured as well,
    // since each bar is stretched to the last value of the column before it.
    const QRectF clip = painter.clipBoundingRect();
    const int plotLeft = static_cast<int>(layout.plot.left());
    const int firstShown =
        std::max(0, static_cast<int>(std::floor(clip.left())) - 1 - plotLeft + before - width + 1);
    const int lastShown =
        std::min(columns - 1, static_cast<int>(std::ceil(clip.right())) + 1 - plotLeft + before);
    double previousLast = std::numeric_limits<double>::quiet_NaN();
    for (int c = std::max(0, firstShown - 1); c <= lastShown; ++c) {
        const double begin = std::ceil(layout.first + (c - 0.5) / perIndex);
        const double end = std::ceil(layout.first + (c + 0.5) / perIndex);
        const int from = static_cast<int>(std::clamp<double>(begin, 0, count));
        const int to = static_cast<int>(std::clamp<double>(end, 0, count));
        if (from >= to)
            continue;
        const auto [low, high] = s.Extent(from, to);
        if (low > high) {  // only gaps in this column
            previousLast = std::numeric_limits<double>::quiet_NaN();
            continue;
        }
        double top = std::round(layout.Y(axis, high));
        double bottom = std::round(layout.Y(axis, low));
        if (!std::isnan(previousLast)) {
            top = std::min(top, previousLast);
            bottom = std::max(bottom, previousLast);
        }
        const float lastValue = s.At(to - 1);
        previousLast = std::isnan(lastValue) ? std::numeric_limits<double>::quiet_NaN()
                                             : std::round(layout.Y(axis, lastValue));
        if (c < firstShown)
            continue;
        const QRect bar(plotLeft + c - before, static_cast<int>(top) - before, width,
                        static_cast<int>(bottom - top) + width);
        // Columns spanning the same pixels (a quantity swinging across its whole range in each of them)
        // are filled as one rectangle: the painter's cost is per scanline of every rectangle.
        if (!bars.empty() && bars.back().top() == bar.top() && bars.back().bottom() == bar.bottom() &&
            bars.back().right() + 1 >= bar.left())
            bars.back().setRight(bar.right());
        else
            bars.push_back(bar);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(s.color);
    painter.drawRects(bars.data(), static_cast<int>(bars.size()));
}

void DrawSeries(QPainter& painter, const SeriesData& s, const Layout& layout)
{
    const int count = s.Count();
    if (count == 0)
        return;
    const AxisLayout& axis = layout.AxisOf(s.axis);
    const VisibleSpan span = VisiblePoints(layout, count);
    if (span.from > span.to)
        return;
    const double perIndex = layout.PixelsPerIndex();
    // A strip redrawn after a symbol changed needs a few of the points: those whose segments and
    // symbols reach the clip, and one beyond on each side so that the ends drawn lie outside it.
    const QRectF clip = painter.hasClipping() ? painter.clipBoundingRect() : layout.plot;
    const double reach = s.lineWidth + LargestSymbol(s) + 2;
    const VisibleSpan drawn = PointsBetween(layout, span, clip.left() - reach, clip.right() + reach);

    if (!DrawnAsPolyline(perIndex)) {
        DecimatedLine(painter, s, layout, axis);
    } else {
        painter.setPen(QPen(s.color, s.lineWidth));
        painter.setBrush(Qt::NoBrush);
        std::vector<QPointF> points;
        points.reserve(static_cast<std::size_t>(drawn.to - drawn.from + 1));
        for (int i = drawn.from; i <= drawn.to; ++i) {
            const float v = s.At(i);
            if (std::isnan(v))
                FlushPolyline(painter, points);
            else
                points.emplace_back(layout.X(i), layout.Y(axis, v));
        }
        FlushPolyline(painter, points);
    }

    if (s.style != PointStyle::Circle)
        return;
    if (EveryPointHasASymbol(s, perIndex)) {
        const Symbol normal{s.pointSize, s.pointColor};
        for (int i = drawn.from; i <= drawn.to; ++i) {
            const float v = s.At(i);
            if (!std::isnan(v) && !s.symbols.contains(i))
                DrawSymbol(painter, QPointF(layout.X(i), layout.Y(axis, v)), normal);
        }
    }
    for (auto it = s.symbols.lower_bound(drawn.from); it != s.symbols.end() && it->first <= drawn.to; ++it) {
        const float v = s.At(it->first);
        if (!std::isnan(v))
            DrawSymbol(painter, QPointF(layout.X(it->first), layout.Y(axis, v)), it->second);
    }
}

void DrawAxisTitle(QPainter& painter, const ChartText& title, const QRectF& area, double angle, double dpi)
{
    if (!title.visible || title.lines.join(QString()).isEmpty())
        return;
    painter.save();
    painter.setFont(PixelFont(title.font, dpi));
    painter.setPen(title.color);
    const QString text = title.lines.join(u' ');
    if (angle == 0) {
        painter.drawText(area, Qt::AlignHCenter | Qt::AlignBottom, text);
    } else {
        const double height = QFontMetricsF(painter.font()).height();
        const QPointF centre = angle < 0 ? QPointF(area.left() + height / 2, area.center().y())
                                         : QPointF(area.right() - height / 2, area.center().y());
        painter.translate(centre);
        painter.rotate(angle);
        painter.drawText(QRectF(-area.height() / 2, -height / 2, area.height(), height), Qt::AlignCenter, text);
    }
    painter.restore();
}

void DrawAxes(QPainter& painter, const ChartData& chart, const Layout& layout)
{
    const QRectF& plot = layout.plot;
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot.adjusted(-1, -1, 0, 0));
    painter.setFont(LabelFont(layout.dpi));
    const QFontMetricsF metrics(painter.font());
    const double textHeight = metrics.height();

    const auto valueAxis = [&](const ChartAxis& axis, const AxisLayout& out, bool leftSide) {
        if (!out.shown)
            return;
        const double edge = leftSide ? plot.left() - 1 : plot.right();
        const double outward = leftSide ? -1 : 1;
        painter.setPen(QPen(Qt::black, 1));
        for (double y : out.minor)
            painter.drawLine(QPointF(edge, y), QPointF(edge + outward * MinorTickLength, y));
        for (const TickMark& tick : out.major) {
            painter.drawLine(QPointF(edge, tick.pixel), QPointF(edge + outward * TickLength, tick.pixel));
            const double textEdge = edge + outward * (TickLength + 2);
            const QRectF box = leftSide ? QRectF(out.area.left(), tick.pixel - textHeight / 2,
                                                 textEdge - out.area.left(), textHeight)
                                        : QRectF(textEdge, tick.pixel - textHeight / 2,
                                                 out.area.right() - textEdge, textHeight);
            painter.drawText(box, (leftSide ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, tick.text);
        }
        DrawAxisTitle(painter, axis.title, out.area, leftSide ? -90 : 90, layout.dpi);
    };
    valueAxis(chart.left, layout.left, true);
    valueAxis(chart.right, layout.right, false);

    const AxisLayout& bottom = layout.bottom;
    if (!bottom.shown)
        return;
    const double y = plot.bottom();
    painter.setPen(QPen(Qt::black, 1));
    for (double x : bottom.minor)
        painter.drawLine(QPointF(x, y), QPointF(x, y + MinorTickLength));
    for (const TickMark& tick : bottom.major) {
        painter.drawLine(QPointF(tick.pixel, y), QPointF(tick.pixel, y + TickLength));
        QString text = tick.text;
        text.replace(u'\r', u'\n');
        painter.drawText(QRectF(tick.pixel - 500, y + TickLength + 2, 1000, bottom.area.height()),
                         Qt::AlignHCenter | Qt::AlignTop, text);
    }
    DrawAxisTitle(painter, chart.bottom.title, bottom.area, 0, layout.dpi);
}

// The strip and the whole of every segment and symbol drawn across its edges. A thin line or a
// symbol's outline that a clip cuts is stepped from where the cut falls and may take a pixel
// beside the one the whole line takes: redrawn cut at the strip's edges, the strip would not be
// what a whole render draws.
QRect StripWithWhatCrossesIt(const ChartData& chart, const Layout& layout, const QRect& strip)
{
    const QRectF target(strip);
    QRectF room(strip);
    const auto take = [&](const QRectF& box) {
        if (box.intersects(target))
            room |= box;
    };
    const double perIndex = layout.PixelsPerIndex();
    for (const SeriesData* s : chart.series) {
        const int count = s->Count();
        if (!s->active || count == 0)
            continue;
        const AxisLayout& axis = layout.AxisOf(s->axis);
        const VisibleSpan span = VisiblePoints(layout, count);
        const auto at = [&](int i) { return QPointF(layout.X(i), layout.Y(axis, s->At(i))); };
        const auto symbolBox = [&](int i, int size) {
            const double r = size + 2;  // the outline's pen and rounding
            return QRectF(at(i) - QPointF(r, r), QSizeF(2 * r, 2 * r));
        };
        // The points drawn within `reach` pixels of the strip, and one more on each side.
        const auto near = [&](double reach) {
            return PointsBetween(layout, span, strip.left() - reach, strip.right() + 1 + reach);
        };
        if (DrawnAsPolyline(perIndex)) {
            const double pen = s->lineWidth + 1;
            const VisibleSpan points = near(perIndex + pen);
            for (int i = points.from; i < points.to; ++i)
                if (!std::isnan(s->At(i)) && !std::isnan(s->At(i + 1)))
                    take(QRectF(at(i), at(i + 1)).normalized().adjusted(-pen, -pen, pen, pen));
        }
        if (EveryPointHasASymbol(*s, perIndex)) {
            const VisibleSpan points = near(s->pointSize + 2);
            for (int i = points.from; i <= points.to; ++i)
                if (!std::isnan(s->At(i)) && !s->symbols.contains(i))
                    take(symbolBox(i, s->pointSize));
        }
        if (s->style == PointStyle::Circle)
            for (const auto& [i, symbol] : s->symbols)
                if (i >= span.from && i <= span.to && !std::isnan(s->At(i)))
                    take(symbolBox(i, symbol.size));
    }
    return room.toAlignedRect() & layout.plot.toAlignedRect();
}

}  // namespace

void Render(QPainter& painter, const ChartData& chart, const Layout& layout)
{
    // A partial redraw (a symbol that changed) sets a clip; what lies wholly outside it is left be.
    const QRectF area =
        painter.hasClipping() ? painter.clipBoundingRect() : QRectF(QPointF(0, 0), layout.size);
    painter.save();
    painter.fillRect(QRectF(QPointF(0, 0), layout.size), chart.panelColor);
    if (area.intersects(layout.title))
        DrawTextBlock(painter, chart.title, layout.title, layout.dpi);
    if (area.intersects(layout.foot))
        DrawTextBlock(painter, chart.foot, layout.foot, layout.dpi);
    if (area.intersects(layout.legend))
        DrawLegend(painter, chart, layout);
    painter.fillRect(layout.plot, chart.backWallColor);
    DrawGrids(painter, chart, layout);
    painter.save();
    painter.setClipRect(layout.plot, Qt::IntersectClip);
    for (const auto& s : chart.series)
        if (s->active)
            DrawSeries(painter, *s, layout);
    painter.restore();
    // The axes, their ticks, labels and the plot's frame all lie outside the plot.
    if (!layout.plot.contains(area))
        DrawAxes(painter, chart, layout);
    painter.restore();
}

void RenderStrip(QPixmap& cache, const ChartData& chart, const Layout& layout, const QRect& strip)
{
    const QRect room = StripWithWhatCrossesIt(chart, layout, strip);
    const qreal ratio = cache.devicePixelRatioF();
    const auto pixels = [ratio](const QRect& r) {
        return QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio).toAlignedRect();
    };
    const QPixmap kept = room == strip ? QPixmap() : cache.copy(pixels(room));
    QPainter painter(&cache);
    painter.setClipRect(room);
    Render(painter, chart, layout);
    // Beside the strip the room gets back what it held: a line cut at the room's edges may have
    // moved a pixel there.
    painter.setClipping(false);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& part : QRegion(room).subtracted(strip))
        painter.drawPixmap(QRectF(part), kept, QRectF(pixels(part.translated(-room.topLeft()))));
}

}  // namespace ChartDetail
