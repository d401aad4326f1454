#pragma once
// The date texts of the tables read back into the dates they were written from. A short date of
// numbers only (d, dd, M, MM, yy, yyyy between literal or quoted characters), as most locales have, is read
// without Qt's parser; one with names by the default locale. Two-digit years fall into the hundred
// years the log reader gives the records' years (from 50 years before the current year), so a
// record of 1999 shown as 12/31/99 reads as 1999, and 2/29/00 as the leap day of 2000.
#include <QDate>
#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class FormatSettings;

class DateCells
{
public:
    DateCells(const FormatSettings& format, int currentYear);
    std::optional<QDate> Read(std::string_view text) const;

private:
    struct Piece
    {
        enum Kind { Day, Month, Year, Literal } kind;
        int digits; // 1 reads one or two digits
        std::string literal;
    };
    static std::optional<std::vector<Piece>> Compile(const QString& pattern);
    int FullYear(int yearOfCentury) const;

    const FormatSettings& format;
    QString pattern;
    std::optional<std::vector<Piece>> pieces; // none: a pattern with names
    int currentYear;
};
