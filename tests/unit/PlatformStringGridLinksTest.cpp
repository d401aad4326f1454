/*
 * Checks that rows of a StringGridCells table linked to a row source read their texts and numbers
 * from that source until a cell is written, its row cleared or the row dropped. It also checks
 * that copying, clearing, numbering and relinking leave exactly the texts a table of plain written
 * cells would hold. FakeSource gives fixed texts and, for column 3, the matching numbers, and
 * Table builds every grid with one shared reader that keeps column 3 as numbers. Texts, TextCopy
 * and ExpectSameNumbers compare a grid with what its texts alone say, and the use counts of the
 * source's shared_ptr show when a table lets the source go.
 */
#include "platform/StringGridModel.h"

#include <charconv>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {
// Tables of 2 * chunk or 3 * chunk rows, and copies that start near chunk - 5, make the linked
// rows and the copies cross chunk boundaries.
constexpr int chunk = 4096; // rows per storage chunk

// Cell (col, row) of the source reads "s<col>.<row>"; column 3 holds numbers, "<row>.5".
class FakeSource : public StringGridRowSource
{
public:
    // Writes the text with no terminator and returns its length, so the caller must go by the
    // count: column 1, row 11 gives "s1.11", which is 5 characters, and column 3, row 13 gives
    // "13.5".
    int Text(int col, int row, char* out) const override
    {
        const std::string text =
            col == 3 ? std::to_string(row) + ".5" : "s" + std::to_string(col) + "." + std::to_string(row);
        text.copy(out, text.size());
        return int(text.size());
    }
    // Fills count numbers for rows row to row + count - 1, each one row + 0.5, so they equal what
    // ReadPlain makes of column 3's Text. For any other column it returns false and writes
    // nothing.
    bool Numbers(int col, int row, int count, float* out) const override
    {
        if (col != 3)
            return false;
        for (int k = 0; k < count; ++k)
            out[k] = float(row + k) + 0.5f;
        return true;
    }
};

// A text counts only when from_chars consumes all of it: "13.5" gives 13.5, "s1.11" fails at the
// first character, "12x" stops short of the end, and an empty text gives no number.
std::optional<float> ReadPlain(std::string_view text)
{
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// One reader object is shared by every table built here, so all the tables in a test use the same
// reader.
const auto reader = std::make_shared<const StringGridCells::NumberReader>(ReadPlain);

// Sets the column count, then the row count, then the reader, with column 3 as the only kept
// column because it is the one column FakeSource gives numbers for.
StringGridCells Table(int cols, int rows)
{
    StringGridCells cells;
    cells.SetColCount(cols);
    cells.SetRowCount(rows);
    cells.SetNumberReader(reader, {3});
    return cells;
}

std::vector<std::string> Column(const StringGridCells& cells, int col)
{
    std::vector<std::string> texts;
    for (int row = 0; row < cells.RowCount(); ++row)
        texts.emplace_back(cells.Get(col, row));
    return texts;
}

// Every cell as text: what a table "is", whatever it keeps.
std::vector<std::vector<std::string>> Texts(const StringGridCells& cells)
{
    // Indexed [col][row], so Texts(cells)[2] is column 2 from top to bottom.
    std::vector<std::vector<std::string>> all;
    for (int col = 0; col < cells.ColCount(); ++col)
        all.push_back(Column(cells, col));
    return all;
}

// The same table with every cell written as text.
StringGridCells TextCopy(const StringGridCells& cells)
{
    // Every cell is written with Set, so the copy holds no link to any source and serves as the
    // plain-text expectation.
    StringGridCells copy = Table(cells.ColCount(), cells.RowCount());
    for (int col = 0; col < cells.ColCount(); ++col)
        for (int row = 0; row < cells.RowCount(); ++row)
            copy.Set(col, row, std::string(cells.Get(col, row)));
    return copy;
}

// Cell by cell and in one read of the whole column (as the series and the statistics read it,
// across written and linked rows alike), the numbers are what the texts read as.
void ExpectSameNumbers(const StringGridCells& cells)
{
    // One bulk Numbers call per column gives NaN where a cell is not a number. Each row is then
    // checked three ways: the text parsed anew, the kept Number, and the bulk value.
    for (int col = 0; col < cells.ColCount(); ++col) {
        std::vector<float> column(static_cast<std::size_t>(cells.RowCount()));
        cells.Numbers(col, 0, cells.RowCount(), column.data());
        for (int row = 0; row < cells.RowCount(); ++row) {
            const std::optional<float> read = ReadPlain(cells.Get(col, row));
            const std::optional<float> kept = cells.Number(col, row);
            const float inColumn = column[static_cast<std::size_t>(row)];
            ASSERT_EQ(read.has_value(), kept.has_value()) << col << "," << row;
            ASSERT_EQ(read.has_value(), !std::isnan(inColumn)) << col << "," << row << " in one read";
            if (read) {
                EXPECT_EQ(*read, *kept) << col << "," << row;
                EXPECT_EQ(*read, inColumn) << col << "," << row << " in one read";
            }
        }
    }
}

TEST(PlatformStringGridLinks, LinkedRowsReadTheSourceAndWrittenCellsReadBackAsWritten)
{
    const auto source = std::make_shared<FakeSource>();
    StringGridCells cells = Table(4, 6);
    cells.Set(1, 2, "own");
    // Rows 1 to 4 read source rows 10 to 13, and column 0 is numbered from 7. So row 2, column 1
    // reads "s1.11", and row 4, column 3 reads "13.5".
    cells.LinkRows(source, 0, 10, 1, 4, 7);
    EXPECT_EQ(Column(cells, 0), (std::vector<std::string>{"", "7", "8", "9", "10", ""}));
    EXPECT_EQ(cells.Get(1, 2), "s1.11") << "linking replaces what the rows held";
    EXPECT_EQ(cells.Get(3, 4), "13.5");

    // A written "x", an emptied cell and a cleared row each override the source for just those
    // cells.
    cells.Set(3, 2, "x");
    cells.Set(0, 3, "");
    cells.ClearRow(4);
    EXPECT_EQ(cells.Get(3, 2), "x");
    EXPECT_EQ(cells.Get(0, 3), "");
    // After ClearRow, row 4 is empty in every column, while rows 1 to 3 still read source rows 10
    // to 12.
    EXPECT_EQ(Texts(cells)[2], (std::vector<std::string>{"", "s2.10", "s2.11", "s2.12", "", ""}));
    ExpectSameNumbers(cells);

    // Shrinking to 2 rows drops rows 2 to 5. Growing back gives those rows empty, while row 1
    // still reads source row 10.
    cells.SetRowCount(2);
    cells.SetRowCount(6);
    EXPECT_EQ(Column(cells, 1), (std::vector<std::string>{"", "s1.10", "", "", "", ""}))
        << "rows that come back are empty";
}

// The fields are Copy's arguments, in the same order.
struct LinkedCopyCase
{
    const char* name;
    int fromCol, fromRow, toCol, toRow, cols, rows;
};

class PlatformStringGridLinkedCopy : public testing::TestWithParam<LinkedCopyCase>
{
};

// A copy out of linked rows gives what copying their texts gives, whether the rows stay linked
// (whole rows) or become texts (a part of the columns, another shift).
TEST_P(PlatformStringGridLinkedCopy, GivesWhatCopyingTheTextsGives)
{
    const LinkedCopyCase& c = GetParam();
    const auto source = std::make_shared<FakeSource>();
    // Rows 1 to 2 * chunk read source rows 0 onward, so row r comes from source row r - 1, and
    // column 0 is numbered from 1. The two written cells break into the linked rows.
    StringGridCells master = Table(4, 2 * chunk + 10);
    master.LinkRows(source, 0, 0, 1, 2 * chunk, 1);
    master.Set(2, 5, "written over");
    master.Set(3, chunk + 3, "");
    // The target mixes written cells with rows 200 to 219, which are linked to source rows 100
    // onward, so a copy can land on both kinds.
    StringGridCells target = Table(4, chunk + 300);
    target.Set(0, 1, "t0");
    target.Set(2, 2, "t2");
    target.LinkRows(source, 0, 100, 200, 20, 0);

    // Because it is built only from texts, the expected table shows what Copy gives when no links
    // exist at all.
    StringGridCells expected = TextCopy(target);
    expected.Copy(TextCopy(master), c.fromCol, c.fromRow, c.toCol, c.toRow, c.cols, c.rows);
    target.Copy(master, c.fromCol, c.fromRow, c.toCol, c.toRow, c.cols, c.rows);
    EXPECT_EQ(Texts(target), Texts(expected));
    ExpectSameNumbers(target);

    // The copy holds no link into the master's storage: the master may change or go.
    master = Table(4, 1);
    EXPECT_EQ(Texts(target), Texts(expected));
}

// OverTheLinkedRowsEnd copies master rows 2 * chunk - 3 to 2 * chunk + 36, so its first 4 rows are
// linked and the rest are plain. BeyondTheTable writes from row chunk + 290, running 30 rows past
// the target's last row, and its result is compared with the same Copy done on texts.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlatformStringGridLinkedCopy,
    testing::Values(LinkedCopyCase{"WholeRowsWithTheirNumbers", 0, 1, 0, 1, 4, chunk},
                    LinkedCopyCase{"WholeRowsButTheNumbers", 1, chunk - 5, 1, 3, 3, chunk + 200},
                    LinkedCopyCase{"OneColumnToAnother", 2, 1, 0, 1, 1, 300},
                    LinkedCopyCase{"SomeColumnsOnly", 1, 1, 1, 1, 2, 300},
                    LinkedCopyCase{"OverTheLinkedRowsEnd", 0, 2 * chunk - 3, 0, 0, 4, 40},
                    LinkedCopyCase{"BeyondTheTable", 0, 1, 0, chunk + 290, 4, 40}),
    [](const testing::TestParamInfo<LinkedCopyCase>& info) { return std::string(info.param.name); });

TEST(PlatformStringGridLinks, OneColumnOfLinkedRowsStaysLinkedInATableOfOneColumn)
{
    const auto source = std::make_shared<FakeSource>();
    StringGridCells master = Table(4, 20);
    // Rows 1 to 18 are linked, with row r coming from source row r - 1.
    master.LinkRows(source, 0, 0, 1, 18, 1);
    StringGridCells pressure = Table(1, 20);
    // Column 3 of rows 1 to 18 goes to column 0 of a one-column table, so row 18 gets source row
    // 17's "17.5" and its number.
    pressure.Copy(master, 3, 1, 0, 1, 1, 18);
    const std::size_t memory = pressure.MemoryUsed();
    EXPECT_EQ(pressure.Get(0, 18), "17.5");
    EXPECT_EQ(pressure.Number(0, 18), 17.5f);
    StringGridCells big = Table(1, 20 * chunk);
    big.Copy(master, 3, 1, 0, 1, 1, 18);
    // The same copy into a table of 20 chunks may use at most two pointers per chunk more than the
    // small table. That leaves no room for per-cell storage of the 18 linked cells.
    EXPECT_LT(big.MemoryUsed(), memory + 20 * sizeof(void*) * 2) << "no slot is made for a linked cell";
}

// A table is emptied row by row before a load: that must not give each linked cell a text.
TEST(PlatformStringGridLinks, ClearingLinkedRowsMakesNoTextsAndLetsTheSourceGo)
{
    auto source = std::make_shared<FakeSource>();
    StringGridCells cells = Table(4, 3 * chunk);
    // Rows 1 to 3 * chunk - 2 link source rows 0 onward, with column 0 numbered from 1, so row r
    // reads source row r - 1 and column 0 reads r.
    cells.LinkRows(source, 0, 0, 1, 3 * chunk - 2, 1);
    const std::size_t linked = cells.MemoryUsed();
    // Clearing a row inside the second chunk empties only that row: its neighbours, rows chunk + 6
    // and chunk + 8, still read the source.
    cells.ClearRow(chunk + 7);
    EXPECT_EQ(cells.Get(1, chunk + 6), "s1." + std::to_string(chunk + 5));
    EXPECT_EQ(cells.Get(1, chunk + 7), "");
    EXPECT_EQ(cells.Get(0, chunk + 8), std::to_string(chunk + 8));
    for (int row = 1; row < cells.RowCount(); ++row)
        cells.ClearRow(row);
    EXPECT_EQ(Texts(cells), Texts(Table(4, 3 * chunk)));
    EXPECT_LE(cells.MemoryUsed(), linked + 64) << "a link more at most, no slot";
    // A use_count of 1 means only the local pointer still holds the source, so after the shrink
    // the table keeps no reference to it.
    cells.SetRowCount(2);
    EXPECT_EQ(source.use_count(), 1);
}

TEST(PlatformStringGridLinks, NumberRowsNumbersLinkedAndWrittenRowsAlike)
{
    const auto source = std::make_shared<FakeSource>();
    StringGridCells cells = Table(4, 10);
    // Rows 2 to 6 read source rows 0 to 4, with column 0 numbered from 40, before row 3's column 0
    // is overwritten.
    cells.LinkRows(source, 0, 0, 2, 5, 40);
    cells.Set(0, 3, "own");
    // Column 0 of rows 1 to 8 becomes 1 to 8, over linked, written and plain rows alike, while row
    // 9 stays empty.
    cells.NumberRows(1, 8, 1);
    EXPECT_EQ(Column(cells, 0), (std::vector<std::string>{"", "1", "2", "3", "4", "5", "6", "7", "8", ""}));
    EXPECT_EQ(cells.Get(1, 2), "s1.0") << "the rest of the row still reads the source";
    ExpectSameNumbers(cells);
}

TEST(PlatformStringGridLinks, LinkingAnotherSourceKeepsTheRowsOfTheFirstAsTexts)
{
    const auto first = std::make_shared<FakeSource>();
    const auto second = std::make_shared<FakeSource>();
    StringGridCells cells = Table(4, 8);
    // Rows 1 to 3 come from the first source. Rows 4 to 6 then come from the second source
    // starting at its row 50, numbered from 4.
    cells.LinkRows(first, 0, 0, 1, 3, 1);
    const auto before = Texts(cells);
    cells.LinkRows(second, 0, 50, 4, 3, 4);
    const auto after = Texts(cells);
    // The first link's rows keep their texts even though the table now links another source.
    for (int col = 0; col < 4; ++col)
        for (int row = 1; row < 4; ++row)
            EXPECT_EQ(after[col][row], before[col][row]);
    EXPECT_EQ(cells.Get(1, 4), "s1.50");
    ExpectSameNumbers(cells);
    // The first source's count of 1 shows the table kept texts for those rows and holds no pointer
    // to that source.
    EXPECT_EQ(first.use_count(), 1) << "the first source is let go";
}
} // namespace
