#include "monitor/export/PrintLayout.h"
#include "monitor/export/ExportFiles.h"
#include "monitor/export/NamedStatistics.h"
#include "platform/Chart.h"
#include <QPainter>
#include <QPrinter>

namespace {
constexpr int LabelWidth = 35;
constexpr double StatisticsPageShare = 0.7;

// The printout spells this label with a blank after the comma, unlike the statistics table.
QString PrintLabel(const StatisticLine& line, Statistic which)
{
    if (which == Statistic::MeanRH)
        return QStringLiteral("Средняя влажность от., %");
    return line.label;
}

// A printer that writes a file (a PDF) fails on its file: name it.
QString PrinterError(QPaintDevice& printer, const QString& reason)
{
    if (const auto* file = dynamic_cast<QPrinter*>(&printer); file && !file->outputFileName().isEmpty())
        return FileErrorText(file->outputFileName(), reason);
    return QStringLiteral("Печать не удалась: ") + reason + u'.';
}

// Shows the lines in the chart's foot while it lives; the foot is hidden and empty again however the
// print ends.
class FootForPrint
{
public:
    FootForPrint(Chart& chart, const QStringList& lines) : chart(chart)
    {
        if (lines.isEmpty())
            return;
        chart.Foot().lines = lines;
        // Courier New where it is installed, another fixed-pitch face where not.
        QFont font(QStringLiteral("Courier New"), 8);
        font.setStyleHint(QFont::TypeWriter);
        chart.Foot().font = font;
        chart.Foot().color = Qt::black;
        chart.Foot().alignment = Qt::AlignLeft;
        chart.Foot().visible = true;
        chart.Invalidate();
    }
    ~FootForPrint()
    {
        chart.Foot().visible = false;
        chart.Foot().lines.clear();
        chart.Invalidate();
    }
    FootForPrint(const FootForPrint&) = delete;
    FootForPrint& operator=(const FootForPrint&) = delete;

private:
    Chart& chart;
};
} // namespace

QStringList PrintFootLines(const std::vector<StatisticLine>& statistics)
{
    QStringList lines{QStringLiteral(" "), QStringLiteral(" ")};
    for (int i = 0; i < StatisticCount; ++i) {
        const auto which = Statistic(i);
        if (which >= Statistic::MaxP && !FindStatistic(statistics, which))
            break;
        const StatisticLine line = NamedStatistic(statistics, which);
        lines << PrintLabel(line, which).leftJustified(LabelWidth) + line.value;
    }
    return lines;
}

QRect PrintArea(const QSize& page, bool withStatistics)
{
    const int bottom = withStatistics ? int(page.height() * StatisticsPageShare) : page.height();
    return QRect(1, 1, page.width() - 1, bottom - 1);
}

QString PrintChart(Chart& chart, QPaintDevice& printer, const QStringList& footLines)
{
    const FootForPrint foot(chart, footLines);
    QPainter painter;
    if (!painter.begin(&printer))
        return PrinterError(printer, QStringLiteral("принтер не начал печать"));
    chart.Draw(painter, PrintArea(QSize(printer.width(), printer.height()), !footLines.isEmpty()));
    if (!painter.end())
        return PrinterError(printer, QStringLiteral("принтер не закончил печать"));
    return {};
}
