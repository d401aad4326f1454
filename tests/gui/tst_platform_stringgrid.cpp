/*
 * Tests StringGrid, a table widget addressed by column and row whose fixed rows stand apart from
 * its model. With one fixed row, grid row 0 is the horizontal header and grid row r is model row
 * r-1. Each test gets a fresh, shown grid from init. EventLog records the SelectCell and MouseDown
 * signals with the row current at that moment, showing whether a move was asked about before it
 * happened. ViewCopy keeps what the model's signals reported, so changes made without a signal
 * show up as differences, and the gridChanges table feeds one data-driven test with one change per
 * row.
 */
#include "../fixtures/GridAgainstPlain.h"
#include "platform/StringGrid.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QtTest>

namespace {
// A grid laid out like the shown table: header row, nine columns, data rows numbered in column 0.
void Fill(StringGrid& grid, int dataRows)
{
    grid.SetColCount(3);
    grid.SetRowCount(dataRows + 1);
    grid.SetCells(0, 0, "#");
    grid.SetCells(1, 0, "Дата");
    grid.SetCells(2, 0, "Температура, °С");
    for (int row = 1; row <= dataRows; ++row) {
        grid.SetCells(0, row, QString::number(row));
        grid.SetCells(1, row, "15.03.2024");
        // Row r gets r%40-10 followed by ",5", so row 1 holds "-9,5" and row 20 holds "10,5".
        grid.SetCells(2, row, QString::number(row % 40 - 10) + ",5");
    }
    // Runs pending events before the caller looks at the model.
    QCoreApplication::processEvents();
}

QPoint CellCentre(const StringGrid& grid, int col, int row)
{
    // Grid rows become model rows by subtracting the fixed rows, so with one fixed row, grid row 4
    // is model row 3.
    return grid.visualRect(grid.model()->index(row - grid.FixedRows(), col)).center();
}

QString HeaderText(const StringGrid& grid, int col)
{
    // The texts of the grid's row 0 reach views as the model's horizontal header data.
    return grid.model()->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
}

// Records SelectCell and MouseDown in the order they come, with the grid's row at that moment.
struct EventLog
{
    QStringList events;
    // The value -1 refuses no row. A test sets it to the one row whose SelectCell must be answered
    // no.
    int refuseRow = -1;

    void Attach(StringGrid& grid)
    {
        QObject::connect(&grid, &StringGrid::SelectCell, &grid,
                         [this, &grid](int col, int row, bool& canSelect) {
                             // grid.Row() is read inside the handler, so the log shows the row
                             // that was current before the move.
                             events << QString("SelectCell %1,%2 from %3").arg(col).arg(row).arg(grid.Row());
                             // canSelect is an out parameter, and setting it false makes the grid
                             // keep its current row.
                             canSelect = row != refuseRow;
                         });
        QObject::connect(&grid, &StringGrid::MouseDown, &grid,
                         [this, &grid](Qt::MouseButton button, int, int) {
                             events << QString("MouseDown %1 at row %2")
                                           .arg(button == Qt::LeftButton ? "left" : "right")
                                           .arg(grid.Row());
                         });
    }
};
// What a view holds: the model's texts as far as the model's signals told of them.
class ViewCopy
{
public:
    // Starts from a full copy and then follows only the signals: whole reloads for reset, layout
    // and column changes, ranges for data and header changes, and inserts or removals for rows.
    explicit ViewCopy(QAbstractItemModel* model) : model(model)
    {
        const auto all = [this] { LoadAll(); };
        QObject::connect(model, &QAbstractItemModel::modelReset, model, all);
        QObject::connect(model, &QAbstractItemModel::layoutChanged, model, all);
        QObject::connect(model, &QAbstractItemModel::columnsInserted, model, all);
        QObject::connect(model, &QAbstractItemModel::columnsRemoved, model, all);
        QObject::connect(model, &QAbstractItemModel::dataChanged, model,
                         [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                             for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                                 for (int col = topLeft.column(); col <= bottomRight.column(); ++col)
                                     cells[row][col] = Text(row, col);
                         });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, model,
                         [this](const QModelIndex&, int first, int last) {
                             for (int row = first; row <= last; ++row)
                                 cells.insert(row, Row(row));
                         });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, model,
                         [this](const QModelIndex&, int first, int last) { cells.remove(first, last - first + 1); });
        QObject::connect(model, &QAbstractItemModel::headerDataChanged, model,
                         [this](Qt::Orientation orientation, int first, int last) {
                             // Vertical header changes are ignored, and only column headers are
                             // copied.
                             for (int col = first; orientation == Qt::Horizontal && col <= last; ++col)
                                 header[col] = Header(col);
                         });
        LoadAll();
    }

    // Cells whose text the views were not told of, "col,row: told -> now".
    QStringList Untold() const
    {
        QStringList untold;
        // A size mismatch ends the check at once with one line giving the told and the actual
        // sizes, columns then rows, since comparing cell by cell would then index past the copy.
        if (cells.size() != model->rowCount() || header.size() != model->columnCount())
            return {QString("%1 x %2 rows told, %3 x %4 there")
                        .arg(header.size())
                        .arg(cells.size())
                        .arg(model->columnCount())
                        .arg(model->rowCount())};
        for (int col = 0; col < header.size(); ++col)
            if (header[col] != Header(col))
                untold << QString("header %1: %2 -> %3").arg(col).arg(header[col], Header(col));
        for (int row = 0; row < cells.size(); ++row)
            for (int col = 0; col < header.size(); ++col)
                if (cells[row][col] != Text(row, col))
                    untold << QString("%1,%2: %3 -> %4").arg(col).arg(row).arg(cells[row][col], Text(row, col));
        return untold;
    }

    QList<QStringList> Cells() const { return cells; }

private:
    QString Text(int row, int col) const { return model->index(row, col).data().toString(); }
    QString Header(int col) const { return model->headerData(col, Qt::Horizontal).toString(); }
    QStringList Row(int row) const
    {
        QStringList texts;
        for (int col = 0; col < model->columnCount(); ++col)
            texts << Text(row, col);
        return texts;
    }
    // Both copies are cleared first, so a reload after a reset holds nothing stale.
    void LoadAll()
    {
        cells.clear();
        header.clear();
        for (int row = 0; row < model->rowCount(); ++row)
            cells << Row(row);
        for (int col = 0; col < model->columnCount(); ++col)
            header << Header(col);
    }

    QAbstractItemModel* model;
    QList<QStringList> cells;
    QStringList header;
};

// Changes to a grid of linked rows, texts written over some of them.
struct GridChange
{
    // name becomes the data row's tag, and change receives the grid after its linked rows and
    // texts are set up.
    const char* name;
    void (*change)(StringGrid& grid);
};

const std::shared_ptr<const gridcheck::TableSource>& OtherSource()
{
    // Made once, on the first call, with 'b', so every call returns the same source, distinct from
    // the 'a' source the test links first.
    static const auto source = gridcheck::TableSource::Make('b');
    return source;
}

std::string Doubled(std::string_view text)
{
    // Repeats the text, so "ab" becomes "abab". It serves as the recoding function below.
    return std::string(text) + std::string(text);
}

// Each entry alters cells the views already show, and the test requires that every one of these
// changes reaches the views through signals.
const GridChange gridChanges[] = {
    {"row source recoded",
     [](StringGrid& grid) { grid.ReplaceRowSource(grid.LinkedSource().source->Recoded(2, Doubled)); }},
    {"row source recoded in an update",
     [](StringGrid& grid) {
         // This is the same recoding with updates held back until EndUpdate, which must still tell
         // the views.
         grid.BeginUpdate();
         grid.ReplaceRowSource(grid.LinkedSource().source->Recoded(2, Doubled));
         grid.EndUpdate();
     }},
    {"rows linked to another source",
     [](StringGrid& grid) { grid.LinkRows(OtherSource(), 0, 7, 5, 20, 0); }},
    {"rows numbered", [](StringGrid& grid) { grid.NumberRows(3, 10, 70); }},
    {"rows copied within the grid", [](StringGrid& grid) { grid.CopyCells(grid, 0, 20, 1, 2, 3, 15); }},
    {"row cleared", [](StringGrid& grid) { grid.ClearRow(6); }},
    {"rows dropped and added",
     [](StringGrid& grid) {
         // Shrinking to 4 drops grid rows 4 to 39, including the linked and written ones, and
         // growing to 30 adds 26 empty rows.
         grid.SetRowCount(4);
         grid.SetRowCount(30);
     }},
    {"cell written", [](StringGrid& grid) { grid.SetCells(2, 9, "12,5"); }},
};
} // namespace

class TestPlatformStringGrid : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        grid = std::make_unique<StringGrid>(nullptr, 1, 2);
        grid->resize(400, 300);
        // The grid is shown and exposed so that visualRect, key clicks and mouse presses act on a
        // laid-out viewport.
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    }
    // Each test destroys its grid, so the next test starts from a new one.
    void cleanup() { grid.reset(); }

    void cellsAndHeaderTexts()
    {
        Fill(*grid, 3);
        QCOMPARE(grid->Cells(2, 0), QString("Температура, °С"));
        QCOMPARE(HeaderText(*grid, 1), QString("Дата"));
        // Three data rows under the header row give a model row count of 3, and model index (0,1)
        // is grid cell (1,1).
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(grid->model()->index(0, 1).data().toString(), QString("15.03.2024"));
        // Writing row 0 changes the header text.
        grid->SetCells(1, 0, "Время");
        QCoreApplication::processEvents();
        QCOMPARE(HeaderText(*grid, 1), QString("Время"));
        // Cells out of range read as empty: column 5 of three columns, and row 9 of four rows for
        // CellUtf8.
        QCOMPARE(grid->Cells(5, 1), QString());
        QCOMPARE(grid->CellUtf8(0, 9), std::string_view());
    }

    void rowCountGrowsEmptyAndShrinks()
    {
        Fill(*grid, 5);
        // Shrinking to 2 keeps row 1, and growing to 4 adds rows 2 and 3 empty rather than
        // bringing back the dropped texts.
        grid->SetRowCount(2);
        grid->SetRowCount(4);
        QCOMPARE(grid->Cells(0, 1), QString("1"));
        QCOMPARE(grid->Cells(0, 2), QString());
        QCOMPARE(grid->Cells(2, 3), QString());
        QCoreApplication::processEvents();
        QCOMPARE(grid->model()->rowCount(), 3);
        // ClearRow empties data row 1 and leaves header row 0 as it was.
        grid->ClearRow(1);
        QCOMPARE(grid->Cells(1, 1), QString());
        QCOMPARE(grid->Cells(0, 0), QString("#"));
    }

    // The load appends rows without telling the views each time; they learn of all rows at once.
    void viewsLearnOfRowsAfterTheBatch()
    {
        grid->SetColCount(2);
        grid->BeginUpdate();
        for (int row = 1; row <= 1000; ++row) {
            grid->SetCells(0, grid->RowCount() - 1, QString::number(row));
            grid->SetRowCount(grid->RowCount() + 1);
        }
        QCoreApplication::processEvents();
        // During the update the model still reports its single starting row, and the added rows
        // appear only at EndUpdate. Pass 1 writes "1" into grid row 1, which is model row 0, so
        // pass 1000 writes "1000" into model row 999.
        QCOMPARE(grid->model()->rowCount(), 1);
        grid->EndUpdate();
        QCOMPARE(grid->model()->rowCount(), 1001);
        QCOMPARE(grid->model()->index(999, 0).data().toString(), QString("1000"));
    }

    void hiddenHeaderRowAndColumn()
    {
        Fill(*grid, 3);
        // A height or width of -1 hides: row 0 at -1 hides the horizontal header, column 2 at -1
        // hides that column, and the getters return -1.
        grid->SetRowHeights(0, -1);
        grid->SetColWidths(2, -1);
        grid->SetColWidths(1, 120);
        QCOMPARE(grid->RowHeights(0), -1);
        QCOMPARE(grid->ColWidths(2), -1);
        QVERIFY(grid->horizontalHeader()->isHidden());
        QVERIFY(grid->isColumnHidden(2));
        QCOMPARE(grid->columnWidth(1), 120);
        // A positive width shows the column again at that width.
        grid->SetColWidths(2, 50);
        QVERIFY(!grid->isColumnHidden(2));
        QCOMPARE(grid->columnWidth(2), 50);
    }

    // The header strip: two rows with row 1 hidden, so only the header shows, whatever comes later.
    void headerStripHidesItsOnlyDataRow()
    {
        grid->SetColCount(2);
        grid->SetCells(0, 0, "#");
        // Grid row 1 is model row 0, so hiding it hides the only data row.
        grid->SetRowHeights(1, -1);
        QCoreApplication::processEvents();
        QVERIFY(grid->isRowHidden(0));
        QCOMPARE(grid->RowHeights(1), -1);
        QVERIFY(grid->horizontalHeader()->isVisible());
        // Growing keeps model row 0 hidden and shows the new rows.
        grid->SetRowCount(5);
        QCoreApplication::processEvents();
        QVERIFY(grid->isRowHidden(0));
        QVERIFY(!grid->isRowHidden(1));
        // Dropping and re-adding row 1 brings it back visible, at the height of row 0, so the
        // hidden state goes with the dropped row.
        grid->SetRowCount(1);
        grid->SetRowCount(2);
        QCoreApplication::processEvents();
        QCOMPARE(grid->RowHeights(1), grid->RowHeights(0));
        QVERIFY(!grid->isRowHidden(0));
    }

    void setRowAsksFirstAndSelectsTheWholeRow()
    {
        Fill(*grid, 20);
        EventLog log;
        log.Attach(*grid);
        grid->setFocus();
        QCOMPARE(grid->Row(), 1); // taking focus makes the first row current without asking
        // SetRow asks SelectCell with column 0 and, when allowed, selects the whole row: three
        // selected cells for three columns, in model row 14 for grid row 15.
        grid->SetRow(15);
        QCOMPARE(grid->Row(), 15);
        QVERIFY(grid->selectionModel()->isRowSelected(14, {}));
        QCOMPARE(grid->selectionModel()->selectedIndexes().size(), 3);
        // A refusal leaves row 15 current and selected.
        log.refuseRow = 3;
        grid->SetRow(3);
        QCOMPARE(grid->Row(), 15);
        QVERIFY(grid->selectionModel()->isRowSelected(14, {}));
        grid->SetRow(0);  // the header is never current
        grid->SetRow(21); // beyond the last row
        QCOMPARE(grid->Row(), 15);
        // Only the two moves to data rows asked first, while row 0 and row 21 produced no
        // SelectCell at all.
        QCOMPARE(log.events, QStringList({"SelectCell 0,15 from 1", "SelectCell 0,3 from 15"}));
    }

    void keyboardMovesAskFirst()
    {
        Fill(*grid, 5);
        grid->setFocus();
        grid->SetRow(2);
        EventLog log;
        log.Attach(*grid);
        // Each Down key asks SelectCell first, with column 0, and the refused move to row 4 leaves
        // row 3 and its selection.
        QTest::keyClick(grid.get(), Qt::Key_Down);
        QCOMPARE(grid->Row(), 3);
        log.refuseRow = 4;
        QTest::keyClick(grid.get(), Qt::Key_Down);
        QCOMPARE(grid->Row(), 3);
        QVERIFY(grid->selectionModel()->isRowSelected(2, {}));
        QCOMPARE(log.events, QStringList({"SelectCell 0,3 from 2", "SelectCell 0,4 from 3"}));
    }

    // A left press makes the row current before MouseDown runs; other buttons leave it alone.
    void mousePressSelectsThenReports()
    {
        Fill(*grid, 5);
        grid->SetRow(1);
        EventLog log;
        log.Attach(*grid);
        // A left press on row 4 asks first, and MouseDown then finds row 4 current.
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, CellCentre(*grid, 1, 4));
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, CellCentre(*grid, 1, 4));
        // The right press on row 2 emits MouseDown without asking, and row 4 stays current.
        QTest::mousePress(grid->viewport(), Qt::RightButton, {}, CellCentre(*grid, 1, 2));
        QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, CellCentre(*grid, 1, 2));
        log.refuseRow = 5;
        // A refused left press still emits MouseDown, with row 4 still current.
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, CellCentre(*grid, 0, 5));
        QCOMPARE(log.events,
                 QStringList({"SelectCell 1,4 from 1", "MouseDown left at row 4", "MouseDown right at row 4",
                              "SelectCell 0,5 from 4", "MouseDown left at row 4"}));
    }

    void mouseDownCarriesViewportPositionAndMouseToCellMapsIt()
    {
        Fill(*grid, 5);
        QSignalSpy downs(grid.get(), &StringGrid::MouseDown);
        const QPoint centre = CellCentre(*grid, 2, 3);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
        QCOMPARE(downs.size(), 1);
        // MouseDown's second and third arguments are the press position in viewport coordinates.
        QCOMPARE(downs[0][1].toInt(), centre.x());
        QCOMPARE(downs[0][2].toInt(), centre.y());
        // MouseToCell maps the same point back to grid coordinates, so row 3 here is the grid row,
        // one more than the model row.
        const StringGrid::Cell cell = grid->MouseToCell(centre.x(), centre.y());
        QCOMPARE(cell.col, 2);
        QCOMPARE(cell.row, 3);
        // A point below the last row maps to -1,-1, and a click there still emits MouseDown but
        // leaves row 3 current.
        const StringGrid::Cell below = grid->MouseToCell(5, grid->viewport()->height() - 2);
        QCOMPARE(below.col, -1);
        QCOMPARE(below.row, -1);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, grid->viewport()->height() - 2));
        QCOMPARE(downs.size(), 2);
        QCOMPARE(grid->Row(), 3);
    }

    // Live readings append a row at a time: the row the user looks at stays current.
    void appendingRowsKeepsTheCurrentRow()
    {
        Fill(*grid, 5);
        grid->SetRow(4);
        EventLog log;
        log.Attach(*grid);
        for (int i = 0; i < 3; ++i) {
            // Each append adds one row at the end and writes into it, while the current row 4
            // stays and nothing asks SelectCell.
            grid->SetRowCount(grid->RowCount() + 1);
            grid->SetCells(0, grid->RowCount() - 1, "new");
            QCoreApplication::processEvents();
        }
        QCOMPARE(grid->Row(), 4);
        QVERIFY(grid->selectionModel()->isRowSelected(3, {}));
        QVERIFY(log.events.isEmpty());
        // Shrinking to 2 leaves only data row 1, so the current row cannot stay at 4.
        grid->SetRowCount(2);
        QCoreApplication::processEvents();
        QVERIFY(grid->Row() <= 1);
    }

    // The statistics table: no header row, column 0 drawn as labels.
    void gridWithoutFixedRow()
    {
        // With no fixed row, grid rows equal model rows: there are 13 rows, row 0 can be current
        // and the header is hidden.
        grid->SetFixedRows(0);
        grid->SetFixedCols(1);
        grid->SetColCount(2);
        grid->SetRowCount(13);
        grid->SetCells(0, 0, "Начало измерений");
        grid->SetCells(1, 0, "12:30:00 15.03.2024");
        QCoreApplication::processEvents();
        QVERIFY(grid->horizontalHeader()->isHidden());
        QCOMPARE(grid->model()->rowCount(), 13);
        QCOMPARE(grid->model()->index(0, 0).data().toString(), QString("Начало измерений"));
        // The fixed column 0 carries a background role, while data column 1 has none.
        QVERIFY(grid->model()->index(0, 0).data(Qt::BackgroundRole).isValid());
        QVERIFY(!grid->model()->index(0, 1).data(Qt::BackgroundRole).isValid());
        grid->SetRow(0);
        QCOMPARE(grid->Row(), 0);
        // Height -1 hides a row here too, as model row 12.
        grid->SetRowHeights(12, -1);
        QVERIFY(grid->isRowHidden(12));
    }

    // A view shows what the model tells it of: a change that no signal tells of stays off the screen
    // (a unit switch that recodes the linked rows' source showing the old unit) until a repaint.
    void viewsAreToldOfEveryChange_data()
    {
        QTest::addColumn<int>("change");
        for (int k = 0; k < int(std::size(gridChanges)); ++k)
            QTest::addRow("%s", gridChanges[k].name) << k;
    }

    void viewsAreToldOfEveryChange()
    {
        QFETCH(int, change);
        // The starting grid has four columns, header texts in row 0, rows linked to source 'a', a
        // written cell inside the link and one beyond it at row 38.
        grid->SetColCount(4);
        grid->SetRowCount(40);
        for (int col = 0; col < 4; ++col)
            grid->SetCells(col, 0, QString("Столбец %1").arg(col));
        grid->LinkRows(gridcheck::TableSource::Make('a'), 0, 100, 1, 35, 1);
        grid->SetCells(2, 4, "written");
        grid->SetCells(1, 38, "beyond the link");
        QCoreApplication::processEvents();
        // The copy is taken after pending events run, so it starts equal to what the views show.
        const ViewCopy view(grid->model());
        const QList<QStringList> before = view.Cells();

        gridChanges[change].change(*grid);
        QCoreApplication::processEvents();
        // Untold lists every cell and header the change altered without a signal, and it must be
        // empty.
        QCOMPARE(view.Untold(), QStringList());
        // A fresh copy must differ from the first, so a change that altered nothing cannot pass
        // unnoticed.
        QVERIFY2(ViewCopy(grid->model()).Cells() != before, "the change shows");
    }

private:
    std::unique_ptr<StringGrid> grid;
};

QTEST_MAIN(TestPlatformStringGrid)
#include "tst_platform_stringgrid.moc"
