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
        grid.SetCells(2, row, QString::number(row % 40 - 10) + ",5");
    }
    QCoreApplication::processEvents();
}

QPoint CellCentre(const StringGrid& grid, int col, int row)
{
    return grid.visualRect(grid.model()->index(row - grid.FixedRows(), col)).center();
}

QString HeaderText(const StringGrid& grid, int col)
{
    return grid.model()->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
}

// Records SelectCell and MouseDown in the order they come, with the grid's row at that moment.
struct EventLog
{
    QStringList events;
    int refuseRow = -1;

    void Attach(StringGrid& grid)
    {
        QObject::connect(&grid, &StringGrid::SelectCell, &grid,
                         [this, &grid](int col, int row, bool& canSelect) {
                             events << QString("SelectCell %1,%2 from %3").arg(col).arg(row).arg(grid.Row());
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
} // namespace

class TestPlatformStringGrid : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        grid = std::make_unique<StringGrid>(nullptr, 1, 2);
        grid->resize(400, 300);
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    }
    void cleanup() { grid.reset(); }

    void cellsAndHeaderTexts()
    {
        Fill(*grid, 3);
        QCOMPARE(grid->Cells(2, 0), QString("Температура, °С"));
        QCOMPARE(HeaderText(*grid, 1), QString("Дата"));
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(grid->model()->index(0, 1).data().toString(), QString("15.03.2024"));
        grid->SetCells(1, 0, "Время");
        QCoreApplication::processEvents();
        QCOMPARE(HeaderText(*grid, 1), QString("Время"));
        QCOMPARE(grid->Cells(5, 1), QString());
        QCOMPARE(grid->CellUtf8(0, 9), std::string_view());
    }

    void rowCountGrowsEmptyAndShrinks()
    {
        Fill(*grid, 5);
        grid->SetRowCount(2);
        grid->SetRowCount(4);
        QCOMPARE(grid->Cells(0, 1), QString("1"));
        QCOMPARE(grid->Cells(0, 2), QString());
        QCOMPARE(grid->Cells(2, 3), QString());
        QCoreApplication::processEvents();
        QCOMPARE(grid->model()->rowCount(), 3);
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
        QCOMPARE(grid->model()->rowCount(), 1);
        grid->EndUpdate();
        QCOMPARE(grid->model()->rowCount(), 1001);
        QCOMPARE(grid->model()->index(999, 0).data().toString(), QString("1000"));
    }

    void hiddenHeaderRowAndColumn()
    {
        Fill(*grid, 3);
        grid->SetRowHeights(0, -1);
        grid->SetColWidths(2, -1);
        grid->SetColWidths(1, 120);
        QCOMPARE(grid->RowHeights(0), -1);
        QCOMPARE(grid->ColWidths(2), -1);
        QVERIFY(grid->horizontalHeader()->isHidden());
        QVERIFY(grid->isColumnHidden(2));
        QCOMPARE(grid->columnWidth(1), 120);
        grid->SetColWidths(2, 50);
        QVERIFY(!grid->isColumnHidden(2));
        QCOMPARE(grid->columnWidth(2), 50);
    }

    // The header strip: two rows with row 1 hidden, so only the header shows, whatever comes later.
    void headerStripHidesItsOnlyDataRow()
    {
        grid->SetColCount(2);
        grid->SetCells(0, 0, "#");
        grid->SetRowHeights(1, -1);
        QCoreApplication::processEvents();
        QVERIFY(grid->isRowHidden(0));
        QCOMPARE(grid->RowHeights(1), -1);
        QVERIFY(grid->horizontalHeader()->isVisible());
        grid->SetRowCount(5);
        QCoreApplication::processEvents();
        QVERIFY(grid->isRowHidden(0));
        QVERIFY(!grid->isRowHidden(1));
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
        grid->SetRow(15);
        QCOMPARE(grid->Row(), 15);
        QVERIFY(grid->selectionModel()->isRowSelected(14, {}));
        QCOMPARE(grid->selectionModel()->selectedIndexes().size(), 3);
        log.refuseRow = 3;
        grid->SetRow(3);
        QCOMPARE(grid->Row(), 15);
        QVERIFY(grid->selectionModel()->isRowSelected(14, {}));
        grid->SetRow(0);  // the header is never current
        grid->SetRow(21); // beyond the last row
        QCOMPARE(grid->Row(), 15);
        QCOMPARE(log.events, QStringList({"SelectCell 0,15 from 1", "SelectCell 0,3 from 15"}));
    }

    void keyboardMovesAskFirst()
    {
        Fill(*grid, 5);
        grid->setFocus();
        grid->SetRow(2);
        EventLog log;
        log.Attach(*grid);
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
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, CellCentre(*grid, 1, 4));
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, CellCentre(*grid, 1, 4));
        QTest::mousePress(grid->viewport(), Qt::RightButton, {}, CellCentre(*grid, 1, 2));
        QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, CellCentre(*grid, 1, 2));
        log.refuseRow = 5;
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
        QCOMPARE(downs[0][1].toInt(), centre.x());
        QCOMPARE(downs[0][2].toInt(), centre.y());
        const StringGrid::Cell cell = grid->MouseToCell(centre.x(), centre.y());
        QCOMPARE(cell.col, 2);
        QCOMPARE(cell.row, 3);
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
            grid->SetRowCount(grid->RowCount() + 1);
            grid->SetCells(0, grid->RowCount() - 1, "new");
            QCoreApplication::processEvents();
        }
        QCOMPARE(grid->Row(), 4);
        QVERIFY(grid->selectionModel()->isRowSelected(3, {}));
        QVERIFY(log.events.isEmpty());
        grid->SetRowCount(2);
        QCoreApplication::processEvents();
        QVERIFY(grid->Row() <= 1);
    }

    // The statistics table: no header row, column 0 drawn as labels.
    void gridWithoutFixedRow()
    {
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
        QVERIFY(grid->model()->index(0, 0).data(Qt::BackgroundRole).isValid());
        QVERIFY(!grid->model()->index(0, 1).data(Qt::BackgroundRole).isValid());
        grid->SetRow(0);
        QCOMPARE(grid->Row(), 0);
        grid->SetRowHeights(12, -1);
        QVERIFY(grid->isRowHidden(12));
    }

private:
    std::unique_ptr<StringGrid> grid;
};

QTEST_MAIN(TestPlatformStringGrid)
#include "tst_platform_stringgrid.moc"
