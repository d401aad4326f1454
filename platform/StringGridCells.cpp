#include "platform/StringGridModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
// A slot that points into the side table needs room for the mark and a 32-bit index.
constexpr int overflowSlotWidth = 1 + static_cast<int>(sizeof(std::uint32_t));

int ChunksFor(int rows, int chunkRows)
{
    return (rows + chunkRows - 1) / chunkRows;
}

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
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
    if (column.kept)
        ResizeNumbers(column, oldRows, newRows);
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

void StringGridCells::ResizeNumbers(Column& column, int oldRows, int newRows)
{
    const auto needed = static_cast<std::size_t>(ChunksFor(newRows, chunkRows));
    if (newRows <= oldRows) {
        column.numbers.resize(needed);
        return;
    }
    while (column.numbers.size() < needed)
        column.numbers.push_back(std::make_unique<float[]>(chunkRows));
    // Rows that come back were emptied; their slots may still hold the numbers of earlier texts.
    for (int row = oldRows; row < newRows; ++row)
        column.NumberSlot(row) = emptyNumber;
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
        if (column.kept)
            column.NumberSlot(row) = ReadNumber(text);
        return;
    }
    if (column.kept)
        column.NumberSlot(row) = ReadNumber(text);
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

void StringGridCells::Copy(const StringGridCells& from, int fromCol, int fromRow, int toCol, int toRow,
                           int cols, int count)
{
    // Only the part of the block that lands inside this table is worked on.
    const long long firstCol = std::max(0LL, -static_cast<long long>(toCol));
    const long long endCol = std::min<long long>(cols, static_cast<long long>(ColCount()) - toCol);
    const long long firstRow = std::max(0LL, -static_cast<long long>(toRow));
    const long long endRow = std::min<long long>(count, static_cast<long long>(rows) - toRow);
    if (firstCol >= endCol || firstRow >= endRow)
        return;
    const auto blockCols = static_cast<int>(endCol - firstCol);
    const auto blockRows = static_cast<int>(endRow - firstRow);
    const auto sourceCol = static_cast<long long>(fromCol) + firstCol;
    const auto sourceRow = static_cast<long long>(fromRow) + firstRow;
    const int targetCol = toCol + static_cast<int>(firstCol);
    const int targetRow = toRow + static_cast<int>(firstRow);

    if (&from == this) {
        // Copying within one table goes through a snapshot, so an overlapping block is read whole
        // before any of it is overwritten (and no column is widened under the slots being read).
        StringGridCells snapshot;
        snapshot.SetColCount(blockCols);
        snapshot.SetRowCount(blockRows);
        // The snapshot keeps what the block's columns keep, so their numbers come back unread.
        std::vector<int> keptInBlock;
        for (int c = 0; c < blockCols; ++c) {
            const long long col = sourceCol + c;
            if (col >= 0 && col < ColCount() && columns[static_cast<std::size_t>(col)].kept)
                keptInBlock.push_back(c);
        }
        snapshot.SetNumberReader(reader, keptInBlock);
        const auto clampToInt = [](long long v) {
            return static_cast<int>(
                std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        };
        snapshot.Copy(*this, clampToInt(sourceCol), clampToInt(sourceRow), 0, 0, blockCols, blockRows);
        Copy(snapshot, 0, 0, targetCol, targetRow, blockCols, blockRows);
        return;
    }

    // Source rows outside the source table read empty.
    const auto insideFirst = static_cast<int>(std::clamp<long long>(-sourceRow, 0, blockRows));
    const auto insideEnd = static_cast<int>(
        std::clamp<long long>(static_cast<long long>(from.rows) - sourceRow, insideFirst, blockRows));
    for (int c = 0; c < blockCols; ++c) {
        const long long col = sourceCol + c;
        const bool columnInside = col >= 0 && col < from.ColCount();
        const int copiedFirst = columnInside ? insideFirst : blockRows;
        const int copiedEnd = columnInside ? insideEnd : blockRows;
        for (int r = 0; r < copiedFirst; ++r)
            Set(targetCol + c, targetRow + r, {});
        if (copiedFirst < copiedEnd)
            CopySlots(from, from.columns[static_cast<std::size_t>(col)],
                      static_cast<int>(sourceRow + copiedFirst), targetCol + c, targetRow + copiedFirst,
                      copiedEnd - copiedFirst);
        for (int r = copiedEnd; r < blockRows; ++r)
            Set(targetCol + c, targetRow + r, {});
    }
}

void StringGridCells::CopySlots(const StringGridCells& from, const Column& source, int fromRow, int toCol,
                                int toRow, int count)
{
    Column& target = columns[static_cast<std::size_t>(toCol)];
    int longest = 0;
    bool anyLong = false;
    for (int k = 0; k < count; ++k) {
        const auto length = static_cast<std::uint8_t>(*source.Slot(fromRow + k));
        if (length == overflowMark)
            anyLong = true;
        else
            longest = std::max<int>(longest, length);
    }
    ReleaseRows(target, toRow, toRow + count - 1);
    // The same widths Set() would have given the column, cell by cell.
    const int width = std::max(longest + 1, anyLong ? overflowSlotWidth : 1);
    if (width > target.width)
        Widen(target, width);

    if (source.width == target.width) {
        for (int k = 0; k < count;) {
            // A run of slots ends where the source's or the target's chunk does.
            const int run = std::min({count - k, chunkRows - ((fromRow + k) & (chunkRows - 1)),
                                      chunkRows - ((toRow + k) & (chunkRows - 1))});
            std::memcpy(target.Slot(toRow + k), source.Slot(fromRow + k),
                        static_cast<std::size_t>(run) * target.width);
            k += run;
        }
    } else {
        const auto bytes = static_cast<std::size_t>(std::min(source.width, target.width));
        for (int k = 0; k < count; ++k)
            std::memcpy(target.Slot(toRow + k), source.Slot(fromRow + k), bytes);
    }
    CopyNumbers(from, source, fromRow, toCol, toRow, count);
    if (!anyLong)
        return;
    // A long cell's slot now names the source's side-table entry; give it an entry of its own.
    for (int k = 0; k < count; ++k) {
        const char* sourceSlot = source.Slot(fromRow + k);
        if (static_cast<std::uint8_t>(sourceSlot[0]) != overflowMark)
            continue;
        target.Slot(toRow + k)[0] = 0;
        Set(toCol, toRow + k, from.overflow[from.OverflowIndex(sourceSlot)]);
    }
}

void StringGridCells::CopyNumbers(const StringGridCells& from, const Column& source, int fromRow, int toCol,
                                  int toRow, int count)
{
    Column& target = columns[static_cast<std::size_t>(toCol)];
    if (!target.kept)
        return;
    if (!source.kept || from.reader != reader) {
        for (int k = 0; k < count; ++k)
            target.NumberSlot(toRow + k) = ReadNumber(Get(toCol, toRow + k));
        return;
    }
    for (int k = 0; k < count;) {
        const int run = std::min({count - k, chunkRows - ((fromRow + k) & (chunkRows - 1)),
                                  chunkRows - ((toRow + k) & (chunkRows - 1))});
        std::memcpy(&target.NumberSlot(toRow + k), &source.NumberSlot(fromRow + k),
                    static_cast<std::size_t>(run) * sizeof(float));
        k += run;
    }
}

void StringGridCells::SetNumberReader(std::shared_ptr<const NumberReader> numberReader,
                                      const std::vector<int>& keptColumns)
{
    reader = std::move(numberReader);
    emptyNumber = reader ? ReadNumber({}) : notANumber;
    for (int col = 0; col < ColCount(); ++col) {
        Column& column = columns[static_cast<std::size_t>(col)];
        column.numbers.clear();
        column.kept = reader && std::find(keptColumns.begin(), keptColumns.end(), col) != keptColumns.end();
        if (!column.kept)
            continue;
        column.numbers.resize(column.chunks.size());
        for (std::unique_ptr<float[]>& chunk : column.numbers)
            chunk = std::make_unique<float[]>(chunkRows);
        for (int row = 0; row < rows; ++row) {
            const std::string_view text = Get(col, row);
            column.NumberSlot(row) = text.empty() ? emptyNumber : ReadNumber(text);
        }
    }
}

std::optional<float> StringGridCells::Number(int col, int row) const
{
    if (!Inside(col, row) || !reader)
        return std::nullopt;
    const Column& column = columns[static_cast<std::size_t>(col)];
    const float value = column.kept ? column.NumberSlot(row) : ReadNumber(Get(col, row));
    if (std::isnan(value))
        return std::nullopt;
    return value;
}

void StringGridCells::Numbers(int col, int firstRow, int count, float* out) const
{
    for (int k = 0; k < count;) {
        const int row = firstRow + k;
        const bool keptRun = reader && Inside(col, row) && columns[static_cast<std::size_t>(col)].kept;
        if (!keptRun) {
            const std::optional<float> value = Number(col, row);
            out[k++] = value ? *value : notANumber;
            continue;
        }
        const Column& column = columns[static_cast<std::size_t>(col)];
        const int run = std::min({count - k, chunkRows - (row & (chunkRows - 1)), rows - row});
        std::memcpy(out + k, &column.NumberSlot(row), static_cast<std::size_t>(run) * sizeof(float));
        k += run;
    }
}

float StringGridCells::ReadNumber(std::string_view text) const
{
    const std::optional<float> value = (*reader)(text);
    return value ? *value : notANumber;
}

std::size_t StringGridCells::MemoryUsed() const
{
    std::size_t total = sizeof *this + columns.capacity() * sizeof(Column);
    for (const Column& column : columns)
        total += column.chunks.capacity() * sizeof(column.chunks[0]) +
                 column.chunks.size() * column.ChunkBytes() +
                 column.numbers.capacity() * sizeof(column.numbers[0]) +
                 column.numbers.size() * static_cast<std::size_t>(chunkRows) * sizeof(float);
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
    wider.kept = column.kept;
    wider.numbers = std::move(column.numbers);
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
