/*
 * Stores a table's texts column by column in chunks of fixed-width slots, where the slot's first
 * byte holds the length, an unset mark or an overflow mark whose following four bytes index a side
 * table of long strings, with a free list of reusable entries. Rows can instead be linked to a
 * shared row source, and their unwritten cells then read the source's texts. Kept columns hold a
 * parallel chunk of floats read by the number reader when a cell is written, and Copy and
 * CopySlots carry those floats across copies between tables that use the same reader. Widen
 * re-lays a whole column whenever a text needs wider slots, so views returned by Get are valid
 * only until the next write.
 */
#include "platform/StringGridModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
// A slot that points into the side table needs room for the mark and a 32-bit index.
constexpr int overflowSlotWidth = 1 + static_cast<int>(sizeof(std::uint32_t));

// Rounds up: 5 rows in chunks of 4 need 2 chunks. The masks with chunkRows - 1 used below assume
// chunkRows is a power of two equal to 1 << chunkShift.
int ChunksFor(int rows, int chunkRows)
{
    return (rows + chunkRows - 1) / chunkRows;
}

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
} // namespace

// Shrinking drops links that start at or past the new end, cuts the last link short and lets go of
// the source once no link is left; this relies on links staying sorted by row.
void StringGridCells::SetRowCount(int count)
{
    count = std::max(count, 0);
    for (Column& column : columns)
        Resize(column, rows, count);
    if (count < rows) {
        while (!links.empty() && links.back().row >= count)
            links.pop_back();
        if (!links.empty() && links.back().End() > count)
            links.back().count = count - links.back().row;
        std::erase_if(links, [](const Link& link) { return link.count == 0; });
        if (links.empty())
            source.reset();
    }
    rows = count;
}

// Dropped columns are unset first, so that their long texts return to the free list before the
// columns are destroyed.
void StringGridCells::SetColCount(int count)
{
    count = std::max(count, 0);
    for (int col = count; col < ColCount(); ++col)
        Unset(columns[col], 0, rows - 1);
    const int oldCount = ColCount();
    columns.resize(count);
    for (int col = oldCount; col < count; ++col)
        Resize(columns[col], 0, rows);
}

// Rows past the new end are unset before the chunk vector shrinks, so a partly kept last chunk
// reads those rows as empty if the table grows again.
void StringGridCells::Resize(Column& column, int oldRows, int newRows)
{
    if (newRows < oldRows) {
        Unset(column, newRows, oldRows - 1);
        column.chunks.resize(ChunksFor(newRows, chunkRows));
    } else {
        column.chunks.resize(ChunksFor(newRows, chunkRows));
    }
    if (column.kept)
        column.numbers.resize(column.chunks.size());
}

void StringGridCells::MakeChunk(Column& column, int row)
{
    std::unique_ptr<char[]>& chunk = column.chunks[row >> chunkShift];
    // The slots are left uninitialized apart from their first byte, which is marked unset; the
    // other bytes and the new float chunk are read only where a slot is written.
    chunk = std::make_unique_for_overwrite<char[]>(column.ChunkBytes());
    for (int k = 0; k < chunkRows; ++k)
        chunk[static_cast<std::size_t>(k) * column.width] = static_cast<char>(unsetMark);
    if (column.kept)
        column.numbers[row >> chunkShift] = std::make_unique_for_overwrite<float[]>(chunkRows);
}

// Out-of-range and unwritten unlinked cells read as an empty view. The view points into slot
// memory or the side table, so a later Set, Widen or Release can invalidate it.
std::string_view StringGridCells::Get(int col, int row) const
{
    if (!Inside(col, row))
        return {};
    const Column& column = columns[col];
    if (!column.Written(row)) {
        const Link* link = LinkOf(row);
        return link ? LinkedText(*link, col, row) : std::string_view();
    }
    const char* slot = column.Slot(row);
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
    // The column is widened before the slot pointer is taken, because Widen moves every chunk.
    if (!column.HasChunk(row))
        MakeChunk(column, row);
    if (text.size() <= static_cast<std::size_t>(maxInlineLength)) {
        const int length = static_cast<int>(text.size());
        if (length + 1 > column.width)
            Widen(column, length + 1);
        char* slot = column.Slot(row);
        // A long text that this short one replaces gives its side-table entry back to the free
        // list.
        Release(slot);
        slot[0] = static_cast<char>(length);
        if (!text.empty()) // an empty view may carry no pointer at all
            std::memcpy(slot + 1, text.data(), text.size());
        if (column.kept)
            column.NumberSlot(row) = ReadNumber(text);
        return;
    }
    // The number is read from the text before the slot is touched.
    if (column.kept)
        column.NumberSlot(row) = ReadNumber(text);
    // Long texts need at least the mark byte and a four-byte index in the slot.
    if (column.width < overflowSlotWidth)
        Widen(column, overflowSlotWidth);
    char* slot = column.Slot(row);
    // A cell that already holds a long text reuses its entry in place.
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
    // The index is copied bytewise because slot + 1 need not be aligned for a uint32_t.
    slot[0] = static_cast<char>(overflowMark);
    std::memcpy(slot + 1, &index, sizeof index);
}

void StringGridCells::ClearRow(int row)
{
    if (row < 0 || row >= rows)
        return;
    // Emptying a table row by row must not give every cell of its linked rows a text of its own.
    CutFromLink(row);
    UnsetRows(0, ColCount(), row, 1);
}

// Negative or oversized target positions are clipped to this table, and source cells outside from
// read as empty.
void StringGridCells::Copy(const StringGridCells& from, int fromCol, int fromRow, int toCol, int toRow,
                           int cols, int count)
{
    // Only the part of the block that lands inside this table is worked on.
    const long long firstCol = std::max(0LL, -static_cast<long long>(toCol));
    // The clip is worked in long long. For example, toCol -2, cols 5 and 4 columns give firstCol 2
    // and endCol min(5, 6) = 5, so block columns 2 to 4 land in target columns 0 to 2.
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

    // The snapshot is a different table, so both inner Copy calls take the path for two tables
    // below.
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
        // The snapshot uses this table's reader, so CopyNumbers takes its memcpy path on the way
        // in and on the way out, and no kept cell is read again.
        snapshot.SetNumberReader(reader, keptInBlock);
        const auto clampToInt = [](long long v) {
            return static_cast<int>(
                std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        };
        // The source position is clamped because fromCol + firstCol can pass the range of int;
        // clamped positions lie outside the table and arrive empty.
        snapshot.Copy(*this, clampToInt(sourceCol), clampToInt(sourceRow), 0, 0, blockCols, blockRows);
        Copy(snapshot, 0, 0, targetCol, targetRow, blockCols, blockRows);
        return;
    }

    Detach(targetRow, blockRows, targetCol, targetCol + blockCols);
    // Source rows outside the source table read empty.
    const auto insideFirst = static_cast<int>(std::clamp<long long>(-sourceRow, 0, blockRows));
    // For example, sourceRow -3, blockRows 10 and 5 source rows give insideFirst 3 and insideEnd
    // clamp(8, 3, 10) = 8: block rows 3 to 7 read source rows 0 to 4, and the rest are set empty.
    const auto insideEnd = static_cast<int>(
        std::clamp<long long>(static_cast<long long>(from.rows) - sourceRow, insideFirst, blockRows));
    for (int c = 0; c < blockCols; ++c) {
        for (int r = 0; r < insideFirst; ++r)
            Set(targetCol + c, targetRow + r, {});
        for (int r = insideEnd; r < blockRows; ++r)
            Set(targetCol + c, targetRow + r, {});
    }
    // The rows inside, piece by piece: runs that `from` links and runs between them.
    for (int k = insideFirst; k < insideEnd;) {
        const int row = static_cast<int>(sourceRow) + k;
        const Link* link = from.LinkOf(row);
        // Each piece lies wholly inside one link or wholly between links, so it can be copied in a
        // single way.
        int piece = insideEnd - k;
        if (link) {
            piece = std::min(piece, link->End() - row);
        } else {
            // upper_bound finds the first link that starts after row; since row lies in no link,
            // the piece ends where that link begins.
            const auto next = std::upper_bound(from.links.begin(), from.links.end(), row,
                                               [](int r, const Link& l) { return r < l.row; });
            if (next != from.links.end())
                piece = std::min(piece, next->row - row);
        }
        // CopyLinked may decline; the piece is then copied as texts.
        const bool linked = link && CopyLinked(from, *link, static_cast<int>(sourceCol), row, targetCol,
                                               targetRow + k, blockCols, piece);
        if (!linked) {
            for (int c = 0; c < blockCols; ++c) {
                const long long col = sourceCol + c;
                // Source columns outside from read as empty.
                if (col < 0 || col >= from.ColCount()) {
                    for (int r = 0; r < piece; ++r)
                        Set(targetCol + c, targetRow + k + r, {});
                } else if (link) {
                    // Unwritten linked cells have no slots to copy, so their texts are fetched one
                    // by one; Get also returns texts written over the link.
                    for (int r = 0; r < piece; ++r)
                        Set(targetCol + c, targetRow + k + r, from.Get(static_cast<int>(col), row + r));
                } else {
                    CopySlots(from, from.columns[static_cast<std::size_t>(col)], row, targetCol + c,
                              targetRow + k, piece);
                }
            }
        }
        // piece is at least 1 here, so the loop always advances.
        k += piece;
    }
}

void StringGridCells::CopySlots(const StringGridCells& from, const Column& source, int fromRow, int toCol,
                                int toRow, int count)
{
    Column& target = columns[static_cast<std::size_t>(toCol)];
    // The widest inline text and whether any long one exists are found first, so the target is
    // widened once instead of once per slot.
    int longest = 0;
    bool anyLong = false;
    for (int k = 0; k < count; ++k) {
        if (!source.Written(fromRow + k))
            continue;
        const auto length = static_cast<std::uint8_t>(*source.Slot(fromRow + k));
        if (length == overflowMark)
            anyLong = true;
        else
            longest = std::max<int>(longest, length);
    }
    // Unsetting first returns the target's old long texts to the free list and leaves rows with no
    // source chunk empty.
    Unset(target, toRow, toRow + count - 1);
    // The same widths Set() would have given the column, cell by cell.
    const int width = std::max(longest + 1, anyLong ? overflowSlotWidth : 1);
    if (width > target.width)
        Widen(target, width);

    for (int k = 0; k < count;) {
        // A run of slots ends where the source's or the target's chunk does.
        const int run = std::min({count - k, chunkRows - ((fromRow + k) & (chunkRows - 1)),
                                  chunkRows - ((toRow + k) & (chunkRows - 1))});
        if (source.HasChunk(fromRow + k)) {
            if (!target.HasChunk(toRow + k))
                MakeChunk(target, toRow + k);
            // With equal widths a run of slots is one memcpy. Otherwise each slot copies the
            // smaller width, which holds every text because the target was widened to fit the
            // longest one.
            if (source.width == target.width) {
                std::memcpy(target.Slot(toRow + k), source.Slot(fromRow + k),
                            static_cast<std::size_t>(run) * target.width);
            } else {
                const auto bytes = static_cast<std::size_t>(std::min(source.width, target.width));
                for (int r = 0; r < run; ++r)
                    std::memcpy(target.Slot(toRow + k + r), source.Slot(fromRow + k + r), bytes);
            }
        }
        k += run;
    }
    // A long cell's slot now names the source's side-table entry; give it an entry of its own.
    for (int k = 0; anyLong && k < count; ++k) {
        if (!source.Written(fromRow + k))
            continue;
        const char* sourceSlot = source.Slot(fromRow + k);
        if (static_cast<std::uint8_t>(sourceSlot[0]) != overflowMark)
            continue;
        // The copied index names an entry in from's side table; setting the length byte to 0 first
        // stops Set releasing or overwriting this table's entry of that index, and makes it take
        // an entry of its own.
        target.Slot(toRow + k)[0] = 0;
        Set(toCol, toRow + k, from.overflow[from.OverflowIndex(sourceSlot)]);
    }
    // Only now does every slot name a text of this table, should the numbers have to be read.
    CopyNumbers(from, source, fromRow, toCol, toRow, count);
}

// Only written target cells need numbers, because a number slot is read only where its text slot
// is written.
void StringGridCells::CopyNumbers(const StringGridCells& from, const Column& source, int fromRow, int toCol,
                                  int toRow, int count)
{
    Column& target = columns[static_cast<std::size_t>(toCol)];
    if (!target.kept)
        return;
    // Equal reader pointers mean equal numbers, so the floats are copied unread; stale floats of
    // unwritten slots come along too but are never read.
    const bool sameReader = source.kept && from.reader == reader;
    for (int k = 0; k < count;) {
        const int run = std::min({count - k, chunkRows - ((fromRow + k) & (chunkRows - 1)),
                                  chunkRows - ((toRow + k) & (chunkRows - 1))});
        // Runs without a source chunk were left unset by CopySlots, so they need no numbers.
        if (!source.HasChunk(fromRow + k)) {
            k += run; // nothing written there, nothing written here
            continue;
        }
        if (sameReader) {
            std::memcpy(&target.NumberSlot(toRow + k), &source.NumberSlot(fromRow + k),
                        static_cast<std::size_t>(run) * sizeof(float));
        } else {
            for (int r = k; r < k + run; ++r)
                if (target.Written(toRow + r))
                    target.NumberSlot(toRow + r) = ReadNumber(Get(toCol, toRow + r));
        }
        k += run;
    }
}

void StringGridCells::SetNumberReader(std::shared_ptr<const NumberReader> numberReader,
                                      const std::vector<int>& keptColumns)
{
    reader = std::move(numberReader);
    // emptyNumber is what an unwritten cell reads as: the reader's value for an empty text, or NaN
    // without a reader.
    emptyNumber = reader ? ReadNumber({}) : notANumber;
    for (int col = 0; col < ColCount(); ++col) {
        Column& column = columns[static_cast<std::size_t>(col)];
        // Old numbers are dropped even for columns that stay kept, since they came from the
        // previous reader.
        column.numbers.clear();
        // A column is kept only while a reader is set, so code that reads numbers on the strength
        // of kept always has a reader.
        column.kept = reader && std::find(keptColumns.begin(), keptColumns.end(), col) != keptColumns.end();
        if (!column.kept)
            continue;
        column.numbers.resize(column.chunks.size());
        for (std::size_t chunk = 0; chunk < column.chunks.size(); ++chunk)
            if (column.chunks[chunk])
                column.numbers[chunk] = std::make_unique_for_overwrite<float[]>(chunkRows);
        // Each written cell of a kept column is read once here; unwritten linked cells get their
        // numbers from their source when asked for.
        for (int row = 0; row < rows; ++row)
            if (column.Written(row))
                column.NumberSlot(row) = ReadNumber(Get(col, row));
    }
}

std::optional<float> StringGridCells::Number(int col, int row) const
{
    if (!Inside(col, row) || !reader)
        return std::nullopt;
    float value;
    Numbers(col, row, 1, &value);
    // Any NaN, including one the reader itself returns, is reported as no number.
    if (std::isnan(value))
        return std::nullopt;
    return value;
}

void StringGridCells::Numbers(int col, int firstRow, int count, float* out) const
{
    // Without a reader or with a bad column, all count outputs are NaN; a negative count writes
    // nothing.
    if (!reader || col < 0 || col >= ColCount()) {
        std::fill(out, out + std::max(count, 0), notANumber);
        return;
    }
    const Column& column = columns[static_cast<std::size_t>(col)];
    for (int k = 0; k < count;) {
        const int row = firstRow + k;
        // Rows outside the table give NaN, whereas unwritten rows inside it give emptyNumber.
        if (row < 0 || row >= rows) {
            out[k++] = notANumber;
            continue;
        }
        // Linked rows ask their source in one go; texts written over them are read after.
        if (const Link* link = LinkOf(row)) {
            // The run ends with the link, so the source is asked for as many rows as possible in
            // one call.
            const int run = std::min(count - k, link->End() - row);
            LinkedNumbers(*link, col, row, run, out + k);
            for (int r = 0; r < run; ++r) {
                // Skips the rest of a chunk that is missing: with chunks of 4, row 5 and r 0, r
                // becomes (5 | 3) - 5 = 2, and ++r moves on to row 8.
                if (!column.HasChunk(row + r))
                    r = ((row + r) | (chunkRows - 1)) - row; // on to the next chunk
                else if (column.Written(row + r))
                    out[k + r] = column.kept ? column.NumberSlot(row + r) : ReadNumber(Get(col, row + r));
            }
            k += run;
            continue;
        }
        // Written rows run to the chunk's end at most, and never into the next link.
        const int run =
            std::min({count - k, chunkRows - (row & (chunkRows - 1)), rows - row, NextLinkRow(row) - row});
        // A missing chunk means nothing was written in the whole run.
        if (!column.HasChunk(row)) {
            std::fill(out + k, out + k + run, emptyNumber);
        } else if (column.kept) {
            // The whole run of floats is copied, and the unwritten rows, whose floats are stale,
            // are then set back to emptyNumber.
            std::memcpy(out + k, &column.NumberSlot(row), static_cast<std::size_t>(run) * sizeof(float));
            for (int r = 0; r < run; ++r)
                if (!column.Written(row + r))
                    out[k + r] = emptyNumber;
        } else {
            for (int r = 0; r < run; ++r)
                out[k + r] = column.Written(row + r) ? ReadNumber(Get(col, row + r)) : emptyNumber;
        }
        k += run;
    }
}

// The caller must have checked that a reader is set.
float StringGridCells::ReadNumber(std::string_view text) const
{
    const std::optional<float> value = (*reader)(text);
    return value ? *value : notANumber;
}

// The total is an estimate built from capacities and the chunks that are allocated.
std::size_t StringGridCells::MemoryUsed() const
{
    std::size_t total = sizeof *this + columns.capacity() * sizeof(Column) + links.capacity() * sizeof(Link);
    for (const Column& column : columns) {
        total += column.chunks.capacity() * sizeof(column.chunks[0]) +
                 column.numbers.capacity() * sizeof(column.numbers[0]);
        for (const std::unique_ptr<char[]>& chunk : column.chunks)
            total += chunk ? column.ChunkBytes() : 0;
        for (const std::unique_ptr<float[]>& chunk : column.numbers)
            total += chunk ? static_cast<std::size_t>(chunkRows) * sizeof(float) : 0;
    }
    total += overflow.capacity() * sizeof(std::string) + freeOverflow.capacity() * sizeof(std::uint32_t);
    // A string within the short-string capacity keeps its text inside the object already counted;
    // a longer one adds its heap buffer and terminator.
    for (const std::string& text : overflow)
        if (text.capacity() > std::string().capacity())
            total += text.capacity() + 1;
    return total;
}

void StringGridCells::Widen(Column& column, int width)
{
    // Widen builds a new column with wider slots; slot i keeps its old bytes, and the added tail
    // bytes stay uninitialized.
    Column wider;
    wider.width = width;
    wider.kept = column.kept;
    // Number chunks are moved over unchanged, since widening alters only the text slots.
    wider.numbers = std::move(column.numbers);
    for (const std::unique_ptr<char[]>& chunk : column.chunks) {
        if (!chunk) {
            wider.chunks.emplace_back();
            continue;
        }
        // Missing chunks stay missing, so widening costs only the chunks that exist.
        auto widerChunk = std::make_unique_for_overwrite<char[]>(wider.ChunkBytes());
        for (int row = 0; row < chunkRows; ++row)
            std::memcpy(widerChunk.get() + static_cast<std::size_t>(row) * width,
                        chunk.get() + static_cast<std::size_t>(row) * column.width, column.width);
        wider.chunks.push_back(std::move(widerChunk));
    }
    column = std::move(wider);
}

// The index is read bytewise because slot + 1 need not be aligned for a uint32_t.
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
    // Assigning a fresh string frees the long text's memory while the entry waits on the free
    // list.
    overflow[index] = std::string();
    freeOverflow.push_back(index);
}

// Unset keeps chunks allocated: it marks the slots unset and frees their long texts.
void StringGridCells::Unset(Column& column, int first, int last)
{
    for (int row = first; row <= last; ++row) {
        // Jumps to the last row of a missing chunk, which ++row then leaves for the next chunk.
        if (!column.HasChunk(row)) {
            row |= chunkRows - 1; // the whole chunk is unset already
            continue;
        }
        char* slot = column.Slot(row);
        Release(slot);
        slot[0] = static_cast<char>(unsetMark);
    }
}
