#pragma once
// A grid of text cells in the manner of the class library's string grid: Cells(col,row), row 0
// is the fixed header row, widths/heights of -1 hide a column/row, whole-row selection.
// Cells live in compact storage (no QString per cell) so 524,288 x 9 cells stay cheap.
#include <QTableView>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

class StringGridModel;
class StringGridRowSource;

class StringGrid : public QTableView
{
    Q_OBJECT
public:
    explicit StringGrid(QWidget* parent = nullptr, int colCount = 1, int rowCount = 2);
    ~StringGrid() override;

    int RowCount() const;
    void SetRowCount(int rows);          // grows with empty cells, shrinks dropping rows
    int ColCount() const;
    void SetColCount(int cols);

    QString Cells(int col, int row) const;
    // Valid until the grid is next changed; a text its row source made, until sixteen more such
    // texts have been read.
    std::string_view CellUtf8(int col, int row) const;
    void SetCells(int col, int row, const QString& text);
    void SetCellUtf8(int col, int row, std::string_view utf8);
    void ClearRow(int row);
    // SetCellUtf8(toCol + c, toRow + r, from.CellUtf8(fromCol + c, fromRow + r)) over a cols x rows
    // block, at about the cost of moving its bytes. `from` may be this grid; the block is then read
    // whole before it is written.
    void CopyCells(const StringGrid& from, int fromCol, int fromRow, int toCol, int toRow, int cols,
                   int rows);

    // Rows [row, row + count) show the rows of a source from sourceRow on, column c its column
    // c + colShift; with colShift 0 column 0 numbers them from firstNumber (0: empty). Nothing is
    // copied: their texts are made when asked for, and copying them to a grid (CopyCells of
    // whole rows) links that grid to the same rows. A cell written later reads back as written.
    void LinkRows(std::shared_ptr<const StringGridRowSource> source, int colShift, int sourceRow, int row,
                  int count, int firstNumber);
    // SetCellUtf8(0, row + k, the decimal text of firstNumber + k) for k = 0 .. count - 1.
    void NumberRows(int row, int count, int firstNumber);
    // The source the linked rows read (null while none is linked); column c of a linked row shows
    // its column c + colShift.
    struct RowLink
    {
        std::shared_ptr<const StringGridRowSource> source;
        int colShift = 0;
    };
    RowLink LinkedSource() const;
    // The linked rows read source from now on, row for row and at the same shift: a source of the
    // same rows, with some texts recoded (StringGridRowSource::Recoded). Texts written over them
    // stay as written.
    void ReplaceRowSource(std::shared_ptr<const StringGridRowSource> source);
    // Whether the cell shows its linked row's text, nothing having been written over it.
    bool CellLinked(int col, int row) const;

    // Numbers beside the texts: the kept columns' cells are read once, when written, and copying
    // between grids of one reader carries the numbers along. nullopt: the text is not a number.
    using NumberReader = std::function<std::optional<float>(std::string_view)>;
    void SetNumberReader(std::shared_ptr<const NumberReader> reader, const std::vector<int>& keptColumns);
    std::optional<float> CellNumber(int col, int row) const;
    // CellNumber of count rows from firstRow on, into out; NaN where a text is not a number.
    void CellNumbers(int col, int firstRow, int count, float* out) const;
    // Rows [firstRow, firstRow + count) of column col in order, run by run: rows that show the
    // linked source's rows from sourceRow on (its column col + the link's shift), nothing written
    // over them, and rows that do not (sourceRow -1). A reader that knows the source can take
    // what it needs of those rows from it.
    void ColumnRuns(int col, int firstRow, int count,
                    const std::function<void(int row, int count, int sourceRow)>& visit) const;

    // Appending many rows: call BeginUpdate/EndUpdate around it so views refresh once.
    void BeginUpdate();
    void EndUpdate();

    int ColWidths(int col) const;
    void SetColWidths(int col, int width);    // -1 hides the column
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height);  // -1 hides the row; row 0 is the header strip
    void SetDefaultRowHeight(int height);

    // Fixed rows 1 (default): row 0 is drawn as the column header. 0: row 0 is an ordinary row.
    // Fixed columns 1: column 0 is drawn in the header's colours (a table of labels and values).
    int FixedRows() const;
    void SetFixedRows(int count);
    int FixedCols() const;
    void SetFixedCols(int count);

    int Row() const;              // current row, -1 when none (the first data row once focused)
    void SetRow(int row);         // makes it current (fires SelectCell), selects it whole, scrolls to it
    struct Cell { int col; int row; };
    Cell MouseToCell(int x, int y) const;   // {-1,-1} outside any cell

signals:
    // Fired before the current cell changes (keyboard, mouse or SetRow); clear canSelect to refuse.
    void SelectCell(int col, int row, bool& canSelect);
    void MouseDown(Qt::MouseButton button, int x, int y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyboardSearch(const QString& search) override;

private:
    bool AllowCurrent(const QModelIndex& index);
    void ChangedRows(int row, int count);
    void ApplyRowHidden(int row);
    void ApplyColWidth(int col);
    void ApplyLayout();
    void ReapplyRowsFrom(int lowestRow);
    void RememberCurrent();
    void RestoreCurrent();

    StringGridModel* gridModel = nullptr; // named apart from QAbstractItemView::model()
    std::vector<int> colWidths;           // -1: hidden
    std::set<int> hiddenRows;             // grid rows, the header row included
    int defaultColWidth = 64;
    int defaultRowHeight = 24;
    int headerHeight = 0; // 0: as the style sizes it
    int rememberedRow = -1;
    int rememberedCol = -1;
};
