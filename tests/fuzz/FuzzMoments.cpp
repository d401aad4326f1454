// The interval filter's reading of the tables' date and time cells, in several locales: a moment lies
// on the day its date cell names (a time cell of "24:00:00" is no midnight of the next day), the
// fields the formats wrote are read back as they were (or refused when no such date or time exists),
// an accepted pair reads back from the texts the formats write for its moment, and no answer depends
// on the row read before (the reader remembers the last date).
//
// Input: a locale, the current year, then pairs of date and time texts until the bytes run out, each
// text written by the formats from fuzzed fields or taken as raw bytes.
#include "FuzzSupport.h"

#include "monitor/reports/IntervalFilter.h"
#include "platform/FormatSettings.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <string>

namespace {

constexpr qint64 msPerDay = 86400000;

struct Locale
{
    QLocale locale;
    FormatSettings format;
};

const Locale& LocaleAt(std::size_t index)
{
    // Day-, month- and year-first dates with two- and four-digit years and literal text; 24- and
    // 12-hour clocks; a locale with other digits.
    auto make = [](QLocale locale) { return Locale{locale, FormatSettings(locale)}; };
    static const Locale locales[] = {
        make(QLocale(QLocale::Russian, QLocale::Russia)),
        make(QLocale(QLocale::English, QLocale::UnitedStates)),
        make(QLocale(QLocale::German, QLocale::Germany)),
        make(QLocale(QLocale::Japanese, QLocale::Japan)),
        make(QLocale(QLocale::French, QLocale::Canada)),
        make(QLocale(QLocale::Korean, QLocale::SouthKorea)),
        make(QLocale(QLocale::Bulgarian, QLocale::Bulgaria)),
        make(QLocale(QLocale::Hungarian, QLocale::Hungary)),
        make(QLocale(QLocale::Arabic, QLocale::Egypt)),
        make(QLocale::c()),
    };
    return locales[index % std::size(locales)];
}

// Numbers and literals only: every field written is read as the number it was, so a field out of its
// range must be refused. Names of months or days and AM/PM markers are not.
bool NumericPattern(const QString& pattern)
{
    QString unquoted;
    bool quoted = false;
    for (const QChar c : pattern) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted)
            unquoted += c;
    }
    for (const char* name : {"MMM", "ddd", "h", "a", "A", "t"})
        if (unquoted.contains(QLatin1String(name)))
            return false;
    return true;
}

struct Fields
{
    int year, month, day, hour, minute, second;
};

struct Texts
{
    std::string date, time;
    std::optional<Fields> written; // the fields the formats wrote them from
};

std::string Written(int (FormatSettings::*write)(char*, int, int, int) const, const FormatSettings& format,
                    int a, int b, int c)
{
    char text[32];
    return std::string(text, std::size_t((format.*write)(text, a, b, c)));
}

Texts NextTexts(FuzzedDataProvider& in, const FormatSettings& format)
{
    if (in.ConsumeBool())
        return {in.ConsumeRandomLengthString(32), in.ConsumeRandomLengthString(32), std::nullopt};
    const Fields f{in.ConsumeIntegralInRange(1, 9999), in.ConsumeIntegralInRange(0, 13),
                   in.ConsumeIntegralInRange(0, 32),   in.ConsumeIntegralInRange(0, 25),
                   in.ConsumeIntegralInRange(0, 60),   in.ConsumeIntegralInRange(0, 60)};
    return {Written(&FormatSettings::FormatDate, format, f.year, f.month, f.day),
            Written(&FormatSettings::FormatTime, format, f.hour, f.minute, f.second), f};
}

// The year a two-digit year stands for: the hundred years from 50 years before the current one.
int WindowYear(int year, int currentYear)
{
    const int first = currentYear - 50;
    return first + ((year % 100 - first % 100) % 100 + 100) % 100;
}

QString Shown(const Texts& texts, const std::optional<Moment>& moment)
{
    return QStringLiteral("\"%1\" \"%2\" as %3")
        .arg(QString::fromStdString(texts.date), QString::fromStdString(texts.time),
             moment ? DateTimeOf(*moment).toString(Qt::ISODateWithMs) : QStringLiteral("nothing"));
}

void CheckWrittenFields(const Locale& l, int currentYear, const Texts& texts,
                        const std::optional<Moment>& read)
{
    const QString datePattern = l.format.ShortDateFormat();
    if (!texts.written || l.locale.zeroDigit() != QStringLiteral("0") || !NumericPattern(datePattern) ||
        !NumericPattern(l.format.LongTimeFormat()))
        return;
    const Fields& f = *texts.written;
    const int year = datePattern.contains(QStringLiteral("yyyy")) ? f.year : WindowYear(f.year, currentYear);
    const QDate date(year, f.month, f.day);
    const QTime time(f.hour, f.minute, f.second);
    if (date.isValid() && time.isValid()) {
        Require(read == MomentOf(QDateTime(date, time)), "written fields read back as they were",
                Shown(texts, read));
    } else {
        Require(!read, "fields of no date or time are refused", Shown(texts, read));
    }
}

void CheckMoment(const Locale& l, int currentYear, const Texts& texts, Moment moment)
{
    // The same date cell at midnight: the time of day adds less than a day.
    CellMoments fresh(l.format, currentYear);
    const std::optional<Moment> midnight =
        fresh(texts.date, Written(&FormatSettings::FormatTime, l.format, 0, 0, 0));
    if (midnight)
        Require(moment >= *midnight && moment - *midnight < msPerDay, "a moment lies on its date's day",
                Shown(texts, moment));

    const QDateTime when = DateTimeOf(moment);
    if (l.locale.zeroDigit() != QStringLiteral("0") || when.date().year() < 1 || when.date().year() > 9999)
        return;
    const Texts again{Written(&FormatSettings::FormatDate, l.format, when.date().year(), when.date().month(),
                              when.date().day()),
                      Written(&FormatSettings::FormatTime, l.format, when.time().hour(), when.time().minute(),
                              when.time().second()),
                      std::nullopt};
    const std::optional<Moment> back = fresh(again.date, again.time);
    Require(back == moment - moment % 1000, "a moment reads back from the texts written for it",
            Shown(texts, moment) + QStringLiteral(", written ") + Shown(again, back));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const Locale& l = LocaleAt(in.ConsumeIntegral<std::uint8_t>());
    // The reader falls back on the default locale for what it does not read itself, as the program's
    // default is the system's.
    QLocale::setDefault(l.locale);
    const int currentYear = in.ConsumeIntegralInRange(1900, 2200);
    CellMoments rows(l.format, currentYear);
    while (in.remaining_bytes() > 0) {
        const Texts texts = NextTexts(in, l.format);
        const std::optional<Moment> read = rows(texts.date, texts.time);
        CellMoments fresh(l.format, currentYear);
        Require(fresh(texts.date, texts.time) == read, "a row reads alike whatever row came before",
                Shown(texts, read));
        CheckWrittenFields(l, currentYear, texts, read);
        if (read)
            CheckMoment(l, currentYear, texts, *read);
    }
    return 0;
}
