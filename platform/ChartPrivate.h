#pragma once
// Internals shared by the Chart*.cpp files; not part of the chart's public face.
#include "platform/Chart.h"
#include <QPixmap>
#include <QRectF>
#include <QStringView>
#include <cstdint>
#include <limits>
#include <map>
#include <new>

namespace ChartDetail {

constexpr float NoValue = std::numeric_limits<float>::quiet_NaN();

// One text per row, shared by every series: the series of a chart are filled row by row with the same
// label, so a label equal to the one added last reuses it instead of being stored nine times.
class LabelPool
{
public:
    std::uint32_t Intern(QStringView label);
    std::uint32_t Append(QStringView label);
    void Reserve(std::size_t labels);
    QStringView View(std::uint32_t id) const;
    std::size_t Count() const { return offsets.size() - 1; }
    void Clear();

private:
    std::vector<char16_t> text;
    std::vector<std::uint32_t> offsets{0};
};

struct Range
{
    double low;
    double high;
};

// 1, 2 or 5 times a power of ten, at least `atLeast`.
double NiceStep(double atLeast);
// A usable value range from what a hand-edited file may hold: ordered, finite and not empty.
Range SaneRange(double minimum, double maximum);
// The automatic range of the values low..high with a small margin; empty data gives the fallback.
Range AutoRange(double low, double high, Range fallback);
// The label step of a value axis: nice, no finer than `increment`, and far enough apart in pixels.
double LabelStep(Range range, double increment, double pixels, double minimumLabelPixels);
int DecimalsFor(double step);

struct Symbol
{
    int size;
    QColor color;
};

struct TickMark
{
    double pixel;
    QString text;
    bool grid;
};

struct AxisLayout
{
    bool shown = false;
    QRectF area;  // the strip beside the plot holding labels and title
    Range range{0, 1};
    std::vector<TickMark> major;
    std::vector<double> minor;
};

struct LegendEntry
{
    int series;
    QRectF box;
};

struct Layout
{
    bool valid = false;
    QSizeF size;
    double dpi = 96;
    QRectF title, foot, legend;
    std::vector<LegendEntry> entries;
    QRectF plot;  // whole pixels: columns left..left+width-1
    AxisLayout left, right, bottom;
    double first = 0;  // index at the plot's left column
    double last = 1;   // index at the plot's right column
    int pointCount = 0;

    double X(double index) const;
    double Y(const AxisLayout& axis, double value) const;
    double PixelsPerIndex() const;
    const AxisLayout& AxisOf(VerticalAxis axis) const { return axis == VerticalAxis::Left ? left : right; }
};

// A font given in points becomes one in pixels of the chart's logical coordinates, so that a picture or
// a printer page scaled from them keeps the proportions of the screen.
QFont PixelFont(const QFont& font, double dpi);
QFont LabelFont(double dpi);

struct ChartData;

// A bulk fill writes every element, so growing the buffer leaves them unset rather than zeroing
// pages the fill is about to write anyway.
template <typename T> struct UninitializedAllocator : std::allocator<T>
{
    template <typename U> struct rebind
    {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <typename U> UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
    template <typename U> void construct(U* at) noexcept { ::new (static_cast<void*>(at)) U; }
    template <typename U, typename... Args> void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

struct SeriesData
{
    Chart* owner = nullptr;
    ChartData* chart = nullptr;
    // A flat line over many points (a limit) is one value and a count; its points are made into
    // values only when a different one is added after them.
    int constantCount = 0;
    float constant = NoValue;
    std::vector<float, UninitializedAllocator<float>> values;
    // Lowest and highest of each ExtentBlock values: a pixel column of a dense line spans hundreds of
    // points, and every redraw asks for the extent of each column.
    static constexpr int ExtentBlock = 64;
    std::vector<std::pair<float, float>> blockExtents;
    // Points below labelledCount take their label from `labels`, made when asked; the points added
    // after them keep theirs in the chart's pool.
    std::shared_ptr<const PointLabels> labels;
    int labelledCount = 0;
    std::vector<std::uint32_t> labelIds;
    std::vector<std::pair<int, QColor>> colorRuns;  // first index of each run of equal point colours
    float minimum = std::numeric_limits<float>::infinity();
    float maximum = -std::numeric_limits<float>::infinity();
    std::map<int, Symbol> symbols;

    bool active = true;
    QColor color;
    int lineWidth = 1;
    PointStyle style = PointStyle::None;
    int pointSize = 3;
    QColor pointColor;
    VerticalAxis axis = VerticalAxis::Left;
    QString title;
    bool showInLegend = true;

    int Count() const { return constantCount + static_cast<int>(values.size()); }
    float At(int index) const
    {
        return constantCount > 0 ? constant : values[static_cast<std::size_t>(index)];
    }
    // Lowest and highest value of the points from..to-1, NaN skipped; low > high when there is none.
    std::pair<float, float> Extent(int from, int to) const;
    // Measures all blocks again, after the values were written in bulk.
    void MeasureBlocks();
    QString LabelAt(int index) const;
    Symbol SymbolAt(int index) const;
};

struct ChartData
{
    std::vector<SeriesData*> series;  // owned by the Chart, in the order they were added
    LabelPool labels;
    ChartAxis left, right, bottom;
    ChartText title, foot;
    QColor panelColor = QColor(240, 240, 240);
    QColor backWallColor = Qt::white;
    bool legendVisible = true;
    LegendPosition legendPosition = LegendPosition::Right;
    double shift = 0;  // panning, in points

    QPixmap cache;
    bool cacheValid = false;
    // Strips of the cached plot to draw again before it is next shown, for symbols that changed.
    std::vector<QRect> staleStrips;
    Layout layout;  // of the widget itself
    std::vector<QLine> overlay;
    QPen overlayPen;

    bool panning = false;
    int panStartX = 0;
    double panStartShift = 0;

    // The series that spread the points over the plot and give the bottom labels: the longest active
    // one, or the longest of all when none is active.
    const SeriesData* LabelSource() const;
    void CompactLabels();
    // The layout of the widget at its current size, computed again after any change.
    const Layout& WidgetLayout(const Chart& chart);
};

Layout ComputeLayout(const ChartData& chart, QSizeF size, double dpi);
void Render(QPainter& painter, const ChartData& chart, const Layout& layout);
// The pixels of a strip inside the plot, as a whole render gives them.
void RenderStrip(QPixmap& cache, const ChartData& chart, const Layout& layout, const QRect& strip);

}  // namespace ChartDetail

struct LineSeries::Data : ChartDetail::SeriesData
{
};

struct Chart::Data : ChartDetail::ChartData
{
    std::vector<std::unique_ptr<LineSeries>> owned;
};
