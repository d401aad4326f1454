#pragma once
// What the export tests share: a shown table built from cell texts, the statistics of a layout, a
// device that fills up like a full disk, and a reader of the workbooks' zip and XML.
#include "monitor/export/NamedStatistics.h"
#include "monitor/export/StatisticLine.h"
#include "platform/StringGrid.h"
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <memory>
#include <vector>
#include <zlib.h>

namespace ExportTest {

// A shown table of nine columns: the header row, then one row per entry of `rows` (cells of columns 0 to
// 8; missing cells stay empty).
inline std::unique_ptr<StringGrid> Table(const std::vector<QStringList>& rows)
{
    auto grid = std::make_unique<StringGrid>(nullptr, 9, int(rows.size()) + 1);
    const QStringList titles{"#",
                             "Дата",
                             "Время",
                             "Температура, °С",
                             "Влажность от., %",
                             "Давление, кПа",
                             "Дельта, с",
                             "Влажность аб., г/м3",
                             "Температура TP, °С"};
    for (int col = 0; col < 9; ++col)
        grid->SetCells(col, 0, titles[col]);
    for (int row = 0; row < int(rows.size()); ++row)
        for (int col = 0; col < rows[std::size_t(row)].size() && col < 9; ++col)
            grid->SetCells(col, row + 1, rows[std::size_t(row)][col]);
    return grid;
}

// Row i of a small log: "#", date, time, temperature, humidity, pressure, interval, absolute humidity,
// dew point.
inline QStringList Row(int i)
{
    return {QString::number(i),
            QStringLiteral("01.02.2023"),
            QStringLiteral("12:%1:00").arg(29 + i, 2, 10, QLatin1Char('0')),
            QStringLiteral("2%1,5").arg(i),
            QStringLiteral("4%1").arg(i),
            QStringLiteral("101,%1").arg(i),
            QStringLiteral("60"),
            QStringLiteral("9,%1").arg(i),
            QStringLiteral("1%1,2").arg(i)};
}

// Rows 1 to `count` of the small log.
inline std::vector<QStringList> Rows(int count)
{
    std::vector<QStringList> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back(Row(i));
    return rows;
}

// The used lines of a layout; values "v0" .. "v12" name the statistic they stand for.
inline std::vector<StatisticLine> Statistics(bool memory, bool pressure, bool mmHg = false)
{
    std::vector<StatisticLine> lines;
    for (int i = 0; i < StatisticCount; ++i) {
        const auto which = Statistic(i);
        if ((which == Statistic::FreeMemory && !memory) || (which >= Statistic::MaxP && !pressure))
            continue;
        QString label = DefaultStatisticLabel(which);
        if (mmHg)
            label.replace(QStringLiteral("кПа"), QStringLiteral("мм рт. ст."));
        lines.push_back({label, QStringLiteral("v%1").arg(i)});
    }
    return lines;
}

// Fills up after `room` bytes, as a full disk does.
class FullDevice : public QIODevice
{
public:
    explicit FullDevice(qint64 room) : room(room) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override
    {
        if (size > room) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        room -= size;
        return size;
    }

private:
    qint64 room;
};

inline QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The members of a zip archive (stored or deflated), by name.
inline QMap<QString, QByteArray> Unzip(const QByteArray& zip)
{
    QMap<QString, QByteArray> members;
    const auto u16 = [&](qsizetype at) { return quint16(quint8(zip[at]) | quint8(zip[at + 1]) << 8); };
    const auto u32 = [&](qsizetype at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return members;
    qsizetype entry = qsizetype(u32(end + 16));
    for (int i = 0; i < u16(end + 10); ++i) {
        const quint16 method = u16(entry + 10);
        const qsizetype packed = u32(entry + 20);
        const qsizetype size = u32(entry + 24);
        const quint16 nameLength = u16(entry + 28);
        const QString name = QString::fromUtf8(zip.mid(entry + 46, nameLength));
        const qsizetype local = u32(entry + 42);
        const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
        QByteArray content = zip.mid(data, packed);
        if (method == 8) {
            QByteArray plain(size, '\0');
            z_stream stream{};
            inflateInit2(&stream, -MAX_WBITS);
            stream.next_in = reinterpret_cast<Bytef*>(content.data());
            stream.avail_in = uInt(content.size());
            stream.next_out = reinterpret_cast<Bytef*>(plain.data());
            stream.avail_out = uInt(plain.size());
            inflate(&stream, Z_FINISH);
            inflateEnd(&stream);
            content = plain;
        }
        members.insert(name, content);
        entry += 46 + nameLength + u16(entry + 30) + u16(entry + 32);
    }
    return members;
}

// One cell as the sheet holds it, with the format it shows it in.
struct Cell
{
    bool exists = false;
    bool text = false;
    QString value;
    QString numberFormat; // "" for General
    bool bold = false;
    bool italic = false;
    QString fill;        // "FFFFFFCC" or ""
    QString alignment;   // "center" or ""
    QStringList borders; // the edges with a thin line: "left", "right", "top", "bottom"
};

// The first sheet of an .xlsx with its styles, read with Qt's XML reader.
class Sheet
{
public:
    explicit Sheet(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QMap<QString, QByteArray> zip = Unzip(file.readAll());
        sheetCount = int(std::count_if(zip.keyBegin(), zip.keyEnd(), [](const QString& name) {
            return name.startsWith("xl/worksheets/sheet");
        }));
        ReadStyles(zip.value("xl/styles.xml"));
        ReadSharedStrings(zip.value("xl/sharedStrings.xml"));
        ReadSheet(zip.value("xl/worksheets/sheet1.xml"));
    }

    bool Valid() const { return sheetCount > 0; }
    int SheetCount() const { return sheetCount; }
    Cell At(const QString& address) const { return cells.value(address); }
    QString Text(const QString& address) const { return cells.value(address).value; }
    int LastRow() const { return lastRow; }
    // Column widths as the file stores them (the spreadsheet adds its padding to the width given).
    double ColumnWidth(int column) const { return widths.value(column, 0); }

private:
    struct Xf
    {
        int numFmt = 0;
        int font = 0;
        int fill = 0;
        int border = 0;
        QString alignment;
    };
    struct Font
    {
        bool bold = false;
        bool italic = false;
    };

    void ReadStyles(const QByteArray& xml)
    {
        const QStringList containers{"fonts", "fills", "borders", "cellXfs"};
        QXmlStreamReader r(xml);
        QString section;
        while (!r.atEnd()) {
            r.readNext();
            const QString name = r.name().toString();
            if (r.isEndElement() && containers.contains(name))
                section.clear();
            if (!r.isStartElement())
                continue;
            const auto a = r.attributes();
            if (containers.contains(name))
                section = name;
            else if (name == "numFmt")
                numFmts.insert(a.value("numFmtId").toInt(), a.value("formatCode").toString());
            else if (section == "fonts" && name == "font")
                fonts.push_back({});
            else if (section == "fonts" && name == "b")
                fonts.back().bold = true;
            else if (section == "fonts" && name == "i")
                fonts.back().italic = true;
            else if (section == "fills" && name == "fill")
                fills.push_back({});
            else if (section == "fills" && name == "fgColor")
                fills.back() = a.value("rgb").toString();
            else if (section == "borders" && name == "border")
                borders.push_back({});
            else if (section == "borders" && QStringList{"left", "right", "top", "bottom"}.contains(name) &&
                     a.value("style") == u"thin")
                borders.back() << name;
            else if (section == "cellXfs" && name == "xf")
                xfs.push_back({a.value("numFmtId").toInt(),
                               a.value("fontId").toInt(),
                               a.value("fillId").toInt(),
                               a.value("borderId").toInt(),
                               {}});
            else if (section == "cellXfs" && name == "alignment")
                xfs.back().alignment = a.value("horizontal").toString();
        }
    }

    void ReadSharedStrings(const QByteArray& xml)
    {
        QXmlStreamReader r(xml);
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == u"t")
                shared << r.readElementText();
        }
    }

    void ReadSheet(const QByteArray& xml)
    {
        QXmlStreamReader r(xml);
        QString address;
        Cell cell;
        QString type;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == u"col") {
                const auto a = r.attributes();
                for (int c = a.value("min").toInt(); c <= a.value("max").toInt(); ++c)
                    widths.insert(c, a.value("width").toDouble());
            } else if (r.isStartElement() && r.name() == u"c") {
                const auto a = r.attributes();
                address = a.value("r").toString();
                type = a.value("t").toString();
                cell = Styled(a.value("s").toInt());
                cell.exists = true;
                cell.text = type == "s" || type == "inlineStr" || type == "str";
            } else if (r.isStartElement() && (r.name() == u"v" || r.name() == u"t")) {
                const QString value = r.readElementText();
                cell.value = type == "s" ? shared.value(value.toInt()) : value;
            } else if (r.isEndElement() && r.name() == u"c") {
                cells.insert(address, cell);
                lastRow = std::max(lastRow, RowOf(address));
            }
        }
    }

    Cell Styled(int index) const
    {
        Cell cell;
        if (index < 0 || index >= int(xfs.size()))
            return cell;
        const Xf& xf = xfs[std::size_t(index)];
        cell.numberFormat = numFmts.value(xf.numFmt);
        if (xf.font < int(fonts.size())) {
            cell.bold = fonts[std::size_t(xf.font)].bold;
            cell.italic = fonts[std::size_t(xf.font)].italic;
        }
        if (xf.fill < int(fills.size()))
            cell.fill = fills[std::size_t(xf.fill)];
        if (xf.border < int(borders.size()))
            cell.borders = borders[std::size_t(xf.border)];
        cell.alignment = xf.alignment;
        return cell;
    }

    static int RowOf(const QString& address)
    {
        qsizetype i = 0;
        while (i < address.size() && address[i].isLetter())
            ++i;
        return address.mid(i).toInt();
    }

    int sheetCount = 0;
    QMap<int, QString> numFmts;
    std::vector<Font> fonts;
    std::vector<QString> fills;
    std::vector<QStringList> borders;
    std::vector<Xf> xfs;
    QStringList shared;
    QMap<QString, Cell> cells;
    QMap<int, double> widths;
    int lastRow = 0;
};

} // namespace ExportTest
