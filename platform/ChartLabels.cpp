/*
 * Keeps point labels as one UTF-16 buffer with an offset table, and picks and tidies the labels
 * the chart's series refer to. Append pushes the buffer's end after each label, and Clear leaves
 * the single entry 0, so label id spans offsets[id] to offsets[id + 1]. Intern hands back the last
 * id when the same text comes again, which is how rows added to every series with one label share
 * it. CompactLabels rewrites the series' ids into a fresh pool.
 */
#include "platform/ChartPrivate.h"
#include <cstring>

namespace ChartDetail {

// Only the last label is compared: an equal text stored earlier gets a new id. The length-zero
// case skips memcmp on an empty view.
std::uint32_t LabelPool::Intern(QStringView label)
{
    if (Count() > 0) {
        const std::uint32_t lastId = static_cast<std::uint32_t>(Count() - 1);
        const std::size_t length = offsets[lastId + 1] - offsets[lastId];
        if (static_cast<std::size_t>(label.size()) == length &&
            (length == 0 ||
             std::memcmp(label.utf16(), text.data() + offsets[lastId], length * sizeof(char16_t)) == 0))
            return lastId;
    }
    return Append(label);
}

void LabelPool::Reserve(std::size_t labels)
{
    // Dates with times run to about twenty characters.
    offsets.reserve(offsets.size() + labels);
    // Twenty characters per label is only an estimate; longer labels grow the buffer as usual.
    text.reserve(text.size() + labels * 20);
}

std::uint32_t LabelPool::Append(QStringView label)
{
    const auto* begin = reinterpret_cast<const char16_t*>(label.utf16());
    text.insert(text.end(), begin, begin + label.size());
    offsets.push_back(static_cast<std::uint32_t>(text.size()));
    return static_cast<std::uint32_t>(Count() - 1);
}

// An unknown id gives an empty view. The view points into text, so an Append that reallocates it
// leaves the view dangling.
QStringView LabelPool::View(std::uint32_t id) const
{
    if (id >= Count())
        return {};
    return QStringView(text.data() + offsets[id], static_cast<qsizetype>(offsets[id + 1] - offsets[id]));
}

void LabelPool::Clear()
{
    text.clear();
    offsets.assign(1, 0);
}

// The active series with the most points wins; only when none is active does the longest of all
// series win. A tie keeps the earlier series.
const SeriesData* ChartData::LabelSource() const
{
    const SeriesData* best = nullptr;
    for (bool activeOnly : {true, false}) {
        for (const SeriesData* s : series) {
            const SeriesData& data = *s;
            if ((data.active || !activeOnly) && (!best || data.Count() > best->Count()))
                best = &data;
        }
        if (best)
            return best;
    }
    return nullptr;
}

// Series cleared one at a time (the interval filter keeps one of them) leave labels nobody refers to;
// they are dropped once they outnumber the live ones, so repeated rebuilds cannot grow the pool.
void ChartData::CompactLabels()
{
    std::size_t longest = 0;
    for (const SeriesData* s : series)
        longest = std::max(longest, s->labelIds.size());
    if (longest == 0) {
        labels.Clear();
        return;
    }
    // Example: a longest series of 1000 labels compacts only beyond 6096 labels in the pool.
    if (labels.Count() <= 2 * longest + 4096)
        return;
    LabelPool compacted;
    // The max sentinel marks ids not yet copied, so an id shared by several series still maps to
    // one new id.
    std::vector<std::uint32_t> remap(labels.Count(), std::numeric_limits<std::uint32_t>::max());
    for (SeriesData* s : series) {
        for (std::uint32_t& id : s->labelIds) {
            if (remap[id] == std::numeric_limits<std::uint32_t>::max())
                remap[id] = compacted.Append(labels.View(id));
            id = remap[id];
        }
    }
    labels = std::move(compacted);
}

}  // namespace ChartDetail
