#pragma once
// Rules of the main window that need no widget, so tests reach them directly.
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace MainRules {
// The polling interval list: item texts and their timer intervals.
QStringList PollingIntervalTexts();
std::optional<int> PollingIntervalMs(int item);

// "Статистика" and "Интервалы" need two records: the statistics two shown rows, the filter two
// records in the master table.
inline constexpr int RowsForReports = 2;

// Series 261 instruments have no pressure sensor; the device scan names them in the caption.
bool CaptionWithoutPressure(const QString& caption);

// Width of each shown table column for a window of the given outer width.
int TableColumnWidth(int windowWidth, bool withoutPressure);

// Top-left corner of a progress button centred over the window, the button bar allowed for.
QPoint CentredProgressPos(QSize window, QSize button);

// The copy text of one shown row; the pressure unit is the one the table holds.
QString ClipLine(const QString& date, const QString& time, const QString& t, const QString& rh,
                 const QString& p, bool tableMmHg);

// Line 0 of the chart title, or nullopt when the title is hidden.
std::optional<QString> ChartTitle(bool seriesInTitle, bool nameInTitle, int series, const QString& number,
                                  const QString& name);

} // namespace MainRules

#include <QColor>
#include <QFont>
namespace MainRules {
// Settings keep font styles as bits: 1 bold, 2 italic, 4 underline, 8 strike-out.
QFont ToFont(const QString& name, int pointSize, int style);
// The style bits of a font, as ToFont reads them.
int StyleBits(const QFont& font);
} // namespace MainRules
