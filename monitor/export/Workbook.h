#pragma once
// A workbook of one sheet in the manner of the spreadsheet's automation: cells by row and column from 1,
// ranges by address ("A13:F16") with font, fill, alignment and borders, column widths, SaveAs.
// Written by libxlsxwriter in constant memory, so half a million rows cost no more memory than ten:
// rows go to the file in order, a range must be formatted before its first row is written, and a row
// cannot be changed once a later row has been written. Formats of all ranges that cover a cell are
// merged into the one format the cell gets.
#include "monitor/export/DateCells.h"
#include "monitor/export/FileSink.h"
#include <QString>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class FormatSettings;
class QTime;
class TemporaryTarget;
class WorkbookSpool;
struct lxw_format;
struct lxw_workbook;
struct lxw_worksheet;

class Workbook
{
public:
    static constexpr int RowLimit = 1048576;    // rows of a sheet
    static constexpr int HeaderColorIndex = 19; // the palette's pale yellow, #FFFFCC
    static constexpr int AlignCenter = 3;
    static constexpr int LineContinuous = 1;

    // The workbook is assembled beside `target` under a temporary name and takes the target's name in
    // SaveAs. Numbers, dates and times in cell texts are read in `format`'s forms. The sheet's rows wait
    // in a temporary file written through `rowsWrite`.
    Workbook(QString target, const FormatSettings& format, WriteCall rowsWrite = SystemWrite);
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    QString Open(); // error text, empty on success

    class Range
    {
    public:
        Range& Bold();
        Range& Italic();
        Range& InteriorColorIndex(int index);
        Range& HorizontalAlignment(int alignment);
        Range& BorderLineStyle(int item, int style); // items 1 to 4: left, right, top, bottom edges

    private:
        friend class Workbook;
        Range(Workbook& book, std::size_t index) : book(book), index(index) {}
        Workbook& book;
        std::size_t index;
    };
    Range GetRange(const QString& address);
    void SetColumnWidth(int column, double width);

    // A text that reads as a number becomes a number shown with as many decimals as the text has
    // ("101,0" stays 101,0); anything else stays text. False when the cell could not be written.
    bool SetCellText(int row, int column, std::string_view utf8);
    bool SetCellText(int row, int column, const QString& text);
    // Date and time values, shown dd.mm.yyyy and hh:mm:ss.
    bool SetCellDate(int row, int column, const QDate& date);
    bool SetCellTime(int row, int column, const QTime& time);
    // Date and time texts of the table; a text that is no date or time stays text.
    bool SetCellDateText(int row, int column, std::string_view utf8);
    bool SetCellTimeText(int row, int column, std::string_view utf8);

    // Writes what is left, closes the file and gives it the target's name. Error text, empty on success.
    QString SaveAs();

    // What a cell shows beside its value; merged from every range that covers the cell.
    struct Style
    {
        bool bold = false;
        bool italic = false;
        int colorIndex = 0;
        int alignment = 0;
        int borders[4] = {0, 0, 0, 0};
        auto operator<=>(const Style&) const = default;
    };
    // How the value is shown: General, Decimals + n, Date, Time.
    enum NumberFormat : int { General = -1, Date = -2, Time = -3, Decimals = 0 };

private:
    struct RangeStyle
    {
        int top, left, bottom, right;
        Style style;
    };
    struct Pending
    {
        enum Kind { None, Number, Text } kind = None;
        double number = 0;
        int numberFormat = General;
        std::string text;
    };

    RangeStyle& RangeAt(std::size_t index) { return ranges[index]; }
    Pending* Cell(int row, int column);
    bool SetNumber(int row, int column, double value, int numberFormat);
    bool SetText(int row, int column, std::string_view utf8);
    void WriteRowsUpTo(int row);
    void WriteRow(int row);
    Style StyleAt(int row, int column) const;
    void PrepareRowStyles(int row, int columns);
    lxw_format* ColumnFormat(int column, int numberFormat);
    lxw_format* FormatFor(const Style& style, int numberFormat);
    void Fail(const QString& reason);

    QString target;
    const FormatSettings& format;
    std::string separator; // the decimal separator, UTF-8
    DateCells dates;       // two-digit years in the hundred years of the clock's current year
    std::unique_ptr<TemporaryTarget> temporary;
    WriteCall rowsWrite;
    std::unique_ptr<WorkbookSpool> rows; // outlives the library's workbook, which may close it
    QByteArray tmpdir;
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    std::vector<RangeStyle> ranges;
    std::map<std::pair<Style, int>, lxw_format*> formats;
    static constexpr int NoFormatYet = -1000;
    std::vector<char> cover;      // the ranges that span the row being written
    std::vector<char> rowCover;   // ... and those of the row rowStyles were made for
    std::vector<Style> rowStyles; // by column - 1
    std::vector<std::pair<int, lxw_format*>> columnFormats; // last number format of the column, its format
    int pendingRow = 0;           // the row whose cells are gathered; rows above it are in the file
    std::vector<Pending> pending; // its cells, by column - 1
    int lastRangeColumn = 0;
    int lastRangeRow = 0;
    std::string lastDateText; // consecutive rows mostly share a date
    double lastDateSerial = 0;
    QString error;
};
