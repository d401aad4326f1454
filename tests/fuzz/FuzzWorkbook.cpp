// The workbook's cell inputs as the table export hands them over: texts, number texts, date and time
// texts of any locale, and texts that are none of these. The date a text was written from reads back
// whatever the locale's short date and its two-digit years; any mixture of cells makes a workbook
// that is saved and read back from its file cell by cell: a number as its value with the decimals its
// text shows, a date or a time as its value in its format, anything else as the same text. Saved or
// dropped unsaved, a workbook keeps no file open.
//
// Input: a locale, the current year (1970 + a byte), whether the workbook is saved, then cells with
// their contents until the bytes run out. The seeds "*-200-cells" fill all 200 rows of a saved sheet:
// from small seeds alone the fuzzer grows its inputs too slowly to leave a handful of cells in a run
// of seconds.
#include "FuzzSupport.h"

#include "../fixtures/XlsxReader.h"
#include "monitor/export/DateCells.h"
#include "monitor/export/Workbook.h"
#include "platform/Clock.h"
#include "platform/FormatSettings.h"

#include <QFileInfo>
#include <QLocale>
#include <cmath>
#include <fuzzer/FuzzedDataProvider.h>
#include <map>
#include <string>

namespace {

constexpr std::size_t bufferSize = 32;

const QLocale& LocaleAt(std::size_t index)
{
    // Day, month or year first; point, dash, slash, dotted-blank and quoted separators; two- and
    // four-digit years; comma, point and Arabic decimal separators.
    static const QLocale locales[] = {
        QLocale(QLocale::Russian, QLocale::Russia),     QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::German, QLocale::Germany),     QLocale(QLocale::Arabic, QLocale::Egypt),
        QLocale(QLocale::Persian, QLocale::Iran),       QLocale(QLocale::Chinese, QLocale::China),
        QLocale(QLocale::Korean, QLocale::SouthKorea),  QLocale(QLocale::Hungarian, QLocale::Hungary),
        QLocale(QLocale::Bulgarian, QLocale::Bulgaria), QLocale(QLocale::English, QLocale::UnitedKingdom),
        QLocale(QLocale::Swedish, QLocale::Sweden),     QLocale(QLocale::Dutch, QLocale::Netherlands),
    };
    return locales[index % std::size(locales)];
}

std::string_view View(const QByteArray& bytes)
{
    return {bytes.constData(), std::size_t(bytes.size())};
}

// A date of the hundred years whose two-digit years the reader gives back, written as the tables do.
void DateRoundTrip(const FormatSettings& format, const DateCells& dates, int currentYear,
                   FuzzedDataProvider& in)
{
    const int year = currentYear - 50 + in.ConsumeIntegralInRange(0, 99);
    const int month = in.ConsumeIntegralInRange(1, 12);
    const QDate date(year, month, in.ConsumeIntegralInRange(1, QDate(year, month, 1).daysInMonth()));
    char text[bufferSize];
    const int length = format.FormatDate(text, date.year(), date.month(), date.day());
    const std::optional<QDate> back = dates.Read({text, std::size_t(length)});
    const QString detail =
        date.toString(Qt::ISODate) + QStringLiteral(" as \"") + QString::fromUtf8(text, length) + u'"';
    Require(back.has_value(), "a date written as the tables do reads back", detail);
    Require(*back == date, "a date reads back as the date it was written from", detail);
}

// What a cell of the sheet must show: a text, or a value in a number format.
struct Expected
{
    enum Kind { Text, Number, Date, Time } kind = Text;
    QString text;
    double value = 0;
    QString numberFormat; // of a number: "0", "0.00", or "" for a text with an exponent
};

// The format a number text is shown in: as many decimals as the text has. "29." has none: it shows
// as a whole number, not with a point that nothing follows.
QString DecimalsFormat(const QString& text, QChar separator)
{
    if (text.contains(u'e', Qt::CaseInsensitive))
        return {};
    const qsizetype at = text.indexOf(separator);
    const qsizetype decimals = at < 0 ? 0 : text.size() - at - 1;
    return decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, u'0');
}

// A text of the table as the workbook gets it: a number when it reads as one, else the text.
Expected TextCell(const FormatSettings& format, const QByteArray& utf8)
{
    const QString text = QString::fromUtf8(utf8);
    if (const std::optional<double> number = format.TryStrToFloat(View(utf8)))
        return {Expected::Number, text, *number, DecimalsFormat(text, format.DecimalSeparator())};
    return {Expected::Text, text, 0, {}};
}

using Cells = std::map<std::pair<int, int>, Expected>; // (row, column) -> what the cell shows

void Fill(Workbook& book, const FormatSettings& format, const DateCells& dates, FuzzedDataProvider& in,
          Cells& expected)
{
    char text[bufferSize];
    const auto written = [&text](int length) { return QByteArray(text, length); };
    // Cells of the table hold text, and so UTF-8 that is valid.
    const auto anyText = [&in](std::size_t length) {
        return QString::fromUtf8(in.ConsumeRandomLengthString(length)).toUtf8();
    };
    for (int row = 1; in.remaining_bytes() > 0 && row <= 200; ++row) {
        const int column = in.ConsumeIntegralInRange(1, 8);
        Expected cell;
        switch (in.ConsumeIntegralInRange(0, 5)) {
        case 0: {
            const QByteArray utf8 = anyText(64);
            Require(book.SetCellText(row, column, View(utf8)), "a short text is written");
            cell = TextCell(format, utf8);
            break;
        }
        case 1: {
            const QByteArray utf8 = written(format.FormatFixed(text, in.ConsumeFloatingPoint<double>(), 4, 1));
            Require(book.SetCellText(row, column, View(utf8)), "a number text is written");
            cell = TextCell(format, utf8);
            break;
        }
        case 2: {
            const QByteArray utf8 = written(format.FormatGeneral(text, in.ConsumeFloatingPoint<double>()));
            Require(book.SetCellText(row, column, View(utf8)), "a number text is written");
            cell = TextCell(format, utf8);
            break;
        }
        case 3: {
            const QTime time(in.ConsumeIntegralInRange(0, 23), in.ConsumeIntegralInRange(0, 59),
                             in.ConsumeIntegralInRange(0, 59));
            const QByteArray utf8 = written(format.FormatTime(text, time.hour(), time.minute(), time.second()));
            Require(book.SetCellTimeText(row, column, View(utf8)), "a time text is written");
            cell = {Expected::Time, QString::fromUtf8(utf8), time.msecsSinceStartOfDay() / 86400000.0, {}};
            break;
        }
        case 4: {
            const QByteArray utf8 = anyText(40);
            Require(book.SetCellDateText(row, column, View(utf8)), "a date text is written");
            if (const std::optional<QDate> date = dates.Read(View(utf8)))
                cell = {Expected::Date, QString::fromUtf8(utf8), double(QDate(1899, 12, 30).daysTo(*date)), {}};
            else
                cell = {Expected::Text, QString::fromUtf8(utf8), 0, {}};
            break;
        }
        case 5: {
            const QByteArray utf8 = anyText(40);
            Require(book.SetCellTimeText(row, column, View(utf8)), "a time text is written");
            // Whether it reads as a time is the reader's; the cell is a time of the day or the text.
            cell = {utf8.isEmpty() ? Expected::Text : Expected::Time, QString::fromUtf8(utf8), -1, {}};
            break;
        }
        }
        if (!(cell.kind == Expected::Text && cell.text.isEmpty()))
            expected[{row, column}] = cell;
    }
}

QString Address(int row, int column)
{
    return QChar(u'A' + column - 1) + QString::number(row);
}

bool SameNumber(double stored, double value)
{
    // The file keeps 16 significant digits.
    return std::abs(stored - value) <= std::abs(value) * 1e-15;
}

void ReadBack(const QString& path, const Cells& expected)
{
    const ExportTest::Sheet sheet(path);
    Require(sheet.SheetCount() == 1, "the workbook has one sheet");
    const int lastRow = expected.empty() ? 0 : expected.rbegin()->first.first;
    Require(sheet.LastRow() == lastRow, "the sheet ends with the last row written",
            QStringLiteral("row %1 written last, the sheet ends with row %2").arg(lastRow).arg(sheet.LastRow()));
    for (const auto& [at, cell] : expected) {
        const auto [row, column] = at;
        const QString address = Address(row, column);
        const ExportTest::Cell stored = sheet.At(address);
        const QString detail = address + QStringLiteral(" \"") + cell.text + QStringLiteral("\" as \"") +
                               stored.value + QStringLiteral("\" in \"") + stored.numberFormat + u'"';
        for (int other = 1; other <= 8; ++other)
            Require(other == column || !sheet.At(Address(row, other)).exists, "a row holds only its cell",
                    detail);
        Require(stored.exists, "a cell written is in the sheet", detail);
        bool ok = false;
        const double value = stored.value.toDouble(&ok);
        switch (cell.kind) {
        case Expected::Text:
            Require(stored.text && stored.value == cell.text, "a text reads back as itself", detail);
            break;
        case Expected::Number:
            Require(!stored.text && ok && SameNumber(value, cell.value) && stored.numberFormat == cell.numberFormat,
                    "a number text reads back as its value with its decimals", detail);
            break;
        case Expected::Date:
            Require(!stored.text && ok && value == cell.value && stored.numberFormat == "dd.mm.yyyy",
                    "a date reads back as its day", detail);
            break;
        case Expected::Time:
            if (cell.value < 0 && stored.text) {
                Require(stored.value == cell.text, "a text that is no time reads back as itself", detail);
                break;
            }
            Require(!stored.text && ok && value >= 0 && value < 1 && stored.numberFormat == "hh:mm:ss",
                    "a time reads back as a time of the day", detail);
            Require(cell.value < 0 || SameNumber(value, cell.value), "a time reads back as itself", detail);
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const QLocale& locale = LocaleAt(in.ConsumeIntegral<std::uint8_t>());
    const int currentYear = 1970 + in.ConsumeIntegral<std::uint8_t>();
    // The fall-back parser of patterns with names reads in the default locale, as the program's is.
    QLocale::setDefault(locale);
    Clock::SetNow([currentYear] { return QDateTime(QDate(currentYear, 6, 15), QTime(12, 0)); });
    const FormatSettings format(locale);
    const DateCells dates(format, currentYear);
    for (int i = in.ConsumeIntegralInRange(0, 4); i > 0; --i)
        DateRoundTrip(format, dates, currentYear, in);
    const std::string arbitrary = in.ConsumeRandomLengthString(40);
    if (const std::optional<QDate> date = dates.Read(arbitrary))
        Require(date->isValid(), "a text that reads as a date reads as a valid one");

    const bool save = in.ConsumeBool();
    const QString path = ScratchPath(QStringLiteral("cells.xlsx"));
    QFile::remove(path);
    const qsizetype openFiles = OpenFiles();
    Cells expected;
    {
        Workbook book(path, format);
        Require(book.Open().isEmpty(), "the workbook opens");
        Fill(book, format, dates, in, expected);
        if (save) {
            const QString error = book.SaveAs();
            Require(error.isEmpty(), "any cells make a workbook that is saved", error);
        }
    }
    Require(OpenFiles() == openFiles, "a workbook keeps no file open once it is gone",
            QStringLiteral("%1 open before, %2 after").arg(openFiles).arg(OpenFiles()));
    const QStringList left = QFileInfo(path).absoluteDir().entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    Require(left == (save ? QStringList{QStringLiteral("cells.xlsx")} : QStringList()),
            "a workbook leaves its file when saved and nothing else", left.join(u' '));
    if (save)
        ReadBack(path, expected);
    return 0;
}
