#include "StringGridModel.h"

#include <algorithm>
#include <cstring>

namespace {
// A slot that points into the side table needs room for the mark and a 32-bit index.
constexpr int overflowSlotWidth = 1 + static_cast<int>(sizeof(std::uint32_t));

int ChunksFor(int rows, int chunkRows)
{
    return (rows + chunkRows - 1) / chunkRows;
}
} // namespace

void StringGridCells::SetRowCount(int count)
{
    count = std::max(count, 0);
    for (Column& column : columns)
        Resize(column, rows, count);
    rows = count;
}

void StringGridCells::SetColCount(int count)
{
    count = std::max(count, 0);
    for (int col = count; col < ColCount(); ++col)
        ReleaseRows(columns[col], 0, rows - 1);
    const int oldCount = ColCount();
    columns.resize(count);
    for (int col = oldCount; col < count; ++col)
        Resize(columns[col], 0, rows);
}

void StringGridCells::Resize(Column& column, int oldRows, int newRows)
{
    if (newRows < oldRows) {
        ReleaseRows(column, newRows, oldRows - 1);
        column.chunks.resize(ChunksFor(newRows, chunkRows));
        const int keptInLastChunk = newRows % chunkRows;
        if (keptInLastChunk != 0) {
            char* tail = column.Slot(newRows);
            std::memset(tail, 0, static_cast<std::size_t>(chunkRows - keptInLastChunk) * column.width);
        }
        return;
    }
    const int needed = ChunksFor(newRows, chunkRows);
    while (static_cast<int>(column.chunks.size()) < needed)
        column.chunks.push_back(std::make_unique<char[]>(column.ChunkBytes()));
}

std::string_view StringGridCells::Get(int col, int row) const
{
    if (!Inside(col, row))
        return {};
    const char* slot = columns[col].Slot(row);
    const auto length = static_cast<std::uint8_t>(slot[0]);
    if (length == overflowMark)
        return overflow[OverflowIndex(slot)];
    return {slot + 1, length};
}

void StringGridCells::Set(int col, int row, std::string_view text)
{
    if (!Inside(col, row))
        return;
    Column& column = columns[col];
    if (text.size() <= static_cast<std::size_t>(maxInlineLength)) {
        const int length = static_cast<int>(text.size());
        if (length + 1 > column.width)
            Widen(column, length + 1);
        char* slot = column.Slot(row);
        Release(slot);
        slot[0] = static_cast<char>(length);
        if (!text.empty()) // an empty view may carry no pointer at all
            std::memcpy(slot + 1, text.data(), text.size());
        return;
    }
    if (column.width < overflowSlotWidth)
        Widen(column, overflowSlotWidth);
    char* slot = column.Slot(row);
    if (static_cast<std::uint8_t>(slot[0]) == overflowMark) {
        overflow[OverflowIndex(slot)].assign(text);
        return;
    }
    std::uint32_t index;
    if (!freeOverflow.empty()) {
        index = freeOverflow.back();
        freeOverflow.pop_back();
        overflow[index].assign(text);
    } else {
        index = static_cast<std::uint32_t>(overflow.size());
        overflow.emplace_back(text);
    }
    slot[0] = static_cast<char>(overflowMark);
    std::memcpy(slot + 1, &index, sizeof index);
}

void StringGridCells::ClearRow(int row)
{
    if (row < 0 || row >= rows)
        return;
    for (int col = 0; col < ColCount(); ++col)
        Set(col, row, {});
}

std::size_t StringGridCells::MemoryUsed() const
{
    std::size_t total = sizeof *this + columns.capacity() * sizeof(Column);
    for (const Column& column : columns)
        total +=
            column.chunks.capacity() * sizeof(column.chunks[0]) + column.chunks.size() * column.ChunkBytes();
    total += overflow.capacity() * sizeof(std::string) + freeOverflow.capacity() * sizeof(std::uint32_t);
    for (const std::string& text : overflow)
        if (text.capacity() > std::string().capacity())
            total += text.capacity() + 1;
    return total;
}

void StringGridCells::Widen(Column& column, int width)
{
    Column wider;
    wider.width = width;
    for (const std::unique_ptr<char[]>& chunk : column.chunks) {
        auto widerChunk = std::make_unique<char[]>(wider.ChunkBytes());
        for (int row = 0; row < chunkRows; ++row)
            std::memcpy(widerChunk.get() + static_cast<std::size_t>(row) * width,
                        chunk.get() + static_cast<std::size_t>(row) * column.width, column.width);
        wider.chunks.push_back(std::move(widerChunk));
    }
    column = std::move(wider);
}

std::uint32_t StringGridCells::OverflowIndex(const char* slot) const
{
    std::uint32_t index;
    std::memcpy(&index, slot + 1, sizeof index);
    return index;
}

void StringGridCells::Release(const char* slot)
{
    if (static_cast<std::uint8_t>(slot[0]) != overflowMark)
        return;
    const std::uint32_t index = OverflowIndex(slot);
    overflow[index] = std::string();
    freeOverflow.push_back(index);
}

void StringGridCells::ReleaseRows(Column& column, int first, int last)
{
    if (overflow.size() == freeOverflow.size() || column.width < overflowSlotWidth)
        return;
    for (int row = first; row <= last; ++row) {
        char* slot = column.Slot(row);
        Release(slot);
        slot[0] = 0;
    }
}
