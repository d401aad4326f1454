// Number, date and time texts in several locales, and the CP1251 conversion: every text fits its
// 32-byte buffer, numbers read back as what was written, dates and times read as Qt writes them,
// and bytes survive a trip through text.
//
// Input: a locale, then operations with their arguments until the bytes run out.
#include "FuzzSupport.h"

#include "platform/Cp1251.h"
#include "platform/FormatSettings.h"

#include <QStringDecoder>
#include <cmath>
#include <fuzzer/FuzzedDataProvider.h>
#include <memory>
#include <string>

namespace {

constexpr std::size_t bufferSize = 32; // what the callers give; the buffers here are exactly that long

struct Locale
{
    QLocale locale;
    FormatSettings format;
};

const Locale& LocaleAt(std::size_t index)
{
    // Comma and point separators, a two-byte and a three-byte one, and date and time patterns with
    // names, 12-hour clocks and literal text.
    auto make = [](QLocale locale) { return Locale{locale, FormatSettings(locale)}; };
    static const Locale locales[] = {
        make(QLocale(QLocale::Russian, QLocale::Russia)),
        make(QLocale(QLocale::English, QLocale::UnitedStates)),
        make(QLocale(QLocale::German, QLocale::Germany)),
        make(QLocale(QLocale::Arabic, QLocale::Egypt)),
        make(QLocale(QLocale::Persian, QLocale::Iran)),
        make(QLocale(QLocale::Chinese, QLocale::China)),
        make(QLocale(QLocale::Korean, QLocale::SouthKorea)),
        make(QLocale(QLocale::Hungarian, QLocale::Hungary)),
        make(QLocale(QLocale::Bulgarian, QLocale::Bulgaria)),
        {QLocale::c(), FormatSettings(QLocale::c()).WithDecimalSeparator(QChar(0x066B))},
    };
    return locales[index % std::size(locales)];
}

class Text
{
public:
    char* Out() { return buffer.get(); }
    void Take(int written)
    {
        Require(written >= 0 && std::size_t(written) <= bufferSize, "a text fits its 32-byte buffer");
        length = std::size_t(written);
    }
    std::string_view View() const { return {buffer.get(), length}; }
    QString ToQString() const { return QString::fromUtf8(buffer.get(), qsizetype(length)); }

private:
    std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(bufferSize);
    std::size_t length = 0;
};

// Near the largest double, 15 digits round past it and the text reads as out of range, as the old
// platform's did; no quantity comes near.
bool ReadsBack(double value)
{
    return std::isfinite(value) && std::fabs(value) <= 1e300;
}

// The largest error of a value rounded to `significant` digits or to `decimals` places, whichever
// keeps fewer.
double RoundingBound(double value, int significant, int decimals)
{
    const double magnitude = std::fabs(value);
    const int exponent = magnitude > 0 ? int(std::floor(std::log10(magnitude))) : 0;
    const double bySignificant = 0.5 * std::pow(10.0, exponent + 1 - significant);
    const double byDecimals = 0.5 * std::pow(10.0, -decimals);
    return std::max(bySignificant, byDecimals) * (1 + 1e-9) + magnitude * 1e-15;
}

void General(const FormatSettings& format, double value)
{
    Text text;
    text.Take(format.FormatGeneral(text.Out(), value));
    Require(text.ToQString() == format.FloatToStr(value), "FloatToStr is FormatGeneral");
    if (!ReadsBack(value))
        return;
    const QString detail = QStringLiteral("%1 as \"%2\"").arg(value, 0, 'g', 17).arg(text.ToQString());
    const auto back = format.TryStrToFloat(text.View());
    Require(back.has_value(), "a general number reads back", detail);
    Require(std::fabs(*back - value) <= RoundingBound(value, 15, 400), "a general number keeps 15 digits",
            detail);
    Text again;
    again.Take(format.FormatGeneral(again.Out(), *back));
    Require(again.View() == text.View(), "a general number read back writes the same text", detail);
}

void Fixed(const FormatSettings& format, double value, int precision, int digits)
{
    Text text;
    text.Take(format.FormatFixed(text.Out(), value, precision, digits));
    Require(text.ToQString() == format.FloatToStrF(value, precision, digits), "FloatToStrF is FormatFixed");
    if (!ReadsBack(value))
        return;
    const QString detail = QStringLiteral("%1 (%2, %3) as \"%4\"")
                               .arg(value, 0, 'g', 17)
                               .arg(precision)
                               .arg(digits)
                               .arg(text.ToQString());
    const auto back = format.TryStrToFloat(text.View());
    Require(back.has_value(), "a fixed number reads back", detail);
    Require(std::fabs(*back - value) <=
                RoundingBound(value, std::clamp(precision, 1, 15), std::clamp(digits, 0, 10)),
            "a fixed number is the value rounded", detail);
}

void Tenths(const FormatSettings& format, int tenths)
{
    Text text, general;
    text.Take(format.FormatTenths(text.Out(), tenths));
    general.Take(format.FormatGeneral(general.Out(), tenths / 10.0));
    Require(text.View() == general.View(), "tenths read as the general form of their value");
}

// Dates and times Qt can write, in locales whose digits are ASCII (the old platform wrote no others),
// read as Qt writes the same pattern.
bool ComparableWithQt(const QLocale& locale, std::string_view text)
{
    return locale.zeroDigit() == QStringLiteral("0") && text.size() < bufferSize;
}

void Date(const Locale& l, int year, int month, int day)
{
    Text text;
    text.Take(l.format.FormatDate(text.Out(), year, month, day));
    const QDate date(year, month, day);
    if (date.isValid() && year >= 1 && year <= 9999 && ComparableWithQt(l.locale, text.View()))
        Require(text.ToQString() == l.locale.toString(date, l.format.ShortDateFormat()),
                "a date reads as Qt writes its pattern");
}

void Time(const Locale& l, int hour, int minute, int second)
{
    Text text;
    text.Take(l.format.FormatTime(text.Out(), hour, minute, second));
    const QTime time(hour, minute, second);
    if (time.isValid() && ComparableWithQt(l.locale, text.View()))
        Require(text.ToQString() == l.locale.toString(time, l.format.LongTimeFormat()),
                "a time reads as Qt writes its pattern");
}

void Parse(const FormatSettings& format, const std::string& utf8)
{
    const auto value = format.TryStrToFloat(std::string_view(utf8));
    const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    if (text.toUtf8() == QByteArray::fromStdString(utf8))
        Require(format.TryStrToFloat(QStringView(text)) == value, "text and UTF-8 parse alike");
    if (value && std::isfinite(*value))
        General(format, *value);
}

void CodePage(const std::string& bytes8)
{
    const QByteArray bytes = QByteArray::fromStdString(bytes8);
    const QString text = Cp1251::ToUnicode(bytes);
    Require(text.size() == bytes.size(), "one character per byte");
    Require(Cp1251::FromUnicode(text) == bytes, "every byte survives a trip through text");

    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    Require(Cp1251::IsValidUtf8(bytes) == !decoder.hasError(), "UTF-8 is recognised as Qt recognises it");
}

void Unicode(const std::u16string& units)
{
    const QString text = QString::fromUtf16(units.data(), qsizetype(units.size()));
    const QByteArray bytes = Cp1251::FromUnicode(text);
    const QString back = Cp1251::ToUnicode(bytes);
    Require(Cp1251::FromUnicode(back) == bytes, "text made 8-bit stays the same 8-bit text");
    Require(bytes.size() == text.toUcs4().size(), "one byte per character");
    for (qsizetype i = 0, k = 0; i < text.size(); ++i, ++k) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].unicode() < 0x80 || (text[i].unicode() >= 0x410 && text[i].unicode() <= 0x44F))
            Require(back[k] == text[i], "ASCII and Russian letters survive");
    }
}

// Mostly values of the field's range, sometimes any integer at all.
int FieldValue(FuzzedDataProvider& in, int low, int high)
{
    return in.ConsumeBool() ? in.ConsumeIntegral<int>() : in.ConsumeIntegralInRange(low, high);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const Locale& locale = LocaleAt(in.ConsumeIntegral<std::uint8_t>());
    const FormatSettings& format = locale.format;
    while (in.remaining_bytes() > 0) {
        switch (in.ConsumeIntegralInRange(0, 8)) {
        case 0:
            General(format, in.ConsumeFloatingPoint<double>());
            break;
        case 1: {
            const double value = in.ConsumeFloatingPoint<double>();
            const int precision = in.ConsumeIntegral<int>();
            Fixed(format, value, precision, in.ConsumeIntegral<int>());
            break;
        }
        case 2:
            Tenths(format, in.ConsumeIntegral<int>());
            break;
        case 3: {
            const int year = FieldValue(in, -1, 10000);
            const int month = FieldValue(in, -1, 13);
            Date(locale, year, month, FieldValue(in, -1, 32));
            break;
        }
        case 4: {
            const int hour = FieldValue(in, -1, 24);
            const int minute = FieldValue(in, -1, 60);
            Time(locale, hour, minute, FieldValue(in, -1, 60));
            break;
        }
        case 5:
            Parse(format, in.ConsumeRandomLengthString(64));
            break;
        case 6:
            CodePage(in.ConsumeRandomLengthString(64));
            break;
        case 7: {
            std::u16string units;
            for (int n = in.ConsumeIntegralInRange(0, 16); n > 0; --n)
                units.push_back(in.ConsumeIntegral<char16_t>());
            Unicode(units);
            break;
        }
        case 8:
            // A value as the log decoder makes them: tenths of a quantity, maybe in mm Hg.
            Fixed(format, in.ConsumeIntegral<std::uint16_t>() / 10.0 * (in.ConsumeBool() ? 7.50062 : 1), 4,
                  1);
            break;
        }
    }
    return 0;
}
