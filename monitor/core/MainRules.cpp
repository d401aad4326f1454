/*
 * Keeps the main window's rules that need no widget: a fixed polling interval table read by list
 * position, the no-pressure caption test, table and progress button geometry, the copy line, the
 * title choice and the font style bits.
 */
#include "monitor/core/MainRules.h"
#include "monitor/core/MainTexts.h"
#include <array>

namespace MainRules {
namespace {
struct PollingInterval
{
    const char* text;
    int ms;
};
constexpr std::array<PollingInterval, 15> pollingIntervals{{
    {"10 сек.", 10000},
    {"15 сек.", 15000},
    {"20 сек.", 20000},
    {"30 сек.", 30000},
    {"1 мин.", 60000},
    {"5 мин", 300000},
    {"10 мин.", 600000},
    {"15 мин.", 900000},
    {"20 мин.", 1200000},
    {"30 мин.", 1800000},
    {"1 час", 3600000},
    {"3 часа", 10800000},
    {"6 часов", 21600000},
    {"12 часов", 43200000},
    {"24 часа", 86400000},
}};
} // namespace

QStringList PollingIntervalTexts()
{
    QStringList texts;
    for (const auto& interval : pollingIntervals)
        texts << QString::fromUtf8(interval.text);
    return texts;
}

// An index outside 0 to 14 gives nullopt; item 4 gives 60000.
std::optional<int> PollingIntervalMs(int item)
{
    if (item < 0 || item >= int(pollingIntervals.size()))
        return std::nullopt;
    return pollingIntervals[std::size_t(item)].ms;
}

bool CaptionWithoutPressure(const QString& caption)
{
    return caption.contains(QStringLiteral("№261"));
}

int TableColumnWidth(int windowWidth, bool withoutPressure)
{
    // A fixed margin comes off first, then the width is split evenly and rounded down: 1000 wide
    // with pressure gives (1000 - 40) / 8 = 120.
    return withoutPressure ? (windowWidth - 25) / 7 : (windowWidth - 40) / 8;
}

QPoint CentredProgressPos(QSize window, QSize button)
{
    // 70 comes off the height for the button bar: a 400 by 300 window and a 100 by 30 button give
    // (150, 100).
    return {(window.width() - button.width()) / 2, (window.height() - button.height() - 70) / 2};
}

QString ClipLine(const QString& date, const QString& time, const QString& t, const QString& rh,
                 const QString& p, bool tableMmHg)
{
    const QString pressureUnit = tableMmHg ? QStringLiteral("мм рт. ст.") : QStringLiteral("кПа");
    // The unit follows the number with no space, as in 101.3кПа; the degree text follows the
    // temperature the same way.
    return date + u' ' + time + u' ' + t + MainTexts::DegreesC() + u' ' + rh + u'%' + u' ' + p + pressureUnit;
}

std::optional<QString> ChartTitle(bool seriesInTitle, bool nameInTitle, int series, const QString& number,
                                  const QString& name)
{
    if (nameInTitle)
        return name;
    if (seriesInTitle)
        return QStringLiteral("# ") + QString::number(series) + u' ' + number;
    return std::nullopt;
}

} // namespace MainRules

namespace MainRules {
QFont ToFont(const QString& name, int pointSize, int style)
{
    // A size of zero or below falls back to 8 points; StyleBits reads back the same four bits that
    // ToFont sets.
    QFont font(name, pointSize > 0 ? pointSize : 8);
    font.setBold(style & 1);
    font.setItalic(style & 2);
    font.setUnderline(style & 4);
    font.setStrikeOut(style & 8);
    return font;
}

int StyleBits(const QFont& font)
{
    return (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) |
           (font.strikeOut() ? 8 : 0);
}
} // namespace MainRules
