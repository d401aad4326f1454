#include "monitor/export/TextExport.h"
#include "monitor/export/ExportTexts.h"
#include "monitor/export/NamedStatistics.h"
#include "platform/Cp1251.h"
#include "platform/FormatSettings.h"
#include "platform/StringGrid.h"
#include <QIODevice>
#include <algorithm>

namespace {
constexpr qsizetype ChunkBytes = 1 << 20;

class Output
{
public:
    explicit Output(QIODevice& device) : device(device) { bytes.reserve(ChunkBytes + 4096); }

    void Line(const QString& text)
    {
        bytes += Cp1251::FromUnicode(text);
        EndLine();
    }
    // Cells are mostly ASCII (digits, separators): those bytes are the same in the code page.
    void Cell(std::string_view utf8)
    {
        if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return (unsigned char)c < 0x80; }))
            bytes.append(utf8.data(), qsizetype(utf8.size()));
        else
            bytes += Cp1251::FromUnicode(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
        bytes += ';';
    }
    void EndLine()
    {
        bytes += "\r\n";
        if (bytes.size() >= ChunkBytes)
            Flush();
    }
    bool Flush()
    {
        if (failed)
            return false;
        if (!bytes.isEmpty() && device.write(bytes) != bytes.size())
            failed = true;
        bytes.clear();
        return !failed;
    }
    bool Failed() const { return failed; }

private:
    QIODevice& device;
    QByteArray bytes;
    bool failed = false;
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
    for (int row = 1; row < table.RowCount() && !file.Failed(); ++row) {
        for (const int col : columns)
            file.Cell(table.CellUtf8(col, row));
        file.EndLine();
    }
    file.Line(ExportTexts::TextSignature());
    if (!file.Flush())
        return out.errorString();
    return {};
}
