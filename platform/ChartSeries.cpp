/*
 * Stores and edits the points of one line series. Values live either as a constant and a count,
 * made only by AssignConstant and extended by Add while the value repeats, or as floats with a
 * lowest and highest per block of 64, so Extent answers wide column queries from block summaries.
 * Labels come from a shared callback for bulk-assigned points and from interned ids in the chart's
 * pool for added ones, and colours are kept as runs. Each setter stores its value and calls the
 * owner's Invalidate, while symbol changes ask the owner to refresh just that point.
 */
#include "platform/ChartPrivate.h"
#include <bit>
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

namespace {

// Values beyond float's range, infinities and NaN become gaps in the line rather than wild pixels.
float Storable(double value)
{
    const float stored = static_cast<float>(value);
    return std::isfinite(stored) ? stored : ChartDetail::NoValue;
}

bool SameValue(float a, float b)
{
    // Bits rather than == so that repeated NaN gaps keep a constant run going, while 0 and -0
    // count as different.
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Lowest and highest value, NaN skipped. Independent accumulators let the processor overlap the
// comparisons; a single pair would wait on itself for every one of half a million values.
std::pair<float, float> MinMax(const float* begin, const float* end)
{
    constexpr int Lanes = 8;
    float low[Lanes];
    float high[Lanes];
    std::fill(low, low + Lanes, std::numeric_limits<float>::infinity());
    std::fill(high, high + Lanes, -std::numeric_limits<float>::infinity());
    const float* p = begin;
    for (; end - p >= Lanes; p += Lanes) {
        for (int k = 0; k < Lanes; ++k) {
            // A comparison with NaN is false, so a NaN leaves the accumulator unchanged; input
            // that is empty or all NaN returns infinity and -infinity.
            low[k] = p[k] < low[k] ? p[k] : low[k];
            high[k] = p[k] > high[k] ? p[k] : high[k];
        }
    }
    // The fewer than eight leftover values go into the first lanes.
    for (int k = 0; p + k < end; ++k) {
        low[k] = p[k] < low[k] ? p[k] : low[k];
        high[k] = p[k] > high[k] ? p[k] : high[k];
    }
    for (int k = 1; k < Lanes; ++k) {
        low[0] = low[k] < low[0] ? low[k] : low[0];
        high[0] = high[k] > high[0] ? high[k] : high[0];
    }
    return {low[0], high[0]};
}

std::pair<float, float> Wider(std::pair<float, float> a, std::pair<float, float> b)
{
    return {b.first < a.first ? b.first : a.first, b.second > a.second ? b.second : a.second};
}

}  // namespace

std::pair<float, float> ChartDetail::SeriesData::Extent(int from, int to) const
{
    if (constantCount > 0) {
        if (from < to && !std::isnan(constant))
            return {constant, constant};
        return {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    }
    const float* data = values.data();
    // Only whole blocks inside from..to use summaries: from 10 to 300 gives blocks 1 to 3 (points
    // 64..255), while 10..63 and 256..299 are scanned directly.
    const int firstBlock = (from + ExtentBlock - 1) / ExtentBlock;
    const int endBlock = to / ExtentBlock;
    if (endBlock - firstBlock < 2)
        return MinMax(data + from, data + to);
    std::pair<float, float> extent = MinMax(data + from, data + firstBlock * ExtentBlock);
    for (int block = firstBlock; block < endBlock; ++block)
        extent = Wider(extent, blockExtents[static_cast<std::size_t>(block)]);
    return Wider(extent, MinMax(data + endBlock * ExtentBlock, data + to));
}

void ChartDetail::SeriesData::MeasureBlocks()
{
    const int count = static_cast<int>(values.size());
    // Rebuilt from scratch; the last block may hold fewer than 64 values, which Add then widens.
    blockExtents.clear();
    for (int first = 0; first < count; first += ExtentBlock)
        blockExtents.push_back(
            MinMax(values.data() + first, values.data() + std::min(count, first + ExtentBlock)));
}

QString ChartDetail::SeriesData::LabelAt(int index) const
{
    if (index < labelledCount)
        return labels ? (*labels)(index) : QString();
    return chart->labels.View(labelIds[static_cast<std::size_t>(index - labelledCount)]).toString();
}

void LineSeries::Clear()
{
    d->constantCount = 0;
    d->values.clear();
    d->blockExtents.clear();
    d->labels.reset();
    d->labelledCount = 0;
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
    const float stored = Storable(value);
    const int index = d->Count();
    // A differing value turns the constant run into real values and measures them, so the blocks
    // exist before this point is appended.
    if (d->constantCount > 0 && !SameValue(stored, d->constant)) {
        d->values.assign(static_cast<std::size_t>(d->constantCount), d->constant);
        d->constantCount = 0;
        d->MeasureBlocks();
    }
    if (d->constantCount > 0) {
        ++d->constantCount;
    } else {
        d->values.push_back(stored);
        // Every 64th point starts a new block summary; the others widen the last one, where a NaN
        // changes nothing.
        if (index % ChartDetail::SeriesData::ExtentBlock == 0)
            d->blockExtents.push_back(MinMax(&stored, &stored + 1));
        else
            d->blockExtents.back() = Wider(d->blockExtents.back(), {stored, stored});
    }
    // Every point added here gets a pool id, even on top of a constant run; LabelAt subtracts
    // labelledCount to find it.
    d->labelIds.push_back(d->chart->labels.Intern(label));
    // A new colour run starts only when the colour changes, so a one-coloured series keeps a
    // single entry.
    if (d->colorRuns.empty() || d->colorRuns.back().second != color)
        d->colorRuns.emplace_back(index, color);
    // NaN compares false both ways, so gaps never set the minimum or maximum.
    if (stored < d->minimum)
        d->minimum = stored;
    if (stored > d->maximum)
        d->maximum = stored;
    // Invalidate is called only while the chart holds a valid cache or layout.
    if (d->chart->cacheValid || d->chart->layout.valid)
        d->owner->Invalidate();
}

void LineSeries::Reserve(int count)
{
    if (count <= 0)
        return;
    d->values.reserve(static_cast<std::size_t>(count));
    d->labelIds.reserve(static_cast<std::size_t>(count));
    // Only a fill into an empty pool sizes it; later series mostly reuse its labels through
    // Intern.
    if (d->chart->labels.Count() == 0)
        d->chart->labels.Reserve(static_cast<std::size_t>(count));
}

void LineSeries::Assign(int count, const std::function<void(float* values)>& write,
                        std::shared_ptr<const PointLabels> labels, const QColor& color)
{
    Clear();
    if (count <= 0)
        return;
    // The allocator leaves the new floats unset, so write must fill all count of them.
    d->values.resize(static_cast<std::size_t>(count));
    float* values = d->values.data();
    write(values);
    // Cleaned after the callback, so it may write infinities, which become gaps.
    for (int i = 0; i < count; ++i)
        values[i] = Storable(values[i]);
    d->MeasureBlocks();
    // A series of gaps only ends with infinity and -infinity.
    std::tie(d->minimum, d->maximum) = d->Extent(0, count);
    d->labels = std::move(labels);
    // Every point's label comes from the callback; labelIds stays empty until Add appends.
    d->labelledCount = count;
    d->colorRuns.emplace_back(0, color);
}

void LineSeries::AssignConstant(double value, int count, std::shared_ptr<const PointLabels> labels,
                                const QColor& color)
{
    Clear();
    if (count <= 0)
        return;
    d->constantCount = count;
    d->constant = Storable(value);
    // A NaN constant leaves minimum above maximum.
    std::tie(d->minimum, d->maximum) = d->Extent(0, count);
    d->labels = std::move(labels);
    d->labelledCount = count;
    d->colorRuns.emplace_back(0, color);
}

double LineSeries::Value(int index) const
{
    // Out-of-range indices give 0 rather than failing.
    return index >= 0 && index < d->Count() ? d->At(index) : 0.0;
}

QString LineSeries::Label(int index) const
{
    if (index < 0 || index >= d->Count())
        return {};
    return d->LabelAt(index);
}

QColor LineSeries::ValueColor(int index) const
{
    if (index < 0 || index >= d->Count())
        return {};
    // The run before the first one starting after index holds it; Add and both assigns create a
    // run at 0, so prev is valid whenever Count is positive.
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
    // Indices beyond Count are accepted and kept.
    if (index < 0)
        return;
    // Read before overwriting, so the refresh covers the larger symbol: size 3 raised to 8 and 8
    // lowered to 3 both pass 8.
    const int before = d->SymbolAt(index).size;
    d->symbols[index] = {std::max(0, size), color};
    d->owner->RefreshPointSymbol(*this, index, std::max(before, size));
}

void LineSeries::ResetPointSymbol(int index)
{
    const auto found = d->symbols.find(index);
    if (found == d->symbols.end())
        return;
    const int before = found->second.size;
    d->symbols.erase(found);
    // After erasing, the point falls back to pointSize, so the refresh covers whichever of the two
    // is larger.
    d->owner->RefreshPointSymbol(*this, index, std::max(before, d->pointSize));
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
