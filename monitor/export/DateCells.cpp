/*
 * Reads the date texts of the tables back into QDate, using the short date format of
 * FormatSettings. The constructor compiles the pattern once into pieces. Read then matches
 * literals and digit runs by hand. When Compile refuses the pattern (names, an unclosed quote, a
 * year of other than two or four letters, any other letter), Read falls back to QLocale::toDate.
 * Both paths send two-digit years through FullYear, which applies the log reader's rule for the
 * current year.
 */
#include "monitor/export/DateCells.h"
#include "monitor/core/LogDecoder.h"
#include "platform/FormatSettings.h"
#include <QLocale>

// `pieces` is computed from `pattern`, so `pattern` must stay declared before `pieces` in the
// class.
DateCells::DateCells(const FormatSettings& format, int currentYear)
    : format(format), pattern(format.ShortDateFormat()), pieces(Compile(pattern)), currentYear(currentYear)
{
}

// Groups each run of one character into a piece. For example, "dd.MM.yyyy" gives Day 2, Literal
// ".", Month 2, Literal ".", Year 4, and "d/M/yy" gives Day 1, "/", Month 1, "/", Year 2.
std::optional<std::vector<DateCells::Piece>> DateCells::Compile(const QString& pattern)
{
    std::vector<Piece> pieces;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'\'') { // quoted literal text; '' is a quote
            const qsizetype end = pattern.indexOf(u'\'', i + 1);
            if (end < 0)
                return std::nullopt;
            // Two adjacent quotes ("''") give a literal quote. For "'г.'" the text between the
            // quotes is the literal.
            const QString quoted = end == i + 1 ? QStringLiteral("'") : pattern.mid(i + 1, end - i - 1);
            pieces.push_back({Piece::Literal, 0, quoted.toStdString()});
            i = end + 1;
            continue;
        }
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        if (c == u'd' || c == u'M') {
            if (run > 2)
                return std::nullopt; // day and month names
            pieces.push_back({c == u'd' ? Piece::Day : Piece::Month, int(run), {}});
        } else if (c == u'y') {
            if (run != 2 && run != 4)
                return std::nullopt;
            pieces.push_back({Piece::Year, int(run), {}});
        } else if (c.isLetter()) {
            return std::nullopt;
        } else {
            // A run of non-letters, such as ". " or "/", must appear in the text exactly as
            // written.
            pieces.push_back({Piece::Literal, 0, QString(pattern.mid(i, run)).toStdString()});
        }
        i += run;
    }
    return pieces;
}

// Builds a LogDecoder for each call so that years read back follow the same century rule as the
// records themselves.
int DateCells::FullYear(int yearOfCentury) const
{
    return LogDecoder(format, DecodeOptions{.mmHg = false, .currentYear = currentYear})
        .FullYear(yearOfCentury);
}

std::optional<QDate> DateCells::Read(std::string_view text) const
{
    if (!pieces) {
        // The locale parser works with the default locale.
        QDate date = QLocale().toDate(QString::fromUtf8(text.data(), qsizetype(text.size())), pattern);
        // Without "yyyy", the year Qt chose is reduced to its last two digits and placed again by
        // FullYear. A 29 February that lands in a non-leap year makes the date invalid, and the
        // result is nullopt.
        if (date.isValid() && !pattern.contains(QStringLiteral("yyyy")))
            date = QDate(FullYear(date.year() % 100), date.month(), date.day());
        return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
    }
    // Each field starts at -1. A pattern without a field leaves it at -1, so the QDate is invalid
    // and the result is nullopt.
    int fields[3] = {-1, -1, -1}; // day, month, year
    std::size_t at = 0;
    for (const Piece& piece : *pieces) {
        if (piece.kind == Piece::Literal) {
            // At the end of the text, substr returns a shorter string, which never matches a
            // non-empty literal.
            if (text.substr(at, piece.literal.size()) != piece.literal)
                return std::nullopt;
            at += piece.literal.size();
            continue;
        }
        // A one-letter piece (d, M) reads one or two digits; dd, MM and yy read exactly two; yyyy
        // reads exactly four. With "d.M.yy", the text "5.3.24" gives day 5, month 3 and
        // FullYear(24).
        const std::size_t least = std::size_t(piece.digits), most = piece.digits == 1 ? 2 : least;
        std::size_t count = 0;
        int value = 0;
        for (; count < most && at + count < text.size() && text[at + count] >= '0' && text[at + count] <= '9';
             ++count)
            value = value * 10 + (text[at + count] - '0');
        if (count < least)
            return std::nullopt;
        at += count;
        // The kinds Day, Month and Year are 0, 1 and 2, so they index `fields` directly.
        fields[piece.kind] = piece.kind == Piece::Year && piece.digits == 2 ? FullYear(value) : value;
    }
    const QDate date(fields[Piece::Year], fields[Piece::Month], fields[Piece::Day]);
    // Leftover text is refused, so "31.12.2024x" gives nullopt.
    if (at != text.size() || !date.isValid())
        return std::nullopt;
    return date;
}
