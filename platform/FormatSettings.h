#pragma once
// Number, date and time text in the user's locale, as the tables, exports and fields show them.
// The hot paths (the log load) format into caller buffers without allocating.
#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class FormatSettings
{
public:
    // Taken from QLocale::system() on first use; tests pin another locale with Set().
    static const FormatSettings& Current();
    static void Set(const QLocale& locale);

    explicit FormatSettings(const QLocale& locale);
    // The same formats with another decimal separator (the pressure conversion always uses ",").
    FormatSettings WithDecimalSeparator(QChar separator) const;

    QChar DecimalSeparator() const;
    QString ShortDateFormat() const;   // Qt pattern, e.g. "dd.MM.yyyy"
    QString LongTimeFormat() const;    // Qt pattern without a time-zone part, e.g. "HH:mm:ss"

    QString DateToStr(const QDate& date) const;
    QString TimeToStr(const QTime& time) const;

    // Fast forms for one row of the load: write into out (no terminating zero), return the length.
    // Buffers of 32 bytes are always enough.
    int FormatDate(char* out, int year, int month, int day) const;
    int FormatTime(char* out, int hour, int minute, int second) const;
    int FormatGeneral(char* out, double value) const;                         // shortest form, <= 15 digits
    int FormatFixed(char* out, double value, int precision, int digits) const; // FloatToStrF(ffFixed)
    // Same text as FormatGeneral(tenths / 10.0), without the floating-point detour.
    int FormatTenths(char* out, int tenths) const;

    QString FloatToStr(double value) const;                                  // general format
    QString FloatToStrF(double value, int precision, int digits) const;      // fixed format
    // Parses with the system decimal separator; nullopt when the text is not a number.
    std::optional<double> TryStrToFloat(QStringView text) const;
    std::optional<double> TryStrToFloat(std::string_view utf8) const;

    // One compiled piece of a date or time pattern.
    struct Piece
    {
        enum Kind : unsigned char {
            Literal,
            Day,
            Day2,
            DayNameShort,
            DayNameLong,
            Month,
            Month2,
            MonthNameShort,
            MonthNameLong,
            Year2,
            Year4,
            Hour24,
            Hour24Two,
            Hour12,
            Hour12Two,
            Minute,
            Minute2,
            Second,
            Second2,
            Millis,
            Millis3,
            AmPmUpper,
            AmPmLower,
        };
        Kind kind = Literal;
        std::string literal; // UTF-8, Literal pieces only
    };

private:
    int WritePieces(char* out, const std::vector<Piece>& pieces, int year, int month, int day, int hour,
                    int minute, int second) const;
    int WriteSeparator(char* out) const;

    QChar decimalSeparator;
    std::string separatorUtf8;
    QString shortDateFormat;
    QString longTimeFormat;
    std::vector<Piece> datePieces;
    std::vector<Piece> timePieces;
    std::array<std::string, 12> monthShort;
    std::array<std::string, 12> monthLong;
    std::array<std::string, 7> dayShort; // Monday first
    std::array<std::string, 7> dayLong;
    std::string amUpper, amLower;
    std::string pmUpper, pmLower;
};
