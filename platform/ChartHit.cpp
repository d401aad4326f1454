/*
 * Finds the point of a series under a pixel, and the pixel of a given point, both from the layout
 * the chart last computed for the widget. Clicked first rejects pixels outside the plot grown by
 * the largest symbol, the tolerance and the line width. It then scans only the indices whose x
 * lies within that reach, scoring each point's symbol and each segment to the next point by
 * distance, and keeps the nearest. Points whose value is NaN are gaps: they are never returned and
 * have no position.
 */
#include "platform/ChartPrivate.h"
#include <cmath>

namespace {

// How far from a symbol's rim or a line's edge a pointer still counts as on it.
constexpr double Tolerance = 3;

// The parameter t is clamped to 0..1, so the nearest point stays on the segment; a zero-length
// segment measures to a. Example: a=(0,0), b=(10,0), p=(15,3) gives t=1.5, clamped to 1, nearest
// (10,0), distance hypot(5,3) ≈ 5.83.
double DistanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double lengthSquared = QPointF::dotProduct(ab, ab);
    const double t = lengthSquared > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / lengthSquared, 0.0, 1.0) : 0;
    const QPointF nearest = a + t * ab;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

// A square box test, cheaper than hypot, used to filter before the exact distance.
bool Within(QPointF p, QPointF at, double reach)
{
    return std::abs(p.x() - at.x()) <= reach && std::abs(p.y() - at.y()) <= reach;
}

// The segment's bounding box grown by `reach` holds every pixel that close to the segment.
bool SegmentBoxWithin(QPointF a, QPointF b, QPointF at, double reach)
{
    return at.x() >= std::min(a.x(), b.x()) - reach && at.x() <= std::max(a.x(), b.x()) + reach &&
           at.y() >= std::min(a.y(), b.y()) - reach && at.y() <= std::max(a.y(), b.y()) + reach;
}

}  // namespace

int LineSeries::Clicked(int x, int y) const
{
    const int count = d->Count();
    if (!d->active || count == 0)
        return -1;
    const ChartDetail::Layout& layout = d->chart->WidgetLayout(*d->owner);
    const ChartDetail::AxisLayout& axis = layout.AxisOf(d->axis);
    const QPointF at(x, y);
    // Per-point symbols count even when larger than the series' own, so an enlarged point is still
    // hit near its rim.
    int largestSymbol = d->style == PointStyle::Circle ? d->pointSize : 0;
    for (const auto& entry : d->symbols)
        largestSymbol = std::max(largestSymbol, entry.second.size);
    const double reach = largestSymbol + Tolerance + d->lineWidth;
    if (!layout.plot.adjusted(-reach, -reach, reach, reach).contains(at))
        return -1;

    const double perIndex = layout.PixelsPerIndex();
    // The fractional index under x, widened by the reach and one more index on each side. Example:
    // perIndex 2, reach 10, centre 100.3 gives from 94, to 107.
    const double centre = layout.first + (x - layout.plot.left()) / perIndex;
    const int from = std::max(0, static_cast<int>(std::floor(centre - reach / perIndex)) - 1);
    const int to = std::min(count - 1, static_cast<int>(std::ceil(centre + reach / perIndex)) + 1);
    const auto position = [&](int i) { return QPointF(layout.X(i), layout.Y(axis, d->At(i))); };

    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    const auto consider = [&](int index, double distance) {
        if (distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    };
    for (int i = from; i <= to; ++i) {
        if (std::isnan(d->At(i)))
            continue;
        const QPointF p = position(i);
        const bool hasSymbol = d->style == PointStyle::Circle;
        // Without circles the radius is 0, so only the tolerance around the point's centre counts.
        const double radius = hasSymbol ? d->SymbolAt(i).size : 0;
        // Half a million points put thousands within reach of the pointer along x; the distances are
        // only worked out for those whose box around the pointer they fall in.
        if (Within(p, at, radius + Tolerance)) {
            const double distance = std::hypot(p.x() - x, p.y() - y);
            if (distance <= radius + Tolerance)
                consider(i, distance);
        }
        // Stopping at `to` keeps i + 1 inside the scanned range.
        if (i < to && !std::isnan(d->At(i + 1))) {
            const QPointF q = position(i + 1);
            const double lineReach = d->lineWidth / 2.0 + Tolerance;
            if (!SegmentBoxWithin(p, q, at, lineReach))
                continue;
            const double toLine = DistanceToSegment(at, p, q);
            if (toLine <= lineReach) {
                // A segment hit goes to the end nearer the pointer along x; a tie goes to the
                // first.
                const bool nearerFirst = std::abs(p.x() - x) <= std::abs(q.x() - x);
                consider(nearerFirst ? i : i + 1, toLine);
            }
        }
    }
    return best;
}

QPointF LineSeries::PointPosition(int index) const
{
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    if (!d->active || index < 0 || index >= d->Count() || std::isnan(d->At(index)))
        return {none, none};
    const ChartDetail::Layout& layout = d->chart->WidgetLayout(*d->owner);
    return {layout.X(index), layout.Y(layout.AxisOf(d->axis), d->At(index))};
}
