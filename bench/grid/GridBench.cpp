// grid-bench: time and memory of a StringGrid filled like the master table after the largest load.
// Run by hand: QT_QPA_PLATFORM=offscreen build/bin/grid-bench
#include "platform/StringGrid.h"
#include "platform/StringGridModel.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {
// A grid this size ends with dataRows + 2 rows, because row 0 is left empty and one empty row
// stays at the end.
constexpr int dataRows = 524288;
constexpr int columns = 9;

long ResidentKb()
{
    // The second field of /proc/self/statm is the resident size in pages. Multiplying by the page
    // size in KiB gives KiB: with 4096-byte pages, the factor is 4.
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double MsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// One row of the shapes the log load writes: row number, date, time and six numbers.
int FormatRow(int row, char (*cells)[32], int* lengths)
{
    // Each cell fits well within 32 bytes; snprintf returns the length written, which is stored
    // for each cell.
    lengths[0] = std::snprintf(cells[0], 32, "%d", row);
    lengths[1] = std::snprintf(cells[1], 32, "%02d.%02d.2024", 1 + row % 28, 1 + row % 12);
    lengths[2] = std::snprintf(cells[2], 32, "%02d:%02d:%02d", row % 24, row % 60, (row * 7) % 60);
    lengths[3] = std::snprintf(cells[3], 32, "%d,%d", row % 50 - 20, row % 10);
    lengths[4] = std::snprintf(cells[4], 32, "%d,%d", 30 + row % 60, row % 10);
    lengths[5] = std::snprintf(cells[5], 32, "%d,%d", 95 + row % 10, row % 10);
    lengths[6] = std::snprintf(cells[6], 32, "%d", 60);
    lengths[7] = std::snprintf(cells[7], 32, "%d,%d", row % 30, row % 10);
    lengths[8] = std::snprintf(cells[8], 32, "%d,%d", row % 25 - 5, row % 10);
    return columns;
}

// Cell texts are prepared first so that only the grid's own work is timed.
struct Texts
{
    // All cells concatenated with no separators; lengths holds one entry per cell in row-major
    // order, so readers advance an offset by each length.
    std::string bytes;
    std::vector<int> lengths;
};

const Texts& RowTexts()
{
    // Built once, on the first call; both fills call RowTexts before starting their clock, so the
    // build is not timed.
    static const Texts texts = [] {
        Texts made;
        made.lengths.resize(static_cast<std::size_t>(dataRows) * columns);
        char cells[columns][32];
        for (int row = 1; row <= dataRows; ++row) {
            FormatRow(row, cells, &made.lengths[static_cast<std::size_t>(row - 1) * columns]);
            for (int col = 0; col < columns; ++col)
                made.bytes.append(cells[col],
                                  made.lengths[static_cast<std::size_t>(row - 1) * columns + col]);
        }
        return made;
    }();
    return texts;
}

void FillCellsAlone()
{
    const Texts& texts = RowTexts();
    StringGridCells cells;
    cells.SetColCount(columns);
    // The storage starts with 2 rows and fills the last row before adding one, in the same pattern
    // as the grid fill, so timing and memory compare directly.
    cells.SetRowCount(2);
    const auto start = std::chrono::steady_clock::now();
    std::size_t offset = 0;
    for (int row = 1; row <= dataRows; ++row) {
        for (int col = 0; col < columns; ++col) {
            const int length = texts.lengths[static_cast<std::size_t>(row - 1) * columns + col];
            cells.Set(col, cells.RowCount() - 1, std::string_view(texts.bytes.data() + offset, length));
            offset += length;
        }
        cells.SetRowCount(cells.RowCount() + 1);
    }
    std::printf("storage alone: fill %.1f ms, %.1f MB held\n", MsSince(start),
                cells.MemoryUsed() / 1048576.0);
}

void FillAppending(StringGrid& grid, bool batched)
{
    const Texts& texts = RowTexts();
    const std::vector<int>& lengths = texts.lengths;

    // Each call starts from 2 rows, so every fill does the same work.
    grid.SetRowCount(2);
    const long before = ResidentKb();
    const auto start = std::chrono::steady_clock::now();
    // In the batched run, all the fill's changes fall between BeginUpdate and EndUpdate.
    if (batched)
        grid.BeginUpdate();
    std::size_t offset = 0;
    for (int row = 1; row <= dataRows; ++row) {
        for (int col = 0; col < columns; ++col) {
            const int length = lengths[static_cast<std::size_t>(row - 1) * columns + col];
            grid.SetCellUtf8(col, grid.RowCount() - 1, std::string_view(texts.bytes.data() + offset, length));
            offset += length;
        }
        grid.SetRowCount(grid.RowCount() + 1);
    }
    if (batched)
        grid.EndUpdate();
    const double fillMs = MsSince(start);
    const auto publishStart = std::chrono::steady_clock::now();
    // Pending events, including the views' handling of the fill, run here and are timed apart from
    // the fill.
    QCoreApplication::processEvents();
    std::printf("%s: fill %d x %d cells %.1f ms, views told in %.1f ms, resident +%.1f MB\n",
                batched ? "BeginUpdate/EndUpdate" : "unbatched", dataRows, columns, fillMs,
                MsSince(publishStart), (ResidentKb() - before) / 1024.0);
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    StringGrid grid(nullptr, columns, 2);
    grid.resize(900, 600);
    // The grid is shown so that the fills and jumps reach a visible view.
    grid.show();
    QCoreApplication::processEvents();

    FillAppending(grid, true);
    FillAppending(grid, false);

    auto start = std::chrono::steady_clock::now();
    // Shrinking and then growing in a single call are timed, each including the events they cause.
    grid.SetRowCount(2);
    QCoreApplication::processEvents();
    std::printf("shrink to 2 rows: %.1f ms\n", MsSince(start));
    start = std::chrono::steady_clock::now();
    grid.SetRowCount(dataRows + 1);
    QCoreApplication::processEvents();
    std::printf("SetRowCount(%d): %.1f ms\n", dataRows + 1, MsSince(start));

    // The grid is refilled so that the jumps below land on rows holding text.
    FillAppending(grid, false);
    start = std::chrono::steady_clock::now();
    for (int step = 0; step < 200; ++step) {
        // The rows visited run from 1 to 517401 in steps of 2600, all within the data; repaint
        // paints at once, so each jump's paint is timed.
        grid.SetRow(1 + step * 2600);
        grid.repaint();
    }
    std::printf("200 jumps through the rows with a repaint each: %.1f ms\n", MsSince(start));
    FillCellsAlone();
    return 0;
}
