#pragma once
// The label of one chart point: two lines (a date and a time) joined by a carriage return, which
// the bottom axis shows one above the other.
#include <QString>
#include <QStringView>
#include <string_view>

class RowLabel
{
public:
    // Valid until the next call. Dates and times are ASCII but for the rare separator a user may
    // have chosen, so the label is widened byte by byte whenever it can be.
    QStringView Compose(std::string_view upper, std::string_view lower);

private:
    char16_t wide[64];
    QString fallback;
};
