#pragma once
// The instrument's clock in the reports of commands 7 and 8: bytes 2 seconds, 3 minutes, 4 hour,
// 5 weekday, 6 day, 7 month, 8 year - 2000.
#include "protocol/HidReport.h"
#include <QDateTime>
#include <optional>

// Command 8 for the moment, the weekday worked out from the date (Monday 1 ... Sunday 7).
void BuildSetClockReport(sHidReport& report, const QDate& date, const QTime& time);
// The moment a command 7 reply carries; nullopt when its fields form no date or time.
std::optional<QDateTime> ClockFromReply(const sHidReport& reply);
// The reply's fields as text, for the message about a reply that forms no moment.
QString ClockReplyFields(const sHidReport& reply);
