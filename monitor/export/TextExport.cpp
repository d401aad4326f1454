#include "monitor/export/TextExport.h"
#include "monitor/core/LogRows.h"
#include "monitor/core/MasterRows.h"
#include "monitor/export/ExportTexts.h"
#include "monitor/export/NamedStatistics.h"
#include "platform/Cp1251.h"
#include "platform/FormatSettings.h"
#include "platform/StringGrid.h"
#include <QIODevice>
#include <cstring>

namespace {
constexpr qsizetype ChunkBytes = 1 << 20;

class Output
{
public:
    explicit Output(QIODevice& device) : device(device), bytes(ChunkBytes + LineRoom, Qt::Uninitialized) {}

    void Line(const QString& text)
    {
        const QByteArray line = Cp1251::FromUnicode(text);
        Room(line.size() + 2);
        Put(line.constData(), line.size());
        EndLine();
    }
    // Cells are mostly ASCII (digits, separators): those bytes are the same in the code page.
    void Cell(std::string_view utf8)
    {
        unsigned char high = 0;
        for (const char c : utf8)
            high |= static_cast<unsigned char>(c);
        if (high < 0x80) {
            Room(qsizetype(utf8.size()) + 1);
            Put(utf8.data(), qsizetype(utf8.size()));
        } else {
            const QByteArray cell =
                Cp1251::FromUnicode(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
            Room(cell.size() + 1);
            Put(cell.constData(), cell.size());
        }
        bytes[used++] = ';';
    }
    void EndLine()
    {
        Room(2);
        bytes[used++] = '\r';
        bytes[used++] = '\n';
    }
    bool Flush()
    {
        // After a failure the bytes are dropped too, so the buffer never overruns.
        if (!failed && used > 0 && device.write(bytes.constData(), used) != used)
            failed = true;
        used = 0;
        return !failed;
    }
    bool Failed() const { return failed; }

private:
    // A line of a table row fits many times over; a longer line (a long caption) grows the buffer.
    static constexpr qsizetype LineRoom = 4096;

    void Room(qsizetype size)
    {
        if (used + size > bytes.size())
            Flush();
        if (size > bytes.size())
            bytes.resize(size);
    }
    void Put(const char* data, qsizetype size)
    {
        std::memcpy(bytes.data() + used, data, std::size_t(size));
        used += size;
    }

    QIODevice& device;
    QByteArray bytes; // bytes.size() is the room; the first `used` bytes wait to be written
    qsizetype used = 0;
    bool failed = false;
};
// The texts of the exported columns, row after row. Cells that show a load's rows are made by the
// load's values at once, without the table's way of finding each cell's link.
class ExportedCells
{
public:
    ExportedCells(const StringGrid& table, const std::vector<int>& columns, int lastRow)
        : table(table), columns(columns)
    {
        const StringGrid::RowLink link = table.LinkedSource();
        logRows = dynamic_cast<const LogRows*>(link.source.get());
        shift = link.colShift;
        runs.resize(columns.size());
        cursors.assign(columns.size(), 0);
        for (std::size_t i = 0; i < columns.size(); ++i)
            table.ColumnRuns(columns[i], 1, lastRow, [&](int row, int count, int sourceRow) {
                runs[i].push_back({row, count, sourceRow});
            });
    }

    // Rows are asked for in ascending order.
    std::string_view Cell(std::size_t i, int row)
    {
        const int col = columns[i];
        const int sourceCol = col + shift;
        if (!logRows || sourceCol == 0) // column 0 of linked rows is the table's own numbering
            return table.CellUtf8(col, row);
        std::size_t& at = cursors[i];
        while (at < runs[i].size() && runs[i][at].row + runs[i][at].count <= row)
            ++at;
        if (at == runs[i].size() || runs[i][at].sourceRow < 0 || runs[i][at].row > row)
            return table.CellUtf8(col, row);
        const Run& run = runs[i][at];
        const int length = logRows->Text(sourceCol, run.sourceRow + (row - run.row), text);
        return {text, std::size_t(length)};
    }

private:
    struct Run
    {
        int row, count, sourceRow;
    };
    const StringGrid& table;
    const std::vector<int>& columns;
    const LogRows* logRows = nullptr;
    int shift = 0;
    std::vector<std::vector<Run>> runs;
    std::vector<std::size_t> cursors;
    char text[StringGridRowSource::textCapacity];
};
} // namespace

QString WriteTextExport(QIODevice& out, const TableExport& data, const FormatSettings& format)
{
    Output file(out);
    file.Line(u';' + format.DateToStr(data.madeAt.date()) + u';' + format.TimeToStr(data.madeAt.time()) +
              QStringLiteral(";;;") + ExportTexts::DeviceLabel() + QStringLiteral(": ") + data.deviceText);
    file.Line(QStringLiteral(";"));
    for (const StatisticLine& line : TableExportStatistics(data.statistics, data.withPressure))
        file.Line(u';' + line.label + QStringLiteral(";;;;") + line.value + u';');
    file.Line(QStringLiteral(";"));
    file.Line(ExportTexts::TableTitles(data.withPressure, data.pressureMmHg).join(u';') + u';');

    const std::vector<int> columns = ExportTexts::ExportedColumns(data.withPressure);
    const StringGrid& table = *data.table;
    const int lastRow = LastRecordRow(table);
    ExportedCells cells(table, columns, lastRow);
    for (int row = 1; row <= lastRow && !file.Failed(); ++row) {
        for (std::size_t i = 0; i < columns.size(); ++i)
            file.Cell(cells.Cell(i, row));
        file.EndLine();
    }
    file.Line(ExportTexts::TextSignature());
    if (!file.Flush())
        return out.errorString();
    return {};
}
