#pragma once
// Number, date and time text in the user's locale, as the tables, exports and fields show them.
// The hot paths (the log load) format into caller buffers without allocating.
#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>
#include <optional>
#include <string_view>

class FormatSettings
{
public:
    // Taken from QLocale::system() on first use; tests pin another locale with Set().
    static const FormatSettings& Current();
    static void Set(const QLocale& locale);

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

    QString FloatToStr(double value) const;                                  // general format
    QString FloatToStrF(double value, int precision, int digits) const;      // fixed format
    // Parses with the system decimal separator; nullopt when the text is not a number.
    std::optional<double> TryStrToFloat(QStringView text) const;
    std::optional<double> TryStrToFloat(std::string_view utf8) const;
};
