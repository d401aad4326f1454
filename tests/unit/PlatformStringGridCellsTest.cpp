/*
 * Tests StringGridCells, a string grid that must be sized with SetColCount and SetRowCount before
 * its cells can be set. As the tests' comments put it, short texts sit in column slots and long
 * ones are kept aside, and rows are stored in chunks. The tests write texts of many lengths, then
 * read them back after a column widens, after a cell switches between the slot and the side table,
 * after shrinking and regrowing, and after ClearRow. Reads outside the grid give an empty string,
 * and writes there are ignored. MemoryUsed shows that rewrites do not keep growing storage.
 */
#include "platform/StringGridModel.h"

#include <gtest/gtest.h>
#include <string>

namespace {
// Sizes a fresh grid; without this every Set would fall outside a zero-sized grid and be ignored.
StringGridCells MakeCells(int cols, int rows)
{
    StringGridCells cells;
    cells.SetColCount(cols);
    cells.SetRowCount(rows);
    return cells;
}

const std::string longTitle = "Температура, °С"; // longer than any slot: kept aside
} // namespace

TEST(PlatformStringGridCells, KeepsShortLongCyrillicAndEmptyTexts)
{
    StringGridCells cells = MakeCells(3, 3);
    cells.Set(0, 0, "#");
    cells.Set(1, 0, longTitle);
    cells.Set(2, 0, "Дата");
    cells.Set(0, 1, "15.03.2024");
    cells.Set(1, 1, "");
    // 300 characters, far past the title, to check that very long texts come back whole.
    cells.Set(2, 1, std::string(300, 'x'));
    EXPECT_EQ(cells.Get(0, 0), "#");
    EXPECT_EQ(cells.Get(1, 0), longTitle);
    EXPECT_EQ(cells.Get(2, 0), "Дата");
    EXPECT_EQ(cells.Get(0, 1), "15.03.2024");
    EXPECT_EQ(cells.Get(1, 1), "");
    EXPECT_EQ(cells.Get(2, 1), std::string(300, 'x'));
    // A cell never written reads as empty.
    EXPECT_EQ(cells.Get(2, 2), "");
}

// A longer cell widens its column; what the column held before must come through unchanged.
TEST(PlatformStringGridCells, WideningAColumnKeepsItsOtherCells)
{
    StringGridCells cells = MakeCells(2, 5000); // more rows than one chunk
    for (int row = 0; row < 5000; ++row)
        cells.Set(0, row, std::to_string(row % 10));
    cells.Set(1, 4999, longTitle);
    cells.Set(0, 4998, "-12.3");
    cells.Set(0, 4997, longTitle);
    cells.Set(0, 4996, "123456789012345");
    // Only the first 4996 rows keep their original text; rows 4996 to 4998 were overwritten just
    // above.
    for (int row = 0; row < 4996; ++row)
        ASSERT_EQ(cells.Get(0, row), std::to_string(row % 10)) << "row " << row;
    EXPECT_EQ(cells.Get(0, 4996), "123456789012345");
    EXPECT_EQ(cells.Get(0, 4997), longTitle);
    EXPECT_EQ(cells.Get(0, 4998), "-12.3");
    EXPECT_EQ(cells.Get(1, 4999), longTitle);
}

TEST(PlatformStringGridCells, RewritingACellSwitchesBetweenSlotAndSideTable)
{
    StringGridCells cells = MakeCells(1, 3);
    cells.Set(0, 0, longTitle);
    cells.Set(0, 0, "short");
    EXPECT_EQ(cells.Get(0, 0), "short");
    cells.Set(0, 1, longTitle + "1");
    // After row 0 switched back to a short text, its long entry is free for row 2 to take.
    cells.Set(0, 2, longTitle + "2"); // reuses the entry row 0 gave back
    cells.Set(0, 1, longTitle + "1 again");
    EXPECT_EQ(cells.Get(0, 1), longTitle + "1 again");
    EXPECT_EQ(cells.Get(0, 2), longTitle + "2");
    // The baseline is taken once the side table already holds two long entries.
    const std::size_t memory = cells.MemoryUsed();
    for (int i = 0; i < 1000; ++i) {
        cells.Set(0, 1, longTitle + std::to_string(i));
        cells.Set(0, 1, "x");
    }
    // Each of the 1000 rounds switches row 1 to a long text and back, yet only 256 bytes of growth
    // are allowed in total.
    EXPECT_LE(cells.MemoryUsed(), memory + 256) << "rewrites must not pile up garbage";
}

// Rows dropped by a shrink come back empty when the grid grows again, in the chunk that was kept
// as well as in new ones, and long cells of dropped rows do not resurface.
TEST(PlatformStringGridCells, RowsThatComeBackAreEmpty)
{
    StringGridCells cells = MakeCells(2, 10000);
    for (int row = 0; row < 10000; ++row) {
        cells.Set(0, row, "r" + std::to_string(row));
        cells.Set(1, row, longTitle);
    }
    // Shrinking to 2 rows keeps rows 0 and 1 together with their long cells.
    cells.SetRowCount(2);
    EXPECT_EQ(cells.RowCount(), 2);
    EXPECT_EQ(cells.Get(0, 1), "r1");
    EXPECT_EQ(cells.Get(0, 2), "") << "outside the grid";
    cells.SetRowCount(10000);
    EXPECT_EQ(cells.Get(1, 1), longTitle);
    for (int row = 2; row < 10000; ++row) {
        // Every regrown row reads empty in both columns, whether it is in the chunk kept by the
        // shrink or in a new one.
        ASSERT_EQ(cells.Get(0, row), "") << "row " << row;
        ASSERT_EQ(cells.Get(1, row), "") << "row " << row;
    }
}

TEST(PlatformStringGridCells, ColumnsComeAndGo)
{
    StringGridCells cells = MakeCells(2, 2);
    cells.Set(1, 1, longTitle);
    cells.SetColCount(1);
    // Column 1 is dropped and then comes back, so its earlier long text must not reappear.
    cells.SetColCount(3);
    EXPECT_EQ(cells.Get(1, 1), "");
    cells.Set(2, 1, "new");
    EXPECT_EQ(cells.Get(2, 1), "new");
}

TEST(PlatformStringGridCells, OutsideTheGridReadsEmptyAndIgnoresWrites)
{
    StringGridCells cells = MakeCells(2, 2);
    cells.Set(2, 0, "x");
    cells.Set(0, 2, "x");
    cells.Set(-1, 0, "x");
    cells.Set(0, -1, "x");
    EXPECT_EQ(cells.Get(2, 0), "");
    EXPECT_EQ(cells.Get(0, 2), "");
    EXPECT_EQ(cells.Get(-1, -1), "");
    // A negative row count is taken as 0.
    cells.SetRowCount(-5);
    EXPECT_EQ(cells.RowCount(), 0);
}

TEST(PlatformStringGridCells, ClearRowEmptiesEveryColumnOfThatRowOnly)
{
    StringGridCells cells = MakeCells(2, 3);
    for (int row = 0; row < 3; ++row) {
        cells.Set(0, row, "a");
        cells.Set(1, row, longTitle);
    }
    // Row 1 is cleared in both the short column and the long column, while rows 0 and 2 keep
    // theirs.
    cells.ClearRow(1);
    EXPECT_EQ(cells.Get(0, 1), "");
    EXPECT_EQ(cells.Get(1, 1), "");
    EXPECT_EQ(cells.Get(0, 2), "a");
    EXPECT_EQ(cells.Get(1, 0), longTitle);
}
