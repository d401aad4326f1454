// The workbook's cell inputs as the table export hands them over: texts, number texts, date and time
// texts of any locale, and bytes that are none of these. The date a text was written from reads back
// whatever the locale's short date and its two-digit years; any mixture of cells makes a workbook
// that is saved.
//
// Input: a locale, the current year (1970 + a byte), then cells with their contents until the bytes
// run out.
#include "FuzzSupport.h"

#include "monitor/export/DateCells.h"
#include "monitor/export/Workbook.h"
#include "platform/Clock.h"
#include "platform/FormatSettings.h"

#include <QLocale>
#include <fuzzer/FuzzedDataProvider.h>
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

void Fill(Workbook& book, const FormatSettings& format, FuzzedDataProvider& in)
{
    char text[bufferSize];
    for (int row = 1; in.remaining_bytes() > 0 && row <= 200; ++row) {
        const int column = in.ConsumeIntegralInRange(1, 8);
        switch (in.ConsumeIntegralInRange(0, 5)) {
        case 0: {
            const QByteArray utf8 = QString::fromUtf8(in.ConsumeRandomLengthString(64)).toUtf8();
            Require(book.SetCellText(row, column, View(utf8)), "a short text is written");
            break;
        }
        case 1: {
            const int length = format.FormatFixed(text, in.ConsumeFloatingPoint<double>(), 4, 1);
            Require(book.SetCellText(row, column, std::string_view(text, std::size_t(length))),
                    "a number text is written");
            break;
        }
        case 2: {
            const int length = format.FormatGeneral(text, in.ConsumeFloatingPoint<double>());
            Require(book.SetCellText(row, column, std::string_view(text, std::size_t(length))),
                    "a number text is written");
            break;
        }
        case 3: {
            const int length =
                format.FormatTime(text, in.ConsumeIntegralInRange(0, 23), in.ConsumeIntegralInRange(0, 59),
                                  in.ConsumeIntegralInRange(0, 59));
            Require(book.SetCellTimeText(row, column, std::string_view(text, std::size_t(length))),
                    "a time text is written");
            break;
        }
        case 4: {
            const std::string bytes = in.ConsumeRandomLengthString(40);
            book.SetCellDateText(row, column, bytes);
            break;
        }
        case 5: {
            const std::string bytes = in.ConsumeRandomLengthString(40);
            book.SetCellTimeText(row, column, bytes);
            break;
        }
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

    const QString path = ScratchPath(QStringLiteral("cells.xlsx"));
    QFile::remove(path);
    Workbook book(path, format);
    Require(book.Open().isEmpty(), "the workbook opens");
    Fill(book, format, in);
    const QString error = book.SaveAs();
    Require(error.isEmpty(), "any cells make a workbook that is saved", error);
    return 0;
}
