/*
 * Converts between calendar dates and day counts from 1970-01-01, and packs a date and time into
 * 32 bits of seconds from 1 January of a base year. PackMoment and ElapsedSeconds build on
 * DaysFromCivil, and UnpackMoment builds on its inverse, CivilFromDays.
 */
#include "monitor/core/LogRecord.h"

namespace {

// Treats March as the first month so that February and its leap day end the year, and counts
// 400-year eras of 146097 days. Example: for 1970-01-01 the year becomes 1969, era 4, yearOfEra
// 369, dayOfYear 306 and dayOfEra 135080, and 4*146097+135080-719468 gives 0.
std::int64_t DaysFromCivil(int year, int month, int day)
{
    year -= month <= 2;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return std::int64_t(era) * 146097 + dayOfEra - 719468;
}

// The inverse of DaysFromCivil.
LogDateTime CivilFromDays(std::int64_t days)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int dayOfEra = int(days - era * 146097);
    const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int shiftedMonth = (5 * dayOfYear + 2) / 153;
    LogDateTime when;
    when.day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    when.month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    when.year = int(era * 400 + yearOfEra) + (when.month <= 2);
    return when;
}

} // namespace

std::uint32_t PackMoment(const LogDateTime& when, int baseYear)
{
    return std::uint32_t(when.ElapsedSeconds() - DaysFromCivil(baseYear, 1, 1) * 86400);
}

LogDateTime UnpackMoment(std::uint32_t packed, int baseYear)
{
    const std::int64_t seconds = DaysFromCivil(baseYear, 1, 1) * 86400 + packed;
    // The division rounds down: seconds -1 gives day -1 and ofDay 86399, which is 23:59:59 of the
    // day before.
    const std::int64_t days = (seconds >= 0 ? seconds : seconds - 86399) / 86400; // before 1970 too
    const int ofDay = int(seconds - days * 86400);
    LogDateTime when = CivilFromDays(days);
    when.hour = ofDay / 3600;
    when.minute = ofDay / 60 % 60;
    when.second = ofDay % 60;
    return when;
}

std::int64_t LogDateTime::ElapsedSeconds() const
{
    return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month outside 1 to 12 gives 0 days instead of reading past the table.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}
