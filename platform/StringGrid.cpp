/*
 * Wraps a StringGridModel in a QTableView that behaves like a classic string grid: whole-row
 * selection, row 0 drawn as the column header, and widths or heights of -1 hiding columns and
 * rows. Reads and writes go straight to the model's cell store, and each change is reported to the
 * model through CellChanged on the changed block's corner cells. Every change of the current cell
 * passes through StringGridSelection, which asks AllowCurrent, and so the SelectCell signal,
 * unless it is set quietly. Column widths and hidden rows are kept here by grid row and applied
 * again after each model reset and each row publication, and the current cell is carried across a
 * reset by its grid row.
 */
#include "platform/StringGrid.h"

#include "platform/StringGridModel.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <algorithm>
#include <functional>

namespace {
// Every way a cell becomes current (keys, mouse, the program) ends in setCurrentIndex, so the
// grid's consent is asked here once. The selection is always the current row, whatever a view
// asks to select: a refused move must not leave another row highlighted.
class StringGridSelection : public QItemSelectionModel
{
public:
    using QItemSelectionModel::select;

    // allow decides whether an index may become current; the grid passes AllowCurrent, which fires
    // SelectCell.
    StringGridSelection(QAbstractItemModel* model, QObject* parent,
                        std::function<bool(const QModelIndex&)> allow)
        : QItemSelectionModel(model, parent), allow(std::move(allow))
    {
    }

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override
    {
        // An invalid index clears the current cell without asking the grid: there is no cell to
        // ask about.
        if (!index.isValid()) {
            QItemSelectionModel::setCurrentIndex(index, command);
            return;
        }
        // A refusal returns before anything changes, so the old current cell and its highlighted
        // row stay as they were.
        if (!quiet && !allow(index))
            return;
        // The current index is set without touching the selection, and the row is then selected
        // through the overridden select, which selects the current row whatever it is given.
        QItemSelectionModel::setCurrentIndex(index, NoUpdate);
        select(index, ClearAndSelect | Rows);
    }

    // The requested selection is ignored: the selection is rebuilt from the current index, so a
    // view selecting a range or another row still leaves only the current row selected.
    void select(const QItemSelection&, QItemSelectionModel::SelectionFlags) override
    {
        const QModelIndex current = currentIndex();
        if (current.isValid())
            QItemSelectionModel::select(QItemSelection(current, current), ClearAndSelect | Rows);
        else
            QItemSelectionModel::select(QItemSelection(), Clear);
    }

    // Makes index current without firing SelectCell, for moves the user did not choose: the first
    // row taken on focus, and the row restored after a reset.
    void SetCurrentQuietly(const QModelIndex& index)
    {
        quiet = true;
        setCurrentIndex(index, NoUpdate);
        quiet = false;
    }

private:
    std::function<bool(const QModelIndex&)> allow;
    bool quiet = false;
};

// The cast holds only while the view still uses the selection model that the constructor
// installed.
StringGridSelection* SelectionOf(const QTableView* view)
{
    return static_cast<StringGridSelection*>(view->selectionModel());
}
} // namespace

// Negative counts are taken as 0, and every column starts at the default width.
StringGrid::StringGrid(QWidget* parent, int colCount, int rowCount) : QTableView(parent)
{
    gridModel = new StringGridModel(this);
    gridModel->Cells().SetColCount(std::max(colCount, 0));
    gridModel->Cells().SetRowCount(std::max(rowCount, 0));
    colWidths.assign(gridModel->Cells().ColCount(), defaultColWidth);
    gridModel->ColCountChanged();
    gridModel->Publish();
    // setModel creates a default selection model, so the custom one has to be installed after it,
    // and the default one is deleted by hand because setSelectionModel leaves it alive.
    setModel(gridModel);
    QItemSelectionModel* initial = selectionModel();
    setSelectionModel(
        new StringGridSelection(gridModel, this, [this](const QModelIndex& i) { return AllowCurrent(i); }));
    delete initial;

    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setCornerButtonEnabled(false);

    // Uniform rows: the header then finds a row by arithmetic, which keeps half a million rows smooth.
    QHeaderView* rows = verticalHeader();
    // Row heights are never taken from the header: hidden rows go through setRowHidden, and row
    // 0's height is the horizontal header's height.
    rows->hide();
    rows->setMinimumSectionSize(0);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(defaultRowHeight);

    QHeaderView* cols = horizontalHeader();
    cols->setMinimumSectionSize(0);
    cols->setDefaultSectionSize(defaultColWidth);
    cols->setSectionResizeMode(QHeaderView::Fixed);
    cols->setSectionsClickable(false);
    cols->setHighlightSections(false);
    cols->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    cols->setStretchLastSection(false);

    // A reset may change which view row shows a grid row, so the current cell is saved by its grid
    // row before the reset and put back, together with widths and hidden rows, after it.
    connect(gridModel, &QAbstractItemModel::modelAboutToBeReset, this, &StringGrid::RememberCurrent);
    connect(gridModel, &StringGridModel::Reset, this, [this] {
        ApplyLayout();
        RestoreCurrent();
    });
    // Rows newly shown by the model get the hidden state that was recorded for them before they
    // existed in the view.
    connect(gridModel, &StringGridModel::RowsPublished, this, &StringGrid::ReapplyRowsFrom);
    ApplyLayout();
    // The model stays held while the grid is hidden; showEvent releases it and publishes.
    gridModel->SetHeld(true); // until shown
}

StringGrid::~StringGrid() = default;

int StringGrid::RowCount() const
{
    return gridModel->Cells().RowCount();
}

void StringGrid::SetRowCount(int rows)
{
    rows = std::max(rows, 0);
    gridModel->Cells().SetRowCount(rows);
    // Hidden marks at or past the new end are dropped, so rows added later start out visible.
    hiddenRows.erase(hiddenRows.lower_bound(rows), hiddenRows.end());
    gridModel->RowCountChanged();
}

int StringGrid::ColCount() const
{
    return gridModel->Cells().ColCount();
}

void StringGrid::SetColCount(int cols)
{
    cols = std::max(cols, 0);
    gridModel->Cells().SetColCount(cols);
    // New columns get the default width; widths of dropped columns are forgotten.
    colWidths.resize(cols, defaultColWidth);
    gridModel->ColCountChanged();
    gridModel->Publish();
}

// Cells are stored as UTF-8 and converted on each read; out-of-range cells read as an empty
// string.
QString StringGrid::Cells(int col, int row) const
{
    const std::string_view text = gridModel->Cells().Get(col, row);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string_view StringGrid::CellUtf8(int col, int row) const
{
    return gridModel->Cells().Get(col, row);
}

void StringGrid::SetCells(int col, int row, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    SetCellUtf8(col, row, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

// Writes outside the grid are ignored without notice.
void StringGrid::SetCellUtf8(int col, int row, std::string_view utf8)
{
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount())
        return;
    gridModel->Cells().Set(col, row, utf8);
    gridModel->CellChanged(col, row);
}

void StringGrid::CopyCells(const StringGrid& from, int fromCol, int fromRow, int toCol, int toRow, int cols,
                           int rows)
{
    // The range is worked out in long long so that toCol + cols cannot overflow int; it is clipped
    // only to decide which cells to report, and the cell store does its own clipping of the copy.
    const long long left = std::max<long long>(toCol, 0);
    const long long right = std::min<long long>(static_cast<long long>(toCol) + cols, ColCount()) - 1;
    const long long top = std::max<long long>(toRow, 0);
    const long long bottom = std::min<long long>(static_cast<long long>(toRow) + rows, RowCount()) - 1;
    if (left > right || top > bottom)
        return;
    // The copy runs even when the source block lies partly outside from; those cells arrive empty.
    gridModel->Cells().Copy(from.gridModel->Cells(), fromCol, fromRow, toCol, toRow, cols, rows);
    gridModel->CellChanged(static_cast<int>(left), static_cast<int>(top));
    gridModel->CellChanged(static_cast<int>(right), static_cast<int>(bottom));
}

// The store's link reads the source lazily; only the view is told that the rows changed.
void StringGrid::LinkRows(std::shared_ptr<const StringGridRowSource> source, int colShift, int sourceRow,
                          int row, int count, int firstNumber)
{
    gridModel->Cells().LinkRows(std::move(source), colShift, sourceRow, row, count, firstNumber);
    ChangedRows(row, count);
}

void StringGrid::NumberRows(int row, int count, int firstNumber)
{
    gridModel->Cells().NumberRows(row, count, firstNumber);
    ChangedRows(row, count);
}

StringGrid::RowLink StringGrid::LinkedSource() const
{
    const StringGridCells& cells = gridModel->Cells();
    return {cells.Source(), cells.SourceColShift()};
}

void StringGrid::ReplaceRowSource(std::shared_ptr<const StringGridRowSource> source)
{
    gridModel->Cells().ReplaceSource(std::move(source));
    ChangedRows(0, RowCount());
}

bool StringGrid::CellLinked(int col, int row) const
{
    return gridModel->Cells().Linked(col, row);
}

// Clips [row, row + count) to the grid and reports the rows by their top-left and bottom-right
// cells. For example, row 5, count 3 and 7 rows give top 5 and bottom min(8, 7) - 1 = 6.
void StringGrid::ChangedRows(int row, int count)
{
    const int top = std::max(row, 0);
    const int bottom =
        static_cast<int>(std::min<long long>(static_cast<long long>(row) + count, RowCount()) - 1);
    if (top > bottom || ColCount() == 0)
        return;
    gridModel->CellChanged(0, top);
    gridModel->CellChanged(ColCount() - 1, bottom);
}

void StringGrid::SetNumberReader(std::shared_ptr<const NumberReader> reader,
                                 const std::vector<int>& keptColumns)
{
    gridModel->Cells().SetNumberReader(std::move(reader), keptColumns);
}

std::optional<float> StringGrid::CellNumber(int col, int row) const
{
    return gridModel->Cells().Number(col, row);
}

void StringGrid::CellNumbers(int col, int firstRow, int count, float* out) const
{
    gridModel->Cells().Numbers(col, firstRow, count, out);
}

void StringGrid::ColumnRuns(int col, int firstRow, int count,
                            const std::function<void(int row, int count, int sourceRow)>& visit) const
{
    gridModel->Cells().ColumnRuns(col, firstRow, count, visit);
}

// ClearRow on an out-of-range row or a grid with no columns does nothing.
void StringGrid::ClearRow(int row)
{
    if (row < 0 || row >= RowCount() || ColCount() == 0)
        return;
    gridModel->Cells().ClearRow(row);
    ChangedRows(row, 1);
}

void StringGrid::BeginUpdate()
{
    gridModel->BeginUpdate();
}

void StringGrid::EndUpdate()
{
    gridModel->EndUpdate();
}

// Columns outside the grid report the default width rather than an error.
int StringGrid::ColWidths(int col) const
{
    return col >= 0 && col < static_cast<int>(colWidths.size()) ? colWidths[col] : defaultColWidth;
}

void StringGrid::SetColWidths(int col, int width)
{
    if (col < 0 || col >= static_cast<int>(colWidths.size()))
        return;
    // Any negative width is stored as -1, the hidden mark.
    colWidths[col] = width < 0 ? -1 : width;
    ApplyColWidth(col);
}

// Only the header row has a height of its own; other rows are either hidden (-1) or at the default
// height, so SetRowHeights with a positive height on another row only makes it visible.
int StringGrid::RowHeights(int row) const
{
    if (hiddenRows.count(row))
        return -1;
    if (row == 0 && gridModel->FixedRows() == 1 && headerHeight > 0)
        return headerHeight;
    return defaultRowHeight;
}

void StringGrid::SetRowHeights(int row, int height)
{
    if (row < 0 || row >= RowCount())
        return;
    if (height < 0)
        hiddenRows.insert(row);
    else
        hiddenRows.erase(row);
    // A positive height given to row 0 becomes the header strip's fixed height, even while row 0
    // is an ordinary row.
    if (row == 0 && height > 0)
        headerHeight = height;
    ApplyRowHidden(row);
}

void StringGrid::SetDefaultRowHeight(int height)
{
    defaultRowHeight = std::max(height, 0);
    verticalHeader()->setDefaultSectionSize(defaultRowHeight);
}

int StringGrid::FixedRows() const
{
    return gridModel->FixedRows();
}

// Publishing right away lets the view show or stop showing row 0 as its header.
void StringGrid::SetFixedRows(int count)
{
    gridModel->SetFixedRows(count);
    gridModel->Publish();
}

int StringGrid::FixedCols() const
{
    return gridModel->FixedColumn() ? 1 : 0;
}

void StringGrid::SetFixedCols(int count)
{
    gridModel->SetFixedColumn(count > 0);
    gridModel->Publish();
}

int StringGrid::Row() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return -1;
    // The view row is mapped back to a grid row, and a row past RowCount reads as no current row.
    const int row = gridModel->GridRow(current.row());
    return row < RowCount() ? row : -1;
}

void StringGrid::SetRow(int row)
{
    // Publishing first lets the view know rows that were added since the last publication.
    gridModel->Publish();
    // Fixed header rows can never become current.
    if (row < gridModel->FixedRows() || row >= RowCount())
        return;
    const int viewRow = gridModel->ViewRow(row);
    if (viewRow >= gridModel->rowCount())
        return; // inside BeginUpdate/EndUpdate the views do not know the row yet
    const QModelIndex current = currentIndex();
    // With no current cell, the first column that is not a label column is taken, or column 0 when
    // the grid has a single column.
    const int col = current.isValid() ? current.column() : std::min(FixedCols(), ColCount() - 1);
    const QModelIndex target = gridModel->index(viewRow, std::max(col, 0));
    // This goes through SelectCell, so the move may be refused.
    selectionModel()->setCurrentIndex(target,
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Only a move that actually took place scrolls, so a refused SetRow leaves the view where it
    // was.
    if (currentIndex() == target)
        scrollTo(target);
}

// x and y are viewport coordinates, as indexAt expects; publishing first makes rows appended since
// the last publication hittable.
StringGrid::Cell StringGrid::MouseToCell(int x, int y) const
{
    gridModel->Publish();
    const QModelIndex index = indexAt(QPoint(x, y));
    if (!index.isValid())
        return {-1, -1};
    return {index.column(), gridModel->GridRow(index.row())};
}

// The base press handler is never called, so the view starts no drag selection of its own; only a
// left press moves the current cell (through SelectCell), and MouseDown fires for every button.
void StringGrid::mousePressEvent(QMouseEvent* event)
{
    gridModel->Publish();
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(pos);
        if (index.isValid())
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    }
    event->accept();
    emit MouseDown(event->button(), pos.x(), pos.y());
}

void StringGrid::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging with the left button walks the current row along, as the grid of old did.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    // Moving within the current row is ignored, so SelectCell is asked again only when the row
    // changes.
    if (index.isValid() && index.row() != currentIndex().row())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click is handled as one more press, so the view's own double-click handling never
    // runs.
    mousePressEvent(event);
}

void StringGrid::focusInEvent(QFocusEvent* event)
{
    // The grid of old always had a current row; taking focus is no choice of the user's.
    gridModel->Publish();
    // The current cell is set quietly: SelectCell does not fire for the row that focus puts there.
    if (!currentIndex().isValid()) {
        // MoveHome yields the view's first row, which is already past the header when row 0 is
        // drawn as the header.
        const QModelIndex first = moveCursor(MoveHome, Qt::NoModifier);
        if (first.isValid())
            SelectionOf(this)->SetCurrentQuietly(
                gridModel->index(first.row(), std::min(FixedCols(), ColCount() - 1)));
    }
    QTableView::focusInEvent(event);
}

void StringGrid::showEvent(QShowEvent* event)
{
    // The model is released and published before the view paints for the first time.
    gridModel->SetHeld(false);
    gridModel->Publish();
    QTableView::showEvent(event);
}

void StringGrid::hideEvent(QHideEvent* event)
{
    gridModel->SetHeld(true);
    QTableView::hideEvent(event);
}

void StringGrid::keyboardSearch(const QString&)
{
    // Typing in the grid must not jump to a row that starts with the typed text.
}

bool StringGrid::AllowCurrent(const QModelIndex& index)
{
    bool canSelect = true;
    // canSelect starts true, so it stays true when nothing is connected to SelectCell.
    emit SelectCell(index.column(), gridModel->GridRow(index.row()), canSelect);
    return canSelect;
}

void StringGrid::ApplyRowHidden(int row)
{
    const bool hidden = hiddenRows.count(row) > 0;
    // With one fixed row, row 0 is the horizontal header, so hiding it hides the header instead of
    // a view row.
    if (row == 0 && gridModel->FixedRows() == 1) {
        horizontalHeader()->setVisible(!hidden);
        if (headerHeight > 0)
            horizontalHeader()->setFixedHeight(headerHeight);
        return;
    }
    const int viewRow = gridModel->ViewRow(row);
    // A row the view does not show yet is skipped; ReapplyRowsFrom applies it once the model
    // publishes that row.
    if (viewRow >= 0 && viewRow < gridModel->rowCount())
        setRowHidden(viewRow, hidden);
}

void StringGrid::ApplyColWidth(int col)
{
    // Columns the model does not report yet are skipped; ApplyLayout applies them after the next
    // reset.
    if (col >= gridModel->columnCount())
        return;
    const int width = colWidths[col];
    setColumnHidden(col, width < 0);
    if (width >= 0)
        setColumnWidth(col, width);
}

void StringGrid::ApplyLayout()
{
    for (int col = 0; col < static_cast<int>(colWidths.size()); ++col)
        ApplyColWidth(col);
    // The header is shown only when row 0 is a fixed row and has not been hidden.
    horizontalHeader()->setVisible(gridModel->FixedRows() == 1 && !hiddenRows.count(0));
    ReapplyRowsFrom(0);
}

void StringGrid::ReapplyRowsFrom(int lowestRow)
{
    for (auto it = hiddenRows.lower_bound(lowestRow); it != hiddenRows.end(); ++it)
        ApplyRowHidden(*it);
}

void StringGrid::RememberCurrent()
{
    const QModelIndex current = currentIndex();
    // The grid row is stored rather than the view row, because the view row for the same grid row
    // can differ after the reset.
    rememberedRow = current.isValid() ? gridModel->GridRow(current.row()) : -1;
    rememberedCol = current.isValid() ? current.column() : -1;
}

void StringGrid::RestoreCurrent()
{
    if (rememberedRow < 0)
        return;
    // If the remembered cell no longer exists, the index is invalid and nothing becomes current.
    const QModelIndex index = gridModel->index(gridModel->ViewRow(rememberedRow), rememberedCol);
    if (index.isValid())
        SelectionOf(this)->SetCurrentQuietly(index);
    // The saved cell is cleared so a later reset cannot bring back a stale one.
    rememberedRow = rememberedCol = -1;
}

// Compiled here rather than in the library's shared moc unit, so linking the grid never drags in
// the meta-objects of unrelated classes.
#include "moc_StringGrid.cpp"
