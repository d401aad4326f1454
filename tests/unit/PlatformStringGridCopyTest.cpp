/*
 * Tests StringGridCells::Copy of a rectangular block, from another grid or within the same grid,
 * against a reference built cell by cell. Make fills a grid with texts that differ from cell to
 * cell, some of them long. Expected reads the whole target and the source block before Copy runs,
 * so an overlapping copy is judged as if the block were read first. The block sizes and offsets
 * are set against the 4096-row chunk, so blocks straddle chunk edges, hang off the target, or
 * reach past the source. After a copy from another grid, a second copy from an identical grid that
 * is then emptied checks that the target keeps its own long cells.
 */
#include "platform/StringGridModel.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
constexpr int chunk = 4096; // rows per storage chunk: blocks that straddle one take the slow road

// Prefixed to a text to make it long; being Cyrillic, each of its letters takes two bytes in
// UTF-8.
const std::string longText = "Относительная влажность, %"; // kept outside the slots

// Every cell gets a text of its own; some columns hold long cells, some short ones of several widths.
void Fill(StringGridCells& cells, const std::string& tag, int longEvery)
{
    // Worked text: with tag "s", col 2 and row 7, the number is (7 % 5) * 2 = 4, giving "s2:4".
    // With longEvery 7, (7 + 2) % 7 is 2, so this cell stays short. Column 0 always ends in ":0".
    for (int col = 0; col < cells.ColCount(); ++col)
        for (int row = 0; row < cells.RowCount(); ++row) {
            std::string text = tag + std::to_string(col) + ":" + std::to_string(row % (col + 3) * col);
            if (longEvery > 0 && (row + col) % longEvery == 0)
                text = longText + text;
            cells.Set(col, row, text);
        }
}

// Sizes the grid before filling it, since writes outside the grid are ignored.
StringGridCells Make(int cols, int rows, const std::string& tag, int longEvery)
{
    StringGridCells cells;
    cells.SetColCount(cols);
    cells.SetRowCount(rows);
    Fill(cells, tag, longEvery);
    return cells;
}

struct CopyCase
{
    const char* name;
    int sourceRows, targetRows;
    int sourceLongEvery, targetLongEvery; // 0: no long cells
    int fromCol, fromRow, toCol, toRow, cols, rows;
    // When set, the block is copied within the target itself, and the source rows are not used,
    // which is why those rows give 0.
    bool withinOneTable;
};

// What the copy must amount to: Set(Get()) of each cell, the block read before it is written.
std::vector<std::vector<std::string>> Expected(const StringGridCells& source, const StringGridCells& target,
                                               const CopyCase& c)
{
    // Indexed [col][row] and covering the target only, so parts of the block that fall outside the
    // target are not checked.
    std::vector<std::vector<std::string>> cells(target.ColCount(),
                                                std::vector<std::string>(target.RowCount()));
    for (int col = 0; col < target.ColCount(); ++col)
        for (int row = 0; row < target.RowCount(); ++row) {
            const int dc = col - c.toCol;
            const int dr = row - c.toRow;
            const bool inBlock = dc >= 0 && dc < c.cols && dr >= 0 && dr < c.rows;
            // Outside the block a target cell keeps its own text. Inside it the cell takes the
            // source cell at the same offset, and a source position outside the source grid reads
            // as empty.
            cells[col][row] = inBlock ? source.Get(c.fromCol + dc, c.fromRow + dr) : target.Get(col, row);
        }
    return cells;
}

class PlatformStringGridCopy : public testing::TestWithParam<CopyCase>
{
};

TEST_P(PlatformStringGridCopy, GivesWhatCellByCellCopyingGives)
{
    const CopyCase& c = GetParam();
    // The target has five columns and the source four, so the block can shift sideways into
    // columns whose widths differ.
    StringGridCells target = Make(5, c.targetRows, "t", c.targetLongEvery);
    const StringGridCells source = Make(4, c.sourceRows, "s", c.sourceLongEvery);
    // Expected is taken before Copy, so when from is the target itself it still holds the block as
    // it was before the copy.
    const StringGridCells& from = c.withinOneTable ? target : source;
    const auto expected = Expected(from, target, c);

    target.Copy(from, c.fromCol, c.fromRow, c.toCol, c.toRow, c.cols, c.rows);

    for (int col = 0; col < target.ColCount(); ++col)
        for (int row = 0; row < target.RowCount(); ++row)
            ASSERT_EQ(target.Get(col, row), expected[col][row]) << "col " << col << " row " << row;
    // The source's long cells are the target's own now: dropping them in the source leaves the copy.
    if (!c.withinOneTable) {
        StringGridCells emptied = Make(4, c.sourceRows, "s", c.sourceLongEvery);
        // emptied holds the same texts as the source, so this copy gives the same expected cells.
        // Its rows are then dropped, and the target must still read every cell as before.
        target.Copy(emptied, c.fromCol, c.fromRow, c.toCol, c.toRow, c.cols, c.rows);
        emptied.SetRowCount(0);
        for (int col = 0; col < target.ColCount(); ++col)
            for (int row = 0; row < target.RowCount(); ++row)
                ASSERT_EQ(target.Get(col, row), expected[col][row]) << "col " << col << " row " << row;
    }
}

// Worked rows: "BlockHangingOverTheTargetsEdges" writes a 9 by 500 block at column -2, row -5 into
// a 5 by 300 target, so only the part that falls inside it lands. "OverlappingBlockWithinOneTable"
// moves a block one column right and three rows down over itself.
INSTANTIATE_TEST_SUITE_P(
    Blocks, PlatformStringGridCopy,
    testing::Values(
        // name, source rows, target rows, long cells (source, target), from col/row, to col/row, size
        CopyCase{"WholeColumnsAcrossChunks", 3 * chunk, 3 * chunk, 0, 0, 0, 0, 0, 0, 4, 3 * chunk, false},
        CopyCase{"RowsShiftedAgainstTheChunks", 3 * chunk, 3 * chunk, 0, 0, 0, 1, 0, 7, 4, 2 * chunk + 5,
                 false},
        CopyCase{"ColumnsShiftedIntoNarrowerSlots", 2 * chunk, chunk + 9, 0, 0, 0, 100, 2, 3, 3, chunk,
                 false},
        CopyCase{"LongCellsComeAlongAndOverwrittenOnesGo", chunk + 50, chunk + 50, 7, 5, 0, 0, 0, 0, 4,
                 chunk + 50, false},
        CopyCase{"LongCellsOverwrittenByShortOnes", 300, 300, 0, 3, 1, 10, 1, 20, 3, 200, false},
        CopyCase{"BlockHangingOverTheTargetsEdges", 400, 300, 11, 0, 0, 0, -2, -5, 9, 500, false},
        CopyCase{"SourceRowsAndColumnsOutsideReadEmpty", 100, 300, 4, 6, 2, -10, 0, 0, 5, 150, false},
        CopyCase{"NothingToCopy", 100, 100, 0, 3, 0, 0, 0, 0, 4, 0, false},
        CopyCase{"OverlappingBlockWithinOneTable", 0, 2 * chunk, 0, 5, 0, 0, 1, 3, 4, 2 * chunk - 10, true},
        CopyCase{"BlockMovedUpWithinOneTable", 0, 600, 0, 4, 1, 200, 0, 0, 4, 500, true}),
    [](const testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

TEST(PlatformStringGridCopyMemory, RepeatedCopiesOfLongCellsDoNotPileUp)
{
    const StringGridCells source = Make(3, 500, "s", 2);
    StringGridCells target = Make(3, 500, "t", 3);
    // The first copy sets the baseline, so the long cells replaced in the target's own fill are
    // already gone by then.
    target.Copy(source, 0, 0, 0, 0, 3, 500);
    const std::size_t memory = target.MemoryUsed();
    for (int round = 0; round < 20; ++round)
        target.Copy(source, 0, 0, 0, 0, 3, 500);
    // Twenty more identical copies may not raise memory at all, with no slack allowed.
    EXPECT_LE(target.MemoryUsed(), memory);
}
} // namespace
