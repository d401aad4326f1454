#include "monitor/export/Workbook.h"
#include "monitor/export/ExportFiles.h"
#include "monitor/export/SystemErrors.h"
#include "monitor/export/WorkbookSpool.h"
#include "platform/Clock.h"
#include "platform/FormatSettings.h"
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <xlsxwriter.h>

namespace {
struct CellAddress
{
    int row = 0;
    int column = 0;
};

// "F16" -> row 16, column 6; zero members when the text is no address.
CellAddress ParseAddress(QStringView text)
{
    CellAddress address;
    qsizetype i = 0;
    for (; i < text.size() && text[i].isLetter(); ++i)
        address.column = address.column * 26 + (text[i].toUpper().unicode() - u'A' + 1);
    bool ok = false;
    address.row = text.mid(i).toInt(&ok);
    if (!ok || i == 0)
        return {};
    return address;
}

double DateSerial(const QDate& date)
{
    // Day 0 of the spreadsheet's calendar, as it counts with its phantom 29 February 1900.
    static const QDate epoch(1899, 12, 30);
    return double(epoch.daysTo(date));
}

double TimeSerial(const QTime& time)
{
    return time.msecsSinceStartOfDay() / 86400000.0;
}

int DecimalsOf(std::string_view utf8, std::string_view separator)
{
    if (utf8.find_first_of("eE") != std::string_view::npos)
        return Workbook::General;
    const auto at = utf8.find(separator);
    if (at == std::string_view::npos)
        return Workbook::Decimals;
    return Workbook::Decimals + int(utf8.size() - at - separator.size());
}

std::string NumberFormatCode(int numberFormat)
{
    switch (numberFormat) {
    case Workbook::Date:
        return "dd.mm.yyyy";
    case Workbook::Time:
        return "hh:mm:ss";
    case Workbook::General:
        return {};
    default:
        break;
    }
    const int decimals = numberFormat - Workbook::Decimals;
    return decimals > 0 ? "0." + std::string(std::size_t(decimals), '0') : "0";
}

// The sheet's limit on a cell's text, in characters; checked when the cell is set, so the cell is
// refused at once rather than failing the whole file at its end.
bool TooLongForCell(std::string_view utf8)
{
    constexpr std::size_t CellTextLimit = 32767;
    if (utf8.size() <= CellTextLimit)
        return false;
    const auto characters =
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; });
    return std::size_t(characters) > CellTextLimit;
}

// "_x0041_": how the sheet's XML spells a UTF-16 unit, which a spreadsheet reads back as the unit.
bool SpellsAUnit(std::string_view text)
{
    constexpr std::size_t length = 7;
    if (text.size() < length || text.substr(0, 2) != "_x" || text[length - 1] != '_')
        return false;
    return std::all_of(text.begin() + 2, text.begin() + length - 1,
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// The text as the library must get it for a cell to read back as the text. The library spells the
// control characters as units itself, but not a text that holds such a spelling already (its "_" is
// spelled then), nor a zero character (its strings end there), nor the two non-characters that XML
// cannot hold at all.
void AssignCellText(std::string& out, std::string_view utf8)
{
    constexpr std::string_view special("\0_\xEF", 3);
    if (utf8.find_first_of(special) == std::string_view::npos) {
        out.assign(utf8);
        return;
    }
    out.clear();
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const std::string_view rest = utf8.substr(i);
        if (rest[0] == '\0') {
            out += "_x0000_";
        } else if (rest[0] == '_' && SpellsAUnit(rest)) {
            out += "_x005F_";
        } else if (rest.substr(0, 3) == "\xEF\xBF\xBE" || rest.substr(0, 3) == "\xEF\xBF\xBF") {
            out += rest[2] == '\xBE' ? "_xFFFE_" : "_xFFFF_";
            i += 2;
        } else {
            out += rest[0];
        }
    }
}

// The library's failure as the user reads it; its English text goes to standard error. A failure of a
// file or of the zip's writing says the system's reason when the failing call left one.
QString LibraryErrorText(lxw_error error, int errorNumber)
{
    std::fprintf(stderr, "libxlsxwriter: %s%s%s\n", lxw_strerror(error), errorNumber ? ": " : "",
                 errorNumber ? std::strerror(errorNumber) : "");
    switch (error) {
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        if (errorNumber != 0)
            return SystemErrorText(errorNumber);
        return error == LXW_ERROR_CREATING_XLSX_FILE ? QStringLiteral("файл книги не создан")
                                                     : QStringLiteral("ошибка записи файла книги");
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return SystemErrorText(ENOMEM);
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("текст ячейки длиннее 32 767 знаков");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return QStringLiteral("ячейка за пределами листа");
    default:
        return QStringLiteral("внутренняя ошибка записи книги (%1)").arg(int(error));
    }
}

// "H:MM:SS" and "HH:MM:SS", the time of the tables in most locales, read without the general parser.
std::optional<QTime> PlainTime(std::string_view text)
{
    const auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    const std::size_t hourDigits = text.size() == 8 ? 2 : text.size() == 7 ? 1 : 0;
    if (hourDigits == 0 || text[hourDigits] != ':' || text[hourDigits + 3] != ':')
        return std::nullopt;
    for (std::size_t i :
         {std::size_t(0), hourDigits - 1, hourDigits + 1, hourDigits + 2, hourDigits + 4, hourDigits + 5})
        if (!digit(i))
            return std::nullopt;
    const auto two = [&](std::size_t i) { return (text[i] - '0') * 10 + (text[i + 1] - '0'); };
    const int hour = hourDigits == 2 ? two(0) : text[0] - '0';
    const QTime time(hour, two(hourDigits + 1), two(hourDigits + 4));
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}
} // namespace

Workbook::Workbook(QString target, const FormatSettings& format, WriteCall rowsWrite)
    : target(std::move(target)), format(format), separator(QString(format.DecimalSeparator()).toStdString()),
      dates(format, Clock::Now().date().year()), rowsWrite(std::move(rowsWrite))
{
}

Workbook::~Workbook()
{
    if (book)
        lxw_workbook_free(book);
    rows.reset();
}

QString Workbook::Open()
{
    temporary = std::make_unique<TemporaryTarget>(target);
    if (QString failure = temporary->Open(); !failure.isEmpty())
        return failure;
    temporary->File().close();
    // The sheet's rows wait in temporary files until the end; beside the target they do not fill a
    // /tmp that may live in memory.
    tmpdir = QFile::encodeName(QFileInfo(target).absolutePath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    book = workbook_new_opt(QFile::encodeName(temporary->Path()).constData(), &options);
    if (book)
        sheet = workbook_add_worksheet(book, nullptr);
    if (!sheet)
        return FileErrorText(target, QStringLiteral("не удалось начать книгу"));
    // The library's own file for the rows is still empty; they go into one that is closed however
    // the workbook ends.
    rows = std::make_unique<WorkbookSpool>(rowsWrite);
    const int reason = rows->Open(tmpdir);
    std::fclose(sheet->optimize_tmpfile);
    sheet->optimize_tmpfile = sheet->file = rows->Stream();
    if (reason != 0) {
        lxw_workbook_free(book);
        book = nullptr;
        sheet = nullptr;
        return SystemFailure(target, reason);
    }
    return {};
}

void Workbook::Fail(const QString& reason)
{
    if (error.isEmpty())
        error = reason;
}

Workbook::Range Workbook::GetRange(const QString& address)
{
    const QStringList ends = address.split(u':');
    const CellAddress first = ParseAddress(ends.front());
    const CellAddress last = ends.size() > 1 ? ParseAddress(ends.back()) : first;
    RangeStyle range{std::min(first.row, last.row),
                     std::min(first.column, last.column),
                     std::max(first.row, last.row),
                     std::max(first.column, last.column),
                     {}};
    if (first.row == 0 || last.row == 0)
        Fail(QStringLiteral("неверный адрес диапазона \"%1\"").arg(address));
    else if (range.top < pendingRow)
        Fail(QStringLiteral("диапазон \"%1\" оформлен после записи его строк").arg(address));
    range.bottom = std::min(range.bottom, RowLimit);
    lastRangeRow = std::max(lastRangeRow, range.bottom);
    lastRangeColumn = std::max(lastRangeColumn, range.right);
    ranges.push_back(range);
    return Range(*this, ranges.size() - 1);
}

Workbook::Range& Workbook::Range::Bold()
{
    book.RangeAt(index).style.bold = true;
    return *this;
}

Workbook::Range& Workbook::Range::Italic()
{
    book.RangeAt(index).style.italic = true;
    return *this;
}

Workbook::Range& Workbook::Range::InteriorColorIndex(int colorIndex)
{
    if (colorIndex != HeaderColorIndex)
        book.Fail(QStringLiteral("цвет %1 палитры не поддерживается").arg(colorIndex));
    book.RangeAt(index).style.colorIndex = colorIndex;
    return *this;
}

Workbook::Range& Workbook::Range::HorizontalAlignment(int alignment)
{
    if (alignment != AlignCenter)
        book.Fail(QStringLiteral("выравнивание %1 не поддерживается").arg(alignment));
    book.RangeAt(index).style.alignment = alignment;
    return *this;
}

Workbook::Range& Workbook::Range::BorderLineStyle(int item, int style)
{
    if (item >= 1 && item <= 4)
        book.RangeAt(index).style.borders[item - 1] = style;
    return *this;
}

void Workbook::SetColumnWidth(int column, double width)
{
    if (sheet && column >= 1)
        worksheet_set_column(sheet, lxw_col_t(column - 1), lxw_col_t(column - 1), width, nullptr);
}

Workbook::Style Workbook::StyleAt(int row, int column) const
{
    Style merged;
    for (const RangeStyle& range : ranges) {
        if (row < range.top || row > range.bottom || column < range.left || column > range.right)
            continue;
        const Style& s = range.style;
        merged.bold |= s.bold;
        merged.italic |= s.italic;
        if (s.colorIndex)
            merged.colorIndex = s.colorIndex;
        if (s.alignment)
            merged.alignment = s.alignment;
        for (int edge = 0; edge < 4; ++edge)
            if (s.borders[edge])
                merged.borders[edge] = s.borders[edge];
    }
    return merged;
}

lxw_format* Workbook::FormatFor(const Style& style, int numberFormat)
{
    if (style == Style() && numberFormat == General)
        return nullptr;
    const auto key = std::make_pair(style, numberFormat);
    if (const auto found = formats.find(key); found != formats.end())
        return found->second;
    lxw_format* f = workbook_add_format(book);
    if (style.bold)
        format_set_bold(f);
    if (style.italic)
        format_set_italic(f);
    if (style.colorIndex == HeaderColorIndex)
        format_set_bg_color(f, 0xFFFFCC);
    if (style.alignment == AlignCenter)
        format_set_align(f, LXW_ALIGN_CENTER);
    const auto border = [](int lineStyle) {
        return uint8_t(lineStyle == LineContinuous ? LXW_BORDER_THIN : 0);
    };
    format_set_left(f, border(style.borders[0]));
    format_set_right(f, border(style.borders[1]));
    format_set_top(f, border(style.borders[2]));
    format_set_bottom(f, border(style.borders[3]));
    if (const std::string code = NumberFormatCode(numberFormat); !code.empty())
        format_set_num_format(f, code.c_str());
    formats.emplace(key, f);
    return f;
}

Workbook::Pending* Workbook::Cell(int row, int column)
{
    if (!sheet || row < 1 || row > RowLimit || column < 1 || column > LXW_COL_MAX)
        return nullptr;
    if (row < pendingRow)
        return nullptr; // that row is in the file already
    if (row > pendingRow)
        WriteRowsUpTo(row);
    if (pending.size() < std::size_t(column))
        pending.resize(std::size_t(column));
    return &pending[std::size_t(column - 1)];
}

void Workbook::WriteRowsUpTo(int row)
{
    // Rows between the gathered one and `row` hold no values, only the formats of their ranges.
    for (int r = std::max(pendingRow, 1); r < row; ++r) {
        if (r > pendingRow && r > lastRangeRow)
            break;
        WriteRow(r);
    }
    pendingRow = row;
}

void Workbook::PrepareRowStyles(int row, int columns)
{
    // Rows that the same ranges span have the same styles: the data rows of a table all do.
    cover.resize(ranges.size());
    for (std::size_t i = 0; i < ranges.size(); ++i)
        cover[i] = row >= ranges[i].top && row <= ranges[i].bottom;
    if (cover == rowCover && int(rowStyles.size()) >= columns)
        return;
    rowCover = cover;
    rowStyles.resize(std::max(std::size_t(columns), rowStyles.size()));
    for (std::size_t c = 0; c < rowStyles.size(); ++c)
        rowStyles[c] = StyleAt(row, int(c) + 1);
    columnFormats.assign(rowStyles.size(), {NoFormatYet, nullptr});
}

lxw_format* Workbook::ColumnFormat(int column, int numberFormat)
{
    auto& [cachedNumberFormat, cached] = columnFormats[std::size_t(column - 1)];
    if (cachedNumberFormat != numberFormat) {
        cachedNumberFormat = numberFormat;
        cached = FormatFor(rowStyles[std::size_t(column - 1)], numberFormat);
    }
    return cached;
}

void Workbook::WriteRow(int row)
{
    const bool gathered = row == pendingRow;
    const int columns = std::max(lastRangeColumn, gathered ? int(pending.size()) : 0);
    PrepareRowStyles(row, columns);
    for (int column = 1; column <= columns; ++column) {
        Pending* cell =
            gathered && column <= int(pending.size()) ? &pending[std::size_t(column - 1)] : nullptr;
        const auto r = lxw_row_t(row - 1);
        const auto c = lxw_col_t(column - 1);
        lxw_error result = LXW_NO_ERROR;
        if (cell && cell->kind == Pending::Number)
            result =
                worksheet_write_number(sheet, r, c, cell->number, ColumnFormat(column, cell->numberFormat));
        else if (cell && cell->kind == Pending::Text)
            result = worksheet_write_string(sheet, r, c, cell->text.c_str(), ColumnFormat(column, General));
        else if (lxw_format* f = ColumnFormat(column, General))
            result = worksheet_write_blank(sheet, r, c, f);
        if (result != LXW_NO_ERROR)
            Fail(LibraryErrorText(result, 0));
        if (cell)
            cell->kind = Pending::None;
    }
}

bool Workbook::SetNumber(int row, int column, double value, int numberFormat)
{
    Pending* cell = Cell(row, column);
    if (!cell)
        return false;
    cell->kind = Pending::Number;
    cell->number = value;
    cell->numberFormat = numberFormat;
    return true;
}

bool Workbook::SetText(int row, int column, std::string_view utf8)
{
    if (TooLongForCell(utf8))
        return false;
    Pending* cell = Cell(row, column);
    if (!cell)
        return false;
    cell->kind = utf8.empty() ? Pending::None : Pending::Text;
    AssignCellText(cell->text, utf8);
    return true;
}

bool Workbook::SetCellText(int row, int column, std::string_view utf8)
{
    if (const auto number = format.TryStrToFloat(utf8))
        return SetNumber(row, column, *number, DecimalsOf(utf8, separator));
    return SetText(row, column, utf8);
}

bool Workbook::SetCellText(int row, int column, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return SetCellText(row, column, std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

bool Workbook::SetCellDate(int row, int column, const QDate& date)
{
    return date.isValid() && SetNumber(row, column, DateSerial(date), Date);
}

bool Workbook::SetCellTime(int row, int column, const QTime& time)
{
    return time.isValid() && SetNumber(row, column, TimeSerial(time), Time);
}

bool Workbook::SetCellDateText(int row, int column, std::string_view utf8)
{
    if (utf8.empty() || utf8 != lastDateText) {
        const std::optional<QDate> date = dates.Read(utf8);
        if (!date)
            return SetText(row, column, utf8);
        lastDateText.assign(utf8);
        lastDateSerial = DateSerial(*date);
    }
    return SetNumber(row, column, lastDateSerial, Date);
}

bool Workbook::SetCellTimeText(int row, int column, std::string_view utf8)
{
    std::optional<QTime> time = PlainTime(utf8);
    if (!time) {
        // The locale's own reading: QTime's knows only the English day-half markers.
        const QTime parsed = QLocale().toTime(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())),
                                              format.LongTimeFormat());
        if (!parsed.isValid())
            return SetText(row, column, utf8);
        time = parsed;
    }
    return SetNumber(row, column, TimeSerial(*time), Time);
}

QString Workbook::SaveAs()
{
    if (!book)
        return FileErrorText(target, QStringLiteral("книга не открыта"));
    WriteRowsUpTo(std::max(pendingRow, lastRangeRow) + 1);
    // The library writes the sheet's rows into their file without looking at the result; a full disk
    // would cut them off unseen. A write that failed while stdio emptied its buffer leaves only the
    // stream's error flag behind.
    if (std::fflush(rows->Stream()) != 0 || std::ferror(rows->Stream()))
        Fail(SystemErrorText(rows->ErrorNumber() != 0 ? rows->ErrorNumber() : EIO));
    errno = 0;
    const lxw_error closed = workbook_close(book);
    const int reason = errno; // what the failing file call left, when it was one
    book = nullptr;
    sheet = nullptr;
    rows.reset();
    QString result;
    if (!error.isEmpty())
        result = FileErrorText(target, error);
    else if (closed != LXW_NO_ERROR)
        result = FileErrorText(target, LibraryErrorText(closed, reason));
    else
        result = temporary->Commit();
    temporary.reset(); // a file that did not become the target goes at once
    return result;
}
