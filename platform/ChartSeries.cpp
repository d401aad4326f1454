#include "platform/ChartPrivate.h"
#include <cmath>

LineSeries::LineSeries(Chart* owner) : d(std::make_unique<Data>())
{
    d->owner = owner;
    d->chart = owner->d.get();
}

ChartDetail::Symbol ChartDetail::SeriesData::SymbolAt(int index) const
{
    const auto found = symbols.find(index);
    return found != symbols.end() ? found->second : ChartDetail::Symbol{pointSize, pointColor};
}

void LineSeries::Clear()
{
    d->values.clear();
    d->labelIds.clear();
    d->colorRuns.clear();
    d->minimum = std::numeric_limits<float>::infinity();
    d->maximum = -std::numeric_limits<float>::infinity();
    d->chart->CompactLabels();
    d->owner->Invalidate();
}

int LineSeries::Count() const
{
    return d->Count();
}

void LineSeries::Add(double value, QStringView label, const QColor& color)
{
    // Values beyond float's range, infinities and NaN become gaps in the line rather than wild pixels.
    float stored = static_cast<float>(value);
    if (!std::isfinite(stored))
        stored = ChartDetail::NoValue;
    const int index = d->Count();
    d->values.push_back(stored);
    d->labelIds.push_back(d->chart->labels.Intern(label));
    if (d->colorRuns.empty() || d->colorRuns.back().second != color)
        d->colorRuns.emplace_back(index, color);
    if (stored < d->minimum)
        d->minimum = stored;
    if (stored > d->maximum)
        d->maximum = stored;
    if (d->chart->cacheValid || d->chart->layout.valid)
        d->owner->Invalidate();
}

void LineSeries::Reserve(int count)
{
    if (count <= 0)
        return;
    d->values.reserve(static_cast<std::size_t>(count));
    d->labelIds.reserve(static_cast<std::size_t>(count));
    if (d->chart->labels.Count() == 0)
        d->chart->labels.Reserve(static_cast<std::size_t>(count));
}

double LineSeries::Value(int index) const
{
    return index >= 0 && index < d->Count() ? d->values[static_cast<std::size_t>(index)] : 0.0;
}

QString LineSeries::Label(int index) const
{
    if (index < 0 || index >= d->Count())
        return {};
    return d->chart->labels.View(d->labelIds[static_cast<std::size_t>(index)]).toString();
}

QColor LineSeries::ValueColor(int index) const
{
    if (index < 0 || index >= d->Count())
        return {};
    const auto run = std::upper_bound(d->colorRuns.begin(), d->colorRuns.end(), index,
                                      [](int i, const auto& r) { return i < r.first; });
    return std::prev(run)->second;
}

bool LineSeries::Active() const
{
    return d->active;
}

void LineSeries::SetActive(bool active)
{
    if (d->active == active)
        return;
    d->active = active;
    d->owner->Invalidate();
}

QColor LineSeries::Color() const
{
    return d->color;
}

void LineSeries::SetColor(const QColor& color)
{
    d->color = color;
    d->owner->Invalidate();
}

int LineSeries::LineWidth() const
{
    return d->lineWidth;
}

void LineSeries::SetLineWidth(int width)
{
    d->lineWidth = std::max(1, width);
    d->owner->Invalidate();
}

PointStyle LineSeries::Style() const
{
    return d->style;
}

void LineSeries::SetPointStyle(PointStyle style)
{
    d->style = style;
    d->owner->Invalidate();
}

int LineSeries::PointSize() const
{
    return d->pointSize;
}

void LineSeries::SetPointSize(int size)
{
    d->pointSize = std::max(0, size);
    d->owner->Invalidate();
}

QColor LineSeries::PointColor() const
{
    return d->pointColor;
}

void LineSeries::SetPointColor(const QColor& color)
{
    d->pointColor = color;
    d->owner->Invalidate();
}

void LineSeries::SetPointSymbol(int index, int size, const QColor& color)
{
    if (index < 0)
        return;
    d->symbols[index] = {std::max(0, size), color};
    d->owner->Invalidate();
}

void LineSeries::ResetPointSymbol(int index)
{
    if (d->symbols.erase(index) > 0)
        d->owner->Invalidate();
}

int LineSeries::PointSymbolSize(int index) const
{
    return d->SymbolAt(index).size;
}

VerticalAxis LineSeries::Axis() const
{
    return d->axis;
}

void LineSeries::SetAxis(VerticalAxis axis)
{
    d->axis = axis;
    d->owner->Invalidate();
}

QString LineSeries::Title() const
{
    return d->title;
}

void LineSeries::SetTitle(const QString& title)
{
    d->title = title;
    d->owner->Invalidate();
}

bool LineSeries::ShowInLegend() const
{
    return d->showInLegend;
}

void LineSeries::SetShowInLegend(bool show)
{
    d->showInLegend = show;
    d->owner->Invalidate();
}
