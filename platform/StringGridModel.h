#pragma once
// Private to StringGrid: the cell storage and the item model the view reads it through.
#include "platform/StringGridRowSource.h"

#include <QAbstractTableModel>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Text cells without a QString (or any heap object) per cell. Each column is a run of fixed-width
// slots, the width being that of the longest short cell the column has held: a slot is a length
// byte and the text. Log tables hold nothing but short cells (dates, times, numbers), so a row of
// nine columns costs about sixty bytes. Cells longer than the widest slot (column titles, labels
// of the statistics table) live in a side table the slot points to. The slots come in chunks of
// rows, made when a cell of the chunk is first written, so a table that grows row by row never
// copies what it holds, and rows nobody wrote cost nothing.
//
// Rows may instead be linked to a row source: their cells then read what the source makes of its
// rows, and only a cell written later keeps a text of its own. Column 0 of linked rows may number
// them instead. A shown table that shows the master's rows links the same source rows, so it
// costs no more than the links themselves.
//
// Columns of numbers may keep, beside each text, the number a reader makes of it: the text is read
// once, when it is written, and the number travels with it when it is copied to a table that
// reads with the same reader. Statistics, filters and charts over half a million rows then take
// the numbers without parsing a text.
class StringGridCells
{
public:
    static constexpr int maxInlineLength = 15;
    // nullopt: the text is not a number.
    using NumberReader = std::function<std::optional<float>(std::string_view)>;

    int RowCount() const { return rows; }
    int ColCount() const { return static_cast<int>(columns.size()); }
    void SetRowCount(int count); // new rows are empty
    void SetColCount(int count); // new columns are empty

    // Outside the grid: reading gives an empty text, writing is ignored. A text made by a row
    // source stays valid until the table changes or sixteen more such texts have been read.
    std::string_view Get(int col, int row) const;
    void Set(int col, int row, std::string_view text);
    void ClearRow(int row);
    // Set() of every cell of a cols x rows block, read from `from` (which may be this very table)
    // as it was before the copy. Whole runs of slots move at once, so copying a shown table of
    // half a million rows costs about what moving its bytes does; rows linked to a source stay
    // linked when the block spans every column of this table from column 0 or 1.
    void Copy(const StringGridCells& from, int fromCol, int fromRow, int toCol, int toRow, int cols,
              int rows);

    // Rows [row, row + count) read source rows [sourceRow, ...): column c shows the source's
    // column c + colShift; with colShift 0 column 0 holds firstNumber, firstNumber + 1, ... (an
    // empty text for firstNumber 0). Their texts of before are gone. A table links one source at
    // a time: rows linked to another become texts of their own.
    void LinkRows(std::shared_ptr<const StringGridRowSource> source, int colShift, int sourceRow, int row,
                  int count, int firstNumber);
    // Column 0 of rows [row, row + count) becomes firstNumber, firstNumber + 1, ... as if each
    // number's text were written there.
    void NumberRows(int row, int count, int firstNumber);
    // The source the linked rows read (null while none is) and the shift of its columns.
    const std::shared_ptr<const StringGridRowSource>& Source() const { return source; }
    int SourceColShift() const { return sourceColShift; }
    // The linked rows read rowSource from now on, row for row; nothing while none is linked.
    void ReplaceSource(std::shared_ptr<const StringGridRowSource> rowSource);
    // A cell of a linked row that nothing was written over.
    bool Linked(int col, int row) const;

    // The reader and the columns whose numbers are kept; the kept numbers are read at once.
    // A null reader keeps none.
    void SetNumberReader(std::shared_ptr<const NumberReader> reader, const std::vector<int>& keptColumns);
    // The number of a kept column's cell; other columns' cells are read anew. nullopt when the text
    // is not a number, outside the table or without a reader.
    std::optional<float> Number(int col, int row) const;
    // The numbers of count rows from firstRow on into out, NaN where a text is not a number.
    void Numbers(int col, int firstRow, int count, float* out) const;
    // Rows [firstRow, firstRow + count) of column col in order, run by run: rows that show linked
    // source rows, nothing written over them (sourceRow: the source row of the run's first row),
    // and rows that do not (sourceRow -1).
    using RunVisitor = std::function<void(int row, int count, int sourceRow)>;
    void ColumnRuns(int col, int firstRow, int count, const RunVisitor& visit) const;

    std::size_t MemoryUsed() const; // bytes held

private:
    static constexpr std::uint8_t overflowMark = 0xFF;
    static constexpr std::uint8_t unsetMark = 0xFE; // nothing written: empty, or the link's text
    static constexpr int chunkShift = 12;
    static constexpr int chunkRows = 1 << chunkShift;

    // A slot of a chunk not yet made, and every slot at or beyond the row count, is unset.
    struct Column
    {
        int width = 1;                               // bytes per slot
        std::vector<std::unique_ptr<char[]>> chunks; // null: every slot unset
        // Kept numbers, chunk for chunk beside the slots while `kept`; NaN where the text is not a
        // number.
        bool kept = false;
        std::vector<std::unique_ptr<float[]>> numbers;
        float& NumberSlot(int row) const
        {
            return numbers[row >> chunkShift][static_cast<std::size_t>(row & (chunkRows - 1))];
        }
        bool HasChunk(int row) const { return chunks[row >> chunkShift] != nullptr; }
        char* Slot(int row) const
        {
            return chunks[row >> chunkShift].get() + static_cast<std::size_t>(row & (chunkRows - 1)) * width;
        }
        bool Written(int row) const
        {
            return HasChunk(row) && static_cast<std::uint8_t>(*Slot(row)) != unsetMark;
        }
        std::size_t ChunkBytes() const { return static_cast<std::size_t>(chunkRows) * width; }
    };

    // Rows [row, row + count) read source rows from sourceRow on.
    struct Link
    {
        int row;
        int count;
        int sourceRow;
        int firstNumber; // column 0 of the first row, 0: empty
        int End() const { return row + count; }
    };

    bool Inside(int col, int row) const { return col >= 0 && col < ColCount() && row >= 0 && row < rows; }
    void Resize(Column& column, int oldRows, int newRows);
    void Widen(Column& column, int width);
    void MakeChunk(Column& column, int row);
    void Release(const char* slot); // frees the side-table entry a slot points to
    std::uint32_t OverflowIndex(const char* slot) const;
    void Unset(Column& column, int first, int last);
    void CopySlots(const StringGridCells& from, const Column& source, int fromRow, int toCol, int toRow,
                   int count);
    float ReadNumber(std::string_view text) const;
    void CopyNumbers(const StringGridCells& from, const Column& source, int fromRow, int toCol, int toRow,
                     int count);

    // Links (StringGridLinks.cpp).
    const Link* LinkOf(int row) const;
    int NextLinkRow(int row) const; // the first row of the first link that starts after row; INT_MAX: none
    std::string_view LinkedText(const Link& link, int col, int row) const;
    // Rows [row, row + count) stop reading links; the cells of columns outside [firstCol, endCol)
    // that read a link keep its text as their own.
    void Detach(int row, int count, int firstCol, int endCol);
    void UnsetRows(int firstCol, int endCol, int row, int count);
    void SplitLinkAt(int row); // a link over row and the row before becomes two
    void CutFromLink(int row);
    void AddLink(Link link);
    // Copy's part for source rows that `from` links: false when they cannot stay linked.
    bool CopyLinked(const StringGridCells& from, const Link& sourceLink, int sourceCol, int sourceRow,
                    int targetCol, int targetRow, int cols, int count);
    void LinkedNumbers(const Link& link, int col, int firstRow, int count, float* out) const;

    std::vector<Column> columns;
    int rows = 0;
    std::vector<std::string> overflow;
    std::vector<std::uint32_t> freeOverflow;
    std::shared_ptr<const NumberReader> reader;
    // What the reader makes of an empty cell, read once: every appended row starts empty.
    float emptyNumber = std::numeric_limits<float>::quiet_NaN();

    std::shared_ptr<const StringGridRowSource> source;
    int sourceColShift = 0;
    std::vector<Link> links;          // ascending, apart
    mutable std::size_t lastLink = 0; // index of the link LinkOf found last
    mutable std::array<std::array<char, StringGridRowSource::textCapacity>, 16> made{};
    mutable std::size_t nextMade = 0;
};

// The model lags behind the cells on purpose: a load appends half a million rows one at a time,
// and telling the views about each of them costs far more than the load itself. Changes are
// collected and published at once when the event loop next runs, at EndUpdate, or before the
// grid hands out view positions. Until then the views see the row count they were last told.
class StringGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit StringGridModel(QObject* parent = nullptr);

    StringGridCells& Cells() { return cells; }
    const StringGridCells& Cells() const { return cells; }

    // 1: grid row 0 is the header; 0: it is an ordinary row. Column 0 may be drawn as a fixed column.
    int FixedRows() const { return fixedRows; }
    void SetFixedRows(int count);
    bool FixedColumn() const { return fixedColumn; }
    void SetFixedColumn(bool fixed);

    int ViewRow(int gridRow) const { return gridRow - fixedRows; }
    int GridRow(int viewRow) const { return viewRow + fixedRows; }

    // Notes of what changed since the views were last told.
    void RowCountChanged();
    void CellChanged(int col, int row);
    void ColCountChanged();

    void BeginUpdate() { ++updateDepth; }
    void EndUpdate();
    // While held (the grid is hidden), changes are published only when the grid asks: a hidden
    // table of half a million rows then costs its views nothing, not even a header section a row.
    void SetHeld(bool hold);
    // Tells the views everything; returns false (and tells nothing) inside BeginUpdate/EndUpdate.
    bool Publish();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // After a publication; lowestRow is the first grid row whose view row was (re)created.
    void RowsPublished(int lowestRow);
    void Reset();

private:
    void Schedule();
    int ViewRowsOf(int gridRows) const { return gridRows > fixedRows ? gridRows - fixedRows : 0; }

    StringGridCells cells;
    int fixedRows = 1;
    bool fixedColumn = false;
    int updateDepth = 0;
    bool pending = false;   // something to publish
    bool scheduled = false; // a publication is queued on the event loop
    bool held = false;
    bool structureChanged = false;
    int publishedRows = 0; // view rows the views know
    int publishedCols = 0;
    int lowestRowCount = 0; // fewest grid rows since the last publication
    int dirtyTop = 0, dirtyBottom = -1, dirtyLeft = 0, dirtyRight = -1; // grid coordinates
};
