#pragma once
// A line chart in the manner of the class library's chart component, drawn with QPainter.
// Points are evenly spaced by index; the bottom axis shows each point's label (lines split by '\r').
// The plot is cached in a pixmap and redrawn only when data or appearance change; overlay lines
// (the crosshair) are painted over the cache.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLine>
#include <QPen>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class Chart;

enum class PointStyle { None, Circle };
enum class VerticalAxis { Left, Right };
enum class LegendPosition { Left = 0, Right = 1, Top = 2, Bottom = 3 };

// The label of the point with the given index, made when the chart draws it or a caller asks for
// it: half a million points then need no stored texts.
using PointLabels = std::function<QString(int index)>;

class LineSeries
{
public:
    // Points
    void Clear();
    int Count() const;
    // Rows are added to all series in turn with the same label: it is then stored once.
    void Add(double value, QStringView label, const QColor& color = QColor());
    void Reserve(int count);
    // Replaces the points by `count` ones whose values `write` puts into the series' own buffer
    // (kept between fills), all in `color` and labelled by `labels`. As with Add, a value that is
    // not finite is a gap in the line.
    void Assign(int count, const std::function<void(float* values)>& write,
                std::shared_ptr<const PointLabels> labels, const QColor& color = QColor());
    // Replaces the points by `count` ones all at `value`, a flat line over the data, stored as one.
    void AssignConstant(double value, int count, std::shared_ptr<const PointLabels> labels,
                        const QColor& color = QColor());
    double Value(int index) const;
    QString Label(int index) const;
    QColor ValueColor(int index) const;   // the colour given with Add(); invalid when none was

    // Appearance
    bool Active() const;
    void SetActive(bool active);
    QColor Color() const;
    void SetColor(const QColor& color);
    int LineWidth() const;
    void SetLineWidth(int width);
    PointStyle Style() const;
    void SetPointStyle(PointStyle style);
    int PointSize() const;            // radius-like size in pixels, as the settings store it
    void SetPointSize(int size);
    QColor PointColor() const;
    void SetPointColor(const QColor& color);
    // One point's symbol differs from the series' symbol until reset.
    void SetPointSymbol(int index, int size, const QColor& color);
    void ResetPointSymbol(int index);
    int PointSymbolSize(int index) const;  // the point's own size, or the series' one

    VerticalAxis Axis() const;
    void SetAxis(VerticalAxis axis);
    QString Title() const;            // legend text
    void SetTitle(const QString& title);
    bool ShowInLegend() const;
    void SetShowInLegend(bool show);

    // Index of the point whose line segment or symbol lies under the pixel, -1 when none.
    int Clicked(int x, int y) const;
    // Where the point lies in the widget after the last layout; NaN coordinates when it is not drawn.
    QPointF PointPosition(int index) const;

private:
    friend class Chart;
    explicit LineSeries(Chart* owner);
    struct Data;
    std::unique_ptr<Data> d;
};

struct ChartText
{
    QStringList lines;
    QFont font{QStringLiteral("Arial"), 8};
    QColor color = Qt::black;
    bool visible = true;
    Qt::Alignment alignment = Qt::AlignHCenter;
};

struct ChartAxis
{
    bool visible = true;
    bool automatic = true;
    double minimum = 0;
    double maximum = 1;
    double increment = 0;             // smallest label step; 0 lets the axis choose
    bool grid = true;
    QColor gridColor = QColor(192, 192, 192);
    int gridEvery = 1;                // one major grid line at every n-th label
    bool minorGrid = false;
    QColor minorGridColor = QColor(192, 192, 192);
    int minorTickCount = 1;           // minor ticks between two major ticks
    ChartText title;
};

class Chart : public QWidget
{
    Q_OBJECT
public:
    explicit Chart(QWidget* parent = nullptr);
    ~Chart() override;

    LineSeries* AddSeries(const QString& title, VerticalAxis axis = VerticalAxis::Left);
    int SeriesCount() const;
    LineSeries* Series(int index) const;

    // Appearance: change the members, then call Invalidate() (the setters below do it themselves).
    ChartAxis& LeftAxis();
    ChartAxis& RightAxis();
    ChartAxis& BottomAxis();
    ChartText& Title();
    ChartText& Foot();
    QColor PanelColor() const;
    void SetPanelColor(const QColor& color);
    QColor BackWallColor() const;
    void SetBackWallColor(const QColor& color);
    bool LegendVisible() const;
    void SetLegendVisible(bool visible);
    LegendPosition LegendAlignment() const;
    void SetLegendAlignment(LegendPosition position);

    // Drops the cached plot; the next paint redraws it. Point changes invalidate by themselves.
    void Invalidate();

    // Geometry of the last layout, in widget pixels.
    QRect PlotRect() const;           // left/right ends of the horizontal axes, top/bottom of the left axis
    QRect LegendEntryRect(int seriesIndex) const;   // the clickable entry; empty when not in the legend

    // Lines drawn over the plot without redrawing it (the crosshair under the pointer); empty
    // clears them, and so does the pointer leaving the chart.
    void SetOverlayLines(const std::vector<QLine>& lines, const QPen& pen = QPen(Qt::black));
    const std::vector<QLine>& OverlayLines() const;

    // Horizontal panning (right mouse button drag) shifts the visible index range; Reset undoes it.
    void ResetPanning();

    // Without a hint a splitter would squeeze the chart to nothing beside a table.
    QSize sizeHint() const override { return {640, 400}; }
    QSize minimumSizeHint() const override { return {200, 150}; }

    QImage ToImage(const QSize& size) const;
    void Draw(QPainter& painter, const QRect& target) const;   // printers and pictures

signals:
    // The user ticked or cleared a legend check box.
    void SeriesActiveChanged(int seriesIndex, bool active);
    void ChartMouseMove(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    friend class LineSeries;
    // A point's symbol changed (the selected row's enlargement): only the pixels around it are drawn
    // again into the cached plot, so moving the selection costs what a crosshair does.
    void RefreshPointSymbol(const LineSeries& series, int index, int radius);

    struct Data;
    std::unique_ptr<Data> d;
};
