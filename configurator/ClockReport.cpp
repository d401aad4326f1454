/*
 * Converts between Qt dates and times and the clock fields of command 7 and 8 reports. The
 * QDate/QTime overload of BuildSetClockReport splits a moment into the byte overload's arguments.
 * ClockFromReply and ClockReplyFields read bytes 2 to 8 of a reply.
 */
#include "configurator/ClockReport.h"

#include "protocol/Encodings.h"

void BuildSetClockReport(sHidReport& report, const QDate& date, const QTime& time)
{
    // Only the last two digits of the year are sent (2025 becomes 25); ClockFromReply adds 2000
    // back.
    BuildSetClockReport(report, std::uint8_t(time.second()), std::uint8_t(time.minute()),
                        std::uint8_t(time.hour()), ClockWeekday(date), std::uint8_t(date.day()),
                        std::uint8_t(date.month()), std::uint8_t(date.year() % 100));
}

std::optional<QDateTime> ClockFromReply(const sHidReport& reply)
{
    const auto& b = reply.bytes;
    const QDate date(2000 + b[8], b[7], b[6]);
    const QTime time(b[4], b[3], b[2]);
    // Fields such as month 13 or day 0 form no valid date, which gives nullopt.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

QString ClockReplyFields(const sHidReport& reply)
{
    const auto& b = reply.bytes;
    // The fields are printed raw and zero-padded, so an impossible value such as 31.02.2025 is
    // shown as received.
    return QStringLiteral("%1.%2.%3 %4:%5:%6")
        .arg(b[6], 2, 10, QLatin1Char('0'))
        .arg(b[7], 2, 10, QLatin1Char('0'))
        .arg(2000 + b[8])
        .arg(b[4], 2, 10, QLatin1Char('0'))
        .arg(b[3], 2, 10, QLatin1Char('0'))
        .arg(b[2], 2, 10, QLatin1Char('0'));
}
