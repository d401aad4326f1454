#include "platform/ChartPrivate.h"
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

const QColor DefaultColors[] = {Qt::red, Qt::darkGreen, Qt::blue, Qt::darkYellow, Qt::magenta,
                                Qt::darkCyan, Qt::darkRed, Qt::darkBlue, Qt::darkMagenta};

// A page or picture is laid out at about the widget's width and scaled up, so fonts and lines keep
// the proportions the user sees on screen instead of shrinking to specks on a 600 dpi page.
constexpr int DefaultReferenceWidth = 1000;

}  // namespace

const ChartDetail::Layout& ChartDetail::ChartData::WidgetLayout(const Chart& chart)
{
    // A hidden widget is resized without a resize event, so the size is checked as well.
    if (!layout.valid || layout.size != QSizeF(chart.size()))
        layout = ComputeLayout(*this, chart.size(), chart.logicalDpiY());
    return layout;
}

Chart::Chart(QWidget* parent) : QWidget(parent), d(std::make_unique<Data>())
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

Chart::~Chart() = default;

LineSeries* Chart::AddSeries(const QString& title, VerticalAxis axis)
{
    auto series = std::unique_ptr<LineSeries>(new LineSeries(this));
    const QColor color = DefaultColors[d->series.size() % std::size(DefaultColors)];
    series->d->title = title;
    series->d->axis = axis;
    series->d->color = color;
    series->d->pointColor = color;
    d->series.push_back(series->d.get());
    d->owned.push_back(std::move(series));
    Invalidate();
    return d->owned.back().get();
}

int Chart::SeriesCount() const
{
    return static_cast<int>(d->series.size());
}

LineSeries* Chart::Series(int index) const
{
    if (index < 0 || index >= SeriesCount())
        return nullptr;
    return d->owned[static_cast<std::size_t>(index)].get();
}

ChartAxis& Chart::LeftAxis()
{
    return d->left;
}

ChartAxis& Chart::RightAxis()
{
    return d->right;
}

ChartAxis& Chart::BottomAxis()
{
    return d->bottom;
}

ChartText& Chart::Title()
{
    return d->title;
}

ChartText& Chart::Foot()
{
    return d->foot;
}

QColor Chart::PanelColor() const
{
    return d->panelColor;
}

void Chart::SetPanelColor(const QColor& color)
{
    d->panelColor = color;
    Invalidate();
}

QColor Chart::BackWallColor() const
{
    return d->backWallColor;
}

void Chart::SetBackWallColor(const QColor& color)
{
    d->backWallColor = color;
    Invalidate();
}

bool Chart::LegendVisible() const
{
    return d->legendVisible;
}

void Chart::SetLegendVisible(bool visible)
{
    d->legendVisible = visible;
    Invalidate();
}

LegendPosition Chart::LegendAlignment() const
{
    return d->legendPosition;
}

void Chart::SetLegendAlignment(LegendPosition position)
{
    d->legendPosition = position;
    Invalidate();
}

void Chart::Invalidate()
{
    d->cacheValid = false;
    d->layout.valid = false;
    d->staleStrips.clear();
    update();
}

void Chart::RefreshPointSymbol(const LineSeries& series, int index, int radius)
{
    // Without a cached plot of this size the next paint draws everything anyway.
    if (!d->cacheValid || !d->layout.valid || d->layout.size != QSizeF(size())) {
        update();
        return;
    }
    const QPointF at = series.PointPosition(index);
    if (std::isnan(at.x()) || series.Style() != PointStyle::Circle)
        return;  // the point has no symbol on the plot, whatever its size
    // The symbol's outline pen and rounding reach a pixel or two beyond its radius.
    const double reach = radius + 3;
    const QRect around = QRectF(at.x() - reach, at.y() - reach, 2 * reach, 2 * reach).toAlignedRect() &
                         d->layout.plot.toAlignedRect();
    if (around.isEmpty())
        return;
    // Points of one row lie in one column: their areas join into a strip drawn once.
    const auto sameColumn =
        std::find_if(d->staleStrips.begin(), d->staleStrips.end(), [&](const QRect& strip) {
            return strip.left() <= around.right() && around.left() <= strip.right();
        });
    if (sameColumn != d->staleStrips.end())
        *sameColumn |= around;
    else
        d->staleStrips.push_back(around);
    update(around);
}

QRect Chart::PlotRect() const
{
    return d->WidgetLayout(*this).plot.toRect();
}

QRect Chart::LegendEntryRect(int seriesIndex) const
{
    for (const ChartDetail::LegendEntry& entry : d->WidgetLayout(*this).entries)
        if (entry.series == seriesIndex)
            return entry.box.toRect();
    return {};
}

void Chart::SetOverlayLines(const std::vector<QLine>& lines, const QPen& pen)
{
    d->overlay = lines;
    d->overlayPen = pen;
    update();
}

const std::vector<QLine>& Chart::OverlayLines() const
{
    return d->overlay;
}

void Chart::ResetPanning()
{
    d->shift = 0;
    Invalidate();
}

QImage Chart::ToImage(const QSize& size) const
{
    if (size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(d->panelColor);
    QPainter painter(&image);
    ChartDetail::Render(painter, *d, ChartDetail::ComputeLayout(*d, size, logicalDpiY()));
    return image;
}

void Chart::Draw(QPainter& painter, const QRect& target) const
{
    if (target.isEmpty())
        return;
    const int reference = width() > 100 ? width() : DefaultReferenceWidth;
    const double scale = std::max(1.0, static_cast<double>(target.width()) / reference);
    const QSizeF logical(target.width() / scale, target.height() / scale);
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    painter.setClipRect(QRectF(QPointF(0, 0), logical), Qt::IntersectClip);
    ChartDetail::Render(painter, *d, ChartDetail::ComputeLayout(*d, logical, logicalDpiY()));
    painter.restore();
}

void Chart::paintEvent(QPaintEvent*)
{
    const double ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    if (!d->cacheValid || d->cache.size() != pixels) {
        if (d->cache.size() != pixels)
            d->cache = QPixmap(pixels);
        d->cache.setDevicePixelRatio(ratio);
        QPainter cachePainter(&d->cache);
        ChartDetail::Render(cachePainter, *d, d->WidgetLayout(*this));
        d->cacheValid = true;
    } else if (!d->staleStrips.empty()) {
        for (const QRect& strip : d->staleStrips)
            ChartDetail::RenderStrip(d->cache, *d, d->layout, strip);
    }
    d->staleStrips.clear();
    QPainter painter(this);
    painter.drawPixmap(0, 0, d->cache);
    if (!d->overlay.empty()) {
        painter.setPen(d->overlayPen);
        painter.drawLines(d->overlay.data(), static_cast<int>(d->overlay.size()));
    }
}

void Chart::resizeEvent(QResizeEvent* event)
{
    Invalidate();
    QWidget::resizeEvent(event);
}

void Chart::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        d->panning = true;
        d->panStartX = at.x();
        d->panStartShift = d->shift;
        return;
    }
    if (event->button() == Qt::LeftButton) {
        for (const ChartDetail::LegendEntry& entry : d->WidgetLayout(*this).entries) {
            if (entry.box.contains(at)) {
                LineSeries* series = Series(entry.series);
                series->SetActive(!series->Active());
                emit SeriesActiveChanged(entry.series, series->Active());
                return;
            }
        }
    }
    QWidget::mousePressEvent(event);
}

void Chart::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (d->panning && (event->buttons() & Qt::RightButton)) {
        const ChartDetail::Layout& layout = d->WidgetLayout(*this);
        const double limit = std::max(0, layout.pointCount - 1);
        const double shift = d->panStartShift - (at.x() - d->panStartX) / layout.PixelsPerIndex();
        // Keep at least one point on the plot so the user cannot lose the data off-screen.
        d->shift = std::clamp(shift, -limit, limit);
        Invalidate();
    }
    emit ChartMouseMove(at.x(), at.y());
}

void Chart::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        d->panning = false;
    QWidget::mouseReleaseEvent(event);
}

void Chart::leaveEvent(QEvent* event)
{
    // A crosshair left behind would mark a place the pointer no longer is.
    SetOverlayLines({});
    QWidget::leaveEvent(event);
}

// Compiled here rather than in the library's shared moc unit, so that linking the chart does not pull
// in the meta-objects of every other widget of the platform layer.
#include "moc_Chart.cpp"
