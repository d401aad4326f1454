#include "platform/StringGridModel.h"

#include <charconv>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>

namespace {
constexpr int chunk = 4096; // rows per storage chunk

int readings = 0;

std::optional<float> ReadPlain(std::string_view text)
{
    ++readings;
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::shared_ptr<const StringGridCells::NumberReader> NewReader()
{
    return std::make_shared<const StringGridCells::NumberReader>(ReadPlain);
}

StringGridCells Table(int cols, int rows, std::shared_ptr<const StringGridCells::NumberReader> reader,
                      const std::vector<int>& kept)
{
    StringGridCells cells;
    cells.SetColCount(cols);
    cells.SetRowCount(rows);
    cells.SetNumberReader(std::move(reader), kept);
    return cells;
}

// What reading the text anew gives; a kept number must never differ from it.
// The bulk reading gives the same, NaN for "not a number", also past the table's last row.
void ExpectNumbersMatchTexts(const StringGridCells& cells, const char* step)
{
    std::vector<float> bulk(std::size_t(cells.RowCount()) + 3);
    for (int col = 0; col < cells.ColCount(); ++col) {
        cells.Numbers(col, 0, int(bulk.size()), bulk.data());
        for (int row = 0; row < int(bulk.size()); ++row) {
            const std::optional<float> expected =
                row < cells.RowCount() ? ReadPlain(cells.Get(col, row)) : std::nullopt;
            ASSERT_EQ(cells.Number(col, row), expected)
                << step << ": col " << col << " row " << row << " text '" << cells.Get(col, row) << "'";
            ASSERT_EQ(std::isnan(bulk[std::size_t(row)]), !expected)
                << step << ": bulk, col " << col << " row " << row;
            if (expected) {
                ASSERT_EQ(bulk[std::size_t(row)], *expected)
                    << step << ": bulk, col " << col << " row " << row;
            }
        }
    }
}

std::string RandomText(std::mt19937& random)
{
    switch (random() % 5) {
    case 0:
        return {};
    case 1:
        return "x" + std::to_string(random() % 100);
    case 2:
        return std::string("Давление, мм рт. ст. ") + std::to_string(random() % 10); // a long cell
    default:
        return std::to_string(int(random() % 2000) - 1000) + "." + std::to_string(random() % 10);
    }
}
} // namespace

// Every way a cell changes (written, emptied, widened, rows dropped and regained, copied from a
// table of the same reader, of another reader, of none, or within itself) keeps each kept number
// equal to the number its text reads as.
TEST(PlatformStringGridNumbers, KeptNumbersAlwaysMatchTheirTexts)
{
    const auto reader = NewReader();
    StringGridCells shown = Table(5, chunk + 20, reader, {1, 3});
    StringGridCells master = Table(5, chunk + 40, reader, {1, 2, 3});
    StringGridCells foreign = Table(5, 300, NewReader(), {1, 3});
    StringGridCells plain = Table(5, 300, nullptr, {});
    std::mt19937 random(20240615);
    for (StringGridCells* cells : {&shown, &master, &foreign, &plain})
        for (int col = 0; col < 5; ++col)
            for (int row = 0; row < cells->RowCount(); ++row)
                cells->Set(col, row, RandomText(random));
    ExpectNumbersMatchTexts(shown, "filled");

    shown.Copy(master, 0, 10, 0, 1, 5, chunk);
    ExpectNumbersMatchTexts(shown, "copied from a table of the same reader");
    shown.Copy(foreign, 0, 0, 0, 50, 5, 300);
    ExpectNumbersMatchTexts(shown, "copied from a table of another reader");
    shown.Copy(plain, 2, 0, 0, 400, 3, 300);
    ExpectNumbersMatchTexts(shown, "copied from a table without numbers, columns shifted");
    shown.Copy(shown, 0, 3, 0, 0, 5, chunk);
    ExpectNumbersMatchTexts(shown, "copied within itself");
    shown.ClearRow(7);
    shown.Set(1, 8, "Влажность абсолютная, г/м3 и ещё");
    shown.Set(1, 8, "12.5");
    ExpectNumbersMatchTexts(shown, "emptied and rewritten");
    shown.SetRowCount(10);
    shown.SetRowCount(chunk + 100);
    ExpectNumbersMatchTexts(shown, "shrunk and grown again");
    shown.SetColCount(7);
    shown.Set(6, 2, "3.5");
    EXPECT_EQ(shown.Number(6, 2), 3.5f) << "a new column is read on demand";
    ExpectNumbersMatchTexts(shown, "widened by columns");
}

TEST(PlatformStringGridNumbers, CopiesBetweenTablesOfOneReaderReadNoText)
{
    const auto reader = NewReader();
    StringGridCells master = Table(3, 3 * chunk, reader, {0, 2});
    for (int row = 0; row < master.RowCount(); ++row)
        for (int col = 0; col < 3; ++col)
            master.Set(col, row, std::to_string(row % 977) + ".5");
    StringGridCells shown = Table(3, 3 * chunk, reader, {0, 2});

    readings = 0;
    shown.Copy(master, 0, 5, 0, 0, 3, 3 * chunk - 5);
    EXPECT_EQ(readings, 0);
    EXPECT_EQ(shown.Number(2, 100), 105.5f);
    EXPECT_EQ(shown.Number(1, 100), 105.5f) << "a column not kept is read when asked";
    EXPECT_EQ(readings, 1);
}

TEST(PlatformStringGridNumbers, WithoutAReaderNothingIsANumber)
{
    StringGridCells cells = Table(2, 2, nullptr, {0});
    cells.Set(0, 1, "5");
    EXPECT_EQ(cells.Number(0, 1), std::nullopt);
    cells.SetNumberReader(NewReader(), {0});
    EXPECT_EQ(cells.Number(0, 1), 5.0f) << "texts written before the reader came are read then";
    EXPECT_EQ(cells.Number(0, 2), std::nullopt) << "outside the table";
}

// A long cell's slot names the side table of the table it came from until the copy gives it an entry
// here: a column of another reader's numbers must not be read from it before that.
TEST(PlatformStringGridNumbers, LongCellsCopiedFromAnotherReaderAreReadFromTheirOwnTexts)
{
    StringGridCells source = Table(1, 3, NewReader(), {0});
    source.Set(0, 1, "Давление, мм рт. ст.");
    source.Set(0, 2, "00000000000000012.5");
    StringGridCells target = Table(1, 3, NewReader(), {0});
    target.Copy(source, 0, 0, 0, 0, 1, 3);
    EXPECT_EQ(target.Number(0, 1), std::nullopt);
    EXPECT_EQ(target.Number(0, 2), 12.5f);
}
